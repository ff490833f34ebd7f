#pragma once

#include <QWidget>

class CWorkerThread;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The settings page of the working pane: the own login password, the file server's database
// password, automatic login, the exit behaviour and clearing all data.
class CSetView : public QWidget
{
    Q_OBJECT

public:
    explicit CSetView(QWidget* parent = nullptr);
    ~CSetView() override;

    void OnChangeLoginPassword();
    // Checks the new password and sends it to the file server on a worker; the server's answer
    // is shown when the exchange has ended.
    void OnChangeDatabasePassword();
    bool IsDatabasePasswordPending() const;
    void OnAutoLogin();
    void OnSameAsAdmin();
    void OnClearAllData();
    void OnExitSettings();

    QLineEdit* ownCurrentPasswordEdit = nullptr;
    QLineEdit* ownNewPasswordEdit = nullptr;
    QLineEdit* ownConfirmPasswordEdit = nullptr;
    QLineEdit* dbNewPasswordEdit = nullptr;
    QLineEdit* dbConfirmPasswordEdit = nullptr;
    QPushButton* dbChangeButton = nullptr; // off while the file server is asked
    QCheckBox* autoLoginCheck = nullptr;
    QCheckBox* sameAsAdminCheck = nullptr;

protected:
    // A close while the file server is being asked cancels the exchange and takes effect when the
    // worker has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    void OnDatabasePasswordSent();

    // The new password's checks shared by both groups; false after showing the message.
    static bool CheckNewPassword(QLineEdit* edit, QLineEdit* confirm, QString* password);

    QString iniPath;
    CWorkerThread* m_passwordWorker = nullptr;
    QString m_passwordReply; // written by the worker, read when it has finished
    bool m_closePending = false;
};
