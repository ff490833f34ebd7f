#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

// "产品单位名称": the name of one plain unit, refused when the owner's list already shows it
// (ignoring case), unless it is the very unit being renamed.
class CDialogProductUnitName : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogProductUnitName(QWidget* parent = nullptr);

    QString m_unitName;
    QListWidget* m_ownerList = nullptr;
    int m_modifyMode = 0; // 1: renaming the list's selected unit
    QLineEdit* m_nameEdit = nullptr;

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
};
