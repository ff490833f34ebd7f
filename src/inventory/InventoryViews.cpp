#include "inventory/InventoryViews.h"

#include "common/ViewRegistry.h"
#include "common/hooks/DeliveryDialogs.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "data/StockHelpers.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/DialogStorageName.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordCheckStorage.h"
#include "lists/MessageRecordInstorageBill.h"
#include "lists/MessageRecordOutstorageBill.h"
#include "lists/MessageRecordProductStorageDetail.h"
#include "lists/MessageRecordStorageInfo.h"
#include "lists/MessageRecordStorageName.h"
#include "lists/MessageRecordStorageRemind.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProduct.h"
#include "products/OtherModuleDialogs.h"

namespace {

QString NoRightText()
{
    return QStringLiteral("您没有权限");
}

bool HasStockRight()
{
    return g_currentUser.IsAdministrator() || HasRight(&RightsInfo::editProductsAndStorages);
}

// The period on the chosen date (stock-in/out time or filling-in time), both days included.
SqlCondition PeriodOn(const CStripFilter* period, const CStripFilter* kind, const QString& billColumn)
{
    if (!period || !period->IsOn())
        return {};
    const QString column = kind && kind->CurrentIndex() == 1 ? QStringLiteral("addtime") : billColumn;
    return DayRangeCondition(column, period->FirstDay().toString(QStringLiteral("yyyy-MM-dd")),
                             period->LastDay().toString(QStringLiteral("yyyy-MM-dd")));
}

FilterDecl DateKindFilter(int id, const QString& first)
{
    return ChoiceFilter(id, QString(), {{first, {}}, {QStringLiteral("填单时间"), {}}});
}

FilterDecl StateFilter(int id, const QString& column, std::vector<QString> captions)
{
    std::vector<ChoiceEntry> entries;
    for (size_t i = 0; i < captions.size(); ++i)
        entries.push_back({captions[i], {column + QStringLiteral(" = ?"), {static_cast<int>(i)}}});
    return ChoiceFilter(id, QStringLiteral("状态"), std::move(entries));
}

template <class Record, class Bill> Record* RecordOf(CListPage* page, int row, Bill* bill)
{
    if (row < 0 || row >= page->List()->GetRecords()->GetCount())
        return nullptr;
    auto* record = dynamic_cast<Record*>(page->List()->GetRecords()->GetAt(row));
    if (record)
        record->GetInfo(row, bill);
    return record;
}

// The bill of the row to modify, after the right; null after the message.
template <class Record, class Bill> Record* BillToModify(CListPage* page, int row, Bill* bill)
{
    if (!HasStockRight()) {
        ShowMessage(NoRightText());
        return nullptr;
    }
    Record* record = RecordOf<Record>(page, row, bill);
    if (!record)
        ShowMessage(PleaseSelectText());
    return record;
}

// "添加…": the bill editor on a new bill, stored inside its OK; the stored bill is listed.
template <class Editor, class Bill, class Record>
bool AddStockBill(CListPage* page, ListRecordRows<Bill, Record>* bills,
                  bool (*store)(Bill&, std::vector<InStorageInfo>&), const QString& failedText)
{
    if (!HasStockRight()) {
        ShowMessage(NoRightText());
        return false;
    }
    Editor dialog(page);
    if (!RunStoringEditor(dialog, store, failedText))
        return false;
    bills->Append(page->List(), dialog.billInfo);
    return true;
}

// "修改": the bill editor on the bill of the row with its stored lines, stored inside its OK;
// the row shows the stored bill. `id` and `kind` are the bill's id and kind fields.
template <class Editor, class Bill, class Record>
bool ModifyStockBill(CListPage* page, ListRecordRows<Bill, Record>* bills, int row, int Bill::*id,
                     int Bill::*kind, bool (*store)(Bill&, std::vector<InStorageInfo>&),
                     const QString& failedText)
{
    Bill bill;
    auto* record = BillToModify<Record>(page, row, &bill);
    if (!record)
        return false;
    Editor dialog(page);
    dialog.isModify = 1;
    dialog.billInfo = bill;
    dialog.lines = LoadInStorageLines(bill.*id, bill.*kind);
    if (!RunStoringEditor(dialog, store, failedText))
        return false;
    bills->Rewrite(record, row, dialog.billInfo, id);
    return true;
}

// The delete of a bill list's row: the bill (its `id`) with what belongs to it, by `remove`.
template <class Record, class Bill>
std::function<bool(ReportRecord*)> DeleteBillOfRow(int Bill::*id, bool (*remove)(int))
{
    return [id, remove](ReportRecord* record) {
        auto* r = dynamic_cast<Record*>(record);
        if (!r)
            return false;
        Bill bill;
        r->GetInfo(r->GetIndex(), &bill);
        return remove(bill.*id);
    };
}

// A bill list's rows: several may be selected; a click makes a row the one `select` keeps, a
// double click also modifies its bill.
void ConnectBillRows(CListPage* page, std::function<void(ReportRecord*)> select)
{
    page->List()->SetMultipleSelection(true);
    QObject::connect(page->List(), &ReportControl::itemClicked, page,
                     [select](ReportRecord* r, int) { select(r); });
    QObject::connect(page->List(), &ReportControl::itemDoubleClicked, page,
                     [page, select](ReportRecord* r, int) {
                         select(r);
                         page->RunCommand(ListCommand::Modify);
                     });
}

template <class View> QWidget* NewView()
{
    auto* view = new View;
    view->OnInitialUpdate();
    return view;
}

} // namespace

