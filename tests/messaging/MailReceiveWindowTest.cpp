// The receive window as the user works it: the list of letters sorted by a click on a column's
// header, with every command reaching the letter its row shows, and a new choice during a read.
#include "MailReceiveFixture.h"

#include "messaging/mail/MailPageBrowser.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

// A letter with a Chinese subject, its sender and date (none when invalid), and a PDF attached
// when `attachment` names one.
QByteArray Letter(const QString& subject, const QByteArray& from, const QDateTime& date,
                  const QByteArray& attachment = {})
{
    QByteArray head = "From: " + from + "\nTo: box@pelto.test\nSubject: =?utf-8?B?" +
                      subject.toUtf8().toBase64() + "?=\nMIME-Version: 1.0\n";
    if (date.isValid())
        head += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\n";
    const QByteArray text = "the letter " + subject.toUtf8() + "\n";
    if (attachment.isEmpty())
        return Crlf(head + "Content-Type: text/plain; charset=utf-8\n\n" + text);
    return Crlf(head +
                "Content-Type: multipart/mixed; boundary=\"M\"\n\n--M\n"
                "Content-Type: text/plain; charset=utf-8\n\n" +
                text + "--M\nContent-Type: application/pdf\nContent-Disposition: attachment; filename=\"" +
                attachment + "\"\nContent-Transfer-Encoding: base64\n\nJVBERi0x\n--M--\n");
}

