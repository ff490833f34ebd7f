/*
 * Shows the orders of one customer as a list tab and keeps the stored rows, the loaded copies in
 * m_orders and the records on screen in step. LoadRows fills m_orders, FillList makes one record
 * per order from it, and RowsChanged recounts the totals from the cells of those records. Changes
 * come back the other way: an editor or dialog works on an order, then ShowOrder puts the result
 * into both the record and m_orders before RowsChanged runs again. The columns come from the
 * catalogue, with stored settings laid over it and restricted columns hidden last.
 */
#include "sales/PageDialogTransactionInfo.h"
#include "lists/ListTexts.h"

#include "common/CustomerTabPages.h"
#include "common/hooks/DeliveryDialogs.h"
#include "common/hooks/FinanceDialogs.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "data/StoredAmountSum.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "lists/ShownRows.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogBuyProduct.h"
#include "sales/OrderEditing.h"
#include "sales/OrderStateLinks.h"

#include <QCursor>
#include <QMenu>

namespace {

// Cells of an order row.
constexpr int kOrderTabDeliveryCell = 3;
// CatalogueColumns gives each column its place in the catalogue as its cell, so these numbers hold
// only while the catalogue and the record keep the same order.
constexpr int kOrderTabPaidCell = 4;

// Null for a null record or one of another class, so callers test the result before they use it.
CMessageRecordTransaction* OrderTabRow(ReportRecord* record)
{
    return dynamic_cast<CMessageRecordTransaction*>(record);
}

} // namespace

CPageDialogTransactionInfo::CPageDialogTransactionInfo(ICustomerEditorContext& editor, QWidget* parent)
    : CCustomerTabPage(editor, parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("交易记录");
    decl.layoutFile = QStringLiteral("PageTransactionInfo.ini");
    // The pickers (this month) restrict no query.
    decl.strip = {
        FilterItem(PeriodFilter(0, {}, {}, PeriodFrom::MonthStart)),
        QueryButton(),
        StatusLine(),
        StripButton({QStringLiteral("导出到Excel"), ListCommand::Export, [this] { OnExport(); }}),
        StripButton({QStringLiteral("添加交易"), ListCommand::Add, [this] { OnAddTransaction(); }}),
        StripButton({QStringLiteral("删除"), ListCommand::Delete}),
        StripButton({QStringLiteral("交易明细"), ListCommand::None, [this] { OnBoughtProducts(); }})};
    decl.commands[ListCommand::Modify] = [this] { ModifyRow(); }; // the double-click
    // Two forms of the same columns: the plain catalogue, and the catalogue with the stored
    // settings laid over it. Both must number the cells alike.
    decl.defineColumns = [this] { return CatalogueColumns(false); };
    decl.currentColumns = [this] { return CatalogueColumns(true); };
    decl.remove.deleteOne = [](ReportRecord* record) {
        auto* row = OrderTabRow(record);
        // A record of another kind counts as not deleted. For an order row only the id taken from
        // it matters.
        if (!row)
            return false;
        TransactionInfo t;
        row->GetInfo(row->GetIndex(), &t);
        return DeleteOrder(t.transactionid); // says why it failed
    };
    decl.remove.noSelectionText = PleaseSelectText();
    // The declaration is moved away here, so whatever the tab needs from it must be set before
    // this call.
    BuildTab(std::move(decl));
    SetStatusText(QStringLiteral("交易数目，消费总额"));
    // An editor that only shows the customer opens its orders to view.
    AllowCommand(ListCommand::Modify, true);
    connect(List(), &ReportControl::itemDoubleClicked, this, &CPageDialogTransactionInfo::OnRowDblClick);
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int itemIndex, int) { OnStatusLinkClick(record, itemIndex); });
}

void CPageDialogTransactionInfo::OnOpening()
{
    List()->EnableMarkup(true);
    List()->SetHighlightColors(QColor(212, 227, 227), QColor(0, 0, 255));
}

// With stored set, each stored entry replaces the catalogue entry of the same dbname, compared
// without regard to case. Stored entries that match nothing are ignored and catalogue entries
// without a stored one keep their defaults, so the number and order of the columns stay the same.
std::vector<ReportColumnInfo> CPageDialogTransactionInfo::CatalogueColumns(bool stored) const
{
    std::vector<ColumnFieldInfo> catalogue = BuildTransactionColumns();
    if (stored) {
        for (const ColumnFieldInfo& custom : LoadTradeColumns())
            for (ColumnFieldInfo& c : catalogue)
                if (c.dbname.compare(custom.dbname, Qt::CaseInsensitive) == 0) {
                    // Replaced in place, because the position in the vector becomes the cell index
                    // below. Appending or reordering would make a column show another field's
                    // value.
                    c = custom;
                    break;
                }
    }
    const bool costs = CanSeeCostPrice();
    std::vector<ReportColumnInfo> defs;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const ColumnFieldInfo& c = catalogue[i];
        ReportColumnInfo d;
        d.caption = c.caption;
        d.fieldName = c.dbname;
        d.itemIndex = static_cast<int>(i);
        // Visibility is set only in the stored form. There the right to see costs overrules the
        // stored setting for totalprofits both ways, and aftersellday is hidden for everybody.
        if (stored) {
            d.shown = c.isshow;
            if (c.dbname.compare(QLatin1String("totalprofits"), Qt::CaseInsensitive) == 0)
                d.shown = costs ? 1 : 0;
            if (c.dbname.compare(QLatin1String("aftersellday"), Qt::CaseInsensitive) == 0)
                d.shown = 0;
        }
        defs.push_back(d);
    }
    return defs;
}

