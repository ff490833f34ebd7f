/*
 * Manages the catalogue folders in a modal dialog and hands the chosen one back to the caller.
 * m_contents is the working copy: it is loaded at the first show, and the tree is rebuilt from it
 * after each change. A change is written to the database first and enters m_contents only once
 * that succeeded. Folders refer to their parent by name, not by id, which is why renaming and
 * deleting are refused for a folder with children. Export and import use the same two captions and
 * sheet name, so an exported sheet can be read back.
 */
#include "products/ProductContentView.h"
#include "lists/ListTexts.h"

#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/ExcelExport.h"
#include "platform/Dialogs.h"
#include "products/DialogProductContent.h"
#include "products/ProductCatalogueTree.h"
#include "products/ProductTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Written as a header by the export and looked for by the import, as is FolderCaption(); changing
// the text makes sheets exported before unreadable. The static string is built once, so returning
// a reference to it is valid.
const QString& ParentCaption()
{
    static const QString caption = QStringLiteral("上级目录");
    return caption;
}
const QString& FolderCaption()
{
    static const QString caption = QStringLiteral("本级目录");
    return caption;
}
const QString& SheetName()
{
    static const QString name = QStringLiteral("产品目录");
    return name;
}
QString FolderAddFailedText()
{
    return QStringLiteral("添加产品目录失败");
}
// One right covers adding, renaming, deleting and importing; each of those handlers asks it before
// doing anything else.
bool MayEditCatalogue()
{
    return HasRight(&RightsInfo::editProductsAndStorages);
}

} // namespace

