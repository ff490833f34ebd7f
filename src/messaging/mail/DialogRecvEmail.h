#pragma once

#include "messaging/mail/MailAccounts.h"
#include "messaging/mail/MailJobs.h"

#include <QDialog>

#include <functional>
#include <vector>

class CMailPageBrowser;
class CStripeListCtrl;
class CWorkerThread;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeWidget;

// "接收收件": the messages waiting in one mailbox on its POP3 server. "收取邮件" lists them all;
// choosing one fetches it and shows its page (recv.html in the mailbox's RecvMail folder);
// "删除邮件" deletes the chosen message on the server and lists the mailbox again; "下载附件"
// saves the shown message's attachments into a folder the user picks. A click on a column's header
// sorts the rows by it (numbers and times by value, texts in pinyin order), a second click the
// other way; a sort is no choice and reads no message. Rows keep each message's unique id, by which
// it is shown and deleted, however they are sorted. "下载附件" saves on the worker too. The network work, and
// the reading of a fetched message into its page, run on a worker: "取消" stops them, and so does choosing
// another message while one is read (the new choice is read at once); closing the window while they run stops
// them first.
class CDialogRecvEmail : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogRecvEmail(QWidget* parent = nullptr);
    ~CDialogRecvEmail() override;

    // Set before the window opens.
    MailAccountInfo account;

    QTreeWidget* tree = nullptr;
    CStripeListCtrl* mailList = nullptr;
    CMailPageBrowser* browser = nullptr;
    QPushButton* receiveButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* downloadButton = nullptr;
    QPushButton* cancelButton = nullptr; // only while work is under way
    QLabel* statusLabel = nullptr;

    std::vector<ReceivedMailInfo> mails;

    void OnInitDialog();
    void OnReceive();
    // Lists the messages anew: none is chosen, none shown.
    void RefreshMessageList();
    // The list chose the message at that row: it is fetched and shown, at once where the work
    // under way is the reading of another message (that stops), else once the work has ended;
    // -1: none is shown. The row of the message chosen before, moved by a sort, reads nothing.
    void OnMessageSelected(int row);
    // Sorts the messages and their rows as the header's sort mark says (none: as listed).
    void SortMessages();
    // A click on the chosen message while it is not shown (its reading was stopped or failed)
    // reads it again.
    void OnMessageClicked(const QModelIndex& index);
    void OnDeleteMail();
    // Saves the shown message's attachments on the worker; the message of what was saved follows.
    void OnDownloadAttachments();
    // Stops the work under way; the message it was to show is not shown.
    void OnCancel();

    // The message the list has selected; -1 when none.
    int SelectedRow() const;
    // Whether network work is under way.
    bool IsBusy() const;
    // The message whose page is shown (empty uid: none).
    QString ShownUid() const { return m_shownUid; }
    const ParsedMail& ShownMail() const { return m_shown; }
    // The parts its page lists, which "下载附件" saves.
    const std::vector<MailPart>& ShownAttachments() const { return m_listed; }
    QString PageFile() const;

Q_SIGNALS:
    // From the worker: so many of the attachments were saved.
    void attachmentsSaving(int done, int total);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    using Job = std::function<void(const MailTransferSettings& settings, const std::atomic_bool& cancel)>;
    // Starts network work with the settings as they are now; `then` runs on this thread after it.
    void Run(const QString& status, Job job, std::function<void()> then);
    void OnWorkerFinished();
    void OnAttachmentsSaving(int done, int total);
    void SetBusy(bool busy);
    void Fetch(const QString& uid);
    void ShowNothing();

    CWorkerThread* m_worker = nullptr;
    std::function<void()> m_then;
    MailTransferSettings m_settings;
    ParsedMail m_shown;
    std::vector<MailPart> m_listed;
    QString m_shownUid;
    QString m_idleStatus; // the status line between two pieces of work
    QString m_chosenUid;  // the message the list chose last: a row that moves by a sort keeps it
    QString m_readingUid; // the message whose reading is the work under way
    QString m_pendingUid; // chosen while other work was under way: read once it has ended
    int m_closeResult = -1;
    bool m_initialised = false;
};