void RegisterInventoryViews()
{
    RegisterViewClass(QStringLiteral("CInStorageBill"), NewView<CInStorageBill>);
    RegisterViewClass(QStringLiteral("COutStorageBillView"), NewView<COutStorageBillView>);
    RegisterViewClass(QStringLiteral("CStorageContentView"), NewView<CStorageContentView>);
    RegisterViewClass(QStringLiteral("CStorageRemindView"), NewView<CStorageRemindView>);
    RegisterViewClass(QStringLiteral("CInStorageView"), NewView<CInStorageView>);
    RegisterViewClass(QStringLiteral("CStorageView"), NewView<CStorageView>);
    RegisterViewClass(QStringLiteral("CStorageCheckView"), NewView<CStorageCheckView>);
}

// ----------------------------------------------------------------- in-storage bills

CInStorageBill::CInStorageBill(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CInStorageBill");
    decl.layoutFile = QStringLiteral("instoragebill.ini");
    decl.strip = {FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("日期"), QString(),
                                          PeriodFrom::MonthStart, true)),
                  FilterItem(DateKindFilter(kDateKindFilter, QStringLiteral("入库时间"))),
                  FilterItem(StateFilter(kStateFilter, QStringLiteral("instoragestatus"),
                                         {QStringLiteral("未完成"), QStringLiteral("完成")})),
                  FilterItem(TextFilter(kTextFilter, QStringLiteral("其他条件"), QStringLiteral("条件："),
                                        {{QStringLiteral("入库主题"), QStringLiteral("instoragetitle")},
                                         {QStringLiteral("入库单号"), QStringLiteral("instorageno")},
                                         {QStringLiteral("仓库名称"), QStringLiteral("storagename")},
                                         {QStringLiteral("填单人"), QStringLiteral("addpersion")},
                                         {QStringLiteral("关联采购"), QStringLiteral("asspurchase")},
                                         {QStringLiteral("关联退货"), QStringLiteral("assreturngoods")},
                                         {QStringLiteral("入库人"), QStringLiteral("inpersion")},
                                         {QStringLiteral("备注"), QStringLiteral("summary")}})),
                  StripLabel(QStringLiteral("（留空为查询所有）")),
                  QueryButton(),
                  StatusLine()};
    decl.buttons = {{QStringLiteral("添加入库单"), ListCommand::Add, [this] { OnAdd(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModify(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    decl.defineColumns = [] {
        return CaptionColumns({u"入库主题", u"入库单号", u"状态", u"仓库名称", u"填单人", u"供应商",
                               u"关联采购", u"关联退货", u"填单时间", u"入库时间", u"入库人", u"备注"});
    };
    decl.remove.deleteOne = DeleteBillOfRow<CMessageRecordInstorageBill>(&InStorageBillInfo::instoragebillid,
                                                                         DeleteInStorageBillWithLines);
    decl.remove.failedText = QStringLiteral("删除入库单失败");
    Build(std::move(decl));
    ConnectBillRows(this, [this](ReportRecord* r) { OnRowClick(r); });
}

bool CInStorageBill::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    return m_bills.Load(
        VisibleRows() && FilterCondition() &&
            PeriodOn(Filter(kPeriodFilter), Filter(kDateKindFilter), QStringLiteral("intime")),
        QStringLiteral("查询数据库 instoragebill失败"));
}

void CInStorageBill::FillList()
{
    m_bills.Fill(List());
    RowsChanged();
}

void CInStorageBill::RowsChanged()
{
    List()->Populate();
    SetStatusText(CountLineText(List()->GetRecords()->GetCount()));
    m_selectedRow = -1;
}

void CInStorageBill::OnRowClick(ReportRecord* record)
{
    m_selectedRow = record ? record->GetIndex() : -1;
}

void CInStorageBill::OnAdd()
{
    if (AddStockBill<CDialogInStorageBill>(this, &m_bills, StoreInStorageBill,
                                           QStringLiteral("保存入库单失败")))
        RowsChanged();
}

void CInStorageBill::OnModify()
{
    if (ModifyStockBill<CDialogInStorageBill>(this, &m_bills, m_selectedRow,
                                              &InStorageBillInfo::instoragebillid, &InStorageBillInfo::intype,
                                              StoreInStorageBill, QStringLiteral("保存入库单失败")))
        RowsChanged();
}

// ----------------------------------------------------------------- out-storage bills

COutStorageBillView::COutStorageBillView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("COutStorageBillView");
    decl.layoutFile = QStringLiteral("outstoragebill.ini");
    decl.strip = {
        FilterItem(
            PeriodFilter(kPeriodFilter, QStringLiteral("日期"), QString(), PeriodFrom::MonthStart, true)),
        FilterItem(DateKindFilter(kDateKindFilter, QStringLiteral("出库时间"))),
        FilterItem(StateFilter(kStateFilter, QStringLiteral("outstoragestatus"),
                               {QStringLiteral("未完成"), QStringLiteral("完成"), QStringLiteral("未发货")})),
        FilterItem(TextFilter(kTextFilter, QStringLiteral("其他条件"), QStringLiteral("条件："),
                              {{QStringLiteral("出库主题"), QStringLiteral("outstoragetitle")},
                               {QStringLiteral("出库单号"), QStringLiteral("outstorageno")},
                               {QStringLiteral("仓库名称"), QStringLiteral("storagename")},
                               {QStringLiteral("填单人"), QStringLiteral("addpersion")},
                               {QStringLiteral("关联订单"), QStringLiteral("asstradetitle")},
                               {QStringLiteral("出库人"), QStringLiteral("outpersion")},
                               {QStringLiteral("备注"), QStringLiteral("summary")}})),
        StripLabel(QStringLiteral("（留空为查询所有）")),
        QueryButton(),
        StatusLine()};
    decl.buttons = {{QStringLiteral("添加出库单"), ListCommand::Add, [this] { OnAddBill(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyBill(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    decl.defineColumns = [] {
        return CaptionColumns({u"出库主题", u"出库单号", u"状态", u"仓库名称", u"填单人", u"客户名称",
                               u"关联订单", u"填单时间", u"出库时间", u"出库人", u"备注"});
    };
    decl.remove.deleteOne = DeleteBillOfRow<CMessageRecordOutstorageBill>(
        &OutStorageBillInfo::outstoragebillid, DeleteOutStorageBillWithLines);
    decl.remove.failedText = QStringLiteral("删除出库单失败");
    Build(std::move(decl));
    List()->EnableMarkup(true);
    ConnectBillRows(this, [this](ReportRecord* r) { OnRowClick(r); });
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnDeliveryLinkClick(r, item); });
}

void COutStorageBillView::OnOpening()
{
    // one line a row, links included: the list lays its rows out without measuring each
    List()->SetFixedRowHeight(true);
}

bool COutStorageBillView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    return m_bills.Load(
        VisibleRows() && FilterCondition() &&
            PeriodOn(Filter(kPeriodFilter), Filter(kDateKindFilter), QStringLiteral("outtime")),
        QStringLiteral("查询数据库 outstoragebill失败"));
}

void COutStorageBillView::FillList()
{
    m_bills.Fill(List());
    RowsChanged();
}

void COutStorageBillView::RowsChanged()
{
    List()->Populate();
    SetStatusText(CountLineText(List()->GetRecords()->GetCount()));
    m_selectedRow = -1;
}

void COutStorageBillView::OnRowClick(ReportRecord* record)
{
    m_selectedRow = record ? record->GetIndex() : -1;
}

void COutStorageBillView::OnAddBill()
{
    if (AddStockBill<CDialogOutStorageBill>(this, &m_bills, StoreOutStorageBill,
                                            QStringLiteral("保存出库单失败")))
        RowsChanged();
}

void COutStorageBillView::OnModifyBill()
{
    if (ModifyStockBill<CDialogOutStorageBill>(
            this, &m_bills, m_selectedRow, &OutStorageBillInfo::outstoragebillid,
            &OutStorageBillInfo::outtype, StoreOutStorageBill, QStringLiteral("保存出库单失败")))
        RowsChanged();
}

void COutStorageBillView::OnDeliveryLinkClick(ReportRecord* record, int itemIndex)
{
    auto* r = dynamic_cast<CMessageRecordOutstorageBill*>(record);
    if (!r || itemIndex != 2)
        return;
    const int row = r->GetIndex();
    OutStorageBillInfo bill;
    r->GetInfo(row, &bill);
    if (bill.outstoragestatus != 2)
        return;
    const std::vector<InStorageInfo> lines = LoadInStorageLines(bill.outstoragebillid, bill.outtype);
    if (!StockBillDeliveryDialog().Open(bill, lines))
        return;
    if (SetOutStorageBillStatus(1, bill.outstoragebillid) != 1) {
        ShowMessage(QStringLiteral("保存出库单失败"));
        return;
    }
    bill.outstoragestatus = 1;
    m_bills.Rewrite(r, row, bill, &OutStorageBillInfo::outstoragebillid);
    RowsChanged();
}

// ----------------------------------------------------------------- stock checks

namespace {

// Runs the stock-check editor with the check and its lines stored inside its 确定; true when
// stored.
bool RunStoringCheckEditor(CDialogStorageCheck& dialog)
{
    dialog.store = [&dialog] {
        if (StoreStockCheck(dialog.checkInfo, dialog.lines))
            return true;
        ShowMessage(QStringLiteral("保存库存盘点失败"));
        return false;
    };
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
    FilterDecl storage = ChoiceFilter(kStorageFilter, QString(), {{QStringLiteral("全部仓库"), {}}});
    storage.label = QStringLiteral("仓库：");
    storage.loadEntries = [] {
        std::vector<ChoiceEntry> entries;
        if (!g_currentUser.loggedIn)
            return entries;
        std::vector<StorageNameInfo> storages;
        if (!QueryRowsWhere(QStringLiteral("1 = 1"), {}, &storages))
            ShowMessage(QStringLiteral("查询数据库 storage失败"));
        for (const StorageNameInfo& s : storages)
            entries.push_back({s.storagename, {QStringLiteral("storagename = ?"), {s.storagename}}});
        return entries;
    };
    decl.strip = {FilterItem(std::move(period)), FilterItem(std::move(storage)), QueryButton(), StatusLine()};
    decl.buttons = {{QStringLiteral("添加盘点"), ListCommand::Add, [this] { OnAddCheck(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyCheck(); }},
                    {QStringLiteral("删除"), ListCommand::Delete}};
    decl.defineColumns = [] { return CaptionColumns({u"主题", u"盘点日期", u"仓库", u"盘点人", u"备注"}); };
    decl.remove.deleteOne =
        DeleteBillOfRow<CMessageRecordCheckStorage>(&StorageCheckInfo::storagecheckid, DeleteStockCheck);
    decl.remove.failedText = QStringLiteral("删除库存盘点失败");
    Build(std::move(decl));
    ConnectBillRows(this, [this](ReportRecord* r) { OnRowClick(r); });
}

bool CStorageCheckView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    const SqlCondition where = VisibleRows() && FilterCondition();
    std::vector<StorageCheckInfo> loaded;
    m_checks.clear();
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
    SetStatusText(CountLineText(List()->GetRecords()->GetCount()));
    m_selectedRow = -1;
}

void CStorageCheckView::OnRowClick(ReportRecord* record)
{
    m_selectedRow = record ? record->GetIndex() : -1;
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
    m_checks.push_back(dialog.checkInfo);
    List()->AddRecord(new CMessageRecordCheckStorage(dialog.checkInfo));
    RowsChanged();
}

void CStorageCheckView::OnModifyCheck()
{
    const int row = m_selectedRow;
    StorageCheckInfo check;
    auto* record = BillToModify<CMessageRecordCheckStorage>(this, row, &check);
    if (!record)
        return;
    CDialogStorageCheck dialog(this);
    dialog.isModify = 1;
    dialog.checkInfo = check;
    if (check.storagecheckid > 0)
        dialog.lines = LoadProductChecks(check.storagecheckid);
    if (!RunStoringCheckEditor(dialog))
        return;
    record->SetInfo(row, dialog.checkInfo);
    for (StorageCheckInfo& c : m_checks)
        if (c.storagecheckid == dialog.checkInfo.storagecheckid)
            c = dialog.checkInfo;
    RowsChanged();
}

// ----------------------------------------------------------------- warehouses

CStorageContentView::CStorageContentView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CStorageContentView");
    decl.buttons = {{QStringLiteral("添加仓库"), ListCommand::Add, [this] { OnAddStorage(); }},
                    {QStringLiteral("修改仓库"), ListCommand::Modify, [this] { OnModifyStorage(); }},
                    {QStringLiteral("删除仓库"), ListCommand::Delete}};
    decl.defineColumns = [] { return CaptionColumns({u"仓库名称"}); };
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
        std::erase_if(m_storages, [&](const StorageNameInfo& x) { return x.storageid == s.storageid; });
        return true;
    };
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* r, int) {
        List()->SetFocusedRecord(r);
        RunCommand(ListCommand::Modify);
    });
}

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
    if (InsertRowReturningCount(s) != 1) {
        ShowMessage(QStringLiteral("添加仓库失败"));
        return;
    }
    s.storageid = static_cast<int>(GetLastInsertId());
    m_storages.push_back(s);
    List()->AddRecord(new CMessageRecordStorageName(s));
    RowsChanged();
}

