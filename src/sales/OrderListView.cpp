/*
 * Lists the orders with filters, a totals line and commands to edit, delete, print, book returns
 * and assign customers to a seller. LoadRows fills m_orders, and FillList makes records that read
 * those rows through the shared m_shownOrders store. KeepShownRows therefore has to run before
 * rows leave m_orders while records still show them. Editing, printing and the state menus read
 * the order again from the database, since a row holds only part of it; ShowOrder and
 * RemoveGoneOrder then bring the row, m_orders and the status line into step.
 */
#include "sales/OrderListView.h"
#include "lists/ListTexts.h"

#include "common/hooks/DeliveryDialogs.h"
#include "common/hooks/FinanceDialogs.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerOwnership.h"
#include "customers/DialogSelectSeller.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/CustomerListHelpers.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "data/SharedHelpers.h"
#include "data/StoredAmountSum.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "lists/ShownRows.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogTransactionMoreQuery.h"
#include "sales/OrderEditing.h"
#include "sales/OrderStateLinks.h"
#include "sales/ReturnEditing.h"

#include <QCursor>
#include <QDir>
#include <QMenu>

#include <memory>
#include <set>

namespace {

// The free-text fields: the combo's entries and their columns.
struct OrderListTextField
{
    const char16_t* caption;
    const char* column;
};
const OrderListTextField kOrderListTextFields[] = {
    {u"销售主题", "selltitle"}, {u"订单编号", "sellno"},    {u"联系人姓名", "contactorname"},
    {u"单位名称", "compname"},  {u"联系电话", "compphone"}, {u"传真", "fax"},
    {u"地址", "addr"},          {u"备注", "summary"},
};

// These are item indexes as ColumnDefinitions gives them out, that is positions in
// BuildTransactionColumns. If a column is inserted there, UpdateStatus would sum the wrong cells
// until these follow.
constexpr int kOrderListDoneCell = 6;
constexpr int kOrderListReceivedCell = 7;
constexpr int kOrderListProfitCell = 9;

QString OrderListDeliveredText()
{
    return QStringLiteral("已完成");
}
QString OrderListPaidText()
{
    return QStringLiteral("已收款");
}
CMessageRecordTransaction* OrderListRecord(const ReportRecord* record)
{
    // Casts const away so that one helper serves callers that read and callers that change the
    // record. Gives null for a null record or one of another type, which callers have to test.
    return dynamic_cast<CMessageRecordTransaction*>(const_cast<ReportRecord*>(record));
}

} // namespace

QString OrderListQueryFailedText()
{
    return QStringLiteral("查询数据库 transactionlog失败");
}

QString OrderGoneText()
{
    return QStringLiteral("该订单已被删除");
}

