#pragma once

#include "common/hooks/MessagingDialogs.h"
#include "messaging/mail/MailAccounts.h"

#include <QDialog>

#include <vector>

class CMailHtmlEdit;
class CStripeListCtrl;
class CWorkerThread;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "发邮件": one HTML mail with attachments and the pictures of its body, sent from a configured
// mailbox to every recipient of the list, each his own copy addressed to him alone. The sending
// runs on a worker; the status column shows each recipient's outcome and one message the whole
// result. The window also opens the mailbox settings and the mailbox's received mail.
class CDialogSendMail : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSendMail(QWidget* parent = nullptr);
    ~CDialogSendMail() override;

    // Filled by the caller before the window opens.
    std::vector<MailRecipientInfo> recipients;

    std::vector<MailAccountInfo> accounts;
    std::vector<QString> attachments; // full paths, in the order added
    QString settingsFile;
    QString defaultTemplatePath;

    QComboBox* senderCombo = nullptr;
    CStripeListCtrl* recipientList = nullptr;
    QLineEdit* subjectEdit = nullptr;
    QLineEdit* attachmentEdit = nullptr;
    CMailHtmlEdit* bodyEdit = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* receiveStatusButton = nullptr;
    QLabel* statusLabel = nullptr;

    void OnInitDialog();
    void LoadMailAccounts();
    // Loads the default template into the body, once (the first showing does it).
    void LoadDefaultTemplate();
    void RefreshRecipientList();
    void RefreshSenderCombo();
    void OnAddRecipient();
    void OnModifyRecipient();
    void OnDeleteRecipient();
    void OnUploadAttachments();
    void RefreshAttachmentText();
    void OnDeleteAttachments();
    void OnLoadTemplate();
    void OnSaveToTemplate();
    void OnMailSettings();
    void OnReceiveStatus();
    void OnSend();

    bool IsSending() const;
    // Reads an HTML file into the body; false (after the message) when it cannot be read.
    bool ReadHtmlIntoBody(const QString& path);

Q_SIGNALS:
    // From the sending worker, queued to the window.
    void recipientSent(int index, bool sent, const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The recipient the list has selected; -1 when none.
    int SelectedRecipient() const;
    void OnRecipientSent(int index, bool sent, const QString& text);
    void OnSendFinished();

    CWorkerThread* m_worker = nullptr;
    bool m_initialised = false;
    bool m_templatePending = false;
    int m_closeResult = -1;
    int m_sentCount = 0;
    QString m_firstFailure;
};