void CStorageContentView::OnModifyStorage()
{
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    auto* r = selected.empty() ? nullptr : dynamic_cast<CMessageRecordStorageName*>(selected.front());
    if (!r) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const int row = r->GetIndex();
    StorageNameInfo s;
    r->GetInfo(row, &s);
    if (IsStorageInUse(s.storagename)) {
        ShowMessage(QStringLiteral("该仓库已经有产品进出仓不能修改"));
        return;
    }
    CDialogStorageName dialog(this);
    dialog.isModify = 1;
    dialog.storageName = s.storagename;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    s.storagename = dialog.storageName;
    s.canprocpersion.clear();
    if (UpdateRow(s) != 1) {
        ShowMessage(QStringLiteral("修改仓库失败"));
        return;
    }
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
    List()->EnableMarkup(true);
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnProductLinkClick(r, item); });
}

bool CStorageRemindView::LoadRows()
{
    std::vector<ProductInfo> products;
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
        if (ReportRecordItem* item = record->GetItem(0))
            item->SetCaption(ReportMarkup::HyperlinkBlock(r.productinfo));
        List()->AddRecord(record);
    }
    RowsChanged();
    SetStatusText(CountLineText(List()->GetRecords()->GetCount()));
}

void CStorageRemindView::OnProductLinkClick(ReportRecord* record, int)
{
    auto* r = dynamic_cast<CMessageRecordStorageRemind*>(record);
    if (!r)
        return;
    StorageRemindInfo line;
    r->GetInfo(r->GetIndex(), &line);
    CDialogProduct editor(this);
    editor.m_editMode = 1;
    editor.m_productInfo = LoadProduct(line.productid);
    // What the editor confirms is stored, as the product list stores it; the alerts stay as
    // computed until the view is opened again.
    if (ExecModal(&editor) == IDOK && UpdateProduct(editor.m_productInfo) <= 0)
        ShowMessage(QStringLiteral("修改产品失败"));
}