CTransactionView::CTransactionView(QWidget* parent) : CListPage(parent)
{
    std::vector<TextField> fields;
    for (const OrderListTextField& f : kOrderListTextFields)
        fields.push_back({QString::fromUtf16(f.caption), QLatin1String(f.column)});
    // "无欠款" is an order whose receipts cover its total.
    FilterDecl seller =
        MembersFilter(kSellerFilter, QStringLiteral("销售员"), QStringLiteral("seller"), true);
    seller.memberStart = MemberStart::First;
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CTransactionView");
    decl.layoutFile = QStringLiteral("transactionview.ini");
    decl.strip = {
        FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("成交时间"), QStringLiteral("donetime"),
                                PeriodFrom::MonthStart)),
        FilterItem(ChoiceFilter(kDeliveryFilter, QStringLiteral("发货"),
                                {{QStringLiteral("未发货"), {QStringLiteral("isdelivery = ?"), {0}}},
                                 {QStringLiteral("已发货"), {QStringLiteral("isdelivery = ?"), {1}}}})),
        FilterItem(ChoiceFilter(kPaymentFilter, QStringLiteral("回款"),
                                {{QStringLiteral("无欠款"), {QStringLiteral("ispaid = ?"), {1}}},
                                 {QStringLiteral("有欠款"), {QStringLiteral("ispaid = ?"), {0}}}})),
        FilterItem(ChoiceFilter(kReturnFilter, QStringLiteral("退货"),
                                {{QStringLiteral("无退货"), {QStringLiteral("isreturn = ?"), {0}}},
                                 {QStringLiteral("有退货"), {QStringLiteral("isreturn = ?"), {1}}}})),
        FilterItem(std::move(seller)),
        LineBreak(),
        FilterItem(
            TextFilter(kOtherFilter, QStringLiteral("其他查询"), QStringLiteral("条件"), std::move(fields))),
        QueryButton(),
        StatusLine(),
        ColumnSettingsButton()};
    decl.buttons = {
        {QStringLiteral("添加成交记录"), ListCommand::Add, [this] { AddTransaction(); }},
        {QStringLiteral("修改"), ListCommand::Modify, [this] { ModifyTransaction(); }},
        {QStringLiteral("删除"), ListCommand::Delete},
        {QStringLiteral("导出到Excel"), ListCommand::Export},
        {QStringLiteral("指派售后人员"), ListCommand::None, [this] { OnAssignAfterSalesPerson(); }},
        {QStringLiteral("多单打印"), ListCommand::None, [this] { OnPrint(); }}};
    // False asks for the built-in columns as they are, true for the same columns with the stored
    // settings and the user's cost right applied.
    decl.defineColumns = [this] { return ColumnDefinitions(false); };
    decl.currentColumns = [this] { return ColumnDefinitions(true); };
    decl.sheetName = QStringLiteral("成交记录");
    // Gives the records their own copy of the rows, so that deleteOne can erase from m_orders
    // while the records are still on screen.
    decl.remove.before = [this] { KeepShownRows(); };
    decl.remove.deleteOne = [this](ReportRecord* record) {
        if (!OrderListRecord(record))
            return false;
        // The id is copied out first, as both the delete and the erase need it. The row leaves
        // m_orders only after the database has dropped the order, so a refused delete leaves both
        // as they were.
        const int id = OrderOf(record).transactionid;
        if (!DeleteOrder(id)) // says why it failed
            return false;
        std::erase_if(m_orders, [id](const TransactionInfo& o) { return o.transactionid == id; });
        return true;
    };
    Build(std::move(decl));

    connect(List(), &ReportControl::itemDoubleClicked, this,
            [this](ReportRecord* r, int) { OnReportDblClick(r); });
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnHyperlinkClick(r, item); });
    connect(List(), &ReportControl::itemRightClicked, this,
            [this](ReportRecord* r, int, const QPoint& at) { OnRowMenu(r, at); });
}

CTransactionView::~CTransactionView()
{
    // The records read the rows: they go first.
    List()->ResetContent();
}

void CTransactionView::OnOpening()
{
    List()->EnableMarkup(true);
    List()->SetHighlightColors(QColor(212, 227, 227), QColor(0, 0, 255));
    // The links are one line of text: rows of one height, laid out without measuring each.
    List()->SetFixedRowHeight(true);
}

SqlCondition CTransactionView::BuildFilterCondition() const
{
    return FilterCondition();
}

bool CTransactionView::LoadRows()
{
    const SqlCondition filter = BuildFilterCondition();
    // Without a login no query runs, and m_orders keeps what it had; this does not count as a
    // failure.
    if (!g_currentUser.loggedIn)
        return true;
    // Has to come before the clear: the old records stay on screen until FillList resets them, and
    // they look their rows up by index.
    KeepShownRows();
    m_orders.clear();
    if (!LoadTableRows(filter && VisibleRows(), &m_orders)) {
        // A read that fails midway may have left some rows behind; an incomplete list would give
        // wrong totals.
        m_orders.clear();
        ShowMessage(OrderListQueryFailedText());
        return false;
    }
    return true;
}

void CTransactionView::KeepShownRows()
{
    // The store gets a copy of the rows and the view lets go of it. The records share the store,
    // so they go on reading the copy whatever happens to m_orders. A second call finds no store
    // and does nothing.
    if (m_shownOrders)
        m_shownOrders->Keep(std::vector<TransactionInfo>(m_orders));
    m_shownOrders.reset();
}

