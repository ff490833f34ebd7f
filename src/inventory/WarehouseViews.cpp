/*
 * Provides two list pages: the warehouses, which can be added, renamed and deleted, and the
 * products whose stock is outside their limits. The warehouse page keeps m_storages in step with
 * the storage table: each command writes to the database first and changes the vector only when
 * that succeeded. Renaming and deleting both ask IsStorageInUse beforehand, since stock movements
 * refer to a warehouse by its name. The alert page computes its rows on loading, and its links
 * open the product editor.
 */
#include "inventory/InventoryViews.h"

#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "data/StockHelpers.h"
#include "inventory/DialogStorageName.h"
#include "inventory/InventoryListSupport.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordStorageName.h"
#include "lists/MessageRecordStorageRemind.h"
#include "lists/MyReport.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProduct.h"

// ----------------------------------------------------------------- warehouses

CStorageContentView::CStorageContentView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CStorageContentView");
    decl.buttons = {{QStringLiteral("添加仓库"), ListCommand::Add, [this] { OnAddStorage(); }},
                    {QStringLiteral("修改仓库"), ListCommand::Modify, [this] { OnModifyStorage(); }},
                    {QStringLiteral("删除仓库"), ListCommand::Delete}};
    decl.defineColumns = [] { return CaptionColumns({u"仓库名称"}); };
    // Deletes one warehouse and returns true only when its row is gone from the database. A record
    // of another type, a warehouse in use and a failed statement all give false, which ends the
    // pass because of stopAtFailure.
    decl.remove.deleteOne = [this](ReportRecord* record) {
        auto* r = dynamic_cast<CMessageRecordStorageName*>(record);
        if (!r)
            return false;
        StorageNameInfo s;
        r->GetInfo(r->GetIndex(), &s);
        if (IsStorageInUse(s.storagename)) {
            ShowMessage(QStringLiteral("该仓库已经有产品进出仓不能删除"));
            return false;
        }
        if (!g_localDb.Execute(QStringLiteral("delete from storage where storageid = ?"), {s.storageid})) {
            ShowMessage(QStringLiteral("删除仓库失败"));
            return false;
        }
        // Done after the database delete, so a failure above leaves m_storages complete.
        std::erase_if(m_storages, [&](const StorageNameInfo& x) { return x.storageid == s.storageid; });
        return true;
    };
    // A warehouse in use ends the pass; those deleted before it stay deleted.
    decl.remove.stopAtFailure = true;
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
    // The command takes no record, so the double-clicked one is given the focus before it runs.
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* r, int) {
        List()->SetFocusedRecord(r);
        RunCommand(ListCommand::Modify);
    });
}

// Answers true whenever it cannot tell: without a login, after a failed query or with no result
// row. Callers refuse to rename or delete on true, so doubt keeps the warehouse as it is.
bool CStorageContentView::IsStorageInUse(const QString& storagename)
{
    if (!g_currentUser.loggedIn)
        return true;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select count(instorageid) as countstorage from instorage where storagename = ?"),
            {storagename})) {
        ShowMessage(QStringLiteral("查询数据库 instorage失败"));
        return true;
    }
    // Starts at 1 so that a count that is not read means in use. A count of 0 gives false, a count
    // of 3 gives true.
    int count = 1;
    if (g_localDb.GetRowCount() > 0)
        g_localDb.GetIntField(QStringLiteral("countstorage"), &count);
    return count >= 1;
}

bool CStorageContentView::LoadRows()
{
    m_storages = LoadStorages();
    return true;
}

void CStorageContentView::FillList()
{
    List()->ResetContent();
    for (const StorageNameInfo& s : m_storages)
        List()->AddRecord(new CMessageRecordStorageName(s));
    RowsChanged();
}

void CStorageContentView::OnAddStorage()
{
    if (!HasStockRight()) {
        ShowMessage(QStringLiteral("你没有添加仓库的权限"));
        return;
    }
    CDialogStorageName dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    StorageNameInfo s;
    s.storagename = dialog.storageName;
    // Anything but exactly one inserted row is a failure, and neither the vector nor the list is
    // touched.
    if (InsertRowReturningCount(s) != 1) {
        ShowMessage(QStringLiteral("添加仓库失败"));
        return;
    }
    // Read directly after the insert, before another insert can change it. Later renames and
    // deletes find the warehouse by this id.
    s.storageid = static_cast<int>(GetLastInsertId());
    m_storages.push_back(s);
    List()->AddRecord(new CMessageRecordStorageName(s));
    RowsChanged();
}

