/*
 * Takes an account and a password, opens the local database and logs the member in. LoadSettings
 * and SaveSettings move the state of the controls from and to one section of base.ini, and
 * OnInitDialog loads that state and starts the login at once when automatic login is on. OnLogin
 * runs its steps in a fixed order, because the member check needs an open database with at least
 * one member in it. It saves the settings only after the login and the seeding have succeeded, so
 * a failed attempt leaves the stored ones as they were.
 */
#include "app/LoginDialog.h"

#include "app/LoginSession.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "data/SettingsCipher.h"
#include "lists/ListTexts.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "team/TeamRecords.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kLoginSection = QStringLiteral("BaseInfo");

// Selects the whole text of a line edit whenever it gets focus, however it gets it, so typing
// replaces the remembered account instead of adding to it. The selection waits for the event
// loop: a mouse press that gave the focus would otherwise place the cursor over it.
class SelectAllOnFocus final : public QObject
{
public:
    // The edit becomes the parent, so the filter is deleted with it and the caller need not keep
    // the pointer.
    explicit SelectAllOnFocus(QLineEdit* edit) : QObject(edit), m_edit(edit)
    {
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The edit is also the context of the queued call, which Qt drops if the edit is destroyed
        // first.
        if (watched == m_edit && event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_edit, [edit = m_edit] {
                // The focus can have moved on before the queued call runs; selecting then would
                // highlight text in a field the user has left.
                if (edit->hasFocus())
                    edit->selectAll();
            });
        // The event is only observed: returning true here would swallow it and the edit would
        // never learn that it got the focus.
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_edit;
};

} // namespace

