#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "过滤窗口" for a text column: one non-empty text (trimmed).
class CDialogFilterText : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogFilterText(QWidget* parent = nullptr);

    QString filterCaption; // set by the owner, usually "过滤 <column>"
    QString filterText;    // the result
    QLabel* captionLabel = nullptr;
    QLineEdit* textEdit = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
};
