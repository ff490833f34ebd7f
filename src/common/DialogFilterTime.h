#pragma once

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;

// "过滤窗口" for a date column: two dates ("%Y-%m-%d"), each with a use flag; both start today.
class CDialogFilterTime : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogFilterTime(QWidget* parent = nullptr);

    QString filterCaption;
    QString afterLabel; // "<column>大于" and "<column>小于", set by the owner
    QString beforeLabel;
    int useAfter = 0;
    int useBefore = 0;
    QString afterText; // results
    QString beforeText;

    QLabel* captionLabel = nullptr;
    QCheckBox* afterCheck = nullptr;
    QCheckBox* beforeCheck = nullptr;
    QDateEdit* afterDate = nullptr;
    QDateEdit* beforeDate = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
