// The SMS send records and the recipient list over a big record book: 100,000 send records of
// one member. Opens "短信发送记录" and lists every record, then opens "短信群发" with the
// recipients made from those records; each beside a bare prepared SELECT stepping the same rows
// into memory, in the same run.
//
//     bench_sms_records [records] [rounds]      (defaults 100000 and 5)
#include "messaging/sms/DialogSendMessage.h"
#include "messaging/sms/DialogSendMessageMethod.h"
#include "messaging/sms/SmsData.h"
#include "messaging/sms/SmsRecipientListCtrl.h"

#include "BareScan.h"
#include "BenchSetup.h"
#include "BenchTiming.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// Stores the records through the program's own writer: one transaction for all.
bool CreateRecords(int count, const QString& member)
{
    // The fixed seed makes the records the same on every run with the same count.
    std::mt19937 rng(43);
    static const char* const surnames[] = {"王", "李", "张", "刘", "陈", "杨"};
    std::vector<SmsRecipientInfo> recipients;
    recipients.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        SmsRecipientInfo r;
        // Adds nine digits to the prefix, from 100000000 to 999999999, so every number has 11
        // digits.
        r.mobile = QStringLiteral("13%1").arg(rng() % 900000000 + 100000000);
        r.contactName = QString::fromUtf8(surnames[rng() % 6]) + QStringLiteral("经理");
        // Only 5,000 company numbers are drawn, so companies repeat in a large book.
        r.company = QStringLiteral("上海星光贸易有限公司%1").arg(rng() % 5000 + 1);
        // The text arguments fill %1 and %2 in one step, then the number takes the remaining %3.
        // Company and contact name must already be set on the record.
        r.content = QStringLiteral("尊敬的%1%2，您订购的货物已发出，顺丰速运单号%3，请注意查收。【星光】")
                        .arg(r.company, r.contactName)
                        .arg(rng() % 900000000 + 100000000);
        recipients.push_back(r);
    }
    // Every record gets the same status text and the same sender. The sender matters: the selects
    // in main and the loader look records up by that name.
    return SaveSmsRecords(recipients, RecipientNotSentText(), member);
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenUnlessTold();
    QApplication app(argc, argv);
    const int count = CountArgument(argc, argv, 1, 100000);
    const int rounds = CountArgument(argc, argv, 2, 5);
    CBenchDatabase database;
    if (!database.ok)
        return 1;
    const QString path = database.Path();
    if (!CreateRecords(count, g_currentUser.name)) {
        std::fprintf(stderr, "cannot store the send records\n");
        return 1;
    }

    const char* recordSql =
        "select * from sendmessagerecord where sendpersion = ? order by sendmessagerecordid";
    // Reads just four columns, against every column in the statement above, so each list has its
    // own baseline and the two ratios are not measured against the same work.
    const char* recipientSql = "select sendstatus, mobilephone, contactorname, compname from "
                               "sendmessagerecord where sendpersion = ? order by sendmessagerecordid";

    std::printf("%d send records; per round wall-clock ms, then the thread's CPU ms\n", count);
    std::printf("round  what                         rows      wall       cpu\n");
    RunTimes allBareRecords, allRecords, allBareRecipients, allRecipients;
    size_t recordRows = 0, recipientRows = 0;
    int shownRecords = 0, shownRecipients = 0;
    // Kept outside the loop: the first round that yields records fills it, and later rounds reuse
    // the same recipients.
    std::vector<SmsRecipientInfo> recipients;
    for (int round = 1; round <= rounds; ++round) {
        // "短信发送记录": the dialog loads the member's records, the query lists them all.
        RunTimes bareRecords;
        BareScan(path, recordSql, &recordRows, &bareRecords, {g_currentUser.name.toUtf8()});
        RunTimes records;
        std::unique_ptr<CDialogSendMessageMethod> history;
        // The dialog is created inside the measured part, so loading its records counts as well as
        // showing, querying and painting. The pointer lives outside the lambda because the row
        // count and the records are read afterwards.
        records.Run([&] {
            history = std::make_unique<CDialogSendMessageMethod>();
            history->show();
            history->OnQuery();
            QCoreApplication::processEvents();
        });
        shownRecords = history->list->GetItemCount();
        // Has to happen before the dialog is destroyed below, since the recipients are made from
        // its records.
        if (recipients.empty())
            recipients = RecipientsFromRecords(history->records);
        // Frees the dialog between measurements, so that its destruction is in none of them.
        history.reset();
        // the loader alone, to tell reading from filling
        RunTimes loader;
        std::vector<SmsRecordInfo> loaded;
        // Repeats only the loading step. With 300 ms for the whole list and 120 ms here, about 180
        // ms went into building and filling the dialog.
        loader.Run([&] { LoadSmsRecords(g_currentUser.name, &loaded); });

        // "短信群发" opened with a recipient for each record.
        RunTimes bareRecipients;
        BareScan(path, recipientSql, &recipientRows, &bareRecipients, {g_currentUser.name.toUtf8()});
        RunTimes recipientList;
        // Unlike the records dialog, this one is created before the measurement, because its
        // recipients must be set before it is shown. The time therefore covers showing it and
        // handling the events.
        auto massSms = std::make_unique<CDialogSendMessage>();
        massSms->current = recipients;
        recipientList.Run([&] {
            massSms->show();
            QCoreApplication::processEvents();
        });
        // Read before reset(), which destroys the dialog together with its list.
        shownRecipients = massSms->list->GetItemCount();
        massSms.reset();

        std::printf("%5d  bare scan                %8zu %9.1f %9.1f\n", round, recordRows,
                    bareRecords.WallMs(), bareRecords.CpuMs());
        std::printf("%5d  send records (list)     %8d %9.1f %9.1f   ratio %.2f (cpu %.2f)\n", round,
                    shownRecords, records.WallMs(), records.CpuMs(), records.WallMs() / bareRecords.WallMs(),
                    records.CpuMs() / bareRecords.CpuMs());
        std::printf("%5d    of which the loader    %8zu %9.1f %9.1f\n", round, loaded.size(), loader.WallMs(),
                    loader.CpuMs());
        std::printf("%5d  bare scan                %8zu %9.1f %9.1f\n", round, recipientRows,
                    bareRecipients.WallMs(), bareRecipients.CpuMs());
        std::printf("%5d  recipients (mass SMS)   %8d %9.1f %9.1f   ratio %.2f (cpu %.2f)\n", round,
                    shownRecipients, recipientList.WallMs(), recipientList.CpuMs(),
                    recipientList.WallMs() / bareRecipients.WallMs(),
                    recipientList.CpuMs() / bareRecipients.CpuMs());
        // Pairs each total with this round's figure. They are pointers so that Add changes the
        // totals declared before the loop rather than copies.
        for (auto [all, one] :
             {std::pair{&allBareRecords, &bareRecords}, std::pair{&allRecords, &records},
              std::pair{&allBareRecipients, &bareRecipients}, std::pair{&allRecipients, &recipientList}}) {
            all->Add(*one);
        }
    }
    // Each figure divides one median by another: 250 ms for the list and 100 ms for the bare scan
    // print 2.50, whatever the single rounds gave.
    std::printf("median of %d: send records / bare %.2f (cpu %.2f), recipients / bare %.2f (cpu %.2f)\n",
                rounds, allRecords.WallMs() / allBareRecords.WallMs(),
                allRecords.CpuMs() / allBareRecords.CpuMs(),
                allRecipients.WallMs() / allBareRecipients.WallMs(),
                allRecipients.CpuMs() / allBareRecipients.CpuMs());
    g_localDb.Close();
    return 0;
}
