/*
 * Lists the messages of a POP3 mailbox, shows the chosen one as a page, deletes messages and saves
 * attachments. Each task goes through Run: the slow part on the one worker, the finishing part in
 * the window's thread from OnWorkerFinished. Rows move when sorted, so messages are followed by
 * uid: m_chosenUid is chosen in the list, m_readingUid is being fetched, m_pendingUid comes next
 * and m_shownUid is on view. A list row is an index into `mails`, and both must keep the same
 * order.
 */
#include "messaging/mail/DialogRecvEmail.h"

#include "lists/ListTexts.h"
#include "lists/ListViewModel.h"
#include "lists/SheetColumnStyle.h"
#include "lists/StripeListCtrl.h"
#include "messaging/mail/MailPage.h"
#include "messaging/mail/MailPageBrowser.h"
#include "messaging/mail/MailTexts.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <memory>
#include <numeric>
#include <utility>

namespace {

// A megabyte is 1024 * 1024 bytes here, shown with one decimal: 5767168 bytes give "5.5".
QString Megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// The status line while "下载附件" saves.
QString SavingStatus(int done, int total)
{
    return QStringLiteral("正在保存附件(%1/%2)...").arg(done).arg(total);
}

QString ReadText(bool read)
{
    return read ? QStringLiteral("是") : QStringLiteral("否");
}

// How the texts of each column compare: "序号" by its number, "时间" by the time, the others in
// pinyin order, as in the other lists.
const SheetCellOrder kColumnOrders[] = {SheetCellOrder::Integer, SheetCellOrder::Text, SheetCellOrder::Date,
                                        SheetCellOrder::Text, SheetCellOrder::Text};

// What a message's row shows in a column.
QString ColumnText(const ReceivedMailInfo& mail, int column)
{
    // SortMessages compares these same texts, so a change to what a column shows also changes how
    // it sorts. The default serves column 4.
    switch (column) {
    case 0:
        return QString::number(mail.number);
    case 1:
        return ReadText(mail.readFlag != 0);
    case 2:
        return mail.time;
    case 3:
        return mail.sender;
    default:
        return mail.subject;
    }
}

} // namespace

CDialogRecvEmail::CDialogRecvEmail(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("接收收件"));
    resize(900, 640);
    auto* layout = new QHBoxLayout(this);
    tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    tree->setFixedWidth(120);
    layout->addWidget(tree);

    auto* right = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    receiveButton = new QPushButton(QStringLiteral("收取邮件"), this);
    deleteButton = new QPushButton(QStringLiteral("删除邮件"), this);
    downloadButton = new QPushButton(QStringLiteral("下载附件"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setEnabled(false);
    statusLabel = new QLabel(this);
    buttons->addWidget(receiveButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(downloadButton);
    buttons->addWidget(cancelButton);
    buttons->addSpacing(12);
    buttons->addWidget(statusLabel, 1);
    right->addLayout(buttons);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    mailList = new CStripeListCtrl(splitter);
    mailList->SetSingleSelection(true);
    browser = new CMailPageBrowser(splitter);
    splitter->addWidget(mailList);
    splitter->addWidget(browser);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    splitter->setChildrenCollapsible(false);
    right->addWidget(splitter, 1);
    layout->addLayout(right, 1);

    m_worker = new CWorkerThread(this);
    connect(m_worker, &CWorkerThread::finished, this, &CDialogRecvEmail::OnWorkerFinished);
    connect(receiveButton, &QPushButton::clicked, this, &CDialogRecvEmail::OnReceive);
    connect(deleteButton, &QPushButton::clicked, this, &CDialogRecvEmail::OnDeleteMail);
    connect(downloadButton, &QPushButton::clicked, this, &CDialogRecvEmail::OnDownloadAttachments);
    connect(cancelButton, &QPushButton::clicked, this, &CDialogRecvEmail::OnCancel);
    // The signal is emitted on the worker; the queued connection brings it to the window's thread,
    // where the label may be touched.
    connect(this, &CDialogRecvEmail::attachmentsSaving, this, &CDialogRecvEmail::OnAttachmentsSaving,
            Qt::QueuedConnection);
    // The viewer shows the message the list moved to, however it moved; after a refill none.
    connect(mailList, &CListViewCtrl::chosenRowChanged, this, &CDialogRecvEmail::OnMessageSelected);
    connect(mailList, &QAbstractItemView::clicked, this, &CDialogRecvEmail::OnMessageClicked);
    // the header's click has moved its sort mark
    connect(mailList, &CStripeListCtrl::columnClick, this, &CDialogRecvEmail::SortMessages);
}

CDialogRecvEmail::~CDialogRecvEmail()
{
    // the job uses this window's settings: it ends before they go
    m_worker->Stop();
}

void CDialogRecvEmail::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogRecvEmail::OnInitDialog()
{
    // OnReceive calls this as well, possibly before the first show; the flag keeps the columns
    // from being added twice.
    if (m_initialised)
        return;
    m_initialised = true;
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("收件箱")}));
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("已发送")}));
    mailList->InsertColumn(0, QStringLiteral("序号"), Qt::AlignLeft, 50);
    mailList->InsertColumn(1, QStringLiteral("读否"), Qt::AlignLeft, 50);
    mailList->InsertColumn(2, QStringLiteral("时间"), Qt::AlignLeft, 150);
    mailList->InsertColumn(3, QStringLiteral("收件人"), Qt::AlignLeft, 180);
    mailList->InsertColumn(4, QStringLiteral("主题"), Qt::AlignLeft, 300);
    mailList->horizontalHeader()->setStretchLastSection(true);
    mailList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    // The account must be filled in before this runs, as the title is set only once.
    setWindowTitle(account.address);
    m_idleStatus = QStringLiteral("点击“收取邮件”读取邮箱中的邮件");
    statusLabel->setText(m_idleStatus);
}