CProductContentView::CProductContentView(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("产品目录"));
    resize(460, 460);
    auto* layout = new QHBoxLayout(this);
    m_tree = new CBitmapTreeCtrl(this);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    layout->addWidget(m_tree, 1);
    auto* side = new QVBoxLayout;
    m_btnAdd = new QPushButton(QStringLiteral("新建产品目录"), this);
    m_btnAddChild = new QPushButton(QStringLiteral("新建下级目录"), this);
    m_btnRename = new QPushButton(QStringLiteral("修改产品目录"), this);
    m_btnDelete = new QPushButton(QStringLiteral("删除产品目录"), this);
    auto* exportButton = new QPushButton(QStringLiteral("导出产品目录"), this);
    auto* importButton = new QPushButton(QStringLiteral("导入产品目录"), this);
    auto* ok = new QPushButton(ProductText::Ok(), this);
    auto* cancel = new QPushButton(ProductText::Cancel(), this);
    for (QPushButton* b : {m_btnAdd, m_btnAddChild, m_btnRename, m_btnDelete, exportButton, importButton})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(ok);
    side->addWidget(cancel);
    layout->addLayout(side);
    ok->setDefault(true);
    connect(m_btnAdd, &QPushButton::clicked, this, &CProductContentView::OnAddFolder);
    connect(m_btnAddChild, &QPushButton::clicked, this, &CProductContentView::OnAddSubFolder);
    connect(m_btnRename, &QPushButton::clicked, this, &CProductContentView::OnRenameFolder);
    connect(m_btnDelete, &QPushButton::clicked, this, &CProductContentView::OnDeleteFolder);
    connect(exportButton, &QPushButton::clicked, this, &CProductContentView::OnExportFolders);
    connect(importButton, &QPushButton::clicked, this, &CProductContentView::OnImportFolders);
    connect(ok, &QPushButton::clicked, this, &CProductContentView::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The folders are loaded at the first show only, and before the base class handles the event.
// Showing the same dialog again keeps m_contents and the tree.
void CProductContentView::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CProductContentView::OnInitDialog()
{
    // Set before loading, so a show event that arrives while the load's message box is open does
    // not start a second load.
    m_initialised = true;
    LoadFolders();
    BuildFolderTree();
}

void CProductContentView::LoadFolders()
{
    if (!g_currentUser.loggedIn)
        return;
    bool ok = false;
    m_contents = LoadProductContents(&ok);
    if (!ok)
        ShowMessage(ProductText::ContentQueryFailed());
}

void CProductContentView::BuildFolderTree()
{
    // The tree is cleared and filled anew, so item pointers taken before this call are invalid
    // afterwards and the current item has to be asked for again. A child is nested only when its
    // parent stands earlier in m_contents.
    FillCatalogueTree(m_tree, m_contents);
}

// The insert returns the new folder's id, with 0 meaning failure; in that case neither m_contents
// nor the tree changes. On success the folder is appended, so it comes after the parent it was
// created under and is nested at the rebuild.
void CProductContentView::AddFolder(const QString& parentName)
{
    CDialogProductContent dlg(this);
    dlg.m_tree = m_tree;
    if (ExecModal(&dlg) != IDOK)
        return;
    ProductContentInfo folder;
    folder.contentname = dlg.m_folderName;
    folder.parentname = parentName;
    folder.productcontentid = static_cast<int>(InsertProductContent(folder));
    if (folder.productcontentid == 0) {
        ShowMessage(FolderAddFailedText());
        return;
    }
    m_contents.push_back(folder);
    BuildFolderTree();
}

void CProductContentView::OnAddFolder()
{
    if (!MayEditCatalogue()) {
        ShowMessage(QStringLiteral("你没有添加产品目录的权限"));
        return;
    }
    AddFolder(QString());
}

void CProductContentView::OnAddSubFolder()
{
    if (!MayEditCatalogue()) {
        ShowMessage(QStringLiteral("你没有添加产品目录的权限"));
        return;
    }
    // The parent is passed on by its text, as folders are linked by name. An empty text has to be
    // refused here, because AddFolder would take it as the top level.
    QTreeWidgetItem* item = m_tree->currentItem();
    const QString parentName = item ? item->text(0) : QString();
    if (parentName.isEmpty()) {
        ShowMessage(QStringLiteral("请选择上级产品目录"));
        return;
    }
    AddFolder(parentName);
}

void CProductContentView::OnRenameFolder()
{
    if (!MayEditCatalogue()) {
        ShowMessage(QStringLiteral("你没有修改产品目录的权限"));
        return;
    }
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->text(0).isEmpty()) {
        ShowMessage(QStringLiteral("请选择需要修改的产品目录"));
        return;
    }
    // The id is kept from here on, since names may occur twice and the item itself does not
    // outlive the rebuild.
    const int id = CBitmapTreeCtrl::GetItemData(item);
    if (FolderHoldsProducts(id)) {
        ShowMessage(QStringLiteral("该产品目录，有关联产品,不能修改"));
        return;
    }
    // The children store this folder's name as their parentname. With a new name they would no
    // longer find it and would move to the top level at the next rebuild.
    if (item->childCount() > 0) {
        ShowMessage(QStringLiteral("该产品目录有子目录，不能被修改"));
        return;
    }
    CDialogProductContent dlg(this);
    dlg.m_tree = m_tree;
    dlg.m_folderName = item->text(0);
    dlg.m_modifyMode = 1;
    if (ExecModal(&dlg) != IDOK)
        return;
    // Finds the folder by id and replaces its copy in m_contents only after the update reported
    // exactly one changed row; on failure the old name stays in the copy and in the tree.
    for (ProductContentInfo& c : m_contents) {
        if (c.productcontentid != id)
            continue;
        // the folder as stored now, with its new name
        ProductContentInfo renamed = StoredRowOf(c);
        renamed.contentname = dlg.m_folderName;
        if (UpdateProductContent(renamed) != 1) {
            ShowMessage(QStringLiteral("修改产品目录失败"));
            return;
        }
        c = renamed;
        break;
    }
    BuildFolderTree();
}

