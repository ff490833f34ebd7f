#pragma once

#include "common/hooks/MessagingDialogs.h"

#include <QDialog>

#include <vector>

class CSmsRecipientListCtrl;
class CWorkerThread;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "短信群发": one message with placeholders and a signature, sent to each recipient of the
// current list by a worker, one gateway request per recipient. The window owns the four lists
// (current, sent, unsent, failed); the worker sends from its own copy and reports each outcome.
class CDialogSendMessage : public QDialog
{
    Q_OBJECT

public:
    // The lists a tree node shows.
    enum ViewMode
    {
        ViewCurrent = -1,
        ViewUnsent = 0,
        ViewSent = 1,
        ViewFailed = 2
    };

    explicit CDialogSendMessage(QWidget* parent = nullptr);
    ~CDialogSendMessage() override;

    // Set by the caller before the window opens.
    std::vector<SmsRecipientInfo> current;
    QString account;
    QString password;
    int remaining = 0;

    std::vector<SmsRecipientInfo> sent;
    std::vector<SmsRecipientInfo> unsent;
    std::vector<SmsRecipientInfo> failed;
    int viewMode = ViewCurrent;

    CSmsRecipientListCtrl* list = nullptr;
    QPlainTextEdit* messageEdit = nullptr;
    QLineEdit* signatureEdit = nullptr;
    QLineEdit* remainingEdit = nullptr;
    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* nodes[4] = {}; // current, sent, unsent, failed
    QPushButton* saveButton = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* pauseButton = nullptr;

    void OnInitDialog();
    // Shows the list of the view mode and the remaining count.
    void ShowList();
    void SelectView(int mode);
    void OnSend();
    void OnPause();
    void OnAddRecipient();
    void OnModifyRecipient();
    void OnDeleteRecipient();
    void OnChooseTemplate();
    void OnInsertParam();
    void OnHistory();
    void OnSaveRecords();

    bool IsSending() const;
    int SelectedRow() const;

Q_SIGNALS:
    // From the worker, queued: the outcome of recipient `index` of the list being sent.
    void smsSentOne(int index, int code, const QString& message);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    const std::vector<SmsRecipientInfo>& ViewList() const;
    void OnSmsSentOne(int index, int code, const QString& message);
    void OnSendFinished();
    void SetEditingEnabled(bool enabled);
    void StopSending();

    CWorkerThread* m_worker = nullptr;
    std::vector<QPushButton*> m_editButtons; // off while a send runs
    bool m_initialised = false;
    int m_closeResult = -1;
};
