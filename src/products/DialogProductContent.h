#pragma once

#include <QDialog>

class CBitmapTreeCtrl;
class QLineEdit;

// "新建产品目录": the name of one catalogue folder, refused when the owner's tree already holds
// an item of exactly that name.
class CDialogProductContent : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogProductContent(QWidget* parent = nullptr);

    QString m_folderName;              // in (rename) and out
    CBitmapTreeCtrl* m_tree = nullptr; // the catalogue of the owner, for the duplicate test
    int m_modifyMode = 0;              // 1: the edit starts with the folder's current name
    QLineEdit* m_nameEdit = nullptr;

    void OnInitDialog();
    void OnOK();
    void OnCancel();

protected:
    void showEvent(QShowEvent* event) override;
};