void ClickHeaderOf(CStripeListCtrl* list, int column)
{
    QHeaderView* header = list->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// The subjects of the rows, as the list shows them from the top.
QStringList RowSubjects(const CStripeListCtrl* list)
{
    QStringList subjects;
    for (int row = 0; row < list->GetItemCount(); ++row)
        subjects << list->GetItemText(row, 4);
    return subjects;
}

std::string Joined(const QStringList& subjects)
{
    return subjects.join(u' ').toStdString();
}

int RowOf(const CStripeListCtrl* list, const QString& subject)
{
    return int(RowSubjects(list).indexOf(subject));
}

// Eleven letters (so that "序号" 10 and 11 sort after 9): a click on a header sorts the rows by
// that column, numbers and dates by value, texts in pinyin order, and again reverses them. A row
// keeps its letter: the page shown, "下载附件" and "删除邮件" reach the letter of the chosen row,
// and a sort leaves the letter shown as it is, without reading it again.
TEST_F(MailReceiveTest, TheListSortsByEachColumnAndEveryCommandReachesTheRowsLetter)
{
    MessageLog log;
    const QTimeZone china(8 * 3600);
    const struct
    {
        QString subject;
        QByteArray from;
        QDateTime date;
    } letters[] = {
        {u"合同"_s, "c@pelto.test", QDateTime({2024, 3, 3}, {9, 0}, china)},
        {u"张三"_s, "a@pelto.test", QDateTime({2024, 3, 10}, {9, 0}, china)},
        {u"安装"_s, "k@pelto.test", QDateTime()},
        {u"报价"_s, "b@pelto.test", QDateTime({2024, 2, 29}, {23, 59, 59}, china)},
        {u"退货"_s, "j@pelto.test", QDateTime({2024, 3, 1}, {0, 0}, china)},
        {u"发票"_s, "e@pelto.test", QDateTime({2023, 12, 31}, {9, 0}, china)},
        {u"库存"_s, "d@pelto.test", QDateTime({2024, 3, 5}, {9, 0}, china)},
        {u"采购"_s, "i@pelto.test", QDateTime({2024, 1, 15}, {9, 0}, china)},
        {u"物流"_s, "f@pelto.test", QDateTime({2024, 3, 20}, {9, 0}, china)},
        {u"订单"_s, "h@pelto.test", QDateTime({2024, 3, 2}, {8, 0}, china)},
        {u"客户"_s, "g@pelto.test", QDateTime({2024, 3, 4}, {9, 0}, china)},
    };
    for (const auto& l : letters)
        Put(u"%1.letter"_s.arg(&l - letters + 10),
            Letter(l.subject, l.from, l.date, l.subject == u"合同"_s ? "contract.pdf" : ""));
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), std::size(letters)) << log.Last().toStdString();
    m_receiver.resize(1000, 700);
    m_receiver.show();
    CStripeListCtrl* list = m_receiver.mailList;

    const struct
    {
        int column; // clicked
        QStringList rows;
    } sorts[] = {
        {0,
         {u"合同"_s, u"张三"_s, u"安装"_s, u"报价"_s, u"退货"_s, u"发票"_s, u"库存"_s, u"采购"_s, u"物流"_s,
          u"订单"_s, u"客户"_s}},
        {0,
         {u"客户"_s, u"订单"_s, u"物流"_s, u"采购"_s, u"库存"_s, u"发票"_s, u"退货"_s, u"报价"_s, u"安装"_s,
          u"张三"_s, u"合同"_s}},
        {2,
         {u"安装"_s, u"发票"_s, u"采购"_s, u"报价"_s, u"退货"_s, u"订单"_s, u"合同"_s, u"客户"_s, u"库存"_s,
          u"张三"_s, u"物流"_s}},
        {2,
         {u"物流"_s, u"张三"_s, u"库存"_s, u"客户"_s, u"合同"_s, u"订单"_s, u"退货"_s, u"报价"_s, u"采购"_s,
          u"发票"_s, u"安装"_s}},
        {3,
         {u"张三"_s, u"报价"_s, u"合同"_s, u"库存"_s, u"发票"_s, u"物流"_s, u"客户"_s, u"订单"_s, u"采购"_s,
          u"退货"_s, u"安装"_s}},
        {4,
         {u"安装"_s, u"报价"_s, u"采购"_s, u"订单"_s, u"发票"_s, u"合同"_s, u"客户"_s, u"库存"_s, u"退货"_s,
          u"物流"_s, u"张三"_s}},
    };
    for (const auto& sort : sorts) {
        SCOPED_TRACE("column " + std::to_string(sort.column));
        ClickHeaderOf(list, sort.column);
        EXPECT_EQ(Joined(RowSubjects(list)), Joined(sort.rows));
        EXPECT_EQ(list->horizontalHeader()->sortIndicatorSection(), sort.column);
    }

    // sorted by subject: the row of 合同 shows 合同, and its attachment is saved
    Show(RowOf(list, u"合同"_s));
    const QString contract = m_receiver.mails[size_t(RowOf(list, u"合同"_s))].uid;
    EXPECT_EQ(m_receiver.ShownUid(), contract);
    EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"主题: 合同"_s));
    EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"the letter 合同"_s));
    const QString target = m_dir.filePath(u"saved"_s);
    QDir().mkpath(target);
    Download(target);
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{u"contract.pdf"_s});

    // read letters after unread ones, the others in the order they had: 合同 moves with its row, is
    // still chosen and shown, and is not read again
    ClickHeaderOf(list, 1);
    EXPECT_FALSE(m_receiver.IsBusy());
    EXPECT_EQ(Joined(RowSubjects(list)),
              Joined({u"安装"_s, u"报价"_s, u"采购"_s, u"订单"_s, u"发票"_s, u"客户"_s, u"库存"_s, u"退货"_s,
                      u"物流"_s, u"张三"_s, u"合同"_s}));
    EXPECT_EQ(list->GetItemText(10, 1), u"是"_s);
    EXPECT_EQ(m_receiver.SelectedRow(), 10);
    EXPECT_EQ(m_receiver.ShownUid(), contract);
    EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"the letter 合同"_s));

    // sorted by sender again, 删除邮件 deletes the chosen row's letter; the new list keeps the sort
    ClickHeaderOf(list, 3);
    Show(RowOf(list, u"库存"_s));
    EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"the letter 库存"_s));
    log.Answer(IDYES);
    m_receiver.OnDeleteMail();
    ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    EXPECT_EQ(Joined(RowSubjects(list)), Joined({u"张三"_s, u"报价"_s, u"合同"_s, u"发票"_s, u"物流"_s,
                                                 u"客户"_s, u"订单"_s, u"采购"_s, u"退货"_s, u"安装"_s}));
    const std::vector<QByteArray> left = Servers().Messages(Box());
    EXPECT_EQ(left.size(), 10u);
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const QByteArray& m) {
        return m.contains(QByteArray(QByteArray("the letter ") + u"库存"_s.toUtf8()));
    }));
    EXPECT_EQ(log.Texts().count(u"删除异常"_s), 0);
    EXPECT_TRUE(log.Texts().filter(u"POP3"_s).isEmpty()) << log.Last().toStdString();
    m_receiver.hide();
}

