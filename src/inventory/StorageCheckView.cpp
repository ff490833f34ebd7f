/*
 * Shows the stock checks as a list and lets the user add, modify and delete them. LoadRows reads
 * the rows into m_checks, FillList builds one record per row from it, and RowsChanged redraws the
 * list with its count. The add and modify handlers run the same editor, which stores the check
 * itself, and then put the result into both m_checks and the list, so no new query is needed.
 */
#include "inventory/InventoryViews.h"

#include "data/Loaders.h"
#include "data/RowTables.h"
#include "data/StockHelpers.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/InventoryListSupport.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordCheckStorage.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

namespace {

// Runs the stock-check editor with the check and its lines stored inside its 确定; true when
// stored.
bool RunStoringCheckEditor(CDialogStorageCheck& dialog)
{
    // The callback holds the dialog by reference and lives inside it, so it must not be called
    // once the dialog is gone. It reads checkInfo and lines at the moment of storing, not as they
    // were when it was set.
    dialog.store = [&dialog] {
        if (StoreStockCheck(dialog.checkInfo, dialog.lines))
            return true;
        ShowMessage(QStringLiteral("保存库存盘点失败"));
        return false;
    };
    // Callers set isModify, checkInfo and lines before they get here, because the dialog is
    // initialised from this point on.
    dialog.OnInitDialog();
    return ExecModal(&dialog) == IDOK;
}

} // namespace

CStorageCheckView::CStorageCheckView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CStorageCheckView");
    decl.layoutFile = QStringLiteral("checkstorageview.ini");
    FilterDecl period =
        PeriodFilter(kPeriodFilter, QString(), QStringLiteral("checktime"), PeriodFrom::MonthStart, true);
    period.label = QStringLiteral("盘点时间");
    FilterDecl storage = StorageChoice(kStorageFilter);
    storage.label = QStringLiteral("仓库：");
    decl.strip = {FilterItem(std::move(period)), FilterItem(std::move(storage)), QueryButton(), StatusLine()};
    // Add and modify bring their own handlers; delete has none and is described by decl.remove
    // below.
    decl.buttons = {{QStringLiteral("添加盘点"), ListCommand::Add, [this] { OnAddCheck(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyCheck(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    decl.defineColumns = [] { return CaptionColumns({u"主题", u"盘点日期", u"仓库", u"盘点人", u"备注"}); };
    decl.remove.deleteOne =
        DeleteBillOfRow<CMessageRecordCheckStorage>(&StorageCheckInfo::storagecheckid, DeleteStockCheck);
    decl.remove.failedText = QStringLiteral("删除库存盘点失败");
    // decl is moved away here, so each of its fields has to be set before this line.
    Build(std::move(decl));
    ConnectBillRows(this);
}

bool CStorageCheckView::LoadRows()
{
    // Without a login no query runs and m_checks keeps what it held.
    if (!g_currentUser.loggedIn)
        return true;
    const SqlCondition where = StockBillRowsFor(VisibleRows()) && FilterCondition();
    std::vector<StorageCheckInfo> loaded;
    // Emptied before the query, so a failed one leaves no rows of an earlier filter behind; rows
    // read before a failure stay in the local vector.
    m_checks.clear();
    // An empty condition becomes "1 = 1", which matches each row, so the query still gets a valid
    // condition.
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &loaded)) {
        ShowMessage(QStringLiteral("查询数据库 storagecheck失败"));
        return false;
    }
    m_checks = std::move(loaded);
    return true;
}

void CStorageCheckView::FillList()
{
    List()->ResetContent();
    for (const StorageCheckInfo& c : m_checks)
        List()->AddRecord(new CMessageRecordCheckStorage(c));
    RowsChanged();
}

void CStorageCheckView::RowsChanged()
{
    List()->Populate();
    // The count comes from the list's records, so it agrees with what is on screen.
    SetStatusText(QStringLiteral("数目：%1").arg(List()->GetRecords()->GetCount()));
}

void CStorageCheckView::OnRowClick(ReportRecord* record)
{
    if (record)
        List()->SetFocusedRecord(record);
}

void CStorageCheckView::OnAddCheck()
{
    if (!HasStockRight()) {
        ShowMessage(NoRightText());
        return;
    }
    CDialogStorageCheck dialog(this);
    if (!RunStoringCheckEditor(dialog))
        return;
    // Reached only once the check is stored; a cancelled editor leaves the vector and the list
    // untouched.
    m_checks.push_back(dialog.checkInfo);
    List()->AddRecord(new CMessageRecordCheckStorage(dialog.checkInfo));
    RowsChanged();
}

void CStorageCheckView::OnModifyCheck()
{
    StorageCheckInfo check;
    auto* record = BillToModify<CMessageRecordCheckStorage>(this, &check);
    if (!record)
        return;
    // The position is taken before the editor runs and used afterwards to write the record back.
    const int row = record->GetIndex();
    CDialogStorageCheck dialog(this);
    dialog.isModify = 1;
    // The editor starts from the stored row, not from the list's copy, which may be older.
    dialog.checkInfo = StoredRowOf(check);
    if (check.storagecheckid > 0)
        dialog.lines = LoadProductChecks(check.storagecheckid);
    if (!RunStoringCheckEditor(dialog))
        return;
    record->SetInfo(row, dialog.checkInfo);
    // Matched by id and not by row, so the list and m_checks need not be in the same order.
    for (StorageCheckInfo& c : m_checks)
        if (c.storagecheckid == dialog.checkInfo.storagecheckid)
            c = dialog.checkInfo;
    RowsChanged();
}
