/*
 * Runs the settings page: password changes, automatic login, exit behaviour and clearing the
 * database. The constructor wires each button and box to its handler. Both password changes pass
 * CheckNewPassword first; the login password is then updated directly in g_localDb, while the
 * database password goes to the file server on m_passwordWorker. That worker fills
 * m_passwordReply, which the view clears before the start and reads again only after the finished
 * signal. Clearing all data closes, deletes, reopens and seeds the local database, and the order
 * of those steps decides what is left when one fails.
 */
#include "app/SetView.h"

#include "app/DialogExitTip.h"
#include "app/LoginSession.h"
#include "app/MainFrame.h"
#include "common/RecordEvents.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Md5.h"
#include "data/Seeding.h"
#include "data/Settings.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/WorkerThread.h"
#include "platform/fileserver/FileServerClient.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSettingsSection = QStringLiteral("BaseInfo");
// The limits count GBK bytes, not characters. A Chinese character takes two bytes, so three of
// them (6 bytes) are enough, while eleven (22 bytes) are too many although an edit field of 20
// characters accepts them.
constexpr int kMinPasswordBytes = 6;
constexpr int kMaxPasswordBytes = 20;

QLineEdit* PasswordEdit(int maxLength, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(maxLength);
    return edit;
}

QString OneOrZero(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

CSetView::CSetView(QWidget* parent) : QWidget(parent), iniPath(ConfigPath(QStringLiteral("base.ini")))
{
    auto* own = new QGroupBox(QStringLiteral("修改登录密码"), this);
    ownCurrentPasswordEdit = PasswordEdit(50, own);
    ownNewPasswordEdit = PasswordEdit(50, own);
    ownConfirmPasswordEdit = PasswordEdit(50, own);
    auto* ownButton = new QPushButton(QStringLiteral("修改"), own);
    auto* ownForm = new QFormLayout(own);
    ownForm->addRow(QStringLiteral("当前密码："), ownCurrentPasswordEdit);
    ownForm->addRow(QStringLiteral("新密码："), ownNewPasswordEdit);
    ownForm->addRow(QStringLiteral("确认新密码："), ownConfirmPasswordEdit);
    ownForm->addRow(QString(), ownButton);

    auto* db = new QGroupBox(QStringLiteral("修改数据库密码"), this);
    dbNewPasswordEdit = PasswordEdit(20, db);
    dbConfirmPasswordEdit = PasswordEdit(20, db);
    dbChangeButton = new QPushButton(QStringLiteral("修改"), db);
    auto* dbForm = new QFormLayout(db);
    dbForm->addRow(QStringLiteral("新密码："), dbNewPasswordEdit);
    dbForm->addRow(QStringLiteral("确认新密码："), dbConfirmPasswordEdit);
    dbForm->addRow(QString(), dbChangeButton);
    m_passwordWorker = new CWorkerThread(this);
    // When the worker reports failure, its failure text replaces the reply, so
    // OnDatabasePasswordSent has one string to show for every outcome.
    connect(m_passwordWorker, &CWorkerThread::finished, this, [this](bool ok) {
        if (!ok)
            m_passwordReply = m_passwordWorker->Failure();
        OnDatabasePasswordSent();
    });

    autoLoginCheck = new QCheckBox(QStringLiteral("登录时自动登录"), this);
    autoLoginCheck->setChecked(GetProfileInt(iniPath, kSettingsSection, QStringLiteral("autologin"), 0) != 0);
    sameAsAdminCheck = new QCheckBox(QStringLiteral("界面布局与管理员一致"), this);
    sameAsAdminCheck->setChecked(true);
    sameAsAdminCheck->hide();
    auto* clearButton = new QPushButton(QStringLiteral("清空所有数据"), this);
    auto* exitButton = new QPushButton(QStringLiteral("退出时设置"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearButton);
    buttons->addWidget(exitButton);
    buttons->addStretch();
    own->setMaximumWidth(480);
    db->setMaximumWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(own);
    layout->addWidget(db);
    layout->addWidget(autoLoginCheck);
    layout->addWidget(sameAsAdminCheck);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(ownButton, &QPushButton::clicked, this, [this] { OnChangeLoginPassword(); });
    connect(dbChangeButton, &QPushButton::clicked, this, [this] { OnChangeDatabasePassword(); });
    // The clicked signal comes from the user's action and not from setChecked, so loading the
    // stored state above would not write it back.
    connect(autoLoginCheck, &QCheckBox::clicked, this, [this] { OnAutoLogin(); });
    connect(sameAsAdminCheck, &QCheckBox::clicked, this, [this] { OnSameAsAdmin(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { OnClearAllData(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { OnExitSettings(); });
}

CSetView::~CSetView()
{
    // The worker writes this view's reply: it ends before the view does.
    m_passwordWorker->Stop();
}

// The trimmed password is written back to its field, so the user sees exactly what will be used.
// The confirmation is compared as typed, without trimming. The checks run in the order empty,
// length, confirmation, and the first that fails shows its message and ends the method.
bool CSetView::CheckNewPassword(QLineEdit* edit, QLineEdit* confirm, QString* password)
{
    *password = edit->text().trimmed();
    edit->setText(*password);
    if (password->isEmpty()) {
        ShowMessage(QStringLiteral("新密码不能为空"));
        return false;
    }
    const int bytes = GbkByteLength(*password);
    if (bytes < kMinPasswordBytes || bytes > kMaxPasswordBytes) {
        ShowMessage(QStringLiteral("密码长度应该在6~20之间"));
        return false;
    }
    if (confirm->text() != *password) {
        ShowMessage(QStringLiteral("确认密码与密码输入不一致"));
        return false;
    }
    return true;
}

void CSetView::OnChangeLoginPassword()
{
    QString password;
    if (!CheckNewPassword(ownNewPasswordEdit, ownConfirmPasswordEdit, &password))
        return;
    // The logged-in member's own row, and only with his current password.
    const QString current = ownCurrentPasswordEdit->text().trimmed();
    // The password column holds an MD5 hex digest, so the typed password is hashed before it is
    // compared. A failed query and a row count other than one give the same message.
    if (!g_localDb.ExecQuery(
            QStringLiteral("select memberid from members where memberid = ? and password = ?"),
            {g_currentUser.memberId, CMd5::HexDigestOf(current)}) ||
        g_localDb.GetRowCount() != 1) {
        ShowMessage(QStringLiteral("当前密码错误"));
        return;
    }
    // The new password is stored as the same kind of digest that the query above compares; storing
    // plain text here would make the next check fail. Zero changed rows count as a failure, just
    // like a negative result.
    const int changed =
        g_localDb.ExecSql(QStringLiteral("update members set password = ? where memberid = ?"),
                          {CMd5::HexDigestOf(password), g_currentUser.memberId});
    ShowMessage(changed <= 0 ? QStringLiteral("修改密码失败") : QStringLiteral("修改密码成功"));
}

void CSetView::OnChangeDatabasePassword()
{
    // A rightId of -1 marks the administrator, here and in OnClearAllData.
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin才能修改数据库密码"));
        return;
    }
    QString password;
    // A second request is dropped without a message while one is running, because both would write
    // m_passwordReply.
    if (!CheckNewPassword(dbNewPasswordEdit, dbConfirmPasswordEdit, &password) ||
        m_passwordWorker->IsRunning())
        return;
    // The exchange may wait for the connection and the reply: the window stays usable meanwhile.
    m_passwordReply.clear();
    dbChangeButton->setEnabled(false);
    // The password is captured by value because this method returns while the worker may still be
    // using it. The cancel flag is handed on to the exchange so that closeEvent can interrupt it.
    m_passwordWorker->Start([this, password](const std::atomic_bool& cancel) {
        m_passwordReply = g_fileServer.SetDatabasePassword(password, &cancel).message;
    });
}

bool CSetView::IsDatabasePasswordPending() const
{
    return m_passwordWorker->IsRunning();
}

void CSetView::OnDatabasePasswordSent()
{
    // Runs after success, failure and cancel alike, so the button is enabled again in each case.
    dbChangeButton->setEnabled(true);
    // The server's reply text, or the connection error, or "修改失败"; nothing after a cancel
    // that came before the reply.
    if (!m_passwordReply.isEmpty())
        ShowMessage(m_passwordReply);
    // Repeats the close that closeEvent refused earlier; with the worker ended, closeEvent now
    // lets it through.
    if (m_closePending)
        close();
}

void CSetView::closeEvent(QCloseEvent* event)
{
    if (m_passwordWorker->IsRunning()) {
        // The flag must be set before the cancel, since OnDatabasePasswordSent reads it to decide
        // whether to close. Ignoring the event keeps the view alive until then.
        m_closePending = true;
        m_passwordWorker->Cancel();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void CSetView::OnAutoLogin()
{
    // Written at once on each click as "1" or "0"; the constructor reads the value as a number and
    // treats any non-zero value as on.
    WriteProfileString(iniPath, kSettingsSection, QStringLiteral("autologin"),
                       OneOrZero(autoLoginCheck->isChecked()));
}

void CSetView::OnSameAsAdmin()
{
    WriteProfileString(iniPath, kSettingsSection, QStringLiteral("sameadmin"),
                       OneOrZero(sameAsAdminCheck->isChecked()));
}

// Replaces the local database with a fresh one. Up to the deletion a failure keeps the old data
// and returns; after it, the login is dropped first and restored only by LoginMember against the
// new database. AllData is announced only if the whole sequence gets through.
void CSetView::OnClearAllData()
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("你没有权限清空所有数据"));
        return;
    }
    if (ShowMessage(QStringLiteral("你确实要删除所有数据吗? 删除后数据不可恢复"), MB_YESNO | MB_ICONWARNING,
                    QStringLiteral("警告")) != IDYES)
        return;
    // A connection the engine keeps open would hold the old file: nothing is deleted then.
    if (!g_localDb.Close()) {
        ShowMessage(QStringLiteral("数据库正在使用，数据没有删除（%1）").arg(g_localDb.LastError()));
        return;
    }
    QString error;
    if (const int code = RemoveDatabaseFiles(g_localDb.Path()); code != 0) {
        // Nothing of the database is lost: the existing file is opened again.
        ShowMessage(QStringLiteral("删除数据失败 %1").arg(code));
        // The connection was closed above, so it has to be opened again even though the deletion
        // failed. If that fails too, the login is cleared, as there is no open database behind it.
        if (!g_localDb.Open(&error)) {
            ShowMessage(error);
            g_currentUser = CurrentUserInfo{};
        }
        return;
    }
    // The member logged in belonged to the deleted data: nobody is logged in until the new
    // database is made and the administrator logged in against it.
    g_currentUser = CurrentUserInfo{};
    if (!g_localDb.Open(&error)) {
        ShowMessage(error);
        g_localDb.Close(); // nothing works against a half-made database
        return;
    }
    // The administrator's row has to exist before the login can find it, so the order of these two
    // calls matters. If either fails, the configuration is not seeded and no notification is sent.
    if (!EnsureAdministrator() || !LoginMember(QStringLiteral("admin"), DefaultAdminPassword()))
        return;
    // The settings held in memory are reloaded only when the seeding returns a non-zero value.
    if (SeedConfigTables() != 0)
        LoadGloabset();
    // Sent last, so that whoever reacts to it finds the new database already seeded and the
    // administrator logged in.
    NotifyRecordSaved(SavedRecordKind::AllData);
}

void CSetView::OnExitSettings()
{
    // The cast gives null when the page's top-level window is not the main frame; the stored
    // settings are then read and saved directly.
    auto* frame = qobject_cast<CMainFrame*>(window());
    ExitSettings settings = ReadExitSettings();
    if (frame) {
        frame->ReadExitSettings();
        settings = {frame->noTip, frame->exitMode};
    }
    CDialogExitTip tip(this);
    tip.noTip = settings.noTip;
    tip.exitMode = settings.exitMode;
    // The fields must be set before this call, which prepares the dialog from them.
    tip.OnInitDialog();
    if (ExecModal(&tip) != IDOK)
        return;
    // The frame keeps its own copy of both values, so it is updated and saves them itself; writing
    // only the stored settings would leave that copy out of date.
    if (frame) {
        frame->noTip = tip.noTip;
        frame->exitMode = tip.exitMode;
        frame->SaveExitSettings();
    } else {
        SaveExitSettings({tip.noTip, tip.exitMode});
    }
}