// The window on a slow server (48 KB a second) that holds a long letter, half a minute of the
// server's, and a short one, both listed, the window shown.
class MailSlowReceiveTest : public MailReceiveTest
{
protected:
    void SetUp() override
    {
        MailReceiveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_slow = std::make_unique<CBarePop3Peer>(
            m_receiver.account.password,
            QStringList{u"--uidl-and-top"_s, u"--bytes-per-second"_s, u"49152"_s});
        ASSERT_NE(m_slow->Port(), 0);
        ASSERT_TRUE(WriteAll(m_slow->Folder() + u"/1.long"_s,
                             Letter(u"长邮件"_s, "someone@pelto.test", QDateTime(), {}) +
                                 QByteArray("a line of a long letter\r\n").repeated(60000)));
        ASSERT_TRUE(
            WriteAll(m_slow->Folder() + u"/2.short"_s, Letter(u"短邮件"_s, "other@pelto.test", QDateTime())));
        m_receiver.account.pop3Server = u"127.0.0.1:%1"_s.arg(m_slow->Port());
        Receive();
        ASSERT_EQ(Subjects(), (QStringList{u"长邮件"_s, u"短邮件"_s}));
        m_receiver.resize(900, 600);
        m_receiver.show();
    }
    void TearDown() override
    {
        m_receiver.hide();
        MailReceiveTest::TearDown();
    }

    std::unique_ptr<CBarePop3Peer> m_slow;
};

// Through a slow server: a letter chosen while another is read is read at once, the read under
// way stopped as "取消" stops it; the letter left is neither read to its end nor shown.
TEST_F(MailSlowReceiveTest, ChoosingAnotherLetterStopsTheReadUnderWay)
{
    MessageLog log;
    CBarePop3Peer& slow = *m_slow;
    CStripeListCtrl* list = m_receiver.mailList;

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_TRUE(WaitUntil([&] { return slow.Said().contains("RETR 1"); }, 60000));
    ASSERT_TRUE(m_receiver.IsBusy());
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(WaitUntil(
        [&] { return m_receiver.ShownUid() == m_receiver.mails[1].uid && !m_receiver.IsBusy(); }, 120000));
    EXPECT_TRUE(m_receiver.browser->toPlainText().contains(u"the letter 短邮件"_s));
    EXPECT_FALSE(m_receiver.browser->toPlainText().contains(u"长邮件"_s));
    EXPECT_FALSE(slow.Said().contains("sent 1"));
    EXPECT_EQ(list->GetItemText(0, 1), u"否"_s);
    EXPECT_EQ(list->GetItemText(1, 1), u"是"_s);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}

