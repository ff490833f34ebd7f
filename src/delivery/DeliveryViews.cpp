/*
 * Implements two list pages: one of delivery bills, which can be added, edited, deleted and
 * printed, and one of delivered lines, which is for looking only. Each constructor declares its
 * filters, buttons and columns and passes them to Build, after which the list exists and its
 * signals are connected. A query turns the filters and the page's mode into one SQL condition in
 * BuildCondition, LoadRows reads the rows into a member vector, and FillList makes records from
 * it. The bill page also edits single rows in place, so m_deliveries and the records have to be
 * changed together.
 */
#include "delivery/DeliveryViews.h"

#include "common/BillKinds.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "data/StoredAmountSum.h"
#include "delivery/DeliveryBillKinds.h"
#include "delivery/DeliveryRecords.h"
#include "delivery/DeliveryStore.h"
#include "delivery/DialogDelivery.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordDelivery.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "sales/OrderEditing.h"

#include <QDateEdit>
#include <QDir>
#include <QSet>

#include <algorithm>

namespace {

// Zero-based places of 发货编号 and 订单编号 in the caption list of DeliveryLineColumns. Moving a caption
// there means changing these too, since both link marking and click handling use them.
constexpr int kLineBillNoCell = 2;
constexpr int kLineOrderNoCell = 3;

QString SummaryText(int count, double num, const StoredAmountSum& amount)
{
    return QStringLiteral("条目: %1, 产品数目: %2, 总金额: %3")
        .arg(count)
        .arg(QString::asprintf("%.2f", num), amount.Text());
}

// The column is a stored text, so both ends of the range are passed as day texts from
// DeliveryListDay and compared as text.
SqlCondition DayRange(const QString& column, const CStripFilter* period)
{
    return DayRangeCondition(column, DeliveryListDay(period->FirstDay()), DeliveryListDay(period->LastDay()));
}

// An arrival filter: its box and days, and the choice beside it ("已知" the days, "未知" none).
SqlCondition ArrivalCondition(const CStripFilter* period, const CStripFilter* choice, const QString& column,
                              const SqlCondition& known)
{
    // With the box off, the choice beside it has no effect: 未知 filters nothing until the period is
    // switched on.
    if (!period->IsOn())
        return {};
    // Index 1 is 未知, the second entry in KnownChoice. The days are ignored here and rows with an
    // empty time are asked for.
    if (choice->CurrentIndex() == 1)
        return {column + QStringLiteral(" = ''"), {}};
    // This && is the overloaded join of two SqlCondition values, not a boolean test, and it
    // carries their parameters along. An empty known part adds nothing to the day range.
    return known && DayRange(column, period);
}

// The choice "已知" / "未知" beside an arrival filter.
FilterDecl KnownChoice(int id)
{
    // The entries carry no condition of their own, because ArrivalCondition reads the chosen
    // index. Their order is therefore fixed: 0 is 已知 and 1 is 未知.
    return ChoiceFilter(id, QString(), {{QStringLiteral("已知"), {}}, {QStringLiteral("未知"), {}}});
}

// The same beside the actual arrival, whose days hide while "未知" is chosen (the expected
// arrival's days stay shown).
FilterDecl ArrivalKnownChoice(int id, int periodId, CListPage* page)
{
    FilterDecl choice = KnownChoice(id);
    // The filters are looked up by id when the user picks, not when the declaration is made,
    // because the page's constructor calls this before Build.
    choice.picked = [page, id, periodId] {
        const CStripFilter* c = page->Filter(id);
        page->Filter(periodId)->SetDaysShown(c->CurrentIndex() != 1);
    };
    return choice;
}

// Mode 0: sent bills (a delivery time), 1: pending ones, otherwise every bill.
SqlCondition SentCondition(int mode)
{
    // An empty delivery time is what marks a bill as pending, so the first two modes split on that
    // one column.
    if (mode == 0)
        return {QStringLiteral("deliverytime != ''"), {}};
    if (mode == 1)
        return {QStringLiteral("deliverytime = ''"), {}};
    return {};
}

// Each pair is the caption the user sees and the column it searches. The column names go into SQL,
// so they have to exist in the table the page queries.
std::vector<TextField> Fields(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list)
{
    std::vector<TextField> fields;
    for (const auto& [caption, column] : list)
        fields.push_back({QString::fromUtf16(caption), QString::fromUtf16(column)});
    return fields;
}

} // namespace

// ------------------------------------------------------------------------------ delivery bills