void CPageDialogTransactionInfo::ColumnsApplied()
{
    // What the user may not see stays hidden whatever the saved layout says.
    const bool costs = CanSeeCostPrice();
    // Works on a copy of the definitions and hands it back whole. The flag and the live column are
    // changed together; a definition without a live column gets the flag alone.
    std::vector<ReportColumnInfo> columns = Columns();
    for (ReportColumnInfo& c : columns) {
        const bool profit = c.fieldName.compare(QLatin1String("totalprofits"), Qt::CaseInsensitive) == 0;
        const bool audit = c.fieldName.compare(QLatin1String("aftersellday"), Qt::CaseInsensitive) == 0;
        if ((profit && !costs) || audit) {
            c.shown = 0;
            if (c.column)
                c.column->SetVisible(false);
        }
    }
    SetColumns(std::move(columns));
}

bool CPageDialogTransactionInfo::LoadRows()
{
    // Without a customer id or a login there is nothing to query, which counts as success.
    // m_sortedOnce stays unset, so the first real load still sorts.
    const int id = CustomerId();
    if (id <= 0 || !g_currentUser.loggedIn)
        return true;
    // This && joins two SQL conditions into one, with its text and parameters; it is not a boolean
    // test. The second part limits the orders by the seller column.
    const SqlCondition where = CustomerCondition() && OwnRowsCondition(Customer(), QStringLiteral("seller"));
    // Rows are gathered here and moved into m_orders only after the query has succeeded, so a
    // failure keeps the orders loaded before.
    std::vector<TransactionInfo> loaded;
    if (!StepRows<TransactionInfo>(TableOf<TransactionInfo>().SelectSql() + where.sql, where.params,
                                   [&loaded](TransactionInfo&& t) { loaded.push_back(std::move(t)); })) {
        ShowMessage(QStringLiteral("查询数据库 transactionlog失败"));
        return false;
    }
    // Newest deal first when the tab opens; "查询" keeps the database's order.
    if (!m_sortedOnce)
        SortByTime(loaded, &TransactionInfo::donetime, TimeOrder::NewestFirst);
    // Reached only after a successful query, so a failed first load leaves the sorting to the next
    // one.
    m_sortedOnce = true;
    m_orders = std::move(loaded);
    return true;
}

void CPageDialogTransactionInfo::FillList()
{
    List()->ResetContent();
    for (const TransactionInfo& t : m_orders)
        MarkOrderStateLinks(List()->AddRecord(new CMessageRecordTransaction(t)));
    // Counts the totals and populates the list, so neither is done here.
    RowsChanged();
}

void CPageDialogTransactionInfo::RowsChanged()
{
    // The totals start from zero and are read from the records, not from m_orders, so this can be
    // called after any change to the rows without counting an order twice.
    OrderListTotals totals;
    ReportRecords* records = List()->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* row = OrderTabRow(records->GetAt(i));
        if (!row)
            continue;
        // An order added by OnAddTransaction gets its links here, as its record is not marked when
        // it is made.
        MarkOrderStateLinks(row);
        // The amounts are read back from cells 6 and 7, so these numbers must change together with
        // the record's cells.
        totals.Add(row->CellNumber(6), row->CellNumber(7));
    }
    List()->Populate();
    // What is outstanding is what each order owes, for every order alike.
    SetStatusText(OrderTotalsText(totals));
}

void CPageDialogTransactionInfo::OnAddTransaction()
{
    // The right is checked first, so a refused user does not cause the customer to be stored.
    // Storing must come before CustomerId() is read below, because the order is tied to that id.
    if (!IsAllowed(ListCommand::Add) || !EnsureCustomerStored())
        return;
    CustomerInfo customer = Customer();
    customer.customerid = CustomerId();
    OrderEditRequest request;
    request.order.customerid = customer.customerid;
    request.order.contactorname = customer.contactor;
    request.order.compname = customer.companyname;
    request.order.compphone = customer.phone;
    request.order.fax = customer.fax;
    request.order.addr = customer.address;
    request.columnsAdded = [this] { MakeColumns(); };
    request.addAfterSalesPlan = true;
    if (!RunOrderEditor(this, request))
        return;
    // The order goes into m_orders as well as the list, so that Orders() and a later ShowOrder
    // find it without a new load.
    m_orders.push_back(request.order);
    List()->AddRecord(new CMessageRecordTransaction(request.order));
    RowsChanged();
}

