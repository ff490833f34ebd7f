/*
 * Composes one HTML mail and has a worker send it to each listed recipient. The first showing
 * builds the lists, reads the accounts and then loads the default template. OnSend checks all
 * input, copies it into a job and starts the worker; each outcome comes back as a queued signal
 * carrying the recipient's index, and the end of the job brings the closing message. Because of
 * those indexes, the handlers that change the recipients, attachments or accounts return at once
 * while a job runs. A close asked for during sending is remembered, cancels the job and is carried
 * out when the worker finishes.
 */
#include "messaging/mail/DialogSendMail.h"

#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "messaging/mail/DialogDeleteAttach.h"
#include "messaging/mail/DialogRecvEmail.h"
#include "messaging/mail/DialogRecvMailInfo.h"
#include "messaging/mail/DialogSendMailInfo.h"
#include "messaging/mail/MailBody.h"
#include "messaging/mail/MailHtmlEdit.h"
#include "messaging/mail/MailJobs.h"
#include "messaging/mail/MailTexts.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString SentText()
{
    return QStringLiteral("已发送");
}

// An address that can travel as one SMTP recipient: something before and after an "@", and
// nothing that would end or split the address.
bool IsSendableAddress(const QString& address)
{
    if (address.isEmpty() || !address.contains(QLatin1Char('@')))
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>,;\"").contains(c))
            return false;
    }
    return true;
}

} // namespace