CDeliveryView::CDeliveryView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CDeliveryView");
    decl.layoutFile = QStringLiteral("delivery.ini");
    decl.strip = {FilterItem(PeriodFilter(kDeliveryTimeFilter, QStringLiteral("发货时间"), {},
                                          PeriodFrom::Today, true)),
                  FilterItem(PeriodFilter(kArrivalFilter, QStringLiteral("实际到货时间"), {},
                                          PeriodFrom::Today, false)),
                  FilterItem(ArrivalKnownChoice(kArrivalChoice, kArrivalFilter, this)),
                  FilterItem(PeriodFilter(kExpectedFilter, QStringLiteral("预期到货时间"), {},
                                          PeriodFrom::Today, false)),
                  FilterItem(KnownChoice(kExpectedChoice)),
                  LineBreak(),
                  FilterItem(TextFilter(kOtherFilter, QStringLiteral("其他查询"), QStringLiteral("条件："),
                                        Fields({{u"单位名称", u"recvname"},
                                                {u"联系人姓名", u"contactorname"},
                                                {u"联系电话", u"contactorphone"},
                                                {u"销售员", u"addpersion"},
                                                {u"发货人", u"deliverypersion"},
                                                {u"物流单号", u"deliverno"},
                                                {u"物流公司", u"expresscompname"},
                                                {u"备注", u"summary"}}))),
                  QueryButton(),
                  StatusLine(),
                  ColumnSettingsButton()};
    // Entries with ListCommand::None or Add bring their own handler; Delete and Export have none
    // here and rely on the page, with decl.remove and decl.sheetName supplying what they need.
    decl.buttons = {
        {QStringLiteral("添加发货管理"), ListCommand::Add, [this] { OnAddDelivery(); }},
        {QStringLiteral("修改"), ListCommand::None, [this] { OnModifyDelivery(); }},
        {QStringLiteral("删除"), ListCommand::Delete},
        {QStringLiteral("导出到Excel"), ListCommand::Export},
        {QStringLiteral("多单打印"), ListCommand::None, [this] { OnPrint(); }},
        {QStringLiteral("指派售后人员"), ListCommand::None, [this] { OnAssignAfterSalesPerson(); }}};
    decl.defineColumns = [] { return DeliveryBillColumns(); };
    decl.sheetName = QStringLiteral("发货记录");
    // Deletes one bill from the database first and from m_deliveries after that, so a failed
    // delete keeps both. Without the erase, the next FillList would show the deleted bill again. A
    // record that is no bill has id 0 and is reported as not deleted.
    decl.remove.deleteOne = [this](ReportRecord* record) {
        const DeliveryInfo bill = DeliveryOfRecord(record);
        if (bill.deliveryid == 0 || !DeleteDeliveryBill(bill.deliveryid))
            return false;
        std::erase_if(m_deliveries,
                      [&bill](const DeliveryInfo& d) { return d.deliveryid == bill.deliveryid; });
        return true;
    };
    decl.remove.failedText = QStringLiteral("删除发货记录失败");
    // List() is used only after this call, and decl is moved from and must not be read again.
    Build(std::move(decl));

    // The clicked row is focused first, because OnModifyDelivery takes its bill from the list's
    // selection and not from the signal.
    connect(List(), &ReportControl::itemDoubleClicked, this, [this](ReportRecord* r, int) {
        OnReportClick(r);
        OnModifyDelivery();
    });
    // Which cell held the link does not matter: a link in a bill row opens that bill for editing.
    connect(List(), &ReportControl::hyperlinkClicked, this, [this](ReportRecord* r, int, int) {
        OnReportClick(r);
        if (r)
            OnModifyDelivery();
    });
}

// The signals are cut before the records are removed, so that clearing the list cannot call back
// into a page that is being destroyed.
CDeliveryView::~CDeliveryView()
{
    List()->disconnect(this);
    List()->ResetContent();
}

void CDeliveryView::OnOpening()
{
    ShowLinkedRows(List());
}

// Starts from the rows the user may see and narrows them with each filter; the parts are joined
// with AND, so a filter that is off adds no restriction.
SqlCondition CDeliveryView::BuildCondition() const
{
    SqlCondition where = VisibleRows();
    where = where && ArrivalCondition(Filter(kArrivalFilter), Filter(kArrivalChoice),
                                      QStringLiteral("arrivetime"), {});
    where = where && ArrivalCondition(Filter(kExpectedFilter), Filter(kExpectedChoice),
                                      QStringLiteral("expectarrivetime"), {});
    // Pending bills have an empty delivery time, and a day range on that column would find none of
    // them. So only mode 0 uses the actual time; the pending and the unrestricted lists use the
    // expected one.
    if (const CStripFilter* period = Filter(kDeliveryTimeFilter); period->IsOn())
        where = where &&
                DayRange(mode == 0 ? QStringLiteral("deliverytime") : QStringLiteral("expectdeliverytime"),
                         period);
    return where && Filter(kOtherFilter)->Condition() && SentCondition(mode);
}

