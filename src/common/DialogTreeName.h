#pragma once

#include <QDialog>

class QLineEdit;

// "名称": the caption of a category value or navigation item, at most 30 GBK bytes. The text is
// taken as typed (not trimmed).
class CDialogTreeName : public QDialog
{
    Q_OBJECT

public:
    static constexpr int maxBytes = 30;
    explicit CDialogTreeName(QWidget* parent = nullptr);

    // Set before the run (empty to add, the current caption to rename); the result on IDOK.
    QString entryName;
    QLineEdit* nameEdit = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
};
