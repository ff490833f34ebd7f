/*
 * Runs transfers between bank accounts through the list view and the edit form, then compares the
 * database with what was entered. A transfer is one bankaccchange row plus two bankproclist rows,
 * kind 1 for the paying account and kind 0 for the receiving one, both tied to it by genid. Dialog
 * handlers and message answers are queued before the command that needs them, because the command
 * returns only after the dialog is done. Refused or failed saves must leave the tables unchanged.
 */
#include "FinanceFixture.h"

#include "common/listpage/FilterStrip.h"
#include "finance/BankAccChangeView.h"
#include "finance/DialogBankAccChange.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

using namespace Qt::StringLiterals;

class TransferTest : public FinanceTest
{
protected:
    // Every bankproclist row: account, kind, in, out, summary, genid.
    static QStringList AccountRows()
    {
        // Ordering by bankproclistid puts the paying row before the receiving one in the
        // comparisons, and the fixed two decimals make 100 read 100.00.
        QStringList rows;
        for (const BankAccDetailInfo& r :
             LoadRowsWhere<BankAccDetailInfo>(u"1 = 1 order by bankproclistid"_s, {}))
            rows << u"%1|%2|%3|%4|%5|%6"_s.arg(r.bankaccid)
                        .arg(r.proctype)
                        .arg(r.inmoneynum, 0, 'f', 2)
                        .arg(r.outmoneynum, 0, 'f', 2)
                        .arg(r.summary)
                        .arg(r.genid);
        return rows;
    }

    static void Pick(QComboBox* combo, const QString& name)
    {
        // findText gives -1 for a name the combo doesn't offer. The assertion then leaves this
        // helper alone, and the calling test runs on with the old selection.
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        combo->setCurrentIndex(i);
    }
};