CDialogSendMail::CDialogSendMail(QWidget* parent) : QDialog(parent), settingsFile(MailSettingsFile())
{
    setWindowTitle(QStringLiteral("发邮件"));
    resize(760, 720);
    auto* layout = new QGridLayout(this);
    // The grid row being filled: the label takes it as it is, and the field beside it moves it on
    // with row++.
    int row = 0;

    senderCombo = new QComboBox(this);
    senderCombo->setMinimumWidth(260);
    auto* settings = new QPushButton(QStringLiteral("设置"), this);
    receiveStatusButton = new QPushButton(QStringLiteral("收件情况"), this);
    auto* senderRow = new QHBoxLayout;
    senderRow->addWidget(senderCombo);
    senderRow->addWidget(settings);
    senderRow->addStretch(1);
    senderRow->addWidget(receiveStatusButton);
    layout->addWidget(new QLabel(QStringLiteral("发件人："), this), row, 0);
    layout->addLayout(senderRow, row++, 1);

    recipientList = new CStripeListCtrl(this);
    recipientList->SetSingleSelection(true);
    recipientList->setMinimumHeight(150);
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    auto* modify = new QPushButton(QStringLiteral("修改"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* recipientButtons = new QVBoxLayout;
    recipientButtons->addWidget(add);
    recipientButtons->addWidget(modify);
    recipientButtons->addWidget(remove);
    recipientButtons->addStretch(1);
    auto* recipientRow = new QHBoxLayout;
    recipientRow->addWidget(recipientList, 1);
    recipientRow->addLayout(recipientButtons);
    layout->addWidget(new QLabel(QStringLiteral("收件人："), this), row, 0, Qt::AlignTop);
    layout->addLayout(recipientRow, row++, 1);

    subjectEdit = new QLineEdit(this);
    layout->addWidget(new QLabel(QStringLiteral("主题："), this), row, 0);
    layout->addWidget(subjectEdit, row++, 1);

    attachmentEdit = new QLineEdit(this);
    attachmentEdit->setReadOnly(true);
    auto* upload = new QPushButton(QStringLiteral("上传"), this);
    auto* removeAttachments = new QPushButton(QStringLiteral("删除附件"), this);
    auto* attachmentRow = new QHBoxLayout;
    attachmentRow->addWidget(attachmentEdit, 1);
    attachmentRow->addWidget(upload);
    attachmentRow->addWidget(removeAttachments);
    layout->addWidget(new QLabel(QStringLiteral("附件："), this), row, 0);
    layout->addLayout(attachmentRow, row++, 1);

    bodyEdit = new CMailHtmlEdit(this);
    layout->addWidget(new QLabel(QStringLiteral("内容："), this), row, 0, Qt::AlignTop);
    layout->addWidget(bodyEdit, row, 1);
    layout->setRowStretch(row++, 1);

    auto* loadTemplate = new QPushButton(QStringLiteral("加载模板"), this);
    auto* saveTemplate = new QPushButton(QStringLiteral("保存到模板"), this);
    sendButton = new QPushButton(QStringLiteral("发送"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    statusLabel = new QLabel(this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(loadTemplate);
    bottom->addWidget(saveTemplate);
    bottom->addWidget(statusLabel, 1);
    bottom->addWidget(sendButton);
    bottom->addWidget(cancel);
    layout->addLayout(bottom, row, 0, 1, 2);

    m_worker = new CWorkerThread(this);
    connect(m_worker, &CWorkerThread::finished, this, &CDialogSendMail::OnSendFinished);
    // The signal is emitted on the worker's thread; the queued connection runs the slot on the
    // window's thread, where recipients and widgets may be touched.
    connect(this, &CDialogSendMail::recipientSent, this, &CDialogSendMail::OnRecipientSent,
            Qt::QueuedConnection);
    connect(settings, &QPushButton::clicked, this, &CDialogSendMail::OnMailSettings);
    connect(receiveStatusButton, &QPushButton::clicked, this, &CDialogSendMail::OnReceiveStatus);
    connect(add, &QPushButton::clicked, this, &CDialogSendMail::OnAddRecipient);
    connect(modify, &QPushButton::clicked, this, &CDialogSendMail::OnModifyRecipient);
    connect(remove, &QPushButton::clicked, this, &CDialogSendMail::OnDeleteRecipient);
    connect(upload, &QPushButton::clicked, this, &CDialogSendMail::OnUploadAttachments);
    connect(removeAttachments, &QPushButton::clicked, this, &CDialogSendMail::OnDeleteAttachments);
    connect(loadTemplate, &QPushButton::clicked, this, &CDialogSendMail::OnLoadTemplate);
    connect(saveTemplate, &QPushButton::clicked, this, &CDialogSendMail::OnSaveToTemplate);
    connect(sendButton, &QPushButton::clicked, this, &CDialogSendMail::OnSend);
    // reject() ends in the virtual done(), so this button and the window's close box both get the
    // wait for a running job.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in a field presses no button: sending, or another window, is never a keystroke away
    const QList<QPushButton*> allButtons = findChildren<QPushButton*>();
    for (QPushButton* b : allButtons)
        b->setAutoDefault(false);
}

// The worker is a child object, which the base class would delete only after this class's own
// members are gone, while the job still holds `this`.
CDialogSendMail::~CDialogSendMail()
{
    // the job signals this window: it ends first
    m_worker->Stop();
}

// Show events can come more than once, for instance when a minimised window is restored, so both
// the set-up and the template load are guarded by flags.
void CDialogSendMail::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
    LoadDefaultTemplate();
}

// The accounts must be read before the sender box is filled from them. Only the pending flag is
// raised for the template; showEvent loads it afterwards.
void CDialogSendMail::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    recipientList->InsertColumn(0, QStringLiteral("序号"), Qt::AlignLeft, 50);
    // wide enough for a company's full name; the address takes what is left
    recipientList->InsertColumn(1, QStringLiteral("联系人"), Qt::AlignLeft, 90);
    recipientList->InsertColumn(2, QStringLiteral("单位名称"), Qt::AlignLeft, 190);
    recipientList->InsertColumn(3, QStringLiteral("状态"), Qt::AlignLeft, 80);
    recipientList->InsertColumn(4, QStringLiteral("电子邮件"), Qt::AlignLeft, 150);
    recipientList->horizontalHeader()->setStretchLastSection(true);
    recipientList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    LoadMailAccounts();
    RefreshSenderCombo();
    RefreshRecipientList();
    m_templatePending = true;
}

void CDialogSendMail::LoadMailAccounts()
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no argument.
    accounts = ::LoadMailAccounts(settingsFile);
    defaultTemplatePath = LoadDefaultTemplatePath(settingsFile);
}

void CDialogSendMail::LoadDefaultTemplate()
{
    if (!m_templatePending)
        return;
    // Cleared before the read, so a template that cannot be read is reported once and not tried
    // again at the next showing.
    m_templatePending = false;
    if (!defaultTemplatePath.trimmed().isEmpty())
        ReadHtmlIntoBody(defaultTemplatePath.trimmed());
}

bool CDialogSendMail::ReadHtmlIntoBody(const QString& path)
{
    // No value means the file could not be read; the body then keeps what it had.
    const std::optional<QString> html = ReadHtmlFile(path);
    if (!html) {
        ShowMessage(QStringLiteral("无法读取模板文件%1").arg(path));
        return false;
    }
    // The editor is given the file's folder along with the HTML; OnSend hands the editor's base
    // folder on when it gathers the body's pictures.
    bodyEdit->SetDocumentHtml(*html, QFileInfo(path).absolutePath());
    return true;
}

void CDialogSendMail::RefreshSenderCombo()
{
    senderCombo->clear();
    for (const MailAccountInfo& account : accounts)
        senderCombo->addItem(account.address);
    // Entry i of the box stands for accounts[i], which OnSend and OnReceiveStatus rely on. A
    // refill goes back to the first account, or to no choice when there is none.
    senderCombo->setCurrentIndex(accounts.empty() ? -1 : 0);
}

void CDialogSendMail::RefreshRecipientList()
{
    // The rows are rebuilt whole, so that row i shows recipients[i]; the number in the first
    // column is one higher, 1 for index 0.
    recipientList->DeleteAllItems();
    for (size_t i = 0; i < recipients.size(); ++i) {
        const MailRecipientInfo& r = recipients[i];
        const int row = recipientList->InsertItem(int(i), QString::number(i + 1));
        recipientList->SetItemText(row, 1, r.contactName);
        recipientList->SetItemText(row, 2, r.company);
        recipientList->SetItemText(row, 3, r.status);
        recipientList->SetItemText(row, 4, r.address);
    }
}

void CDialogSendMail::OnAddRecipient()
{
    if (IsSending())
        return; // the list being sent stays as it is
    CDialogRecvMailInfo dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    recipients.push_back(dialog.recipient);
    RefreshRecipientList();
}

int CDialogSendMail::SelectedRecipient() const
{
    const std::vector<int> rows = recipientList->GetSelectedRows();
    // The list allows a single selection, so the first row is the choice; a row beyond the records
    // counts as none, which spares the callers their own range check.
    return rows.empty() || rows.front() >= int(recipients.size()) ? -1 : rows.front();
}

void CDialogSendMail::OnModifyRecipient()
{
    if (IsSending())
        return;
    const int row = SelectedRecipient();
    if (row < 0) {
        ShowMessage(PleaseSelectText());
        return;
    }
    CDialogRecvMailInfo dialog(this);
    // The dialog edits a copy, so cancelling changes nothing. The status travels with the copy and
    // comes back unchanged.
    dialog.recipient = recipients[size_t(row)];
    if (ExecModal(&dialog) != IDOK)
        return;
    recipients[size_t(row)] = dialog.recipient;
    RefreshRecipientList();
    // The rebuild replaced the rows, so the edited one is selected again.
    recipientList->SelectOnly(row);
}

void CDialogSendMail::OnDeleteRecipient()
{
    if (IsSending())
        return;
    const int row = SelectedRecipient();
    if (row < 0) {
        ShowMessage(PleaseSelectText());
        return;
    }
    recipients.erase(recipients.begin() + row);
    // Rebuilding also renumbers: with the second of three removed, the former third shows 2.
    RefreshRecipientList();
}

void CDialogSendMail::OnUploadAttachments()
{
    if (IsSending())
        return;
    const QStringList files =
        PickOpenFiles(QStringLiteral("上传"), QStringLiteral("DOC Files (*.doc);;All Files (*)"));
    // New files go behind those already chosen; an empty pick leaves the list as it was.
    for (const QString& file : files)
        attachments.push_back(file);
    RefreshAttachmentText();
}

void CDialogSendMail::RefreshAttachmentText()
{
    QString text;
    for (const QString& path : attachments) {
        // Either separator may end the folder part. In "C:\docs\a.doc" the last one is at 7, so
        // the text from 8 on, "a.doc", is shown; with none found the index is -1 and the whole
        // path is kept. The field is display only: sending uses the full paths in attachments.
        const qsizetype slash =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        text += path.mid(slash + 1) + QLatin1Char(';');
    }
    attachmentEdit->setText(text);
}

void CDialogSendMail::OnDeleteAttachments()
{
    if (IsSending())
        return;
    CDialogDeleteAttach dialog(this);
    // Works on a copy that replaces the list only on IDOK, so the removals can be given up.
    dialog.attachments = attachments;
    if (ExecModal(&dialog) != IDOK)
        return;
    attachments = dialog.attachments;
    RefreshAttachmentText();
}

// Needs no check for a running job: OnSend has already copied the body into the mail, so a new
// template does not reach the mail under way.
void CDialogSendMail::OnLoadTemplate()
{
    const QString path =
        PickOpenFile(QStringLiteral("加载模板"), QStringLiteral("HTML files (*.htm *.html);;All Files (*)"));
    if (path.isEmpty())
        return;
    const bool makeDefault = ShowMessage(QStringLiteral("是否将此模板设置未默认模板"),
                                         MB_YESNO | MB_ICONQUESTION, QStringLiteral("询问")) == IDYES;
    // a file becomes the default only once it was read
    if (!ReadHtmlIntoBody(path) || !makeDefault)
        return;
    // The path in memory follows the file: it changes only when the setting was saved.
    if (SaveDefaultTemplatePath(settingsFile, path))
        defaultTemplatePath = path;
    else
        ShowMessage(SettingsNotSavedText(settingsFile));
}

void CDialogSendMail::OnSaveToTemplate()
{
    bodyEdit->SaveAs();
}

void CDialogSendMail::OnMailSettings()
{
    if (IsSending())
        return;
    CDialogSendMailInfo dialog(this);
    dialog.settingsFile = settingsFile;
    if (ExecModal(&dialog) != IDOK)
        return;
    // The accounts are taken from the dialog itself. The transfer settings are not kept here;
    // OnSend reads them from the settings file each time.
    accounts = dialog.accounts;
    RefreshSenderCombo();
}

void CDialogSendMail::OnReceiveStatus()
{
    const int index = senderCombo->currentIndex();
    // The index is -1 when no account is configured. The receiving window gets its own copy of the
    // account.
    if (index < 0 || index >= int(accounts.size())) {
        ShowMessage(QStringLiteral("没有设置账号"));
        return;
    }
    CDialogRecvEmail dialog(this);
    dialog.account = accounts[size_t(index)];
    ExecModal(&dialog);
}

bool CDialogSendMail::IsSending() const
{
    // The running worker is the only record of a sending under way; no separate flag has to be
    // kept in step with it.
    return m_worker->IsRunning();
}

// Everything that can be refused is checked before any status changes or the worker starts, so one
// bad address or attachment stops the mail for all recipients.
void CDialogSendMail::OnSend()
{
    if (IsSending())
        return;
    const int index = senderCombo->currentIndex();
    if (index < 0 || index >= int(accounts.size())) {
        ShowMessage(QStringLiteral("请选择发件箱"));
        return;
    }
    if (recipients.empty()) {
        ShowMessage(QStringLiteral("请填写收件人"));
        return;
    }
    for (MailRecipientInfo& r : recipients) {
        // The trimmed address is stored back, since the same text is sent later; the list is
        // redrawn before the message so that it shows the address as it was tested.
        r.address = r.address.trimmed();
        if (!IsSendableAddress(r.address)) {
            RefreshRecipientList();
            ShowMessage(QStringLiteral("%1的邮件格式不正确").arg(r.contactName));
            return;
        }
    }
    for (const QString& path : attachments) {
        // Tested again at sending, because a file may have been moved or deleted since it was
        // picked.
        if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) {
            ShowMessage(QStringLiteral("附件%1无法读取, 邮件没有发送").arg(path));
            return;
        }
    }
    const MailAccountInfo account = accounts[size_t(index)];
    const BodyPictures body =
        InlineBodyPictures(bodyEdit->DocumentHtml(), bodyEdit->BaseFolder(), account.address);
    // A body whose pictures cannot be gathered is not sent; the failure text is the message shown.
    if (!body.failure.isEmpty()) {
        ShowMessage(body.failure);
        return;
    }
    OutgoingMail mail;
    mail.from = account.address;
    mail.subject = subjectEdit->text();
    mail.html = body.html;
    mail.pictures = body.pictures;
    mail.attachments = attachments;
    mail.date = Now();
    std::vector<QString> addresses;
    for (MailRecipientInfo& r : recipients) {
        // All start as not sent, so a recipient the job has not reached reads correctly. The
        // addresses are collected in list order: position i in the job is recipients[i] when its
        // result returns.
        r.status = RecipientNotSentText();
        addresses.push_back(r.address);
    }
    RefreshRecipientList();
    // The tallies of an earlier sending are cleared before the worker can report anything.
    m_sentCount = 0;
    m_firstFailure.clear();
    sendButton->setEnabled(false);
    statusLabel->setText(QStringLiteral("正在发送..."));
    // The job holds copies of the account, mail and addresses, so it reads no member that the
    // window may change. The settings are loaded while the lambda is built, still on the window's
    // thread; `this` serves only to emit the signal.
    m_worker->Start([this, account, settings = LoadMailTransferSettings(settingsFile), mail,
                     addresses](const std::atomic_bool& cancel) {
        SendMailToEach(
            account, settings, mail, addresses,
            [this](int i, const MailResult& result) { Q_EMIT recipientSent(i, result.Ok(), result.text); },
            cancel);
    });
}

void CDialogSendMail::OnRecipientSent(int index, bool sent, const QString& text)
{
    // Counts successes and keeps only the first failure's text, which the closing message quotes.
    if (sent)
        ++m_sentCount;
    else if (m_firstFailure.isEmpty())
        m_firstFailure = text;
    if (index < 0 || index >= int(recipients.size()))
        return;
    recipients[size_t(index)].status = sent ? SentText() : QStringLiteral("发送失败");
    // One cell is changed instead of rebuilding the list, which leaves the user's selection alone
    // while results arrive.
    recipientList->SetItemText(index, 3, recipients[size_t(index)].status);
}

void CDialogSendMail::OnSendFinished()
{
    sendButton->setEnabled(true);
    statusLabel->clear();
    // A close was asked for during sending: the window now ends with that result and shows no
    // closing message. The base done() is called directly, past the override's test for a running
    // job.
    if (m_closeResult >= 0) {
        QDialog::done(m_closeResult);
        return;
    }
    // Both tests are needed: a failure may bring an empty text, and then only the count tells.
    // With three recipients and two sent, 2 is not 3, so failure is reported.
    if (m_firstFailure.isEmpty() && m_sentCount == int(recipients.size()))
        ShowMessage(QStringLiteral("发送成功"));
    else
        ShowMessage(QStringLiteral("发送失败: ") + m_firstFailure);
}

void CDialogSendMail::done(int result)
{
    if (IsSending()) {
        // closes once the worker has seen the cancel flag
        m_closeResult = result;
        // The result is stored before cancelling, so OnSendFinished finds it however soon the
        // worker ends. Stored results are told from "no close asked" by being 0 or more, as
        // QDialog's Rejected (0) and Accepted (1) are.
        m_worker->Cancel();
        return;
    }
    QDialog::done(result);
}
