/*
 * Sends one text, filled in per recipient, to a list of recipients and sorts them into sent,
 * failed and unsent as the answers come in. OnSend checks everything, prepares the texts and
 * starts a job on m_worker; the job reports each recipient through smsSentOne, and OnSmsSentOne
 * updates the lists in the window's event loop. The tree chooses which list is shown, and the same
 * choice (viewMode) decides whom the next send goes to and which records are saved. The job
 * identifies recipients by their index in current, so that list must not change while a send runs.
 */
#include "messaging/sms/DialogSendMessage.h"

#include "data/CurrentUser.h"
#include "lists/ListTexts.h"
#include "messaging/sms/DialogMsgParam.h"
#include "messaging/sms/DialogRecvMsgContactorInfo.h"
#include "messaging/sms/DialogSendMessageMethod.h"
#include "messaging/sms/DialogSendMsgTemp.h"
#include "messaging/sms/SmsData.h"
#include "messaging/sms/SmsGatewayClient.h"
#include "messaging/sms/SmsRecipientListCtrl.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "platform/WorkerThread.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>
#include <thread>

namespace {

// The captions, save captions, modes and the tree items in nodes run in parallel: index 1, for
// example, is the sent list in all four. A new view needs its entry at the same index in each, and
// the loops that count to 4 must follow.
const char16_t* const kNodeCaptions[] = {u"当前发送", u"当前已发短信", u"当前未发短信", u"当前失败短信"};
const char16_t* const kSaveCaptions[] = {u"保存全部当前发送短信", u"保存当前已发短信", u"保存当前未发短信",
                                         u"保存当前失败短信"};
const int kNodeModes[] = {CDialogSendMessage::ViewCurrent, CDialogSendMessage::ViewSent,
                          CDialogSendMessage::ViewUnsent, CDialogSendMessage::ViewFailed};

// A mode that is not in the table gives node 0, the current list, which agrees with the default
// case of ViewList.
int NodeOfMode(int mode)
{
    for (int i = 0; i < 4; ++i)
        if (kNodeModes[i] == mode)
            return i;
    return 0;
}

QString PauseText()
{
    return QStringLiteral("暂停");
}

// Used both as a recipient's status and as the status saved with the sent records, so the two stay
// the same text.
QString SentOkText()
{
    return QStringLiteral("发送成功");
}

// The recipients of the list that no send has reached yet.
std::vector<SmsRecipientInfo> NotYetSent(const std::vector<SmsRecipientInfo>& list)
{
    // The status text itself is the criterion: a recipient counts as unsent only while it equals
    // RecipientNotSentText, and the order of the list is kept.
    std::vector<SmsRecipientInfo> rest;
    for (const SmsRecipientInfo& r : list)
        if (r.status == RecipientNotSentText())
            rest.push_back(r);
    return rest;
}

} // namespace