// Only builds the controls; the remembered values arrive with LoadSettings.
CLoginDialog::CLoginDialog(QWidget* parent) : QDialog(parent), iniPath(ConfigPath(QStringLiteral("base.ini")))
{
    setWindowTitle(QStringLiteral("登录"));

    ipRadio = new QRadioButton(QStringLiteral("数据库所在机器IP："), this);
    domainRadio = new QRadioButton(QStringLiteral("数据库所在机器域名："), this);
    ipEdit = new QLineEdit(this);
    // Accepts nothing at all or one to four groups of one to three digits, so "192.168" and "999"
    // both pass. The range of a group is not checked here; IpToNumber fills up missing groups and
    // cuts large ones.
    ipEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(\\d{1,3}(\\.\\d{1,3}){0,3})?$")), ipEdit));
    domainEdit = new QLineEdit(this);
    accountEdit = new QLineEdit(this);
    new SelectAllOnFocus(accountEdit);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    rememberCheck = new QCheckBox(QStringLiteral("记住密码"), this);
    autoLoginCheck = new QCheckBox(QStringLiteral("自动登录"), this);
    auto* loginButton = new QPushButton(QStringLiteral("登录"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    loginButton->setDefault(true);

    // The database is always the local file: the address is kept and shown only, the domain
    // choice stays hidden.
    ipRadio->setChecked(true);
    domainRadio->hide();
    domainEdit->hide();
    // Set by hand, because the toggled signal is connected further down and the setChecked above
    // therefore reaches no handler.
    domainEdit->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(ipRadio, 0, 0);
    grid->addWidget(ipEdit, 0, 1);
    grid->addWidget(domainRadio, 1, 0);
    grid->addWidget(domainEdit, 1, 1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), accountEdit);
    form->addRow(QStringLiteral("密码："), passwordEdit);
    auto* checks = new QHBoxLayout;
    checks->addWidget(rememberCheck);
    checks->addWidget(autoLoginCheck);
    checks->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loginButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addLayout(buttons);

    // The click does not close the dialog by itself: OnLogin ends it on success only, so after a
    // failure the user can correct the input and try again.
    connect(loginButton, &QPushButton::clicked, this, [this] { OnLogin(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ipRadio, &QRadioButton::toggled, this, [this] { OnAddressTypeChanged(); });
}

// The settings must be loaded first, since OnLogin takes account and password from the edits. With
// automatic login on but no password remembered, the password edit is empty and OnLogin stops with
// its message, so the result is false and the dialog still has to be shown.
bool CLoginDialog::OnInitDialog()
{
    LoadSettings();
    if (autoLoginCheck->isChecked())
        return OnLogin();
    return false;
}

void CLoginDialog::OnAddressTypeChanged()
{
    const bool byIp = ipRadio->isChecked();
    ipEdit->setEnabled(byIp);
    domainEdit->setEnabled(!byIp);
}

int CLoginDialog::IpToNumber(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    quint32 value = 0;
    for (int i = 0; i < 4; ++i) {
        // A missing field or one that is no number counts as 0 and a larger one is cut to 255:
        // "10.300" is taken as 10.255.0.0.
        const int field = i < parts.size() ? qBound(0, parts[i].toInt(), 255) : 0;
        value = (value << 8) | static_cast<quint32>(field);
    }
    return static_cast<int>(value);
}

// Goes back to unsigned before shifting, so that zeros move in from the left: -1062731510 gives
// 192 as its first field, where a signed shift would give -64.
QString CLoginDialog::NumberToIp(int number)
{
    const auto v = static_cast<quint32>(number);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v >> 24)
        .arg((v >> 16) & 0xFF)
        .arg((v >> 8) & 0xFF)
        .arg(v & 0xFF);
}

void CLoginDialog::LoadSettings()
{
    ipEdit->setText(NumberToIp(GetProfileInt(iniPath, kLoginSection, QStringLiteral("Ip"), 0)));
    domainEdit->setText(GetProfileString(iniPath, kLoginSection, QStringLiteral("Domain")));
    accountEdit->setText(GetSecretProfileString(iniPath, kLoginSection, QStringLiteral("Account")));
    const bool remember = GetProfileInt(iniPath, kLoginSection, QStringLiteral("rempsw"), 0) != 0;
    rememberCheck->setChecked(remember);
    // The password is read only when the remember flag is set; otherwise the edit is cleared,
    // whatever the file still holds.
    passwordEdit->setText(remember ? GetSecretProfileString(iniPath, kLoginSection, QStringLiteral("psw"))
                                   : QString());
    autoLoginCheck->setChecked(GetProfileInt(iniPath, kLoginSection, QStringLiteral("autologin"), 0) != 0);
    // Has no control of its own; the member carries it from here to SaveSettings.
    guid = GetProfileString(iniPath, kLoginSection, QStringLiteral("guid"));
}

void CLoginDialog::SaveSettings()
{
    WriteProfileInt(iniPath, kLoginSection, QStringLiteral("Ip"), IpToNumber(ipEdit->text()));
    WriteProfileString(iniPath, kLoginSection, QStringLiteral("Domain"), domainEdit->text());
    // A text too long for the stored form is not kept; the user is told once.
    QString error;
    // When the text cannot be stored, the key is removed, so that an older account does not stay
    // behind and come back at the next start.
    if (!WriteSecretProfileString(iniPath, kLoginSection, QStringLiteral("Account"), accountEdit->text(),
                                  &error))
        DeleteProfileKey(iniPath, kLoginSection, QStringLiteral("Account"));
    // The password is kept only when the user asked for it.
    const bool remember = rememberCheck->isChecked();
    // Without the check mark the write is not even tried and the key is deleted; with it, the key
    // is deleted only when the write failed.
    if (!remember || !WriteSecretProfileString(iniPath, kLoginSection, QStringLiteral("psw"),
                                               passwordEdit->text(), &error))
        DeleteProfileKey(iniPath, kLoginSection, QStringLiteral("psw"));
    // Waits until both writes are done, so two failures still give a single message.
    if (!error.isEmpty())
        ShowMessage(error);
    WriteProfileString(iniPath, kLoginSection, QStringLiteral("rempsw"),
                       remember ? QStringLiteral("1") : QStringLiteral("0"));
    WriteProfileString(iniPath, kLoginSection, QStringLiteral("autologin"),
                       autoLoginCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Skipped when empty, so saving without an earlier LoadSettings does not blank the stored
    // value.
    if (!guid.isEmpty())
        WriteProfileString(iniPath, kLoginSection, QStringLiteral("guid"), guid);
}

bool CLoginDialog::OnLogin()
{
    const QString account = accountEdit->text().trimmed();
    // The trimmed text goes back into the edit because SaveSettings reads the controls: what is
    // remembered is then what was checked. The password below is treated the same way.
    accountEdit->setText(account);
    if (account.isEmpty()) {
        ShowMessage(QStringLiteral("账号不能为空"));
        return false;
    }
    const QString password = passwordEdit->text().trimmed();
    passwordEdit->setText(password);
    if (password.isEmpty()) {
        ShowMessage(QStringLiteral("密码不能为空"));
        return false;
    }
    QString error;
    if (!g_localDb.Open(&error)) {
        ShowMessage(error);
        return false;
    }
    // The order matters on a new database: the administrator is inserted first, so that the member
    // check can already find that row. Both show their own message when they fail.
    if (!EnsureAdministrator() || !LoginMember(account, password))
        return false;
    if (SeedConfigTables() == 0)
        return false; // the dialog stays open without a message
    LoadGloabset();
    SaveSettings();
    // Evaluated from left to right: the question appears only when this database has just been
    // created, the data is inserted only after Yes, and the lists are made again only when the
    // insertion reported success.
    if (g_localDb.TableCreated() &&
        ShowMessage(QStringLiteral("初次安装, 是否生成演示数据"), MB_YESNO | MB_ICONQUESTION,
                    PromptCaption()) == IDYES &&
        InsertDemoData() != 0)
        RefreshCurrentUserLists(); // the login made the member lists before the demonstration member
    done(IDOK);
    return true;
}