int CDialogRecvEmail::SelectedRow() const
{
    const std::vector<int> rows = mailList->GetSelectedRows();
    // -1 stands for no selection, or for a row without a message behind it.
    return rows.empty() || rows.front() >= int(mails.size()) ? -1 : rows.front();
}

bool CDialogRecvEmail::IsBusy() const
{
    return m_worker->IsRunning();
}

QString CDialogRecvEmail::PageFile() const
{
    // The path depends on the account alone, not on the message, so each message read is shown
    // from the same file.
    return MessagePageFile(ReceivedMailFolder(account.address));
}

// The list stays enabled during work; OnMessageSelected handles a choice made meanwhile.
void CDialogRecvEmail::SetBusy(bool busy)
{
    receiveButton->setEnabled(!busy);
    deleteButton->setEnabled(!busy);
    downloadButton->setEnabled(!busy);
    cancelButton->setEnabled(busy);
}

// `job` runs on the worker and must not touch widgets. `then` runs in the window's thread after
// the worker has finished, after a cancel too, so it checks the outcome itself; when the window is
// closing it is dropped. Callers first see to it that nothing is running, because m_then holds a
// single follow-up.
void CDialogRecvEmail::Run(const QString& status, Job job, std::function<void()> then)
{
    m_then = std::move(then);
    // the limits as the settings say now
    m_settings = LoadMailTransferSettings(MailSettingsFile());
    statusLabel->setText(status);
    SetBusy(true);
    // The job gets its own copy of the settings and so shares no member with the window.
    m_worker->Start([job = std::move(job), settings = m_settings](const std::atomic_bool& cancel) {
        job(settings, cancel);
    });
}

void CDialogRecvEmail::OnWorkerFinished()
{
    m_readingUid.clear();
    SetBusy(false);
    statusLabel->setText(m_idleStatus);
    // Taken out of the member before it is called: `then` may start the next job, as deleting does
    // with OnReceive, and Run stores that job's follow-up in m_then.
    std::function<void()> then = std::move(m_then);
    m_then = nullptr;
    // A close asked for during the work takes place now, with the result done() kept, and nothing
    // further is started.
    if (m_closeResult >= 0) {
        QDialog::done(m_closeResult);
        return;
    }
    if (then)
        then();
    // IsBusy is asked again because `then` may have started new work; the waiting message then
    // stays pending until that ends. The uid is taken out before Fetch, so it is read once.
    if (!IsBusy() && !m_pendingUid.isEmpty())
        Fetch(std::exchange(m_pendingUid, QString()));
}