// Only builds and connects the widgets. The opener sets the recipients and the balance after
// construction, so the lists are filled later, in OnInitDialog.
CDialogSendMessage::CDialogSendMessage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("短信群发"));
    resize(900, 640);
    auto* layout = new QGridLayout(this);

    tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    tree->setMinimumWidth(160);
    tree->setMaximumWidth(200);
    nodes[0] = new QTreeWidgetItem(tree, QStringList(QString::fromUtf16(kNodeCaptions[0])));
    for (int i = 1; i < 4; ++i)
        nodes[i] = new QTreeWidgetItem(nodes[0], QStringList(QString::fromUtf16(kNodeCaptions[i])));
    layout->addWidget(tree, 0, 0, 2, 1);

    list = new CSmsRecipientListCtrl(this);
    list->setMinimumHeight(220);
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    auto* modify = new QPushButton(QStringLiteral("修改"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* history = new QPushButton(QStringLiteral("历史发送记录"), this);
    auto* listButtons = new QVBoxLayout;
    for (QPushButton* b : {add, modify, remove, history})
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(list, 1);
    listRow->addLayout(listButtons);
    layout->addLayout(listRow, 0, 1);

    auto* lower = new QVBoxLayout;
    auto* hint = new QLabel(
        QStringLiteral(
            "短信正文：（注意最多只能发70个汉字，用#包含的内容为参数，将被程序中相关的值给替换掉）"),
        this);
    hint->setWordWrap(true);
    lower->addWidget(hint);
    messageEdit = new QPlainTextEdit(this);
    messageEdit->setMinimumHeight(120);
    lower->addWidget(messageEdit, 1);
    auto* signatureRow = new QHBoxLayout;
    signatureEdit = new QLineEdit(this);
    remainingEdit = new QLineEdit(this);
    remainingEdit->setReadOnly(true);
    signatureRow->addWidget(new QLabel(QStringLiteral("签名："), this));
    signatureRow->addWidget(signatureEdit, 1);
    signatureRow->addSpacing(20);
    signatureRow->addWidget(remainingEdit, 1);
    lower->addLayout(signatureRow);
    auto* buttons = new QHBoxLayout;
    auto* chooseTemplate = new QPushButton(QStringLiteral("选择短信模板"), this);
    auto* insertParam = new QPushButton(QStringLiteral("插入参数"), this);
    saveButton = new QPushButton(QString::fromUtf16(kSaveCaptions[0]), this);
    sendButton = new QPushButton(QStringLiteral("发送"), this);
    pauseButton = new QPushButton(PauseText(), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton* b : {chooseTemplate, insertParam, saveButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {sendButton, pauseButton, close})
        buttons->addWidget(b);
    lower->addLayout(buttons);
    layout->addLayout(lower, 1, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    m_worker = new CWorkerThread(this);
    connect(m_worker, &CWorkerThread::finished, this, &CDialogSendMessage::OnSendFinished);
    // The job emits this signal while it runs; the queued connection has the slot run from this
    // window's event loop, where lists and widgets may be touched.
    connect(this, &CDialogSendMessage::smsSentOne, this, &CDialogSendMessage::OnSmsSentOne,
            Qt::QueuedConnection);
    // The tree emits this for a change made in code too, which is why OnInitDialog and SelectView
    // block its signals while they move the current item.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        for (int i = 0; i < 4; ++i)
            if (item == nodes[i])
                SelectView(kNodeModes[i]);
    });
    connect(add, &QPushButton::clicked, this, &CDialogSendMessage::OnAddRecipient);
    connect(modify, &QPushButton::clicked, this, &CDialogSendMessage::OnModifyRecipient);
    connect(remove, &QPushButton::clicked, this, &CDialogSendMessage::OnDeleteRecipient);
    connect(history, &QPushButton::clicked, this, &CDialogSendMessage::OnHistory);
    connect(list, &QAbstractItemView::doubleClicked, this, &CDialogSendMessage::OnModifyRecipient);
    connect(chooseTemplate, &QPushButton::clicked, this, &CDialogSendMessage::OnChooseTemplate);
    connect(insertParam, &QPushButton::clicked, this, &CDialogSendMessage::OnInsertParam);
    connect(saveButton, &QPushButton::clicked, this, &CDialogSendMessage::OnSaveRecords);
    connect(sendButton, &QPushButton::clicked, this, &CDialogSendMessage::OnSend);
    connect(pauseButton, &QPushButton::clicked, this, &CDialogSendMessage::OnPause);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Enter ends the window, as the close box and Esc do; it never presses another button
    const QList<QPushButton*> allButtons = findChildren<QPushButton*>();
    for (QPushButton* b : allButtons)
        b->setAutoDefault(false);
    close->setDefault(true);
    // These are locked during a send, together with the send button; pause and close stay usable.
    m_editButtons = {add, modify, remove, history, chooseTemplate, insertParam, saveButton};
}

CDialogSendMessage::~CDialogSendMessage()
{
    // the job reports to this window: it ends first
    m_worker->Stop();
}

// The first show is the moment when the opener has set the public fields; a later show leaves
// lists and view as they are.
void CDialogSendMessage::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogSendMessage::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    list->SetUpColumns();
    tree->expandAll();
    unsent = NotYetSent(current);
    // Without the blocker, setting the current item would run SelectView and fill the list once
    // more than the call below does.
    const QSignalBlocker block(tree);
    tree->setCurrentItem(nodes[0]);
    ShowList();
}