// Fills m_deliveries only; the records are made later by FillList. Without a logged-in user it
// reports success and leaves rows and list untouched. After a failed query the vector is emptied,
// so no partial result can be shown.
bool CDeliveryView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    List()->ResetContent(); // the records read nothing of the rows, but the rows change now
    m_deliveries.clear();
    const SqlCondition where = BuildCondition();
    if (!LoadDeliveriesWhere(where.sql, where.params, &m_deliveries)) {
        m_deliveries.clear();
        ShowMessage(DeliveryQueryFailedText());
        return false;
    }
    return true;
}

void CDeliveryView::FillList()
{
    List()->ResetContent();
    for (const DeliveryInfo& d : m_deliveries)
        AddDeliveryRecord(List(), d);
    UpdateSummary();
}

// Redraws the list and sums up the records themselves, not m_deliveries, so the totals follow what
// the list holds after an add, an edit or a delete.
void CDeliveryView::UpdateSummary()
{
    List()->Populate();
    double num = 0;
    StoredAmountSum amount;
    ReportRecords* records = List()->GetRecords();
    int count = 0;
    for (int i = 0; i < records->GetCount(); ++i) {
        const DeliveryInfo d = DeliveryOfRecord(records->GetAt(i));
        // Quantities and amounts go through their own helpers instead of a plain +, as the other
        // totals in these pages do, so that both lists add up the same way.
        num = AddQuantities(num, d.deliveryproductnum);
        amount += d.deliveryproductvalue;
        ++count;
    }
    SetStatusText(SummaryText(count, num, amount));
}

void CDeliveryView::RowsChanged()
{
    UpdateSummary();
}

void CDeliveryView::ApplyNavigation(const NavigationEntry& entry)
{
    // The mode has to be set before Reload, because BuildCondition reads it to choose the time
    // column and the sent or pending part.
    mode = entry.filter;
    Reload();
}

// Makes the clicked row the focused one, which SelectedDeliveryRecord prefers when it is also
// selected. A null record leaves the focus alone.
void CDeliveryView::OnReportClick(ReportRecord* record)
{
    if (record)
        List()->SetFocusedRecord(record);
}

void CDeliveryView::OnAddDelivery()
{
    CDialogDelivery editor(this);
    // Set before OnInitDialog, so the dialog is set up knowing whether it makes a plan. Adding
    // from the pending list (mode 1) starts a plan, from the other lists a normal delivery.
    editor.isPlan = mode == 1 ? 1 : 0;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    // The new bill is appended without checking it against the current filters; it stays in the
    // list until the next query decides whether it belongs there.
    m_deliveries.push_back(editor.delivery);
    AddDeliveryRecord(List(), editor.delivery);
    UpdateSummary();
}

// Edits the selected bill and rewrites its row in place, without a new query. A pending bill that
// gets its delivery time therefore stays in the pending list until the next reload. When the
// editor is cancelled or storing fails, row and vector keep their old values.
void CDeliveryView::OnModifyDelivery()
{
    ReportRecord* record = SelectedDeliveryRecord(List());
    if (!record) {
        ShowMessage(QStringLiteral("请选择"));
        return;
    }
    DeliveryInfo bill = DeliveryOfRecord(record);
    if (!ModifyDeliveryBill(this, bill))
        return;
    SetDeliveryRecord(record, bill);
    // The vector's copy is replaced too, otherwise the next FillList would bring back the values
    // from before the edit.
    for (DeliveryInfo& d : m_deliveries)
        if (d.deliveryid == bill.deliveryid)
            d = bill;
    UpdateSummary();
}

// Collects the customers from the last selected row to the first, the same direction as printing.
// Several bills of one customer give the same id several times, and an empty selection passes an
// empty list on.
void CDeliveryView::OnAssignAfterSalesPerson()
{
    std::vector<int> customers;
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        customers.push_back(DeliveryOfRecord(*it).customerid);
    AssignCustomersToAfterSalesPerson(this, customers);
}