// ----------------------------------------------------------------- stock movements

namespace {

// The movement list's columns: its own ten, the product columns of the catalogue (each on the
// record's cell of its field), who added it and the remark.
std::vector<ReportColumnInfo> MovementColumns()
{
    std::vector<ReportColumnInfo> columns =
        CaptionColumns({u"类型", u"仓库名称", u"入库数目", u"出库数目", u"单号", u"是否处理", u"供应商或客户",
                        u"关联单号", u"时间", u"经办人"});
    const QStringList fixed = {QStringLiteral("productname"), QStringLiteral("productno"),
                               QStringLiteral("specs"), QStringLiteral("producttype"),
                               QStringLiteral("unit")};
    for (const ColumnFieldInfo& c : LoadProductColumns()) {
        int item = fixed.indexOf(c.dbname.toLower());
        if (item >= 0)
            item += 10;
        else if (c.dbname.startsWith(QLatin1String("selfdef"), Qt::CaseInsensitive))
            item = 15 + c.dbname.mid(7).toInt();
        else
            continue;
        ReportColumnInfo d;
        d.caption = c.caption;
        d.fieldName = c.dbname;
        d.shown = c.isshow;
        d.columnType = c.columntype;
        d.itemIndex = item;
        columns.push_back(d);
    }
    for (const auto& [caption, item] : {std::pair{u"添加人", 27}, std::pair{u"备注", 28}}) {
        ReportColumnInfo d;
        d.caption = QString::fromUtf16(caption);
        d.itemIndex = item;
        columns.push_back(d);
    }
    return columns;
}

} // namespace