void CDialogRecvEmail::OnReceive()
{
    if (IsBusy())
        return;
    OnInitDialog();
    // Shared by both lambdas: the worker fills it, and the window reads it only after the worker
    // has finished, so it needs no lock. The account is captured as a copy for the same
    // separation.
    auto listing = std::make_shared<MailboxListing>();
    Run(
        QStringLiteral("正在收取邮件..."),
        [listing, account = account](const MailTransferSettings& settings, const std::atomic_bool& cancel) {
            *listing = ReadMailboxList(account, settings, cancel);
        },
        [this, listing] {
            // A failure or a cancel leaves the former list in place; only the failure gets a
            // message.
            if (!listing->result.Ok()) {
                if (listing->result.failure != MailFailure::Cancelled)
                    ShowMessage(ConnectPop3FailedText() + QLatin1Char('\n') + listing->result.text);
                return;
            }
            // what was read in this window stays read
            for (ReceivedMailInfo& mail : listing->mails) {
                for (const ReceivedMailInfo& before : mails) {
                    if (before.uid == mail.uid)
                        mail.readFlag = before.readFlag;
                }
            }
            mails = listing->mails;
            RefreshMessageList();
            // Kept because OnWorkerFinished puts this text back after each task. It has already
            // done so with the older text before this point, hence the label is set here too.
            m_idleStatus = QStringLiteral("共%1封邮件").arg(mails.size());
            statusLabel->setText(m_idleStatus);
        });
}

void CDialogRecvEmail::RefreshMessageList()
{
    mailList->DeleteAllItems(); // nothing chosen: the viewer empties
    // Row k is inserted for mails[k]; SortMessages relies on this match.
    for (size_t k = 0; k < mails.size(); ++k) {
        const int row = mailList->InsertItem(int(k), ColumnText(mails[k], 0));
        for (int column = 1; column < int(std::size(kColumnOrders)); ++column)
            mailList->SetItemText(row, column, ColumnText(mails[k], column));
    }
    SortMessages(); // as the header shows
}

