#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "日程处理结果": the outcome of a schedule linked to no customer. "完成" with a result, or
// "未完成" with the reason; always opens on "完成". The caller presets resultText and reads it
// and isFinished after IDOK; the text comes back as typed.
class CDilaogTimeScheduleResult : public QDialog
{
    Q_OBJECT

public:
    explicit CDilaogTimeScheduleResult(QWidget* parent = nullptr);

    QString resultText;
    QString resultLabel;
    int isFinished = 0;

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
