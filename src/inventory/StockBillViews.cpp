/*
 * Runs two list pages for stock bills, one for goods coming in and one for goods going out, with
 * their add, modify and delivery commands. The constructors hand filters, buttons, columns and
 * deletion to the page base; LoadRows turns the filters into one condition, FillList shows the
 * rows held in m_bills, and RowsChanged redraws the list with its count. Adding and modifying
 * share two templates, which store the bill inside the editor's closing command and touch the list
 * after that has succeeded. The out-storage page also opens the delivery dialog from the state
 * cell of an undelivered bill.
 */
#include "inventory/InventoryViews.h"

#include "common/hooks/DeliveryDialogs.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "data/StockHelpers.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/InventoryListSupport.h"
#include "inventory/PurchaseStockState.h"
#include "lists/ListColumns.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

namespace {

// The period on the chosen date (stock-in/out time or filling-in time), both days included.
SqlCondition PeriodOn(const CStripFilter* period, const CStripFilter* kind, const QString& billColumn)
{
    // A missing or switched-off period gives an empty condition, so callers can join the result
    // with && without asking first, and the dates then restrict nothing.
    if (!period || !period->IsOn())
        return {};
    // Index 1 of the date kind reads addtime. With index 0, or on a strip without that filter, the
    // bill's own time column is used, such as intime.
    const QString column = kind && kind->CurrentIndex() == 1 ? QStringLiteral("addtime") : billColumn;
    return DayRangeCondition(column, period->FirstDay().toString(QStringLiteral("yyyy-MM-dd")),
                             period->LastDay().toString(QStringLiteral("yyyy-MM-dd")));
}

// Offers the two dates a period can refer to. Both choices carry an empty condition because they
// select no rows themselves: PeriodOn reads the chosen index, so 填单时间 must stay second.
FilterDecl DateKindFilter(int id, const QString& first)
{
    return ChoiceFilter(id, QString(), {{first, {}}, {QStringLiteral("填单时间"), {}}});
}

// The position of a caption is the state number compared with the column: on the out-storage page
// 未完成, 完成 and 未发货 stand for 0, 1 and 2. Reordering the captions would make the filter find the
// wrong bills.
FilterDecl StateFilter(int id, const QString& column, std::vector<QString> captions)
{
    std::vector<ChoiceEntry> entries;
    for (size_t i = 0; i < captions.size(); ++i)
        entries.push_back({captions[i], {column + QStringLiteral(" = ?"), {static_cast<int>(i)}}});
    return ChoiceFilter(id, QStringLiteral("状态"), std::move(entries));
}

// "添加…": the bill editor on a new bill, stored inside its OK; the stored bill is listed.
template <class Editor, class Bill, class Record>
bool AddStockBill(CListPage* page, ListRecordRows<Bill, Record>* bills,
                  bool (*store)(Bill&, std::vector<InStorageInfo>&), const QString& failedText)
{
    // The right is checked before the editor exists, so a refused user gets the message and no
    // form to fill in.
    if (!HasStockRight()) {
        ShowMessage(NoRightText());
        return false;
    }
    Editor dialog(page);
    // The store runs while the editor is still open, and a failed one shows failedText and keeps
    // what was typed. False here therefore means the editor was left without a stored bill, and
    // the list stays as it was.
    if (!RunStoringEditor(dialog, store, failedText))
        return false;
    // Taken from the editor after the store, so the row carries anything the store wrote into the
    // bill through its non-const reference. The caller still has to call RowsChanged to redraw and
    // count.
    bills->Append(page->List(), dialog.billInfo);
    return true;
}

// "修改": the bill editor on the bill of the selected row as stored now, with its stored lines, stored
// inside its OK; the row shows the stored bill. The row's cells are not the bill: they show the day
// it was filled in without the time, and a state that may have changed since the list was filled.
// `id` and `kind` are the bill's id and kind fields.
template <class Editor, class Bill, class Record>
bool ModifyStockBill(CListPage* page, ListRecordRows<Bill, Record>* bills, int Bill::*id, int Bill::*kind,
                     bool (*store)(Bill&, std::vector<InStorageInfo>&), const QString& failedText)
{
    Bill shown;
    auto* record = BillToModify<Record>(page, &shown);
    // Without a record there is nothing to modify, and no editor opens.
    if (!record)
        return false;
    const Bill bill = StoredRowOf(shown);
    Editor dialog(page);
    // The editor's inputs must be in place before RunStoringEditor, because it calls OnInitDialog
    // before the form is shown.
    dialog.isModify = 1;
    dialog.billInfo = bill;
    // In- and out-storage bills share this line loader, so the id is passed together with the
    // kind: the same id number can occur in both tables, and the kind tells whose lines are meant.
    dialog.lines = LoadInStorageLines(bill.*id, bill.*kind);
    if (!RunStoringEditor(dialog, store, failedText))
        return false;
    // Rewrites the record that was selected instead of appending one, so the bill keeps a single
    // row.
    bills->Rewrite(record, dialog.billInfo, id);
    return true;
}

} // namespace

