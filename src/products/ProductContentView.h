#pragma once

#include "data/ProductRows.h"

#include <QDialog>

#include <vector>

class CBitmapTreeCtrl;
class QPushButton;

// "产品目录": the catalogue folders as a tree, with add, add below, rename, delete, export to and
// import from a workbook; OK returns the chosen folder. Every change is written at once.
class CProductContentView : public QDialog
{
    Q_OBJECT

public:
    explicit CProductContentView(QWidget* parent = nullptr);

    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnAddChild = nullptr;
    QPushButton* m_btnRename = nullptr;
    QPushButton* m_btnDelete = nullptr;
    CBitmapTreeCtrl* m_tree = nullptr;
    std::vector<ProductContentInfo> m_contents;
    int m_chosenId = 0;
    QString m_chosenName;

    void OnInitDialog();
    void LoadFolders();
    void BuildFolderTree();
    void OnAddFolder();
    void OnAddSubFolder();
    void OnRenameFolder();
    void OnDeleteFolder();
    void OnExportFolders();
    void OnImportFolders();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Asks for a name and inserts the folder under parentName (empty: top level).
    void AddFolder(const QString& parentName);
    bool m_initialised = false;
};
