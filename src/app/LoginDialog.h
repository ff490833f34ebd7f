#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// The first window: account and password against members, the database opened (and created
// on first use), the administrator seeded, the settings tables seeded, demonstration data
// offered on a new database. Remembers the account (and on request the password) in base.ini.
class CLoginDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CLoginDialog(QWidget* parent = nullptr);

    // Loads the settings into the controls and, with automatic login on, logs in at once.
    // True when that login succeeded: the dialog has ended with IDOK and need not be shown.
    bool OnInitDialog();

    void LoadSettings();
    void SaveSettings();

    // The login sequence of the "登录" button; ends the dialog with IDOK on success.
    bool OnLogin();

    // Controls, public for scripted use.
    QRadioButton* ipRadio = nullptr;
    QRadioButton* domainRadio = nullptr;
    QLineEdit* ipEdit = nullptr;
    QLineEdit* domainEdit = nullptr;
    QLineEdit* accountEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QCheckBox* rememberCheck = nullptr;
    QCheckBox* autoLoginCheck = nullptr;

    // The IP address control's value as the signed 32-bit number stored in base.ini (first
    // field in the highest byte), and back.
    static int IpToNumber(const QString& text);
    static QString NumberToIp(int number);

private:
    void OnAddressTypeChanged();

    QString iniPath;
    QString guid;
};
