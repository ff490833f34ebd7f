/*
 * Writes to the controls of the mail windows, calls their handlers directly and checks the
 * messages, lists and stored settings that result. MessageLog gathers the messages and gives the
 * answers, DialogScript runs a callback where a handler would open another window, and PickerStub
 * supplies the chosen paths. An answer, callback or path has to be queued before the handler that
 * uses it is called. Windows within a test pass data on through the file at MailSettingsFile(), so
 * a second window shows what the first one really stored.
 */
#include "MailFixture.h"

#include "common/hooks/MessagingDialogs.h"
#include "lists/StripeListCtrl.h"
#include "messaging/MessagingModule.h"
#include "messaging/mail/DialogDeleteAttach.h"
#include "messaging/mail/DialogRecvEmail.h"
#include "messaging/mail/DialogRecvMailInfo.h"
#include "messaging/mail/DialogSendMail.h"
#include "messaging/mail/DialogSendMailInfo.h"
#include "messaging/mail/MailBody.h"
#include "messaging/mail/MailHtmlEdit.h"
#include "platform/Profile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The empty subclass gives these tests their own suite name while keeping the set-up of MailTest.
class MailDialogsTest : public MailTest
{
};

// Sets all five fields, so nothing typed for an earlier case remains. The caller still has to call
// OnAddAccount.
void FillAccount(CDialogSendMailInfo& d, const QString& address, const QString& password,
                 const QString& confirm, const QString& smtp, const QString& pop3)
{
    d.addressEdit->setText(address);
    d.passwordEdit->setText(password);
    d.confirmEdit->setText(confirm);
    d.smtpEdit->setText(smtp);
    d.pop3Edit->setText(pop3);
}

TEST_F(MailDialogsTest, MailboxSettingsCheckEachFieldInTurn)
{
    MessageLog log;
    CDialogSendMailInfo d;
    d.OnInitDialog();
    struct Case
    {
        QStringList fields; // address, password, confirmation, smtp, pop3
        QString message;
    };
    // Each row spoils one entry, so the message tells which check stopped it. The blank password
    // is repeated in the confirmation, so the two agree and a mismatch is not what gets reported.
    // Secret against secret shows that the comparison heeds case.
    const Case cases[] = {
        {{u"  "_s, u"p"_s, u"p"_s, u"s"_s, u"p"_s}, u"电子邮件不能为空"_s},
        {{u"me.x.cn"_s, u"p"_s, u"p"_s, u"s"_s, u"p"_s}, u"电子邮件格式不正确"_s},
        {{u"me@x.cn"_s, u" "_s, u" "_s, u"s"_s, u"p"_s}, u"密码不能为空"_s},
        {{u"me@x.cn"_s, u"Secret"_s, u"secret"_s, u"s"_s, u"p"_s}, u"密码与密码确认不一致"_s},
        {{u"me@x.cn"_s, QString(72, u'a'), QString(72, u'a'), u"s"_s, u"p"_s}, SecretTooLongMessage()},
        {{u"me@x.cn"_s, u"p"_s, u"p"_s, u""_s, u"p"_s}, u"Smtp服务器不能为空"_s},
        {{u"me@x.cn"_s, u"p"_s, u"p"_s, u"s"_s, u" "_s}, u"Pop3服务器不能为空"_s},
        {{u"me@x.cn"_s, u"p"_s, u"p"_s, u"http://s"_s, u"p"_s}, u"Smtp服务器地址不正确: http://s"_s},
    };
    for (const Case& c : cases) {
        // Without this, a case that showed nothing would be compared with the message of the case
        // before it.
        log.Clear();
        FillAccount(d, c.fields[0], c.fields[1], c.fields[2], c.fields[3], c.fields[4]);
        d.OnAddAccount();
        EXPECT_EQ(log.Last(), c.message) << c.fields.join(u'|').toStdString();
        EXPECT_TRUE(d.accounts.empty());
    }

    log.Clear();
    // The password has blanks around it and its confirmation has none, so the two agree only if
    // they are trimmed before being compared.
    FillAccount(d, u" me@x.cn "_s, u" MyPass "_s, u"MyPass"_s, u"smtp.x.cn"_s, u"pop.x.cn"_s);
    d.OnAddAccount();
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    d.OnAddAccount(); // the same mailbox may be added twice
    ASSERT_EQ(d.accounts.size(), 2u);
    EXPECT_EQ(d.accounts[0].address, u"me@x.cn"_s);
    EXPECT_EQ(d.accounts[0].password, u"MyPass"_s);
    // Row 1 is the second, identical mailbox; column 1 holds its SMTP server.
    EXPECT_EQ(d.accountList->GetItemText(1, 1), u"smtp.x.cn"_s);
    EXPECT_FALSE(QFile::exists(MailSettingsFile())); // nothing written before 确定
}