const std::vector<SmsRecipientInfo>& CDialogSendMessage::ViewList() const
{
    switch (viewMode) {
    case ViewSent:
        return sent;
    case ViewUnsent:
        return unsent;
    case ViewFailed:
        return failed;
    default:
        return current;
    }
}

void CDialogSendMessage::ShowList()
{
    list->ShowList(ViewList());
    remainingEdit->setText(QStringLiteral("剩余短信数目为: %1条").arg(remaining));
}

// Brings the mode, the save caption, the tree and the list into step. When the tree itself caused
// the call, its item is already current; otherwise it is moved with signals blocked, so that its
// handler does not call back here.
void CDialogSendMessage::SelectView(int mode)
{
    viewMode = mode;
    const int node = NodeOfMode(mode);
    saveButton->setText(QString::fromUtf16(kSaveCaptions[node]));
    if (tree->currentItem() != nodes[node]) {
        const QSignalBlocker block(tree);
        tree->setCurrentItem(nodes[node]);
    }
    ShowList();
}

// Gives -1 without a selection; with several rows selected it is the last one that GetSelectedRows
// returns.
int CDialogSendMessage::SelectedRow() const
{
    const std::vector<int> rows = list->GetSelectedRows();
    return rows.empty() ? -1 : rows.back();
}

bool CDialogSendMessage::IsSending() const
{
    return m_worker->IsRunning();
}

void CDialogSendMessage::SetEditingEnabled(bool enabled)
{
    for (QPushButton* b : m_editButtons)
        b->setEnabled(enabled);
    sendButton->setEnabled(enabled);
}

// The checks come first and each refusal returns before sent, failed or unsent is touched. After
// them the lists are reset, editing is locked and the job is started.
void CDialogSendMessage::OnSend()
{
    if (IsSending())
        return;
    const QString message = messageEdit->toPlainText();
    const QString signature = signatureEdit->text().trimmed();
    if (message.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("内容不能为空"));
        return;
    }
    // The length is counted in GBK bytes, where a Chinese character takes two and an ASCII one
    // takes one: "ab短信" counts as 6.
    if (GbkByteLength(message) > kSmsMaxMessageBytes) {
        ShowMessage(QStringLiteral("长度不应超过400个字符"));
        return;
    }
    if (signature.isEmpty()) {
        ShowMessage(QStringLiteral("签名不能为空"));
        return;
    }
    // the message and its signature travel inside the gateway's tags to every recipient
    if (!IsSmsFieldSendable(PrepareSmsText(message, signature, SmsRecipientInfo()))) {
        // The text was prepared with an empty recipient, so this refusal concerns only what all
        // recipients share; their own values are checked in the loop below.
        ShowMessage(SmsTextRefusedText());
        return;
    }
    // the node chosen says whom to send to: the sent, the failed or only the unsent recipients
    if (viewMode == ViewSent)
        current = sent;
    else if (viewMode == ViewFailed)
        current = failed;
    else if (viewMode == ViewUnsent)
        current = unsent;
    if (current.empty()) {
        ShowMessage(QStringLiteral("收信人为空"));
        return;
    }
    // a recipient whose own data cannot go is named before anything is sent, to be corrected
    for (SmsRecipientInfo& r : current) {
        const QString mobile = r.mobile.trimmed();
        if (mobile.isEmpty()) {
            ShowMessage(QStringLiteral("%1, %2 手机号码不能为空").arg(r.contactName, r.company));
            return;
        }
        // The mobile number is judged first, the recipient's other values only when it passes; an
        // empty field name means that nothing is refused.
        const QString field =
            IsSmsFieldSendable(mobile) ? SmsValueThatCannotTravel(message, r) : QStringLiteral("手机号码");
        if (!field.isEmpty()) {
            ShowMessage(SmsRecipientValueRefusedText(r.contactName, r.company, field));
            return;
        }
        // The finished text stays with the recipient: the job sends this same string, and the
        // copies put into sent or failed carry it.
        r.content = PrepareSmsText(message, signature, r);
    }
    // The job works on its own copies of number and text, so it never reads current, which the
    // window changes as reports arrive.
    struct Outgoing
    {
        QString mobile;
        QString text;
    };
    std::vector<Outgoing> outgoing;
    // A pass of its own, so that a refusal halfway through the checks above leaves the statuses as
    // they were.
    for (SmsRecipientInfo& r : current) {
        r.status = RecipientNotSentText();
        outgoing.push_back({r.mobile.trimmed(), r.content});
    }
    // a resend from the unsent or failed node keeps the recipients accepted before, so their
    // records can still be saved; only a send of the whole list or of the sent ones starts afresh
    if (viewMode == ViewCurrent || viewMode == ViewSent)
        sent.clear();
    // A send of the unsent recipients keeps the earlier failures listed. From the failed node the
    // same people are tried again, already copied to current, so each is entered anew by its new
    // outcome.
    if (viewMode != ViewUnsent)
        failed.clear();
    unsent = current;
    SetEditingEnabled(false);
    // Must come after the decisions above, since it changes viewMode. The list then shows current,
    // the one the job's indexes refer to.
    SelectView(ViewCurrent);
    // Account, password, client and texts are captured by value; the window itself is used only to
    // emit the signal, and its destructor stops the worker first.
    m_worker->Start([this, client = CSmsGatewayClient(), login = account, secret = password,
                     outgoing](const std::atomic_bool& cancel) {
        for (size_t i = 0; i < outgoing.size(); ++i) {
            const CSmsSendResult result =
                client.SendSms(login, secret, outgoing[i].text, QString(), {outgoing[i].mobile}, &cancel);
            if (result.cancelled) {
                // stopped before it went out, the recipient stays unsent; stopped while the
                // gateway kept silent, it is listed as failed with the reason
                if (!result.message.isEmpty())
                    Q_EMIT smsSentOne(int(i), -1, result.message);
                break;
            }
            Q_EMIT smsSentOne(int(i), result.code, result.message);
            // The gap of 100 ms between two recipients is slept in ten steps of 10 ms, so a cancel
            // is noticed after about one step.
            for (int wait = 0; wait < 10 && !cancel; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (cancel)
                break;
        }
    });
}