void CTransactionView::FillList()
{
    // The old records go before the new store is made. Each new record knows only its index, so
    // while this store reads m_orders the vector may grow at its end, but losing or reordering
    // rows would make records show other orders.
    List()->ResetContent();
    m_shownOrders = std::make_shared<TransactionRowStore>(&m_orders);
    const int count = static_cast<int>(m_orders.size());
    for (int i = 0; i < count; ++i)
        List()->AddRecord(new CMessageRecordTransaction(m_shownOrders, i));
    UpdateStatus();
}

void CTransactionView::UpdateStatus()
{
    // Each column the sum of the cents its rows show; what is outstanding the sum of what each
    // order owes, so the line subtracts.
    OrderListTotals totals;
    // The sums are taken from the cells and not from m_orders, so the status line agrees with the
    // rows on screen, including those added or changed since the last query.
    StoredAmountSum profit;
    ReportRecords* records = List()->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        ReportRecord* record = records->GetAt(i);
        const auto* r = OrderListRecord(record);
        if (!r)
            continue;
        totals.Add(r->CellNumber(kOrderListDoneCell), r->CellNumber(kOrderListReceivedCell));
        profit += r->CellNumber(kOrderListProfitCell);
        // Marked again on each pass, because a changed row may have another delivery or payment
        // state; Populate follows the loop so that the new marks are drawn.
        MarkOrderStateLinks(record);
    }
    List()->Populate();
    QString summary = OrderTotalsText(totals);
    // The profit is summed for everyone, but its text is added only for a user with the cost
    // right.
    if (CanSeeCostPrice())
        summary += QStringLiteral(", 毛利: %1").arg(profit.Text());
    SetStatusText(summary);
}

void CTransactionView::RowsChanged()
{
    UpdateStatus();
}

namespace {

ReportColumnInfo OrderListColumnOf(const ColumnFieldInfo& f, int index)
{
    ReportColumnInfo c;
    c.caption = f.caption;
    c.fieldName = f.dbname;
    c.shown = f.isshow;
    c.itemIndex = index;
    c.columnType = f.columntype;
    c.keepShown = f.instoragefill;
    return c;
}

} // namespace

std::vector<ReportColumnInfo> CTransactionView::ColumnDefinitions(bool stored) const
{
    std::vector<ColumnFieldInfo> fixed = BuildTransactionColumns();
    if (stored) {
        // A stored column replaces the built-in one of the same dbname in its place. The position
        // stays, and with it the item index that the cell constants rely on; a stored column
        // without a built-in counterpart is ignored.
        for (const ColumnFieldInfo& custom : LoadTradeColumns())
            for (ColumnFieldInfo& f : fixed)
                if (f.dbname.compare(custom.dbname, Qt::CaseInsensitive) == 0) {
                    f = custom;
                    break;
                }
    }
    const bool cost = CanSeeCostPrice();
    std::vector<ReportColumnInfo> columns;
    for (size_t i = 0; i < fixed.size(); ++i) {
        ReportColumnInfo c = OrderListColumnOf(fixed[i], static_cast<int>(i));
        // The cost right alone decides here and overrides the stored setting both ways: a user
        // with the right sees the profit column even if it was stored as hidden.
        if (stored && c.fieldName.compare(QStringLiteral("totalprofits"), Qt::CaseInsensitive) == 0)
            c.shown = cost ? 1 : 0;
        if (stored && c.fieldName.compare(QStringLiteral("aftersellday"), Qt::CaseInsensitive) == 0)
            c.shown = 0;
        columns.push_back(c);
    }
    return columns;
}

void CTransactionView::ColumnsApplied()
{
    // A saved layout never shows the profit to a user without the cost right, nor the audit.
    const bool cost = CanSeeCostPrice();
    // A copy is changed and handed back through SetColumns. Both steps in the loop are needed:
    // shown corrects the column's setting, SetVisible the live column, which may not exist yet.
    std::vector<ReportColumnInfo> columns = Columns();
    for (ReportColumnInfo& c : columns) {
        const bool profit = c.fieldName.compare(QStringLiteral("totalprofits"), Qt::CaseInsensitive) == 0;
        const bool audit = c.fieldName.compare(QStringLiteral("aftersellday"), Qt::CaseInsensitive) == 0;
        if ((profit && !cost) || audit) {
            c.shown = 0;
            if (c.column)
                c.column->SetVisible(false);
        }
    }
    SetColumns(std::move(columns));
}