void CPageDialogTransactionInfo::OnRowDblClick(ReportRecord* record, int)
{
    // Set before the command runs: ModifyRow takes no argument and finds its row through
    // m_clicked.
    m_clicked = record;
    RunCommand(ListCommand::Modify);
}

void CPageDialogTransactionInfo::ModifyRow()
{
    auto* row = OrderTabRow(m_clicked);
    if (!row) {
        ShowMessage(QStringLiteral("请选择需要修改的列"));
        return;
    }
    OrderEditRequest request;
    row->GetInfo(row->GetIndex(), &request.order);
    // The row shows the deal day only: the editor gets the order as stored.
    if (const TransactionInfo stored = LoadTransaction(request.order.transactionid); stored.transactionid > 0)
        request.order = stored;
    // Loaded by id after the order itself was refreshed, so that the editor gets order and lines
    // as stored.
    request.lines = LoadTransactionProducts(request.order.transactionid);
    request.modify = true;
    request.viewOnly = Editor().IsReadOnly();
    request.columnsAdded = [this] { MakeColumns(); };
    RunOrderEditor(this, request);
    // Stored or cancelled, the row shows the order as stored now (a return booked from the editor
    // marks it either way); an order gone from the table leaves the tab.
    std::vector<TransactionInfo> stored;
    // A failed query leaves the row as it was. Only a query that succeeds and finds nothing means
    // the order is gone.
    if (QueryRowsWhere(QStringLiteral("transactionid = ?"), {request.order.transactionid}, &stored)) {
        if (stored.empty()) {
            const int id = request.order.transactionid;
            std::erase_if(m_orders, [id](const TransactionInfo& t) { return t.transactionid == id; });
            // The record leaves the list here, so row must not be used afterwards and m_clicked is
            // cleared.
            List()->GetRecords()->RemoveAt(row->GetIndex());
            m_clicked = nullptr;
        } else {
            ShowOrder(row, stored.front());
        }
    }
    RowsChanged();
}

void CPageDialogTransactionInfo::ShowOrder(CMessageRecordTransaction* row, const TransactionInfo& order)
{
    // Made as the load makes its rows (own copies of the loaded orders).
    ShowStoredRow(row, order, m_orders, nullptr, &TransactionInfo::transactionid);
}

void CPageDialogTransactionInfo::OnStatusLinkClick(ReportRecord* record, int itemIndex)
{
    auto* row = OrderTabRow(record);
    if (!row || (itemIndex != kOrderTabDeliveryCell && itemIndex != kOrderTabPaidCell))
        return;
    TransactionInfo order;
    row->GetInfo(row->GetIndex(), &order);
    // The dialogs take the order as stored now, whole: the row holds only what it shows.
    order = StoredRowOf(order);
    QMenu menu(this);
    if (itemIndex == kOrderTabDeliveryCell) {
        // The state chooses only the wording, view or add; the same dialog opens behind either
        // text.
        const bool done = order.isdelivery != 0;
        QAction* records =
            menu.addAction(done ? QStringLiteral("查看发货记录") : QStringLiteral("添加发货记录"));
        QAction* plans =
            menu.addAction(done ? QStringLiteral("查看发货计划") : QStringLiteral("添加发货计划"));
        QAction* lines = menu.addAction(QStringLiteral("发货明细"));
        QAction* chosen = ExecMenu(&menu, QCursor::pos());
        if (chosen == records || chosen == plans) {
            // The dialog may change the order it is given, so the row and the totals are redone
            // from it afterwards. The lines dialog below is followed by no such update.
            OrderDeliveriesDialog().Open(order, chosen == plans);
            ShowOrder(row, order);
            RowsChanged();
        } else if (chosen == lines) {
            OrderDeliveryLinesDialog().Open(order);
        }
        return;
    }
    const bool done = order.ispaid != 0;
    QAction* receipts =
        menu.addAction(done ? QStringLiteral("查看收款记录") : QStringLiteral("添加收款记录"));
    QAction* plans = menu.addAction(done ? QStringLiteral("查看收款计划") : QStringLiteral("添加收款计划"));
    QAction* chosen = ExecMenu(&menu, QCursor::pos());
    // Receipts can change what the order shows as paid, so the row and the totals follow; the
    // plans dialog leaves both alone.
    if (chosen == receipts) {
        OrderReceiptsDialog().Open(order);
        ShowOrder(row, order);
        RowsChanged();
    } else if (chosen == plans) {
        OrderReceivablePlansDialog().Open(order);
    }
}

void CPageDialogTransactionInfo::OnBoughtProducts()
{
    CDialogBuyProduct dialog(this);
    // The dialog must know its customer before it runs.
    dialog.m_customerId = CustomerId();
    ExecModal(&dialog);
}

void CPageDialogTransactionInfo::OnExport()
{
    ExportListRecords(*List(), Columns(), QStringLiteral("成交记录"));
}