TEST_F(MailDialogsTest, MailboxSettingsFillServersDeleteAndWriteOnlyOnOk)
{
    UseAccounts({{u"old@x.cn"_s, u"pw"_s, u"smtp.x.cn"_s, u"pop.x.cn"_s}});
    MessageLog log;
    {
        CDialogSendMailInfo d;
        d.OnInitDialog();
        ASSERT_EQ(d.accountList->GetItemCount(), 1);
        d.addressEdit->setText(u"a@b@mail.cn"_s);
        d.OnAutoSmtp();
        d.OnAutoPop3();
        EXPECT_EQ(d.smtpEdit->text(), u"smtp.b@mail.cn"_s);
        EXPECT_EQ(d.pop3Edit->text(), u"pop.b@mail.cn"_s);
        // An address without @ has no server part, so the message appears and the name filled in
        // before stays.
        d.addressEdit->setText(u"nobody"_s);
        d.OnAutoSmtp();
        EXPECT_EQ(log.Last(), u"电子邮件格式不正确"_s);
        EXPECT_EQ(d.smtpEdit->text(), u"smtp.b@mail.cn"_s);

        d.accountList->clearSelection();
        d.OnDeleteAccount();
        EXPECT_EQ(log.Last(), u"请选择"_s);
        d.accountList->SelectOnly(0);
        d.OnDeleteAccount();
        EXPECT_TRUE(d.accounts.empty());
        d.reject(); // 取消 writes nothing
    }
    // The deletion above changed the window's own list; the file still holds the old mailbox after
    // the cancel.
    EXPECT_EQ(LoadMailAccounts(MailSettingsFile()).size(), 1u);
    {
        CDialogSendMailInfo d;
        d.OnInitDialog();
        d.accountList->SelectOnly(0);
        d.OnDeleteAccount();
        FillAccount(d, u"new@x.cn"_s, u"npw"_s, u"npw"_s, u"smtps://smtp.x.cn"_s, u"pop3s://pop.x.cn"_s);
        d.OnAddAccount();
        d.OnOK();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    const std::vector<MailAccountInfo> stored = LoadMailAccounts(MailSettingsFile());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].address, u"new@x.cn"_s);
    EXPECT_EQ(stored[0].password, u"npw"_s);
}

TEST_F(MailDialogsTest, SendingChecksSenderRecipientsAndAddressesFirst)
{
    MessageLog log;
    {
        // The recipient is valid, so the missing mailbox is what stops the sending.
        CDialogSendMail d;
        d.recipients = {MailRecipientInfo{u"甲"_s, u"A"_s, RecipientNotSentText(), u"a@x.cn"_s}};
        d.OnInitDialog();
        d.OnSend();
        EXPECT_EQ(log.Last(), u"请选择发件箱"_s);
        d.OnReceiveStatus();
        EXPECT_EQ(log.Last(), u"没有设置账号"_s);
    }
    // The servers are on the local machine, so a letter that slipped past a check would reach no
    // outside server.
    UseAccounts({{u"me@x.cn"_s, u"pw"_s, u"127.0.0.1:1"_s, u"127.0.0.1:1"_s}});
    CDialogSendMail d;
    d.OnInitDialog();
    EXPECT_EQ(d.senderCombo->currentText(), u"me@x.cn"_s);
    d.OnSend();
    EXPECT_EQ(log.Last(), u"请填写收件人"_s);

    // The second address is blank and stops the sending, yet the first has already been trimmed,
    // both in recipients and in column 4 of the list.
    d.recipients = {MailRecipientInfo{u"甲"_s, u"A"_s, RecipientNotSentText(), u"  a@x.cn  "_s},
                    MailRecipientInfo{u"乙"_s, u"B"_s, RecipientNotSentText(), u"   "_s}};
    d.OnSend();
    EXPECT_EQ(log.Last(), u"乙的邮件格式不正确"_s);
    EXPECT_EQ(d.recipients[0].address, u"a@x.cn"_s); // left trimmed
    EXPECT_EQ(d.recipientList->GetItemText(0, 4), u"a@x.cn"_s);
    // An address goes into an SMTP command line: a line break in it would start another command,
    // and > would end the address early. Both are refused with the same message as a missing @.
    for (const QString& bad : {u"b.x.cn"_s, u"b@x.cn\r\nRCPT TO:<c@x.cn>"_s, u"b@x.cn>,c@x.cn"_s}) {
        d.recipients[1].address = bad;
        d.OnSend();
        EXPECT_EQ(log.Last(), u"乙的邮件格式不正确"_s) << bad.toStdString();
    }
    EXPECT_FALSE(d.IsSending());

    // The bad recipient has to go first, or its message would come before the attachment check is
    // reached.
    d.recipients.pop_back();
    d.attachments = {m_dir.filePath(u"gone.doc"_s)};
    d.OnSend();
    EXPECT_EQ(log.Last(), u"附件"_s + m_dir.filePath(u"gone.doc"_s) + u"无法读取, 邮件没有发送"_s);
    d.attachments.clear();
    // A picture named in the body is read from disk when sending, so a file that is no picture
    // stops the letter. The attachments were cleared so that this check is reached.
    d.bodyEdit->SetDocumentHtml(u"<img src=\"/etc/hostname\">"_s);
    d.OnSend();
    EXPECT_EQ(log.Last(), u"/etc/hostname不是图片文件, 邮件没有发送"_s);
    EXPECT_FALSE(d.IsSending());
    EXPECT_EQ(d.recipientList->GetItemText(0, 3), u"未发送"_s);
}

