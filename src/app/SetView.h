#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

// The settings page of the working pane: the own login password, the file server's database
// password, automatic login, the exit behaviour and clearing all data.
class CSetView : public QWidget
{
    Q_OBJECT

public:
    explicit CSetView(QWidget* parent = nullptr);

    void OnChangeLoginPassword();
    void OnChangeDatabasePassword();
    void OnAutoLogin();
    void OnSameAsAdmin();
    void OnClearAllData();
    void OnExitSettings();

    QLineEdit* ownCurrentPasswordEdit = nullptr;
    QLineEdit* ownNewPasswordEdit = nullptr;
    QLineEdit* ownConfirmPasswordEdit = nullptr;
    QLineEdit* dbNewPasswordEdit = nullptr;
    QLineEdit* dbConfirmPasswordEdit = nullptr;
    QCheckBox* autoLoginCheck = nullptr;
    QCheckBox* sameAsAdminCheck = nullptr;

private:
    // The new password's checks shared by both groups; false after showing the message.
    static bool CheckNewPassword(QLineEdit* edit, QLineEdit* confirm, QString* password);

    QString iniPath;
};
