#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// "过滤窗口" for a number column: a lower and an upper bound, each with a use flag.
class CDialogFilterNumber : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogFilterNumber(QWidget* parent = nullptr);

    QString filterCaption;
    QString greaterLabel; // captions of the two boxes, set by the owner
    QString lessLabel;
    int useGreater = 1;
    int useLess = 1;
    QString greaterText;
    QString lessText;
    double greaterValue = 0; // results; OK refuses a ticked bound whose text is no number
    double lessValue = 0;

    QLabel* captionLabel = nullptr;
    QCheckBox* greaterCheck = nullptr;
    QCheckBox* lessCheck = nullptr;
    QLineEdit* greaterEdit = nullptr;
    QLineEdit* lessEdit = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_initialised = false;
};
