#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "日程处理结果": the outcome of a schedule linked to no customer. "完成" with a result, or
// "未完成" with the reason; always opens on "完成". The caller presets resultText and reads it
// and isFinished after IDOK; the text comes back as typed. OK stores the outcome through the
// caller's store; when that fails the dialog stays open with the text typed.
class CDilaogTimeScheduleResult : public QDialog
{
    Q_OBJECT

public:
    explicit CDilaogTimeScheduleResult(QWidget* parent = nullptr);

    QString resultText;
    QString resultLabel;
    int isFinished = 0;
    // Runs inside OK with the text and the status (1 finished); false (after its own message)
    // keeps the dialog open. Unset: nothing is stored.
    std::function<bool(const QString& text, int finished)> store;

    QComboBox* statusCombo = nullptr;
    QLabel* resultLabelControl = nullptr;
    QPlainTextEdit* resultEdit = nullptr;
    QPushButton* okButton = nullptr;

    void OnInitDialog();
    void OnStatusChange();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