void CTransactionView::ApplyNavigation(const NavigationEntry&)
{
    // The navigation entry is not read; arriving here just runs the query with the filters as they
    // stand.
    OnQuery();
}

TransactionInfo CTransactionView::OrderOf(const ReportRecord* record) const
{
    // For a record of another type this stays a default order, which callers recognise by its ids,
    // as OnPrint does with transactionid 0.
    TransactionInfo order;
    if (const auto* r = OrderListRecord(record))
        r->GetInfo(r->GetIndex(), &order);
    return order;
}

void CTransactionView::OnReportDblClick(ReportRecord*)
{
    // The double click has selected its row (or cleared the selection off the rows).
    RunCommand(ListCommand::Modify);
}

void CTransactionView::AddTransaction()
{
    OrderEditRequest request;
    // Runs while the editor is still open, so the list takes over changed custom columns even when
    // the order itself is then cancelled.
    request.columnsAdded = [this] { MakeColumns(); };
    if (!RunOrderEditor(this, request))
        return;
    // The new order joins m_orders at the end, which leaves the indexes of the existing records
    // valid. Its record is made from the order itself and not from an index into the store. The
    // active filters are not asked, so the order shows even if it does not match them.
    m_orders.push_back(request.order);
    List()->AddRecord(new CMessageRecordTransaction(request.order));
    UpdateStatus();
}

void CTransactionView::ModifyTransaction()
{
    // Without a selected order nothing happens.
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    // With several rows selected only the first is edited.
    auto* record = selected.empty() ? nullptr : OrderListRecord(selected.front());
    if (!record)
        return;
    // The stored order, whole: the row holds only the columns it shows.
    const TransactionInfo shown = OrderOf(record);
    OrderEditRequest request;
    std::vector<TransactionInfo> stored;
    // A failed query and an empty result are kept apart: the first says nothing about the order,
    // so its row stays; the second means that the order was deleted elsewhere, so its row goes.
    if (!QueryRowsWhere(QStringLiteral("transactionid = ?"), {shown.transactionid}, &stored)) {
        ShowMessage(OrderListQueryFailedText());
        return;
    }
    if (stored.empty()) {
        RemoveGoneOrder(record);
        ShowMessage(OrderGoneText());
        return;
    }
    request.order = stored.front();
    request.lines = LoadTransactionProducts(request.order.transactionid);
    request.modify = true;
    request.columnsAdded = [this] { MakeColumns(); };
    RunOrderEditor(this, request);
    // Stored or cancelled, the row shows the order as stored now: the editor also books returns,
    // which mark the order whatever becomes of the editor.
    ShowStoredOrder(record, shown.transactionid);
}

void CTransactionView::ShowOrder(CMessageRecordTransaction* record, const TransactionInfo& order)
{
    // The store is passed as a bare pointer, which is null once KeepShownRows has let it go, for
    // example after a delete.
    ShowStoredRow(record, order, m_orders, m_shownOrders.get(), &TransactionInfo::transactionid);
    UpdateStatus();
}

void CTransactionView::ShowStoredOrder(CMessageRecordTransaction* record, int transactionid)
{
    std::vector<TransactionInfo> stored;
    if (!QueryRowsWhere(QStringLiteral("transactionid = ?"), {transactionid}, &stored))
        return; // unread: the row stays as it was
    if (stored.empty())
        RemoveGoneOrder(record);
    else
        ShowOrder(record, stored.front());
}

void CTransactionView::RemoveGoneOrder(CMessageRecordTransaction* record)
{
    // As a delete: the records left go on showing their rows while the gone one leaves them.
    KeepShownRows();
    // Read while the record is still in the list; after RemoveAt it must not be used any more.
    const int id = OrderOf(record).transactionid;
    std::erase_if(m_orders, [id](const TransactionInfo& o) { return o.transactionid == id; });
    List()->GetRecords()->RemoveAt(record->GetIndex());
    UpdateStatus();
}

