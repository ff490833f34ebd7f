#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

// base.ini's exit behaviour: noTip 1 closes without asking, exitMode 0 exits, 1 hides in the tray.
struct ExitSettings
{
    int noTip = 1;
    int exitMode = 0;
};
ExitSettings ReadExitSettings();
void SaveExitSettings(const ExitSettings& settings);

// What closing the main window does.
enum class CloseAction
{
    Exit,
    HideToTray,
    Ask,
    Stay
};

// Before the question: the tray menu's exit always exits; otherwise ask unless told not to,
// and follow the saved choice.
CloseAction DecideClose(int noTip, int exitMode, bool fromTray);
// After the question: anything but IDOK keeps the window; otherwise follow the choice.
CloseAction DecideAfterExitTip(int result, int exitMode);

// "退出提示": exit or hide in the tray on closing, and whether to ask again.
class CDialogExitTip : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogExitTip(QWidget* parent = nullptr);

    // Preset before showing, read after IDOK.
    int noTip = 0;
    int exitMode = 0;

    void OnInitDialog();
    void OnOK();

    QRadioButton* exitRadio = nullptr;
    QRadioButton* trayRadio = nullptr;
    QCheckBox* noTipCheck = nullptr;
};