// ----------------------------------------------------------------- in-storage bills

CInStorageBill::CInStorageBill(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CInStorageBill");
    decl.layoutFile = QStringLiteral("instoragebill.ini");
    // The state and text filters name their column here and reach the query through
    // FilterCondition. The period's column depends on the date kind beside it, so LoadRows adds
    // that part through PeriodOn.
    decl.strip = {
        FilterItem(
            PeriodFilter(kPeriodFilter, QStringLiteral("日期"), QString(), PeriodFrom::MonthStart, true)),
        FilterItem(DateKindFilter(kDateKindFilter, QStringLiteral("入库时间"))),
        FilterItem(StateFilter(kStateFilter, QStringLiteral("instoragestatus"),
                               {QStringLiteral("未完成"), QStringLiteral("完成")})),
        FilterItem(ExactTextFilter(kTextFilter, QStringLiteral("其他条件"), QStringLiteral("条件："),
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
    // The record type, the id member and the deleting function are all the shared delete command
    // needs to know about this kind of bill; the button above has no handler of its own.
    decl.remove.deleteOne = DeleteBillOfRow<CMessageRecordInstorageBill>(&InStorageBillInfo::instoragebillid,
                                                                         DeleteInStorageBillOfPurchase);
    decl.remove.failedText = QStringLiteral("删除入库单失败");
    // Build takes the declaration by move, so everything in it has to be set before this call.
    Build(std::move(decl));
    ConnectBillRows(this);
}

bool CInStorageBill::LoadRows()
{
    // Without a logged-in user no query is sent and the load does not count as failed; m_bills
    // keeps what it holds.
    if (!g_currentUser.loggedIn)
        return true;
    // This && is the SqlCondition operator, not the logical one: it joins the rows the user may
    // see, the strip's choices and the period into one condition, and all three operands are
    // evaluated.
    return m_bills.Load(
        StockBillRowsFor(VisibleRows()) && FilterCondition() &&
            PeriodOn(Filter(kPeriodFilter), Filter(kDateKindFilter), QStringLiteral("intime")),
        QStringLiteral("查询数据库 instoragebill失败"));
}

void CInStorageBill::FillList()
{
    m_bills.Fill(List());
    RowsChanged();
}

// Needed after a load and after a stored add or modify, since those change the records without
// redrawing. The count comes from the list's own records.
void CInStorageBill::RowsChanged()
{
    List()->Populate();
    SetStatusText(CountLineText(List()->GetRecords()->GetCount()));
}

void CInStorageBill::OnRowClick(ReportRecord* record)
{
    if (record)
        List()->SetFocusedRecord(record);
}

void CInStorageBill::OnAdd()
{
    // The editor type is named, while the bill and record types are deduced from m_bills. A
    // cancelled editor returns false and skips the redraw.
    if (AddStockBill<CDialogInStorageBill>(this, &m_bills, StoreInStorageBillOfPurchase,
                                           QStringLiteral("保存入库单失败")))
        RowsChanged();
}

void CInStorageBill::OnModify()
{
    if (ModifyStockBill<CDialogInStorageBill>(this, &m_bills, &InStorageBillInfo::instoragebillid,
                                              &InStorageBillInfo::intype, StoreInStorageBillOfPurchase,
                                              QStringLiteral("保存入库单失败")))
        RowsChanged();
}

// ----------------------------------------------------------------- out-storage bills

COutStorageBillView::COutStorageBillView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("COutStorageBillView");
    decl.layoutFile = QStringLiteral("outstoragebill.ini");
    // The states go one further than on the in-storage page: 未发货 is 2, the state
    // OnDeliveryLinkClick looks for.
    decl.strip = {
        FilterItem(
            PeriodFilter(kPeriodFilter, QStringLiteral("日期"), QString(), PeriodFrom::MonthStart, true)),
        FilterItem(DateKindFilter(kDateKindFilter, QStringLiteral("出库时间"))),
        FilterItem(StateFilter(kStateFilter, QStringLiteral("outstoragestatus"),
                               {QStringLiteral("未完成"), QStringLiteral("完成"), QStringLiteral("未发货")})),
        FilterItem(ExactTextFilter(kTextFilter, QStringLiteral("其他条件"), QStringLiteral("条件："),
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
    // 状态 stands third, which is item 2 in OnDeliveryLinkClick. Moving it here means changing the
    // number there.
    decl.defineColumns = [] {
        return CaptionColumns({u"出库主题", u"出库单号", u"状态", u"仓库名称", u"填单人", u"客户名称",
                               u"关联订单", u"填单时间", u"出库时间", u"出库人", u"备注"});
    };
    decl.remove.deleteOne = DeleteBillOfRow<CMessageRecordOutstorageBill>(
        &OutStorageBillInfo::outstoragebillid, DeleteOutStorageBillWithLines);
    decl.remove.failedText = QStringLiteral("删除出库单失败");
    Build(std::move(decl));
    List()->EnableMarkup(true);
    ConnectBillRows(this);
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
        StockBillRowsFor(VisibleRows()) && FilterCondition() &&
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
}

void COutStorageBillView::OnRowClick(ReportRecord* record)
{
    if (record)
        List()->SetFocusedRecord(record);
}

void COutStorageBillView::OnAddBill()
{
    if (AddStockBill<CDialogOutStorageBill>(this, &m_bills, StoreOutStorageBill,
                                            QStringLiteral("保存出库单失败")))
        RowsChanged();
}

void COutStorageBillView::OnModifyBill()
{
    if (ModifyStockBill<CDialogOutStorageBill>(this, &m_bills, &OutStorageBillInfo::outstoragebillid,
                                               &OutStorageBillInfo::outtype, StoreOutStorageBill,
                                               QStringLiteral("保存出库单失败")))
        RowsChanged();
}

void COutStorageBillView::OnDeliveryLinkClick(ReportRecord* record, int itemIndex)
{
    // Clicks on other record types or on cells other than the state (item 2) are ignored.
    auto* r = dynamic_cast<CMessageRecordOutstorageBill*>(record);
    if (!r || itemIndex != 2)
        return;
    const int row = r->GetIndex();
    OutStorageBillInfo bill;
    r->GetInfo(row, &bill);
    // Only an undelivered bill (2) goes on to the delivery dialog; 0 and 1 end here.
    if (bill.outstoragestatus != 2)
        return;
    const std::vector<InStorageInfo> lines = LoadInStorageLines(bill.outstoragebillid, bill.outtype);
    // The delivery editor stores the delivery and the bill's "已完成" together in its own OK: a
    // bill never stays "未发货" with its delivery recorded, so it is never delivered twice.
    if (!StockBillDeliveryDialog().Open(bill, lines))
        return;
    // The bill as stored, whole (the row's cells give only what they show), now delivered.
    OutStorageBillInfo stored = StoredRowOf(bill);
    // Changes the copy shown in the list; the database was already written by the dialog.
    stored.outstoragestatus = 1;
    m_bills.Rewrite(r, stored, &OutStorageBillInfo::outstoragebillid);
    RowsChanged();
}