TEST_F(MailDialogsTest, RecipientsAndAttachmentsAreEditedInTheirWindows)
{
    MessageLog log;
    DialogScript script;
    PickerStub picker;
    CDialogSendMail d;
    d.OnInitDialog();

    // Runs inside OnAddRecipient in place of the window. The returned code tells the caller
    // whether to take the entry, and it follows the real result, so a second refusal by OnOK would
    // add no recipient.
    script.Next<CDialogRecvMailInfo>([&](CDialogRecvMailInfo* r) {
        r->OnInitDialog();
        r->nameEdit->setText(u"丙"_s);
        r->companyEdit->setText(u"C公司"_s);
        r->addressEdit->setText(u"no address"_s);
        r->OnOK(); // stays open
        EXPECT_EQ(log.Last(), u"电子邮件格式不正确"_s);
        r->addressEdit->setText(u"c@x.cn"_s);
        r->OnOK();
        return r->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    d.OnAddRecipient();
    ASSERT_EQ(d.recipients.size(), 1u);
    EXPECT_EQ(d.recipientList->GetItemText(0, 0), u"1"_s);
    EXPECT_EQ(d.recipientList->GetItemText(0, 1), u"丙"_s);
    EXPECT_EQ(d.recipientList->GetItemText(0, 3), u"未发送"_s);

    // With no row selected, a message appears and no window opens, so no callback is queued for
    // this call.
    d.recipientList->clearSelection();
    d.OnModifyRecipient();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    d.recipientList->SelectOnly(0);
    script.Next<CDialogRecvMailInfo>([&](CDialogRecvMailInfo* r) {
        r->OnInitDialog();
        EXPECT_EQ(r->addressEdit->text(), u"c@x.cn"_s);
        r->addressEdit->setText(u"c2@x.cn"_s);
        r->OnOK();
        return int(IDOK);
    });
    d.OnModifyRecipient();
    EXPECT_EQ(d.recipients[0].address, u"c2@x.cn"_s);

    // Several chosen files arrive as one string with a line break between paths. The edit shows
    // bare file names, each followed by a semicolon, while the removal window lists full paths.
    picker.Push(u"/data/报价单.doc\n/data/sub/合同.pdf"_s);
    d.OnUploadAttachments();
    EXPECT_EQ(d.attachmentEdit->text(), u"报价单.doc;合同.pdf;"_s);
    script.Next<CDialogDeleteAttach>([&](CDialogDeleteAttach* a) {
        a->OnInitDialog();
        EXPECT_EQ(a->attachList->GetItemText(1, 0), u"/data/sub/合同.pdf"_s);
        a->OnDeleteAttachment();
        EXPECT_EQ(log.Last(), u"请选择要移除的文件"_s);
        // Removing row 0 leaves the second file, which the edit shows once the window returns
        // IDOK.
        a->attachList->SelectOnly(0);
        a->OnDeleteAttachment();
        return int(IDOK);
    });
    d.OnDeleteAttachments();
    EXPECT_EQ(d.attachmentEdit->text(), u"合同.pdf;"_s);

    d.recipientList->SelectOnly(0);
    d.OnDeleteRecipient();
    EXPECT_TRUE(d.recipients.empty());
    EXPECT_EQ(d.recipientList->GetSelectedCount(), 0);
}

TEST_F(MailDialogsTest, TemplatesLoadIntoTheBodyAndTheChosenOneBecomesTheDefault)
{
    MessageLog log;
    PickerStub picker;
    // The picture lies beside the template, whose relative src can be found only if the body takes
    // the template's folder as its base.
    const QString picture = MakeFile(u"tpl/pic.png"_s, PngBytes());
    const QString tpl = MakeFile(
        u"tpl/letter.html"_s, "<html><body><p>Dear customer</p><img src=\"pic.png\"></body></html>trailing");
    {
        CDialogSendMail d;
        d.OnInitDialog();
        picker.Push(tpl);
        // Answers the question whether to make this template the default; the stored path is
        // checked once the window is gone.
        log.Answer(IDYES);
        d.OnLoadTemplate();
        EXPECT_EQ(log.Last(), u"是否将此模板设置未默认模板"_s);
        EXPECT_TRUE(d.bodyEdit->toPlainText().contains(u"Dear customer"_s));
        EXPECT_EQ(d.bodyEdit->BaseFolder(), QFileInfo(picture).absolutePath());
    }
    EXPECT_EQ(LoadDefaultTemplatePath(MailSettingsFile()), tpl);
    {
        CDialogSendMail d;
        d.OnInitDialog();
        d.LoadDefaultTemplate();
        EXPECT_TRUE(d.bodyEdit->toPlainText().contains(u"Dear customer"_s));
        // The text is changed so that a second load, which would bring the template back, would
        // show.
        d.bodyEdit->SetDocumentHtml(u"<p>changed</p>"_s);
        d.LoadDefaultTemplate(); // once only
        EXPECT_EQ(d.bodyEdit->toPlainText(), u"changed"_s);

        const QString saved = m_dir.filePath(u"saved.html"_s);
        picker.Push(saved);
        d.OnSaveToTemplate();
        EXPECT_EQ(ReadHtmlFile(saved).value_or(QString()).contains(u"changed"_s), true);
    }
    // Stores a default path to a file that was never made, bypassing the window.
    ASSERT_TRUE(
        WriteProfileString(MailSettingsFile(), u"send"_s, u"default"_s, m_dir.filePath(u"gone.html"_s)));
    // The whole list of messages is compared below, so the earlier question has to be cleared out.
    log.Clear();
    CDialogSendMail d;
    d.OnInitDialog();
    d.LoadDefaultTemplate();
    EXPECT_EQ(log.Texts(), QStringList{u"无法读取模板文件"_s + m_dir.filePath(u"gone.html"_s)});
}

TEST_F(MailDialogsTest, ATemplateThatCannotBeReadDoesNotBecomeTheDefault)
{
    MessageLog log;
    PickerStub picker;
    const QString good = MakeFile(u"tpl/good.html"_s, "<p>good</p>");
    ASSERT_TRUE(SaveDefaultTemplatePath(MailSettingsFile(), good));
    CDialogSendMail d;
    d.OnInitDialog();
    picker.Push(m_dir.filePath(u"tpl/gone.html"_s));
    // A yes is queued so that, were the question asked after the failed read, the default would
    // change and the checks below would fail.
    log.Answer(IDYES);
    d.OnLoadTemplate();
    EXPECT_EQ(log.Last(), u"无法读取模板文件"_s + m_dir.filePath(u"tpl/gone.html"_s));
    EXPECT_EQ(LoadDefaultTemplatePath(MailSettingsFile()), good);
    EXPECT_EQ(d.defaultTemplatePath, good);
}

TEST_F(MailDialogsTest, EnterInTheSubjectPressesNoButton)
{
    DialogScript script;
    MessageLog log;
    CDialogSendMail d;
    // No mailbox is stored, so an Enter that pressed the send button would leave a message in the
    // log.
    d.recipients = {MailRecipientInfo{u"甲"_s, u"A"_s, RecipientNotSentText(), u"a@x.cn"_s}};
    d.show();
    bool closed = false;
    // The finished signal comes for accepting and for rejecting alike, so either way of closing is
    // noticed.
    QObject::connect(&d, &QDialog::finished, [&] { closed = true; });
    d.subjectEdit->setFocus();
    d.subjectEdit->setText(u"报价"_s);
    QTest::keyClick(d.subjectEdit, Qt::Key_Return);
    EXPECT_FALSE(closed);
    EXPECT_EQ(script.Count(), 0);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    EXPECT_FALSE(d.IsSending());
}

TEST_F(MailDialogsTest, TheCustomerListsMailCommandOpensTheMailWindow)
{
    // Registration comes first because the mail window is reached through MassMailDialog(), not
    // created here.
    RegisterMessagingModule();
    DialogScript script;
    std::vector<MailRecipientInfo> shown;
    script.Next<CDialogSendMail>([&](CDialogSendMail* d) {
        d->OnInitDialog();
        // Copied while the window exists, for the checks after Open returns.
        shown = d->recipients;
        EXPECT_EQ(d->recipientList->GetItemText(0, 4), u"a@x.cn"_s);
        return int(IDCANCEL);
    });
    MassMailDialog().Open({MailRecipientInfo{u"甲"_s, u"A"_s, RecipientNotSentText(), u"a@x.cn"_s}});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].contactName, u"甲"_s);
}

} // namespace