// Chooses the output for later OnPrint calls and restarts the count, so the PDF names begin at
// 1.pdf again in the new folder.
void CDeliveryView::PrintTo(BillOutput output, const QString& pdfFolder)
{
    m_printOutput = output;
    m_printPdfFolder = pdfFolder;
    m_printedCount = 0;
}

void CDeliveryView::OnPrint()
{
    if (!CheckBillPrintRight(kPrintDelivery))
        return;
    // The last selected row prints first, each bill with its own lines and the default template.
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        DeliveryInfo bill = DeliveryOfRecord(*it);
        if (bill.deliveryid == 0)
            continue;
        // Prints the bill as it is stored now, since the row may be older than the database. If
        // the stored bill can no longer be loaded, the values of the row are used.
        if (const DeliveryInfo stored = LoadDelivery(bill.deliveryid); stored.deliveryid != 0)
            bill = stored;
        // Only the local copy gets 未知 for a missing time, for the printed page; neither the row
        // nor the stored bill changes, where an empty text still means that no time is known.
        if (bill.arrivetime.isEmpty())
            bill.arrivetime = QStringLiteral("未知");
        if (bill.expectarrivetime.isEmpty())
            bill.expectarrivetime = QStringLiteral("未知");
        BillPrintRequest request = MakeBillPrintRequest(
            kPrintDelivery, bill, LoadDeliveryProductsOfDelivery(bill.deliveryid), m_printOutput);
        request.parent = this;
        // Files are numbered by bills printed so far, not by row. If the second of three bills
        // fails, the third is written as 2.pdf, so the numbers have no gaps.
        if (m_printOutput == BillOutput::Pdf)
            request.pdfPath =
                QDir(m_printPdfFolder).filePath(QStringLiteral("%1.pdf").arg(m_printedCount + 1));
        // The same m_printState goes into each call, so what the printing keeps there for one bill
        // is at hand for the next.
        if (PrintBillFromTemplate(request, QString(), &m_printState))
            ++m_printedCount;
    }
}

// ------------------------------------------------------------------------------ delivered lines

std::vector<ReportColumnInfo> DeliveryLineColumns()
{
    return LineDetailColumns({u"发货时间", u"收货单位", u"发货编号", u"订单编号", u"发货数目", u"发货金额",
                              u"到货时间", u"发货人"});
}

// Replaces the captions of the bill and order number cells with link markup. The list has to have
// markup on, which ShowLinkedRows does in OnOpening. The bill number becomes a link in each case,
// the order number only when orderLink is set, so a list already inside an order can leave it
// plain. Records of another class are left alone.
void MarkDeliveryLineLinks(ReportRecord* record, bool orderLink)
{
    const auto* row = dynamic_cast<const CMessageRecordDeliveryProductDetail*>(record);
    if (!row)
        return;
    for (const int cell : {kLineBillNoCell, kLineOrderNoCell})
        if (ReportRecordItem* item = record->GetItem(cell); item && (cell != kLineOrderNoCell || orderLink))
            item->SetCaption(ReportMarkup::HyperlinkBlock(row->CellText(cell)));
}

CDeliveryDetailView::CDeliveryDetailView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CDeliveryDetailView");
    decl.layoutFile = QStringLiteral("DeliveryDetailView.ini");
    decl.strip = {
        FilterItem(
            PeriodFilter(kDeliveryTimeFilter, QStringLiteral("发货时间"), {}, PeriodFrom::Today, true)),
        FilterItem(PeriodFilter(kArrivalFilter, QStringLiteral("到货时间"), {}, PeriodFrom::Today, false)),
        FilterItem(ArrivalKnownChoice(kArrivalChoice, kArrivalFilter, this)),
        LineBreak(),
        FilterItem(TextFilter(kOtherFilter, QStringLiteral("其它查询"), QStringLiteral("条件："),
                              Fields({{u"单位名称", u"compname"},
                                      {u"联系人姓名", u"contactorname"},
                                      {u"联系电话", u"comphone"},
                                      {u"产品编号", u"productno"},
                                      {u"产品名称", u"productname"},
                                      {u"产品规格", u"specs"},
                                      {u"产品型号", u"producttype"},
                                      {u"度量单位", u"unit"},
                                      {u"销售员", u"sellorpersion"},
                                      {u"发货人", u"deliverypersion"},
                                      {u"备注", u"summary"}}))),
        QueryButton(),
        StatusLine()};
    decl.buttons = {
        {QStringLiteral("指派售后人员"), ListCommand::None, [this] { OnAssignAfterSalesPerson(); }},
        {QStringLiteral("导出到Excel"), ListCommand::Export}};
    decl.defineColumns = [] { return DeliveryLineColumns(); };
    decl.sheetName = QStringLiteral("发货记录");
    Build(std::move(decl));
    // Unlike the bill list, this page needs the cell index, because one row holds two links that
    // open different things.
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnHyperlinkClick(r, item); });
}