// The index is the position in the job's list, which was built from current in the same order.
// With three recipients, after a success for 0 and a failure for 1, sent and failed hold one each
// and unsent holds only the third.
void CDialogSendMessage::OnSmsSentOne(int index, int code, const QString& message)
{
    if (index < 0 || index >= int(current.size()))
        return;
    SmsRecipientInfo& r = current[size_t(index)];
    if (code == 0) {
        r.status = SentOkText();
        // The balance is counted down here, one for each accepted recipient; the gateway is not
        // asked again.
        --remaining;
        sent.push_back(r);
    } else {
        r.status = QStringLiteral("发送失败: %1").arg(message);
        failed.push_back(r);
    }
    unsent = NotYetSent(current);
    ShowList();
}

// Runs when the job has ended, whether it got through the list or was cancelled. A close result of
// 0 or more means that closing was asked for during the send; the base class's done is called
// directly to carry it out.
void CDialogSendMessage::OnSendFinished()
{
    SetEditingEnabled(true);
    pauseButton->setText(PauseText());
    pauseButton->setEnabled(true);
    if (m_closeResult >= 0)
        QDialog::done(m_closeResult);
}

void CDialogSendMessage::OnPause()
{
    // only a running send stops; a pause while idle leaves the next send alone
    if (IsSending())
        StopSending();
}

void CDialogSendMessage::StopSending()
{
    // the window says so until the worker has stopped
    pauseButton->setText(QStringLiteral("正在停止…"));
    pauseButton->setEnabled(false);
    // This only asks the job to stop; OnSendFinished gives the button its text back and enables
    // it.
    m_worker->Cancel();
}

// QDialog's accept and reject both end here, so this one override covers the close button, Esc and
// the close box.
void CDialogSendMessage::done(int result)
{
    if (IsSending()) {
        // the recipient in progress is finished and reported, then the window closes
        m_closeResult = result;
        StopSending();
        return;
    }
    QDialog::done(result);
}