void CDialogRecvEmail::SortMessages()
{
    const int column = mailList->GetSortColumn();
    // An order worked out for `mails` would not fit a list with another number of rows, and a
    // column outside the table has no way to compare.
    if (column < 0 || column >= int(std::size(kColumnOrders)) ||
        mailList->GetItemCount() != int(mails.size()))
        return;
    const bool ascending = mailList->IsSortAscending();
    // order[new row] is the old row. With the times 3, 1, 2 in rows 0 to 2, ascending gives 1, 2,
    // 0: old row 1 comes first.
    std::vector<int> order(mails.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal messages keep their present order in both directions, since neither < nor > holds for
    // them. The texts are read from `mails`, so nothing may be moved out of it before the sort
    // ends.
    std::stable_sort(order.begin(), order.end(), [this, column, ascending](int a, int b) {
        const int cmp = CompareSheetCells(kColumnOrders[column], ColumnText(mails[size_t(a)], column),
                                          ColumnText(mails[size_t(b)], column));
        return ascending ? cmp < 0 : cmp > 0;
    });
    std::vector<ReceivedMailInfo> sorted;
    sorted.reserve(mails.size());
    for (const int k : order)
        sorted.push_back(std::move(mails[size_t(k)]));
    mails = std::move(sorted);
    // each row moves with its message, the chosen one still chosen and in view: the page shown stays
    mailList->ListModel()->Reorder(order);
    if (const int chosen = mailList->GetChosenRow(); chosen >= 0)
        mailList->scrollTo(mailList->model()->index(chosen, 0));
}

void CDialogRecvEmail::OnMessageSelected(int row)
{
    if (row < 0 || row >= int(mails.size())) {
        // what was shown, or was to be shown once the work under way ends, is no longer listed
        m_chosenUid.clear();
        m_pendingUid.clear();
        ShowNothing();
        return;
    }
    const QString uid = mails[size_t(row)].uid;
    // a sort moves the row of the letter chosen: that is no choice, and nothing is read again
    if (uid == m_chosenUid)
        return;
    // Set before the message is read, and kept when the reading fails or is cancelled;
    // OnMessageClicked is then the way to try again.
    m_chosenUid = uid;
    // With A shown, choosing B during a deletion makes B pending, and going back to A empties that
    // again. While B itself is being read, going back to A makes A pending, because the page file
    // may already hold B.
    if (IsBusy()) {
        // back to the letter shown while other work runs: it stays shown
        m_pendingUid = uid == m_shownUid && m_readingUid.isEmpty() ? QString() : uid;
        // the reading of another message stops, as "取消" stops it; other work ends first
        if (!m_readingUid.isEmpty())
            m_worker->Cancel();
        return;
    }
    Fetch(uid);
}

namespace {

// A message fetched and written as its page.
struct ReadMail
{
    FetchedMail fetched;
    // The parts WriteMessagePage lists for the page; they become m_listed, from which "下载附件"
    // saves.
    std::vector<MailPart> listed;
    bool written = false;
    QString error; // why the page was not written
};

} // namespace

// m_chosenUid is left alone: after a cancelled reading the row is still chosen, only not shown.
void CDialogRecvEmail::ShowNothing()
{
    m_shown = ParsedMail{};
    m_listed.clear();
    m_shownUid.clear();
    browser->clear();
}

void CDialogRecvEmail::OnMessageClicked(const QModelIndex& index)
{
    // Reads the chosen message again when it is not the one on view, for example after a failure.
    // When the same click has just chosen the row, OnMessageSelected has already started the
    // reading, and IsBusy prevents a second one.
    const int row = SelectedRow();
    if (row >= 0 && row == index.row() && !IsBusy() && mails[size_t(row)].uid != m_shownUid)
        Fetch(mails[size_t(row)].uid);
}

void CDialogRecvEmail::Fetch(const QString& uid)
{
    if (std::none_of(mails.begin(), mails.end(),
                     [&uid](const ReceivedMailInfo& mail) { return mail.uid == uid; }))
        return; // no longer listed
    // Marks the work as a reading, which choosing another message may cancel, unlike a deletion or
    // a saving. OnWorkerFinished clears it.
    m_readingUid = uid;
    auto read = std::make_shared<ReadMail>();
    Run(
        QStringLiteral("正在读取邮件..."),
        [read, uid, account = account](const MailTransferSettings& settings, const std::atomic_bool& cancel) {
            read->fetched = FetchMailByUid(account, settings, uid, cancel);
            // A page is written only for a message that arrived whole, and not once the cancel
            // flag is set; the writing gets the same flag so that it can stop midway.
            if (read->fetched.result.Ok() && !read->fetched.gone && !read->fetched.tooLarge && !cancel.load())
                read->written = WriteMessagePage(ReceivedMailFolder(account.address), read->fetched.mail,
                                                 &read->listed, &read->error, &cancel);
        },
        [this, read, uid] {
            const FetchedMail& fetched = read->fetched;
            // Two tests, since the cancel may stop the fetch itself or come only later, while the
            // page is being written.
            if (fetched.result.failure == MailFailure::Cancelled || m_worker->IsCancelled()) {
                if (m_shownUid != uid)
                    ShowNothing(); // the page shown is not the chosen message's
                return;
            }
            if (!fetched.result.Ok()) {
                ShowMessage(ConnectPop3FailedText() + QLatin1Char('\n') + fetched.result.text);
                return;
            }
            if (fetched.gone) {
                ShowMessage(QStringLiteral("这封邮件已不在服务器上, 请重新收取邮件"));
                return;
            }
            if (fetched.tooLarge) {
                // m_settings still holds the limit this fetch ran under: Run loads it anew only
                // when the next job starts.
                ShowMessage(QStringLiteral("这封邮件有%1MB, 超过了%2MB的限制, 没有收取")
                                .arg(Megabytes(fetched.size), Megabytes(m_settings.maxMessageBytes)));
                return;
            }
            if (!read->written) {
                ShowMessage(read->error);
                return;
            }
            m_shown = fetched.mail;
            m_listed = read->listed;
            m_shownUid = uid;
            // The row is looked up by uid because a sort may have moved it while the message was
            // being read.
            for (size_t k = 0; k < mails.size(); ++k) {
                if (mails[k].uid == uid) {
                    mails[k].readFlag = 1;
                    mailList->SetItemText(int(k), 1, ReadText(true));
                }
            }
            browser->ShowPage(PageFile());
        });
}

void CDialogRecvEmail::OnDeleteMail()
{
    if (IsBusy())
        return;
    const int selectedRow = SelectedRow();
    if (selectedRow < 0) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (ShowMessage(QStringLiteral("您确定要删除邮件吗，删除会自动同步到邮件服务器，不可恢复"),
                    MB_YESNO | MB_ICONQUESTION, PromptCaption()) != IDYES)
        return;
    // Taken now, because the rows can be sorted while the deletion runs.
    const QString uid = mails[size_t(selectedRow)].uid;
    auto result = std::make_shared<MailResult>();
    // Only receives the call's answer; the follow-up goes by the result alone, and reading the
    // list again shows what the server still holds.
    auto gone = std::make_shared<bool>(false);
    Run(
        QStringLiteral("正在删除邮件..."),
        [result, gone, uid, account = account](const MailTransferSettings& settings,
                                               const std::atomic_bool& cancel) {
            *result = DeleteMailByUid(account, settings, uid, gone.get(), cancel);
        },
        [this, result] {
            if (result->failure == MailFailure::Cancelled)
                return;
            if (!result->Ok()) {
                ShowMessage(QStringLiteral("删除异常") + QLatin1Char('\n') + result->text);
                return;
            }
            // the rows follow the server again
            OnReceive();
        });
}

void CDialogRecvEmail::OnDownloadAttachments()
{
    if (IsBusy())
        return;
    const int selectedRow = SelectedRow();
    // After a failed reading the page on view can belong to another message than the selected row.
    // Attachments are saved only when both are the same message.
    if (m_shownUid.isEmpty() || selectedRow < 0 || mails[size_t(selectedRow)].uid != m_shownUid) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (m_listed.empty()) {
        ShowMessage(QStringLiteral("这封邮件没有附件"));
        return;
    }
    const QString folder = PickFolder(QStringLiteral("保存附件到"));
    if (folder.isEmpty())
        return;
    // written on the worker, so that the window stays with the user however many there are
    struct Saving
    {
        QStringList saved;
        QString error;
        bool ok = false;
    };
    auto saving = std::make_shared<Saving>();
    const int total = int(m_listed.size());
    // The job works on a copy of m_listed, since ShowNothing may empty the member in the window's
    // thread meanwhile. It uses `this` only to emit the progress signal.
    Run(
        SavingStatus(0, total),
        [this, saving, folder, total, listed = m_listed](const MailTransferSettings&,
                                                         const std::atomic_bool& cancel) {
            saving->ok = SaveAttachments(folder, listed, &saving->saved, &saving->error, &cancel,
                                         [this, total](int done) { Q_EMIT attachmentsSaving(done, total); });
        },
        [saving, folder, total] {
            // After a failure or a cancel the files already saved are still reported, with the
            // reason on the next line.
            QString text = SavedAttachmentsText(folder, saving->saved, total);
            if (!saving->ok)
                text += QLatin1Char('\n') + saving->error;
            ShowMessage(text);
        });
}

void CDialogRecvEmail::OnAttachmentsSaving(int done, int total)
{
    // A queued report can arrive after the job has ended; without the test it would overwrite the
    // idle status.
    if (IsBusy())
        statusLabel->setText(SavingStatus(done, total));
}

void CDialogRecvEmail::OnCancel()
{
    if (!IsBusy())
        return;
    // Emptied as well, or OnWorkerFinished would go on to read the waiting message right after the
    // cancel.
    m_pendingUid.clear();
    m_worker->Cancel();
}

void CDialogRecvEmail::done(int result)
{
    // QDialog's accept and reject both end here. While work runs the window stays open, and
    // OnWorkerFinished closes it with the result kept here, which a further attempt to close
    // replaces.
    if (IsBusy()) {
        // closes once the worker has seen the cancel flag
        m_closeResult = result;
        m_pendingUid.clear();
        m_worker->Cancel();
        return;
    }
    QDialog::done(result);
}