// The row of the letter with that subject, clicked as the user clicks it.
void ClickRowOf(CStripeListCtrl* list, const QString& subject)
{
    const QModelIndex index = list->model()->index(RowOf(list, subject), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// A letter that could not be shown (over the size limit, gone from the server) is read again only
// when the user chooses it again: a sort that moves its row is no choice, reads nothing and repeats
// no message.
TEST_F(MailReceiveTest, ASortReadsNoLetterAgainOnlyAChoiceDoes)
{
    MessageLog log;
    SetSetting(u"Limits"_s, u"maxmessagemb"_s, u"1"_s);
    const QTimeZone china(8 * 3600);
    Put(u"1.big"_s, Letter(u"大邮件"_s, "c@pelto.test", QDateTime({2024, 3, 2}, {9, 0}, china)) +
                        QByteArray(QByteArray(1000, 'x') + "\r\n").repeated(1600));
    Put(u"2.gone"_s, Letter(u"已删除"_s, "a@pelto.test", QDateTime({2024, 3, 3}, {9, 0}, china)));
    Put(u"3.small"_s, Letter(u"小邮件"_s, "b@pelto.test", QDateTime({2024, 3, 1}, {9, 0}, china)));
    Receive();
    ASSERT_EQ(m_receiver.mails.size(), 3u) << log.Last().toStdString();
    // the letter goes from the server after the list was read
    bool gone = false;
    const std::atomic_bool running{false};
    ASSERT_TRUE(DeleteMailByUid(m_receiver.account, LoadMailTransferSettings(MailSettingsFile()),
                                m_receiver.mails[size_t(Subjects().indexOf(u"已删除"_s))].uid, &gone, running)
                    .Ok());
    m_receiver.resize(1000, 700);
    m_receiver.show();
    CStripeListCtrl* list = m_receiver.mailList;
    const struct
    {
        QString subject;
        QString message;
    } failures[] = {
        {u"大邮件"_s, u"这封邮件有1.5MB, 超过了1.0MB的限制, 没有收取"_s},
        {u"已删除"_s, u"这封邮件已不在服务器上, 请重新收取邮件"_s},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.subject.toStdString());
        log.Clear();
        ClickRowOf(list, failure.subject);
        ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
        EXPECT_EQ(log.Texts(), QStringList{failure.message});
        EXPECT_EQ(m_receiver.ShownUid(), QString());
        const QString uid = m_receiver.mails[size_t(m_receiver.SelectedRow())].uid;
        std::set<int> rows{m_receiver.SelectedRow()};
        for (const int column : {2, 2, 3, 4, 0, 0}) {
            ClickHeaderOf(list, column);
            EXPECT_FALSE(m_receiver.IsBusy()) << "column " << column;
            ASSERT_GE(m_receiver.SelectedRow(), 0);
            EXPECT_EQ(m_receiver.mails[size_t(m_receiver.SelectedRow())].uid, uid); // still chosen
            rows.insert(m_receiver.SelectedRow());
        }
        EXPECT_GE(rows.size(), 2u); // its row moved
        ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
        EXPECT_EQ(log.Texts(), QStringList{failure.message});

        // a click on it is a choice: it is read again
        ClickRowOf(list, failure.subject);
        ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
        EXPECT_EQ(log.Texts(), (QStringList{failure.message, failure.message}));
    }
    m_receiver.hide();
}

// Through a slow server: after "取消" stopped the reading of a letter, a sort that moves its row
// starts no new read.
TEST_F(MailSlowReceiveTest, AfterCancelASortStartsNoNewRead)
{
    MessageLog log;
    CBarePop3Peer& slow = *m_slow;
    CStripeListCtrl* list = m_receiver.mailList;

    ClickRowOf(list, u"长邮件"_s);
    ASSERT_TRUE(WaitUntil([&] { return slow.Said().contains("RETR 1"); }, 60000));
    QTest::mouseClick(m_receiver.cancelButton, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 60000));
    EXPECT_EQ(m_receiver.ShownUid(), QString());
    const auto reads = [&slow] { return slow.Said().count("RETR 1"); };
    const qsizetype before = reads();
    std::set<int> rows{m_receiver.SelectedRow()};
    for (const int column : {4, 4, 3, 3, 0, 0}) {
        ClickHeaderOf(list, column);
        EXPECT_FALSE(m_receiver.IsBusy()) << "column " << column;
        rows.insert(m_receiver.SelectedRow());
    }
    EXPECT_EQ(rows.size(), 2u); // its row moved
    EXPECT_EQ(list->GetItemText(m_receiver.SelectedRow(), 4), u"长邮件"_s);
    EXPECT_EQ(reads(), before);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}

// "下载附件" of 1,200 parts named image.png saves them beside the window: it returns at once, the
// window busy with its status counting them, and the message follows once all are saved, each
// byte for byte, and says how many of how many.
TEST_F(MailReceiveTest, SavingManyAttachmentsLeavesTheWindowWithTheUser)
{
    MessageLog log;
    constexpr int kParts = 1200;
    const auto bytes = [](int n) { return QByteArray("picture " + QByteArray::number(n)); };
    QByteArray letter = "From: a@pelto.test\nTo: box@pelto.test\nSubject: pictures\nMIME-Version: 1.0\n"
                        "Content-Type: multipart/mixed; boundary=\"M\"\n\n--M\n"
                        "Content-Type: text/plain\n\nsee the pictures\n";
    for (int n = 0; n < kParts; ++n)
        letter += "--M\nContent-Type: image/png\nContent-Disposition: attachment; filename=\"image.png\"\n"
                  "Content-Transfer-Encoding: base64\n\n" +
                  bytes(n).toBase64() + "\n";
    Put(u"many"_s, Crlf(letter + "--M--\n"));
    Receive();
    Show(0);
    ASSERT_EQ(m_receiver.ShownAttachments().size(), size_t(kParts));

    const QString target = m_dir.filePath(u"saved"_s);
    ASSERT_TRUE(QDir().mkpath(target));
    PickerStub picker;
    picker.Push(target);
    m_receiver.OnDownloadAttachments();
    EXPECT_TRUE(m_receiver.IsBusy());
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    EXPECT_TRUE(m_receiver.statusLabel->text().startsWith(u"正在保存附件("_s))
        << m_receiver.statusLabel->text().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !m_receiver.IsBusy(); }, 120000));

    const QStringList lines = log.Last().split(u'\n');
    EXPECT_EQ(lines.front(), u"共%1个附件, 已保存%1个到%2:"_s.arg(kParts).arg(target));
    EXPECT_EQ(lines.back(), u"……及另外%1个"_s.arg(kParts - 20));
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), kParts);
    QStringList notSaved;
    for (int n = 0; n < kParts; ++n) {
        const QString name = n == 0 ? u"image.png"_s : u"image (%1).png"_s.arg(n + 1);
        if (ReadAll(target + u'/' + name) != bytes(n))
            notSaved << name;
    }
    EXPECT_EQ(notSaved.size(), 0) << notSaved.mid(0, 5).join(u", "_s).toStdString();
    EXPECT_EQ(log.Texts().size(), 1);
}

} // namespace