void CStorageContentView::OnModifyStorage()
{
    // The list allows several selected rows; only the first is modified. An empty selection and a
    // record of another type both end as null and get the same message.
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    auto* r = selected.empty() ? nullptr : dynamic_cast<CMessageRecordStorageName*>(selected.front());
    if (!r) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const int row = r->GetIndex();
    StorageNameInfo s;
    r->GetInfo(row, &s);
    // The warehouse as stored now: movements name it by the name it has, which another window
    // may have changed since the list was read; the rename keeps who may handle it.
    s = StoredRowOf(s);
    // Checked on the stored name and before the dialog opens: movements carry the name itself, and
    // nothing here would rename them along with the warehouse.
    if (IsStorageInUse(s.storagename)) {
        ShowMessage(QStringLiteral("该仓库已经有产品进出仓不能修改"));
        return;
    }
    CDialogStorageName dialog(this);
    dialog.isModify = 1;
    // The current name is filled in before OnInitDialog, so the dialog can start with it.
    dialog.storageName = s.storagename;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    s.storagename = dialog.storageName;
    if (UpdateRow(s) != 1) {
        ShowMessage(QStringLiteral("修改仓库失败"));
        return;
    }
    // Only after the update succeeded do the record and the entry in m_storages take the new name;
    // the entry is found by id, independent of the list's order.
    r->SetInfo(row, s);
    for (StorageNameInfo& x : m_storages)
        if (x.storageid == s.storageid)
            x = s;
    RowsChanged();
}

// ----------------------------------------------------------------- stock alerts

CStorageRemindView::CStorageRemindView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CStorageRemindView");
    decl.strip = {StripLabel(QStringLiteral("库存提醒：")), StatusLine()};
    decl.buttons = {{QStringLiteral("导出到Excel"), ListCommand::Export}};
    decl.defineColumns = [] {
        std::vector<ReportColumnInfo> columns =
            CaptionColumns({u"产品信息", u"库存上限", u"库存下限", u"实际库存"});
        for (ReportColumnInfo& c : columns)
            c.width = 200;
        return columns;
    };
    decl.sheetName = QStringLiteral("库存提醒");
    Build(std::move(decl));
    // FillList writes the product captions as markup, so markup has to be on for them to appear as
    // links.
    List()->EnableMarkup(true);
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnProductLinkClick(r, item); });
}

bool CStorageRemindView::LoadRows()
{
    // Cleared first, so a user without a login or the stock right gets an empty list and no error
    // message.
    m_rows.clear();
    if (!g_currentUser.loggedIn || !HasStockRight())
        return true;
    std::vector<ProductInfo> products;
    // A limit counts only when its own flag is 1, and stock exactly at a limit raises no alert:
    // with minnum 10, a stock of 10 is left out and 9 is listed; with maxnum 100, 100 is left out
    // and 101 is listed.
    if (!QueryRowsWhere(QStringLiteral("(remindmin = 1 and minnum > curstoragenum) or "
                                       "(remindmax = 1 and maxnum < curstoragenum)"),
                        {}, &products)) {
        ShowMessage(QStringLiteral("查询数据库产品表失败"));
        return false;
    }
    m_rows.clear();
    for (const ProductInfo& p : products) {
        StorageRemindInfo r;
        r.productid = p.productid;
        r.productinfo = FormatProductSummary(p);
        // Both limits are copied whichever of them raised the alert, so the row shows the two side
        // by side.
        r.above = p.maxnum;
        r.below = p.minnum;
        r.infactnum = p.curstoragenum;
        m_rows.push_back(r);
    }
    return true;
}

void CStorageRemindView::FillList()
{
    List()->ResetContent();
    for (const StorageRemindInfo& r : m_rows) {
        auto* record = new CMessageRecordStorageRemind(r);
        // Replaces only the caption of the first cell; the row's data keeps the plain summary.
        if (ReportRecordItem* item = record->GetItem(0))
            item->SetCaption(ReportMarkup::HyperlinkBlock(r.productinfo));
        List()->AddRecord(record);
    }
    RowsChanged();
    // Set after RowsChanged, so this count line is the status text that stays.
    SetStatusText(CountLineText(List()->GetRecords()->GetCount()));
}

// The cell index is ignored: the product is found through the record's productid, whichever link
// was clicked.
void CStorageRemindView::OnProductLinkClick(ReportRecord* record, int)
{
    auto* r = dynamic_cast<CMessageRecordStorageRemind*>(record);
    if (!r)
        return;
    StorageRemindInfo line;
    r->GetInfo(r->GetIndex(), &line);
    CDialogProduct editor(this);
    editor.m_editMode = 1;
    // The product is loaded anew by id, because the alert row holds only a summary and three
    // numbers. UpdateProduct runs only after the editor was confirmed, and a result of 0 or less
    // counts as failure.
    editor.m_productInfo = LoadProduct(line.productid);
    // What the editor confirms is stored, as the product list stores it; the alerts stay as
    // computed until the view is opened again.
    if (ExecModal(&editor) == IDOK && UpdateProduct(editor.m_productInfo) <= 0)
        ShowMessage(QStringLiteral("修改产品失败"));
}