CInStorageView::CInStorageView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CInStorageView");
    decl.layoutFile = QStringLiteral("instorage.ini");
    FilterDecl state = ChoiceFilter(kStateFilter, QStringLiteral("状态"),
                                    {{QStringLiteral("未完成"), {QStringLiteral("isproc = ?"), {0}}},
                                     {QStringLiteral("已完成"), {QStringLiteral("isproc = ?"), {1}}}});
    state.selected = 1;
    // The direction by the kind's parity: "出库" also finds order and lending stock-outs.
    FilterDecl kind =
        ChoiceFilter(kKindFilter, QStringLiteral("类型"),
                     {{QStringLiteral("进仓"), {QStringLiteral("type in (0, 2, 4, 6, 8)"), {}}},
                      {QStringLiteral("出库"), {QStringLiteral("type in (1, 3, 5, 7, 9)"), {}}}});
    FilterDecl text = TextFilter(kTextFilter, QStringLiteral("其他"), QStringLiteral("条件"),
                                 {{QStringLiteral("单号"), QStringLiteral("billname")},
                                  {QStringLiteral("供应商或客户"), QStringLiteral("supplierorcustomer")},
                                  {QStringLiteral("产品名称"), QStringLiteral("productname")},
                                  {QStringLiteral("产品编号"), QStringLiteral("productno")},
                                  {QStringLiteral("规格"), QStringLiteral("specs")},
                                  {QStringLiteral("型号"), QStringLiteral("producttype")},
                                  {QStringLiteral("单位"), QStringLiteral("productunit")},
                                  {QStringLiteral("仓库名称"), QStringLiteral("storagename")},
                                  {QStringLiteral("经办人"), QStringLiteral("procpersion")},
                                  {QStringLiteral("添加人"), QStringLiteral("addpersion")},
                                  {QStringLiteral("备注"), QStringLiteral("summary")}});
    decl.strip = {FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("时间"), QStringLiteral("intime"),
                                          PeriodFrom::MonthStart, true)),
                  FilterItem(std::move(state)),
                  FilterItem(std::move(kind)),
                  FilterItem(std::move(text)),
                  QueryButton(),
                  StatusLine()};
    decl.buttons = {{QStringLiteral("导出到Excel"), ListCommand::Export},
                    {QStringLiteral("设置列"), ListCommand::None, [this] { OnColumnSettings(); }}};
    decl.defineColumns = MovementColumns;
    decl.sheetName = QStringLiteral("库存流水");
    Build(std::move(decl));
    List()->EnableMarkup(true);
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnBillLinkClick(r, item); });
}