void CTransactionView::OnAssignAfterSalesPerson()
{
    if (!HasRight(&RightsInfo::assignCustomerToDept)) {
        ShowMessage(QStringLiteral("你没有权限指定领用人"));
        return;
    }
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    std::vector<int> customers;
    // Goes from the last selected row to the first and takes each customer once: orders of
    // customers 5, 8 and 8 give 8, then 5. Orders without a customer are left out, so a selection
    // of only such orders ends in the message below.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int id = OrderOf(*it).customerid;
        if (id > 0 && std::find(customers.begin(), customers.end(), id) == customers.end())
            customers.push_back(id);
    }
    if (customers.empty()) {
        ShowMessage(QStringLiteral("请选择成交记录"));
        return;
    }
    CDialogSelectSeller dialog(this);
    dialog.showShareBox = 1;
    if (ExecModal(&dialog) != IDOK)
        return;
    const QString owner = dialog.chosenOwner;
    // An empty owner means that no seller is set, so no limit applies. Otherwise one limit object
    // serves the whole loop.
    const std::unique_ptr<CProtectionLimit> limit =
        owner.isEmpty() ? nullptr : std::make_unique<CProtectionLimit>(owner);
    for (const int id : customers) {
        const CustomerInfo customer = LoadCustomer(id);
        // A customer that cannot be loaded is passed over without a message, and the others go on.
        if (customer.customerid == 0)
            continue;
        const bool sameOwner = customer.seller.compare(owner, Qt::CaseInsensitive) == 0;
        // A customer who already belongs to the chosen seller, ignoring case, is not held against
        // the limit. A refusal ends the loop, and the customers handled before it keep their new
        // seller.
        if (!sameOwner && limit && !limit->Allows(customer.customertype)) {
            ShowMessage(ProtectionExceededText());
            return;
        }
        // The customer stays shared with the seller it had.
        if (dialog.shareToSeller &&
            !g_localDb.Execute(QStringLiteral("update customers set isshare = seller where customerid = ?"),
                               {id})) {
            ShowMessage(CustomerWriteFailedText());
            return;
        }
        // Has to follow the share update, which copies the seller column and so must still find
        // the previous seller there. Any result other than one changed row counts as a failure and
        // stops the loop.
        if (UpdateCustomerColumn(QStringLiteral("seller"), owner, id) != 1) {
            ShowMessage(CustomerWriteFailedText());
            return;
        }
    }
}

void CTransactionView::OnMoreQuery()
{
    CDialogTransactionMoreQuery dialog(this);
    ExecModal(&dialog);
}

bool CTransactionView::PrintBill(const TransactionInfo& order)
{
    BillPrintRequest request =
        MakeOrderPrintRequest(order, LoadTransactionProducts(order.transactionid), m_printOutput);
    request.parent = this;
    // Files are numbered by the bills printed so far: the first is 1.pdf, and after three bills
    // the next is 4.pdf. The count grows only on success, so the number of a failed bill is used
    // again. Neither OnPrint nor PrintTo sets it back.
    if (m_printOutput == BillOutput::Pdf)
        request.pdfPath = QDir(m_printPdfFolder).filePath(QStringLiteral("%1.pdf").arg(m_printedCount + 1));
    if (!PrintBillFromTemplate(request, QString(), &m_printState))
        return false;
    ++m_printedCount;
    return true;
}

void CTransactionView::OnPrint()
{
    // Asked once for the whole selection, before any order is loaded.
    if (!CheckBillPrintRight(kPrintTransaction))
        return;
    // The last selected row prints first.
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const TransactionInfo shown = OrderOf(*it);
        if (shown.transactionid == 0)
            continue;
        TransactionInfo order = LoadTransaction(shown.transactionid);
        // An order that cannot be read again is printed from what its row holds. The result is not
        // looked at, so one failed bill does not keep the remaining ones from printing.
        PrintBill(order.transactionid != 0 ? order : shown);
    }
}

