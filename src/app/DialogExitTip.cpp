/*
 * Decides what closing the main window does and keeps that choice in base.ini. DecideClose turns
 * the saved settings into an action; when that is Ask, the dialog's result and its exitMode go
 * through DecideAfterExitTip. The decisions are plain functions without file or window access.
 */
#include "app/DialogExitTip.h"

#include "platform/AppPaths.h"
#include "platform/Profile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString BaseIni()
{
    return ConfigPath(QStringLiteral("base.ini"));
}

const QString kExitSection = QStringLiteral("BaseInfo");

} // namespace

ExitSettings ReadExitSettings()
{
    ExitSettings s;
    // With no stored values the defaults are exit mode 0 and no question, so DecideClose answers
    // Exit.
    s.exitMode = GetProfileInt(BaseIni(), kExitSection, QStringLiteral("exitmode"), 0);
    s.noTip = GetProfileInt(BaseIni(), kExitSection, QStringLiteral("notip"), 1);
    return s;
}

void SaveExitSettings(const ExitSettings& settings)
{
    WriteProfileInt(BaseIni(), kExitSection, QStringLiteral("exitmode"), settings.exitMode);
    WriteProfileInt(BaseIni(), kExitSection, QStringLiteral("notip"), settings.noTip);
}

CloseAction DecideClose(int noTip, int exitMode, bool fromTray)
{
    if (fromTray)
        return CloseAction::Exit;
    if (noTip == 0)
        return CloseAction::Ask;
    // Any mode other than 0 means the tray.
    return exitMode != 0 ? CloseAction::HideToTray : CloseAction::Exit;
}

CloseAction DecideAfterExitTip(int result, int exitMode)
{
    if (result != 1) // IDOK
        return CloseAction::Stay;
    return exitMode != 0 ? CloseAction::HideToTray : CloseAction::Exit;
}

CDialogExitTip::CDialogExitTip(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("退出提示"));
    // The radio buttons have the group as their parent, which makes them exclude each other.
    auto* group = new QGroupBox(QStringLiteral("关闭时"), this);
    exitRadio = new QRadioButton(QStringLiteral("退出程序"), group);
    trayRadio = new QRadioButton(QStringLiteral("最小化到托盘"), group);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(exitRadio);
    groupLayout->addWidget(trayRadio);
    noTipCheck = new QCheckBox(QStringLiteral("以后不再提示"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(noTipCheck);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

// Must run after the caller has preset the fields; the constructor does not read them.
void CDialogExitTip::OnInitDialog()
{
    (exitMode == 0 ? exitRadio : trayRadio)->setChecked(true);
    noTipCheck->setChecked(noTip != 0);
}

void CDialogExitTip::OnOK()
{
    // The fields change only here, so a dialog dismissed without OK keeps its preset values.
    exitMode = trayRadio->isChecked() ? 1 : 0;
    noTip = noTipCheck->isChecked() ? 1 : 0;
    accept();
}