void CProductContentView::OnDeleteFolder()
{
    if (!MayEditCatalogue()) {
        ShowMessage(QStringLiteral("你没有删除产品目录的权限"));
        return;
    }
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->text(0).isEmpty()) {
        ShowMessage(QStringLiteral("请选择需要删除的产品目录"));
        return;
    }
    // Children left behind would name a parent that is gone and turn up at the top level.
    if (item->childCount() > 0) {
        ShowMessage(QStringLiteral("该产品目录有子目录，不能被删除"));
        return;
    }
    const int id = CBitmapTreeCtrl::GetItemData(item);
    if (FolderHoldsProducts(id)) {
        ShowMessage(QStringLiteral("该产品目录，有关联产品,不能删除"));
        return;
    }
    if (!DeleteProductContent(id)) {
        ShowMessage(QStringLiteral("删除产品目录失败"));
        return;
    }
    // Runs after the database deletion succeeded, so the working copy never drops a folder that is
    // still stored.
    std::erase_if(m_contents, [id](const ProductContentInfo& c) { return c.productcontentid == id; });
    BuildFolderTree();
}

void CProductContentView::OnOK()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // The caller reads both members after the dialog closed, so they are set before accept(). With
    // no current item the dialog stays open.
    m_chosenName = item->text(0);
    m_chosenId = CBitmapTreeCtrl::GetItemData(item);
    accept();
}

void CProductContentView::OnExportFolders()
{
    // One row per folder, parent first, in the order of m_contents. Ids are left out, so an import
    // creates new folders with new ids.
    std::vector<QStringList> rows;
    for (const ProductContentInfo& c : m_contents)
        rows.push_back({c.parentname, c.contentname});
    ExportReportToExcel({ParentCaption(), FolderCaption()}, rows, SheetName());
}

void CProductContentView::OnImportFolders()
{
    // importing writes folders like adding does, so it asks the same right
    if (!MayEditCatalogue()) {
        ShowMessage(QStringLiteral("你没有添加产品目录的权限"));
        return;
    }
    int rowCount = 0;
    short columnCount = 0;
    std::vector<QStringList> rows;
    if (!ImportSheetRows(SheetName(), rowCount, columnCount, rows) || rows.empty())
        return;
    // the header is checked whole before anything is written
    const QStringList& header = rows.front();
    // -1 means the column was not found. The captions may come in either order: a sheet with the
    // folder column first gives folderColumn 0 and parentColumn 1.
    int parentColumn = -1;
    int folderColumn = -1;
    for (int i = 0; i < header.size(); ++i) {
        const QString cell = header[i].trimmed();
        if (cell.compare(ParentCaption(), Qt::CaseInsensitive) == 0) {
            parentColumn = i;
        } else if (cell.compare(FolderCaption(), Qt::CaseInsensitive) == 0) {
            folderColumn = i;
        } else {
            // A cell that is neither caption, an empty one included, ends the import with nothing
            // written. The message counts columns from 1, so index 2 is reported as column 3.
            ShowMessage(QStringLiteral("Excel所给的第%1 列：%2在程序中不存在").arg(i + 1).arg(header[i]));
            return;
        }
    }
    // Row 0 is the header. Sheet order becomes the order in m_contents, so a parent has to stand
    // above its children to have them nested.
    for (size_t r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        // The first blank row ends the import: with two folders, a blank row and a third folder,
        // only the first two are inserted.
        const bool blank = std::all_of(row.begin(), row.end(), [](const QString& c) { return c.isEmpty(); });
        if (row.isEmpty() || blank) {
            ShowMessage(QStringLiteral("数据为空"));
            break;
        }
        ProductContentInfo folder;
        // A row can be shorter than the header, so the column is checked against this row's own
        // length; a missing cell leaves the name empty.
        if (parentColumn >= 0 && parentColumn < row.size())
            folder.parentname = row[parentColumn];
        if (folderColumn >= 0 && folderColumn < row.size())
            folder.contentname = row[folderColumn];
        folder.productcontentid = static_cast<int>(InsertProductContent(folder));
        if (folder.productcontentid == 0) {
            // the rows before stay, as each is written at once
            ShowMessage(FolderAddFailedText());
            break;
        }
        m_contents.push_back(folder);
    }
    // Reached after a break too, so the folders inserted before the stop are shown.
    BuildFolderTree();
}