CDeliveryDetailView::~CDeliveryDetailView()
{
    // The same order as in the bill page: first no more signals, then no more records.
    List()->disconnect(this);
    List()->ResetContent();
}

void CDeliveryDetailView::OnOpening()
{
    ShowLinkedRows(List());
}

// Joins the same kinds of parts as the bill page. Here a known arrival also requires isarrived = 1
// in addition to the day range, while 未知 still asks only for an empty arrivetime.
SqlCondition CDeliveryDetailView::BuildCondition() const
{
    SqlCondition where = VisibleRows();
    where = where && ArrivalCondition(Filter(kArrivalFilter), Filter(kArrivalChoice),
                                      QStringLiteral("arrivetime"), {QStringLiteral("isarrived = ?"), {1}});
    // Only pending lines (mode 1) are ranged by the expected time, since their actual time is
    // empty. The other modes use the actual time, so in the unrestricted mode this page filters by
    // a different column than the bill page does.
    if (const CStripFilter* period = Filter(kDeliveryTimeFilter); period->IsOn())
        where = where &&
                DayRange(mode == 1 ? QStringLiteral("expectdeliverytime") : QStringLiteral("deliverytime"),
                         period);
    return where && Filter(kOtherFilter)->Condition() && SentCondition(mode);
}

// Without a logged-in user nothing is queried and the present rows stay. The list is emptied
// before the query, because its records were made from the rows that are about to change.
bool CDeliveryDetailView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    List()->ResetContent();
    const SqlCondition where = BuildCondition();
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &m_lines)) {
        m_lines.clear();
        ShowMessage(DeliveryQueryFailedText());
        return false;
    }
    return true;
}

// Adds records and totals in one pass over m_lines. The totals can be taken from the vector here
// because this page neither adds, edits nor deletes single rows.
void CDeliveryDetailView::FillList()
{
    List()->ResetContent();
    double num = 0;
    StoredAmountSum amount;
    for (const DeliveryProductInfo& l : m_lines) {
        MarkDeliveryLineLinks(List()->AddRecord(new CMessageRecordDeliveryProductDetail(l)), true);
        num = AddQuantities(num, l.num);
        amount += l.totalprice;
    }
    List()->Populate();
    SetStatusText(SummaryText(static_cast<int>(m_lines.size()), num, amount));
}

void CDeliveryDetailView::ApplyNavigation(const NavigationEntry& entry)
{
    mode = entry.filter;
    Reload();
}

// Opens what the clicked link names, for viewing only. The line is read back from the record, and
// an id of 0 opens nothing, as for a delivery line without an order. Other cells are ignored.
void CDeliveryDetailView::OnHyperlinkClick(ReportRecord* record, int itemIndex)
{
    const auto* row = dynamic_cast<const CMessageRecordDeliveryProductDetail*>(record);
    if (!row)
        return;
    DeliveryProductInfo line;
    row->GetInfo(row->GetIndex(), &line);
    if (itemIndex == kLineBillNoCell && line.deliveryid > 0) {
        ViewDeliveryBill(this, line.deliveryid);
    } else if (itemIndex == kLineOrderNoCell && line.tradeid > 0) {
        OrderEditRequest request;
        request.order = LoadTransaction(line.tradeid);
        request.lines = LoadTransactionProducts(line.tradeid);
        // Modify loads the editor with an existing order, and viewOnly keeps it from being changed
        // there, so the list needs no refresh afterwards.
        request.modify = true;
        request.viewOnly = true;
        RunOrderEditor(this, request);
    }
}

// Works like its namesake on the bill page, but takes the customer from each delivered line.
// Records that are not delivered lines are passed over instead of adding an empty id.
void CDeliveryDetailView::OnAssignAfterSalesPerson()
{
    std::vector<int> customers;
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        if (const auto* row = dynamic_cast<const CMessageRecordDeliveryProductDetail*>(*it)) {
            DeliveryProductInfo line;
            row->GetInfo(row->GetIndex(), &line);
            customers.push_back(line.customerid);
        }
    AssignCustomersToAfterSalesPerson(this, customers);
}