QStringList CTransactionView::StatusMenuEntries(int itemIndex, const QString& cellText)
{
    if (itemIndex == kDeliveryCell) {
        // The state changes only the wording, from adding to viewing. The order of the entries is
        // fixed, because RunStatusCommand gets the position: 0 for the records, 1 for the plans
        // and, for deliveries, 2 for the lines.
        const bool done = cellText.compare(OrderListDeliveredText(), Qt::CaseInsensitive) == 0;
        return {done ? QStringLiteral("查看发货记录") : QStringLiteral("添加发货记录"),
                done ? QStringLiteral("查看发货计划") : QStringLiteral("添加发货计划"),
                QStringLiteral("发货明细")};
    }
    if (itemIndex == kPaymentCell) {
        const bool done = cellText.compare(OrderListPaidText(), Qt::CaseInsensitive) == 0;
        return {done ? QStringLiteral("查看收款记录") : QStringLiteral("添加收款记录"),
                done ? QStringLiteral("查看收款计划") : QStringLiteral("添加收款计划")};
    }
    // An empty list tells OnHyperlinkClick that this cell has no menu.
    return {};
}

void CTransactionView::OnHyperlinkClick(ReportRecord* record, int itemIndex)
{
    const auto* r = OrderListRecord(record);
    if (!r)
        return;
    const QStringList entries = StatusMenuEntries(itemIndex, r->CellText(itemIndex));
    if (entries.isEmpty())
        return;
    QMenu menu(this);
    for (const QString& e : entries)
        menu.addAction(e);
    QAction* chosen = ExecMenu(&menu, QCursor::pos());
    // Closing the menu without a choice runs nothing.
    if (!chosen)
        return;
    RunStatusCommand(record, itemIndex, static_cast<int>(menu.actions().indexOf(chosen)));
}

void CTransactionView::RunStatusCommand(ReportRecord* record, int itemIndex, int entry)
{
    auto* r = OrderListRecord(record);
    if (!r)
        return;
    const TransactionInfo shown = OrderOf(r);
    // The dialogs need the whole order, so it is read again; if that gives none, they get the
    // columns the row holds.
    TransactionInfo order = LoadTransaction(shown.transactionid);
    if (order.transactionid == 0)
        order = shown;
    bool readBack = false;
    // Both entries open the same dialog; the flag is true for the plans and false for the records.
    if (itemIndex == kDeliveryCell && (entry == 0 || entry == 1)) {
        OrderDeliveriesDialog().Open(order, entry == 1);
        readBack = true;
    } else if (itemIndex == kDeliveryCell && entry == 2) {
        OrderDeliveryLinesDialog().Open(order);
    } else if (itemIndex == kPaymentCell && entry == 0) {
        OrderReceiptsDialog().Open(order);
        readBack = true;
    } else if (itemIndex == kPaymentCell && entry == 1) {
        OrderReceivablePlansDialog().Open(order);
    }
    // Only the delivery dialog and the receipts set this. The row then takes over the order as it
    // stands after the dialog, and the totals are summed again.
    if (readBack)
        ShowOrder(r, order);
}

QStringList CTransactionView::RowMenuEntries()
{
    // Entries are known by position here too: RunRowCommand takes 0 as adding a return, so a new
    // entry belongs after this one and needs its own case there.
    return {QStringLiteral("添加退货")};
}

void CTransactionView::OnRowMenu(ReportRecord* record, const QPoint& globalPos)
{
    if (!OrderListRecord(record))
        return;
    QMenu menu(this);
    for (const QString& e : RowMenuEntries())
        menu.addAction(e);
    QAction* chosen = ExecMenu(&menu, globalPos);
    if (chosen)
        RunRowCommand(record, static_cast<int>(menu.actions().indexOf(chosen)));
}

void CTransactionView::RunRowCommand(ReportRecord* record, int entry)
{
    if (entry == 0)
        AddReturn(record);
}

void CTransactionView::AddReturn(ReportRecord* record)
{
    auto* r = OrderListRecord(record);
    if (!r)
        return;
    // Only the id is needed, both to book the return and to find the stored order afterwards. When
    // no return is booked, the row is left alone.
    const int id = OrderOf(r).transactionid;
    if (!AddReturnFromOrder(this, id))
        return;
    // The row shows the order's return mark as stored now.
    ShowStoredOrder(r, id);
}

void CTransactionView::PrintTo(BillOutput output, const QString& pdfFolder)
{
    // Only remembers the output and the folder; PrintBill reads them when OnPrint next runs, and
    // they stay in force until the next call.
    m_printOutput = output;
    m_printPdfFolder = pdfFolder;
}