void CDialogSendMessage::OnAddRecipient()
{
    if (IsSending())
        return;
    CDialogRecvMsgContactorInfo dialog(SmsRecipientInfo(), this);
    if (ExecModal(&dialog) != IDOK)
        return;
    current.push_back(dialog.recipient);
    // The unsent list is derived anew after a change to current rather than edited beside it, so
    // the two cannot drift apart.
    unsent = NotYetSent(current);
    SelectView(ViewCurrent);
}

void CDialogSendMessage::OnModifyRecipient()
{
    if (IsSending())
        return;
    // Row numbers of another view do not index current: row 0 of the failed list may be the fifth
    // recipient there. Outside the current view no row counts as selected.
    const int row = viewMode == ViewCurrent ? SelectedRow() : -1;
    if (row < 0 || row >= int(current.size())) {
        SelectView(ViewCurrent); // the recipients are edited in the current list
        ShowMessage(PleaseSelectText());
        return;
    }
    CDialogRecvMsgContactorInfo dialog(current[size_t(row)], this);
    if (ExecModal(&dialog) != IDOK)
        return;
    current[size_t(row)] = dialog.recipient;
    unsent = NotYetSent(current);
    ShowList();
    // The list has just been filled again, so the edited row is selected afresh.
    list->SelectOnly(row);
}

void CDialogSendMessage::OnDeleteRecipient()
{
    if (IsSending())
        return;
    // As with editing, a selection made in another view is not used, because its rows do not index
    // current.
    const std::vector<int> rows = viewMode == ViewCurrent ? list->GetSelectedRows() : std::vector<int>();
    if (rows.empty()) {
        SelectView(ViewCurrent);
        ShowMessage(QStringLiteral("请选择要删除的列"));
        return;
    }
    if (ShowMessage(QStringLiteral("您确定要删除？"), MB_YESNO | MB_ICONQUESTION, PromptCaption()) != IDYES)
        return;
    // Goes from the back so that an erase does not shift rows still to come: for rows 1 and 3, row
    // 3 goes first and row 1 is still the same recipient. This relies on ascending order from
    // GetSelectedRows.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < int(current.size()))
            current.erase(current.begin() + *it);
    }
    unsent = NotYetSent(current);
    ShowList();
}

// The template replaces the whole message, including anything typed before; cancelling leaves it
// alone.
void CDialogSendMessage::OnChooseTemplate()
{
    CDialogSendMsgTemp dialog(this);
    if (ExecModal(&dialog) == IDOK)
        messageEdit->setPlainText(dialog.templateContent);
}

// Only the placeholder goes into the message here; OnSend has PrepareSmsText fill in the text for
// each recipient.
void CDialogSendMessage::OnInsertParam()
{
    CDialogMsgParam dialog(this);
    if (ExecModal(&dialog) == IDOK)
        InsertAtSelectionStart(messageEdit, dialog.chosen.placeholder);
}

void CDialogSendMessage::OnHistory()
{
    if (IsSending())
        return;
    CDialogSendMessageMethod dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    // The recipients of the chosen records take the place of the current list, they are not added
    // to it; sent and failed stay until a later send clears them.
    current = RecipientsFromRecords(dialog.chosen);
    unsent = NotYetSent(current);
    SelectView(ViewCurrent);
}

void CDialogSendMessage::OnSaveRecords()
{
    const std::vector<SmsRecipientInfo>& rows = ViewList();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("数据为空"));
        return;
    }
    // Failed records are saved with the bare text, without the gateway's reason that OnSmsSentOne
    // appends to each recipient's own status.
    const QString status = viewMode == ViewSent     ? SentOkText()
                           : viewMode == ViewFailed ? QStringLiteral("发送失败")
                                                    : RecipientNotSentText();
    if (SaveSmsRecords(rows, status, g_currentUser.name))
        ShowMessage(QStringLiteral("保存成功"));
    else
        ShowMessage(QStringLiteral("保存短信发送记录失败"));
}