void CInStorageView::OnOpening()
{
    // one line a row, links included: the list lays its rows out without measuring each
    List()->SetFixedRowHeight(true);
}

void CInStorageView::ColumnsApplied()
{
    List()->SetFixedRowHeight(true); // the rebuilt columns measured their rows again
}

bool CInStorageView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    if (!m_moves.Load(FilterCondition(), QStringLiteral("查询数据库 instorage失败")))
        return false;
    for (InStorageInfo& m : m_moves.Rows())
        m.num = IsStockInKind(m.type) ? m.innum : m.outnum;
    return true;
}

void CInStorageView::FillList()
{
    // the bill numbers are links to their bills (the records' cells)
    m_moves.Fill(List());
    RowsChanged();
    SetStatusText(CountLineText(List()->GetRecords()->GetCount()));
}

void CInStorageView::OnBillLinkClick(ReportRecord* record, int)
{
    auto* r = dynamic_cast<CMessageRecordProductStorageDetail*>(record);
    if (!r)
        return;
    InStorageInfo movement;
    r->GetInfo(r->GetIndex(), &movement);
    OpenStockBillOfMovement(movement, this);
}

// ----------------------------------------------------------------- stock ledger

CStorageView::CStorageView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CStorageView");
    decl.layoutFile = QStringLiteral("storageview.ini");
    FilterDecl period = PeriodFilter(kPeriodFilter, QString(), QString(), PeriodFrom::MonthStart, true);
    period.label = QStringLiteral("时间：");
    FilterDecl storage = ChoiceFilter(kStorageFilter, QString(), {{QStringLiteral("全部仓库"), {}}});
    storage.loadEntries = [] {
        std::vector<ChoiceEntry> entries;
        if (!g_currentUser.loggedIn)
            return entries;
        for (const StorageNameInfo& s : LoadStorages())
            entries.push_back({s.storagename, {QStringLiteral("storagename = ?"), {s.storagename}}});
        return entries;
    };
    decl.strip = {FilterItem(std::move(period)), FilterItem(std::move(storage)), QueryButton(),
                  QuickFilterBox({}, QStringLiteral("输入产品名称,规格,型号等查询"))};
    decl.defineColumns = [] {
        std::vector<ReportColumnInfo> columns = CaptionColumns(
            {u"仓库", u"产品名称", u"产品编号", u"产品规格", u"产品型号", u"单位", u"期初数目", u"期初余额",
             u"本期入库数目", u"本期入库金额", u"本期出库数目", u"本期出库金额", u"期末数目", u"期末金额"});
        // The warehouse groups the rows; amounts are not valued.
        for (int hidden : {0, 7, 9, 11, 13})
            columns[static_cast<size_t>(hidden)].shown = 0;
        return columns;
    };
    Build(std::move(decl));
}