TEST_F(TransferTest, AddModifyDeleteKeepTheTwoRowsInStep)
{
    const int a = Account(u"甲"_s);
    const int b = Account(u"乙"_s);
    const int d = Account(u"丁"_s);
    MessageLog messages;
    DialogScript script;
    auto view = Open<CBankAccChangeView>(u"CBankAccChangeView"_s);

    script.Next<CDialogBankAccChange>([](CDialogBankAccChange* dlg) {
        Pick(dlg->outAccountCombo, u"甲"_s);
        Pick(dlg->inAccountCombo, u"乙"_s);
        dlg->amountEdit->setText(u"100"_s);
        dlg->dateEdit->setDate(QDate(2026, 3, 15));
        dlg->summaryEdit->setPlainText(u"房租"_s);
        dlg->OnOK();
        return dlg->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view->RunCommand(ListCommand::Add);
    ASSERT_EQ(view->List()->GetRecords()->GetCount(), 1);
    const int id = Count(u"select max(bankaccchangeid) as n from bankaccchange"_s);
    // Entering 100 from 甲 to 乙 gives 0.00 in and 100.00 out for 甲, and the reverse for 乙. Both
    // summaries are a fixed prefix followed by the text typed in the form.
    EXPECT_EQ(AccountRows(), (QStringList{u"%1|1|0.00|100.00|通过账户间调拨生成房租|%2"_s.arg(a).arg(id),
                                          u"%1|0|100.00|0.00|通过账户间调拨生成房租|%2"_s.arg(b).arg(id)}));
    EXPECT_EQ(view->StatusText(), u"数目: 1 转账总额: 100.00"_s);

    // To 80.00 into a third account: the rows follow, their summaries stay.
    ASSERT_TRUE(view->List()->SetFocusedRecord(view->List()->GetRecords()->GetAt(0)));
    script.Next<CDialogBankAccChange>([](CDialogBankAccChange* dlg) {
        EXPECT_EQ(dlg->outAccountCombo->currentText(), u"甲"_s);
        EXPECT_EQ(dlg->inAccountCombo->currentText(), u"乙"_s);
        EXPECT_EQ(dlg->amountEdit->text(), u"100.00"_s);
        EXPECT_EQ(dlg->dateEdit->date(), QDate(2026, 3, 15));
        Pick(dlg->inAccountCombo, u"丁"_s);
        dlg->amountEdit->setText(u"80"_s);
        dlg->summaryEdit->setPlainText(u"押金"_s);
        dlg->OnOK();
        return dlg->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    view->RunCommand(ListCommand::Modify);
    // The receiving row passes from 乙 to 丁. Both rows keep 房租 even though the transfer itself now
    // stores 押金.
    EXPECT_EQ(AccountRows(), (QStringList{u"%1|1|0.00|80.00|通过账户间调拨生成房租|%2"_s.arg(a).arg(id),
                                          u"%1|0|80.00|0.00|通过账户间调拨生成房租|%2"_s.arg(d).arg(id)}));
    const BankAccChangeInfo stored = LoadRowById<BankAccChangeInfo>(id);
    EXPECT_EQ(stored.inbankid, d);
    EXPECT_EQ(stored.inbankaccname, u"丁"_s);
    EXPECT_EQ(stored.summary, u"押金"_s);
    EXPECT_EQ(view->StatusText(), u"数目: 1 转账总额: 80.00"_s);

    messages.Answer(IDYES);
    view->List()->SelectAllRows();
    view->RunCommand(ListCommand::Delete);
    EXPECT_EQ(Count(u"select count(*) as n from bankaccchange"_s), 0);
    EXPECT_TRUE(AccountRows().isEmpty());
    EXPECT_EQ(view->StatusText(), u"数目: 0 转账总额: 0.00"_s);
    // The log was opened before the view, so this single text also shows that adding and modifying
    // raised no message.
    EXPECT_EQ(messages.Texts(), QStringList{u"您确定要删除？"_s});
}

TEST_F(TransferTest, TheFormRefusesWhatCannotBeATransfer)
{
    Account(u"甲"_s);
    Account(u"乙"_s);
    struct Case
    {
        QString amount;
        QString out, in;
        QString message;
    };
    // Each case has one thing wrong. Two spaces count as an empty amount, and 1e fails although it
    // starts with a digit, so the whole text has to be a number.
    const Case cases[] = {
        {u"  "_s, u"甲"_s, u"乙"_s, u"转账金额不能为空"_s},
        {u"100"_s, u"甲"_s, u"甲"_s, u"转出账户与转入账户不能相同"_s},
        {u"1e"_s, u"甲"_s, u"乙"_s, u"转账金额：“1e”不是有效的数字"_s},
        {u"abc"_s, u"甲"_s, u"乙"_s, u"转账金额：“abc”不是有效的数字"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount.toStdString());
        MessageLog messages;
        CDialogBankAccChange dlg;
        dlg.OnInitDialog();
        Pick(dlg.outAccountCombo, c.out);
        Pick(dlg.inAccountCombo, c.in);
        dlg.amountEdit->setText(c.amount);
        dlg.OnOK();
        EXPECT_EQ(messages.Texts(), QStringList{c.message});
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Count(u"select count(*) as n from bankaccchange"_s), 0);

    // No visible account: the paying account is missing.
    LogInAs(u"外人"_s, false);
    // The amount is valid and neither account can be chosen, yet just the paying account is
    // reported: the first failed check ends the save.
    MessageLog messages;
    CDialogBankAccChange none;
    none.OnInitDialog();
    none.amountEdit->setText(u"5"_s);
    none.OnOK();
    EXPECT_EQ(messages.Texts(), QStringList{u"转出账户不能为空"_s});
}

TEST_F(TransferTest, AFailedRowWriteStoresNothingAndKeepsTheFormOpen)
{
    Account(u"甲"_s);
    Account(u"乙"_s);
    const BankAccChangeInfo kept = Transfer(1, 2, 10, u"2026-03-01"_s);
    // Both tables are dumped because a save writes to both: whichever statement the trigger
    // refuses, anything written before it must be undone too.
    const QStringList before = TableDump({"bankaccchange", "bankproclist"});
    for (const QString& when : {u"before insert on bankproclist"_s, u"before update on bankproclist"_s,
                                u"before insert on bankaccchange"_s}) {
        SCOPED_TRACE(when.toStdString());
        MessageLog messages;
        RefusingTrigger refuse(when);
        CDialogBankAccChange dlg;
        // The update trigger needs an existing transfer to act on, so that pass opens the form on
        // the kept record.
        if (when.contains(u"update"_s))
            dlg.record = kept;
        dlg.OnInitDialog();
        Pick(dlg.outAccountCombo, u"甲"_s);
        Pick(dlg.inAccountCombo, u"乙"_s);
        dlg.amountEdit->setText(u"-30"_s);
        dlg.OnOK();
        EXPECT_EQ(messages.Texts(), QStringList{u"保存转账信息失败"_s});
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        // A new record must still have id 0 after the failure, otherwise a second OK on the open
        // form would take it for a stored transfer.
        EXPECT_EQ(dlg.record.bankaccchangeid, when.contains(u"update"_s) ? kept.bankaccchangeid : 0);
        EXPECT_EQ(TableDump({"bankaccchange", "bankproclist"}), before);
    }
}

TEST_F(TransferTest, AnAccountTheUserCannotSeeKeepsItsIdAndName)
{
    const int mine = Account(u"甲"_s, u";李四;"_s);
    const int other = Account(u"乙"_s, u";王五;"_s);
    const int third = Account(u"丙"_s, u";李四;"_s);
    const BankAccChangeInfo t = Transfer(other, mine, 10, u"2026-03-01"_s);
    // 李四 may see 甲 and 丙 but not 乙, the paying account of this transfer.
    LogInAs(u"李四"_s, false);
    CDialogBankAccChange dlg;
    dlg.record = t;
    dlg.OnInitDialog();
    // The form shows 账户 plus the id, not the account's own name 乙, and the save must write that
    // same name and id back.
    EXPECT_EQ(dlg.outAccountCombo->currentText(), u"账户%1"_s.arg(other));
    dlg.amountEdit->setText(u"12"_s);
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    BankAccChangeInfo stored = LoadRowById<BankAccChangeInfo>(t.bankaccchangeid);
    EXPECT_EQ(stored.outbankid, other);
    EXPECT_EQ(stored.outbankaccname, u"账户%1"_s.arg(other));
    EXPECT_EQ(stored.chanagemoney, 12.0);

    // Picking another account moves the paying side.
    CDialogBankAccChange again;
    again.record = stored;
    again.OnInitDialog();
    Pick(again.outAccountCombo, u"丙"_s);
    again.OnOK();
    stored = LoadRowById<BankAccChangeInfo>(t.bankaccchangeid);
    EXPECT_EQ(stored.outbankid, third);
    EXPECT_EQ(
        Count(u"select count(*) as n from bankproclist where genid = ? and bankaccid = ? and proctype = 1"_s,
              {t.bankaccchangeid, third}),
        1);
}

TEST_F(TransferTest, FiltersByPayingAndReceivingAccountWithinTheDays)
{
    const int a = Account(u"甲"_s);
    const int b = Account(u"乙"_s);
    const int c = Account(u"丙"_s);
    // Amounts 1, 2, 4 and 8 add up differently for every combination, so a total tells exactly
    // which transfers were listed. The 8 lies in February, outside the days the view opens with,
    // and appears in no total.
    Transfer(a, b, 1, u"2026-03-02"_s);
    Transfer(a, c, 2, u"2026-03-03"_s);
    Transfer(b, c, 4, u"2026-03-04"_s);
    Transfer(a, b, 8, u"2026-02-28"_s);
    auto view = Open<CBankAccChangeView>(u"CBankAccChangeView"_s);
    EXPECT_EQ(view->Filter(CBankAccChangeView::kOutAccountFilter)->EntryText(0), u"全部"_s);
    struct Case
    {
        int out, in; // filter entries
        QString status;
    };
    // Entry 0 is 全部, so the accounts start at 1: 甲, 乙, 丙. {1, 0} lists what 甲 paid, 1 + 2 = 3.00;
    // {0, 3} lists what 丙 received, 2 + 4 = 6.00.
    const Case cases[] = {
        {0, 0, u"数目: 3 转账总额: 7.00"_s},
        {1, 0, u"数目: 2 转账总额: 3.00"_s},
        {1, 2, u"数目: 1 转账总额: 1.00"_s},
        {0, 3, u"数目: 2 转账总额: 6.00"_s},
    };
    for (const Case& k : cases) {
        view->Filter(CBankAccChangeView::kOutAccountFilter)->SetCurrentIndex(k.out);
        view->Filter(CBankAccChangeView::kInAccountFilter)->SetCurrentIndex(k.in);
        view->OnQuery();
        EXPECT_EQ(view->StatusText(), k.status) << k.out << " " << k.in;
    }
}

} // namespace