// A letter of many attachments with long names, Latin or Chinese: "下载附件" saves every one under
// its full name, and its message names the first of them, each within a line, then how many more
// there are, so that the box fits the screen with its button.
TEST_F(MailReceiveTest, TheMessageOfManySavedAttachmentsFitsTheScreen)
{
    MessageLog log;
    const QByteArray stems[] = {QByteArray(180, 'n'), u"报价单"_s.repeated(27).toUtf8()};
    constexpr int kFiles = 45;
    for (const QByteArray& stem : stems) {
        QByteArray letter = "From: a@pelto.test\nTo: box@pelto.test\nSubject: =?utf-8?B?" +
                            QByteArray(stem.left(6) + "many").toBase64() +
                            "?=\nMIME-Version: 1.0\n"
                            "Content-Type: multipart/mixed; boundary=\"M\"\n\n--M\n"
                            "Content-Type: text/plain\n\nsee the files\n";
        for (int i = 0; i < kFiles; ++i)
            letter +=
                "--M\nContent-Type: application/pdf\nContent-Disposition: attachment; filename*=utf-8''" +
                QByteArray(stem + QByteArray::number(i) + ".pdf").toPercentEncoding() + "\n\nfile " +
                QByteArray::number(i) + "\n";
        Put(u"many%1"_s.arg(&stem - stems), Crlf(letter + "--M--\n"));
    }
    Receive();
    m_receiver.resize(1000, 700);
    m_receiver.show();
    for (const QByteArray& stem : stems) {
        SCOPED_TRACE(stem.left(6).toStdString());
        Show(int(Subjects().indexOf(QString::fromUtf8(QByteArray(stem.left(6) + "many")))));
        ASSERT_EQ(m_receiver.ShownAttachments().size(), size_t(kFiles));

        const QString target = m_dir.filePath(u"saved%1"_s.arg(&stem - stems));
        ASSERT_TRUE(QDir().mkpath(target));
        Download(target);
        EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), kFiles);
        EXPECT_TRUE(QFile::exists(target + u'/' + QString::fromUtf8(stem) + u"44.pdf"_s));

        const QStringList lines = log.Last().split(u'\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.front(), u"共%1个附件, 已保存%1个到%2:"_s.arg(kFiles).arg(target));
        EXPECT_EQ(lines.back(), u"……及另外%1个"_s.arg(kFiles - 20));
        EXPECT_EQ(lines.size(), 22);
        EXPECT_TRUE(lines[1].endsWith(u"….pdf"_s)) << lines[1].toStdString();
        // the box as it is drawn, each name on a line of its own
        QMessageBox box(&m_receiver);
        box.setText(log.Last());
        box.addButton(u"确定"_s, QMessageBox::AcceptRole);
        box.show();
        box.adjustSize();
        EXPECT_LE(box.width(), 1280);
        EXPECT_LE(box.height(), 760);
        const QFontMetrics metrics(box.font());
        for (const QString& line : lines.mid(1))
            EXPECT_LE(metrics.horizontalAdvance(line), 500) << line.toStdString();
        box.hide();

        // saved again beside them: each name keeps its number in sight
        Download(target);
        const QStringList again = log.Last().split(u'\n');
        ASSERT_EQ(again.size(), 22);
        EXPECT_TRUE(again[1].endsWith(u"… (2).pdf"_s)) << again[1].toStdString();
        EXPECT_TRUE(again[20].endsWith(u"… (2).pdf"_s)) << again[20].toStdString();
        EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 2 * kFiles);
    }
    m_receiver.hide();
}