void CStorageView::OnOpening()
{
    List()->SetGroupColumn(Columns()[0].column);
    List()->SetGroupTextHandler(
        [this](const QString& caption, int) -> QString { return caption + TotalsText(caption); });
}

QString CStorageView::TotalsText(const QString& storagename) const
{
    double orig = 0.0, in = 0.0, out = 0.0, last = 0.0;
    for (const StorageStockInfo& l : m_lines) {
        if (l.storagename != storagename)
            continue;
        orig += l.orignum;
        in += l.innum;
        out += l.outnum;
        last += l.lastnum;
    }
    return QString::asprintf("    期初合计: %.2f, 本期入库合计: %.2f, 本期出库合计: %.2f, 期末合计: %.2f",
                             orig, in, out, last);
}

bool CStorageView::LoadRows()
{
    const CStripFilter* period = Filter(kPeriodFilter);
    const QString first = period->FirstDay().toString(QStringLiteral("yyyy-MM-dd"));
    const QString last = period->LastDay().toString(QStringLiteral("yyyy-MM-dd"));
    // One group per product and warehouse: every figure of a group is a sum over its booked
    // movements in base units, so nothing of a group is ever overwritten by another.
    SqlCondition where{QStringLiteral("i.isproc = 1 and (datediff('day', i.intime, ?) > 0 or "
                                      "datediff('day', i.intime, ?) >= 0)"),
                       {first, last}};
    const SqlCondition storage = Filter(kStorageFilter)->Condition();
    if (!storage.isEmpty())
        where = where && SqlCondition{QStringLiteral("i.") + storage.sql, storage.params};
    const QString sql =
        QStringLiteral(
            "select i.storagename as storagename, i.productid as productid, "
            "coalesce(max(p.productname), max(i.productname)) as productname, "
            "coalesce(max(p.productno), max(i.productno)) as productno, coalesce(max(p.specs), max(i.specs)) "
            "as specs, "
            "coalesce(max(p.producttype), max(i.producttype)) as producttype, "
            "coalesce(max(p.unit), max(i.productunit)) as productunit, "
            "sum(case when datediff('day', i.intime, ?) > 0 then (i.innum - i.outnum) * i.unitpercent else 0 "
            "end) "
            "as orignum, "
            "sum(case when datediff('day', i.intime, ?) <= 0 and datediff('day', i.intime, ?) >= 0 "
            "then i.innum * i.unitpercent else 0 end) as innum, "
            "sum(case when datediff('day', i.intime, ?) <= 0 and datediff('day', i.intime, ?) >= 0 "
            "then i.outnum * i.unitpercent else 0 end) as outnum, "
            "sum(case when datediff('day', i.intime, ?) >= 0 then (i.innum - i.outnum) * i.unitpercent else "
            "0 end) "
            "as lastnum "
            "from instorage i left join product p on p.productid = i.productid where ") +
        where.sql + QStringLiteral(" group by i.productid, i.storagename order by i.storagename");
    QVariantList params = {first, first, last, first, last, last};
    params += where.params;
    m_lines.clear();
    if (!g_localDb.ExecQuery(sql, params)) {
        ShowMessage(QStringLiteral("查询数据库表instorage失败"));
        return false;
    }
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        StorageStockInfo l;
        g_localDb.GetStringField(QStringLiteral("storagename"), &l.storagename);
        g_localDb.GetIntField(QStringLiteral("productid"), &l.productid);
        g_localDb.GetStringField(QStringLiteral("productname"), &l.productname);
        g_localDb.GetStringField(QStringLiteral("productno"), &l.productno);
        g_localDb.GetStringField(QStringLiteral("specs"), &l.specs);
        g_localDb.GetStringField(QStringLiteral("producttype"), &l.producttype);
        g_localDb.GetStringField(QStringLiteral("productunit"), &l.productunit);
        g_localDb.GetFloatField(QStringLiteral("orignum"), &l.orignum);
        g_localDb.GetFloatField(QStringLiteral("innum"), &l.innum);
        g_localDb.GetFloatField(QStringLiteral("outnum"), &l.outnum);
        g_localDb.GetFloatField(QStringLiteral("lastnum"), &l.lastnum);
        m_lines.push_back(l);
    }
    return true;
}

void CStorageView::FillList()
{
    List()->ResetContent();
    for (const StorageStockInfo& l : m_lines)
        List()->AddRecord(new CMessageRecordStorageInfo(l));
    RowsChanged();
}
