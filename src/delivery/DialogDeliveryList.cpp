/*
 * Two dialogs over the deliveries of one order: the first lists its bills and adds, modifies and
 * deletes them, the second lists its product lines with totals. The caller fills `transaction`
 * before showing either, since OnInitDialog loads by its id, once, called directly or from
 * showEvent. In the bill dialog a stored change goes into both `deliveries` and the grid, and then
 * the order's state is read back into `transaction`. Closing goes through done, which saves the
 * column layout that OnInitDialog put into `columns`.
 */
#include "delivery/DialogDeliveryList.h"

#include "common/SplitPrintButton.h"
#include "common/hooks/InventoryDialogs.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "data/StockHelpers.h"
#include "data/StoredAmountSum.h"
#include "delivery/DeliveryRecords.h"
#include "delivery/DeliveryStore.h"
#include "delivery/DeliveryViews.h"
#include "delivery/DialogDelivery.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordDelivery.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kOrderOutKind = 7; // 订单出库

// LoadColumnLayout takes no path, so iniPath has to be set before it is called.
void SetUpLinkList(CMyReport* list, const QString& iniName)
{
    ShowLinkedRows(list);
    list->iniPath = ConfigPath(iniName);
    list->LoadColumnLayout();
}

} // namespace

// ------------------------------------------------------------------------------ deliveries of an order

CDialogDeliveryList::CDialogDeliveryList(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("发货记录"));
    auto* top = new QHBoxLayout(this);
    list = new CMyReport(this);
    top->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    addButton = new SplitPrintButton(QStringLiteral("添加发货"), this);
    modifyButton = new QPushButton(QStringLiteral("修改发货"), this);
    deleteButton = new QPushButton(QStringLiteral("删除发货"), this);
    buttons->addWidget(addButton);
    buttons->addWidget(modifyButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch();
    top->addLayout(buttons);
    // Push buttons in a QDialog are auto-default, so Enter in the grid could start a command.
    // findChildren searches nested widgets too, so this has to come after the buttons are made.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    connect(addButton->mainButton, &QPushButton::clicked, this, &CDialogDeliveryList::AddDirectDelivery);
    connect(addButton->menuButton, &QToolButton::clicked, this, &CDialogDeliveryList::OnAddDropDown);
    connect(modifyButton, &QPushButton::clicked, this, &CDialogDeliveryList::OnModifyDelivery);
    connect(deleteButton, &QPushButton::clicked, this, &CDialogDeliveryList::OnDeleteDelivery);
    // The row is focused first because OnModifyDelivery takes its bill from the list's selection,
    // not from the signal.
    connect(list, &ReportControl::itemDoubleClicked, this, [this](ReportRecord* r, int) {
        OnReportClick(r);
        OnModifyDelivery();
    });
    connect(list, &ReportControl::hyperlinkClicked, this, [this](ReportRecord* r, int, int) {
        if (!r)
            return;
        OnReportClick(r);
        OnModifyDelivery();
    });
    resize(900, 480);
}

// The list is a child widget and outlives this destructor body. Its connections are cut before the
// rows go, so no signal raised by the clearing runs a handler on a dialog being destroyed.
CDialogDeliveryList::~CDialogDeliveryList()
{
    list->disconnect(this);
    list->ResetContent();
}

void CDialogDeliveryList::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// Without initialisation `columns` is still empty, and saving it would put an empty layout in
// place of the user's.
void CDialogDeliveryList::done(int result)
{
    if (m_initialised)
        list->SaveColumnLayout(columns);
    QDialog::done(result);
}

// Runs once; the flag is set before any work, so a later showEvent does not load again. The
// columns must exist before FillReport adds rows. transactionProducts is read only here: both ways
// of adding a delivery subtract freshly loaded delivery lines from this copy.
void CDialogDeliveryList::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    SetUpLinkList(list, QStringLiteral("deliverylist.ini"));
    const std::vector<ReportColumnInfo> defs = DeliveryBillColumns();
    list->RebuildColumns(defs);
    columns = list->ApplyColumnLayout(defs);
    LoadDeliveries();
    FillReport();
    transactionProducts = LoadTransactionProducts(transaction.transactionid);
}

// Logged out, it returns true and leaves `deliveries` as it was. A failed query empties
// `deliveries`, so FillReport then shows no rows rather than old ones. Mode 1 narrows the query to
// bills without a delivery time, which are the pending plans.
bool CDialogDeliveryList::LoadDeliveries()
{
    if (!g_currentUser.loggedIn)
        return true;
    QString condition = QStringLiteral("tradeid = ?");
    if (mode == 1)
        condition += QStringLiteral(" and deliverytime = ''");
    if (!LoadDeliveriesWhere(condition, {transaction.transactionid}, &deliveries)) {
        deliveries.clear();
        ShowMessage(DeliveryQueryFailedText());
        return false;
    }
    return true;
}

void CDialogDeliveryList::FillReport()
{
    list->ResetContent();
    for (const DeliveryInfo& d : deliveries)
        AddDeliveryRecord(list, d);
    list->Populate();
}

void CDialogDeliveryList::OnReportClick(ReportRecord* record)
{
    if (record)
        list->SetFocusedRecord(record);
}

// Copies just the two state fields, so the customer and address texts the caller passed in stay.
// An id of 0 means the order was not read, and then the old state is kept.
void CDialogDeliveryList::ReadOrderState()
{
    const TransactionInfo stored = LoadTransaction(transaction.transactionid);
    if (stored.transactionid == 0)
        return;
    transaction.isdelivery = stored.isdelivery;
    transaction.tradestatus = stored.tradestatus;
}

void CDialogDeliveryList::OnAddDropDown()
{
    QMenu menu(this);
    QAction* afterStockOut = menu.addAction(QStringLiteral("先出库后发货"));
    QAction* direct = menu.addAction(QStringLiteral("直接发货"));
    // The point (0, height) is the button's lower left corner, so the menu opens right below it. A
    // result that is neither action does nothing.
    QAction* chosen = ExecMenu(&menu, addButton->mapToGlobal(QPoint(0, addButton->height())));
    if (chosen == afterStockOut)
        AddDeliveryAfterStockOut();
    else if (chosen == direct)
        AddDirectDelivery();
}

// The editor's members must be filled before its OnInitDialog, which works from them. After OK,
// editor.delivery is the stored bill with its id, so it can be appended to `deliveries` and the
// grid without another query. The order's state is read last, because storing the bill may have
// changed it.
bool CDialogDeliveryList::AddDelivery(std::vector<DeliveryProductInfo> lines, int isPlan,
                                      int outStorageBillId)
{
    CDialogDelivery editor(this);
    editor.outStorageBillId = outStorageBillId;
    editor.lines = std::move(lines);
    editor.transactionTitle = transaction.sellno;
    editor.tradeId = transaction.transactionid;
    editor.customerId = transaction.customerid;
    editor.customerName = transaction.compname;
    editor.contactName = transaction.contactorname;
    editor.contactPhone = transaction.compphone;
    editor.fax = transaction.fax;
    editor.address = transaction.addr;
    editor.isPlan = isPlan;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return false;
    deliveries.push_back(editor.delivery);
    AddDeliveryRecord(list, editor.delivery);
    list->Populate();
    ReadOrderState();
    return true;
}

// Plans count as used up here, unlike in AddDeliveryAfterStockOut. With 10 ordered, 4 sent and 3
// planned, 3 are offered here and 6 there. In mode 1 the new bill is opened as a plan.
void CDialogDeliveryList::AddDirectDelivery()
{
    // What is left after every bill of the order, sent or planned.
    const std::vector<TransactionProductInfo> rest = RemainingOrderLines(
        transactionProducts, LoadDeliveryProductsOfTransaction(transaction.transactionid));
    AddDelivery(ConvertTransactionLinesToDeliveryProducts(rest), mode == 1 ? 1 : 0);
}

// Works in steps that can each end it: edit the out-storage bill, store it, then offer a delivery.
// Cancelling the editor stores nothing, but once stored the bill stays, even when the delivery is
// declined or cancelled. The delivery takes its lines from the edited stock lines, not from the
// order, and is no plan in either mode because the goods have already left the stock.
void CDialogDeliveryList::AddDeliveryAfterStockOut()
{
    // What is left after the bills sent so far goes out of stock first.
    const std::vector<TransactionProductInfo> rest =
        RemainingOrderLines(transactionProducts, LoadDeliveredProducts(transaction.transactionid));
    OutStorageBillEdit edit;
    edit.bill.customerid = transaction.customerid;
    // An order without a company name goes under its contact's name.
    edit.bill.customername =
        transaction.compname.isEmpty() ? transaction.contactorname : transaction.compname;
    edit.bill.asstradeid = transaction.transactionid;
    edit.bill.asstradetitle = transaction.sellno;
    edit.bill.outtype = kOrderOutKind;
    edit.lines = ConvertTradeLinesToStockLines(rest, g_currentUser.name);
    if (!OutStorageBillDialog().Open(edit))
        return;
    // The editor marks the lines it carried out; the one stock rule moves them once.
    if (!StoreOutStorageBill(edit.bill, edit.lines)) {
        ShowMessage(QStringLiteral("保存出库单失败"));
        return;
    }
    // Checked only after the store, so a bill handed to the keeper is kept as well.
    if (edit.bill.outstoragestatus != 2)
        return; // only handed to the warehouse keeper: no delivery yet
    if (ShowMessage(QStringLiteral("已完成出库, 是否添加发货记录"), MB_YESNO, PromptCaption()) != IDYES)
        return;
    // The editor stores the delivery with the bill's "已完成"; cancelled, the bill stays "未发货"
    // for the out-storage list's link.
    AddDelivery(ConvertStockLinesToDeliveryProducts(edit.lines), 0, edit.bill.outstoragebillid);
}

void CDialogDeliveryList::OnModifyDelivery()
{
    ReportRecord* record = SelectedDeliveryRecord(list);
    if (!record) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // The editor works on a copy, so a cancelled change leaves the row and `deliveries` untouched.
    // Afterwards the entry in `deliveries` is found by its id, not by the row's position.
    DeliveryInfo bill = DeliveryOfRecord(record);
    if (!ModifyDeliveryBill(this, bill))
        return;
    SetDeliveryRecord(record, bill);
    for (DeliveryInfo& d : deliveries)
        if (d.deliveryid == bill.deliveryid)
            d = bill;
    list->Populate();
    ReadOrderState();
}

// The question comes before the selection is read, so it is asked even when no row is selected.
// Each bill is deleted on its own: one that fails keeps its row and its entry, and the loop goes
// on with the others.
void CDialogDeliveryList::OnDeleteDelivery()
{
    if (!HasRight(&RightsInfo::deleteDelivery)) {
        ShowMessage(QStringLiteral("您没有权限删除发货记录"));
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    // Going from the back, removing a row does not shift the selected rows above it: with rows 2
    // and 5 selected in that order, 5 goes first and 2 keeps its index.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        // `bill` is a copy, so its id can still be used while the record is being removed. An id
        // of 0 names no stored bill and is skipped.
        const DeliveryInfo bill = DeliveryOfRecord(*it);
        if (bill.deliveryid == 0)
            continue;
        if (!DeleteDeliveryBill(bill.deliveryid)) {
            ShowMessage(QStringLiteral("删除发货记录失败"));
            continue;
        }
        std::erase_if(deliveries, [&bill](const DeliveryInfo& d) { return d.deliveryid == bill.deliveryid; });
        list->GetRecords()->RemoveAt((*it)->GetIndex());
    }
    // Deleting brings the order up to date, also when nothing was selected.
    UpdateTransactionDeliveredState(transaction.transactionid);
    // Has to follow the update above, or `transaction` would get the state from before the
    // deletion.
    ReadOrderState();
    list->Populate();
}

// ------------------------------------------------------------------------------ lines of an order

CDialogDeliveryDetailList::CDialogDeliveryDetailList(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("发货明细"));
    auto* top = new QVBoxLayout(this);
    list = new CMyReport(this);
    summaryLabel = new QLabel(this);
    top->addWidget(list, 1);
    top->addWidget(summaryLabel);
    connect(list, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnHyperlinkClick(r, item); });
    resize(900, 460);
}

// Cut the connections first, for the same reason as in the bill dialog's destructor.
CDialogDeliveryDetailList::~CDialogDeliveryDetailList()
{
    list->disconnect(this);
    list->ResetContent();
}

void CDialogDeliveryDetailList::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogDeliveryDetailList::done(int result)
{
    if (m_initialised)
        list->SaveColumnLayout(columns);
    QDialog::done(result);
}

// Loads and sums in one pass. When logged out or after a failed query `lines` is empty, so the
// grid has no rows and the totals stay at their starting values.
void CDialogDeliveryDetailList::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    SetUpLinkList(list, QStringLiteral("DeliveryDetaillist.ini"));
    const std::vector<ReportColumnInfo> defs = DeliveryLineColumns();
    list->RebuildColumns(defs);
    columns = list->ApplyColumnLayout(defs);
    lines.clear();
    if (g_currentUser.loggedIn &&
        !QueryRowsWhere(QStringLiteral("tradeid = ?"), {transaction.transactionid}, &lines)) {
        lines.clear();
        ShowMessage(DeliveryQueryFailedText());
    }
    // Quantities and amounts are summed over the same lines that fill the grid, planned ones
    // included. The amount goes through StoredAmountSum instead of a plain double. Quantities of
    // 1.5, 2 and 0.25 show as 3.75.
    double num = 0;
    StoredAmountSum amount;
    for (const DeliveryProductInfo& l : lines) {
        // only the bill number opens something here
        MarkDeliveryLineLinks(list->AddRecord(new CMessageRecordDeliveryProductDetail(l)), false);
        num = AddQuantities(num, l.num);
        amount += l.totalprice;
    }
    list->Populate();
    summaryLabel->setText(
        QStringLiteral("产品数目: %1, 总金额: %2").arg(QString::asprintf("%.2f", num), amount.Text()));
}

// The cast gives null for a null record as well as for one of another type, so one test covers
// both. Item 2 is the bill number, the only link that acts here, and a line without a bill id
// opens nothing.
void CDialogDeliveryDetailList::OnHyperlinkClick(ReportRecord* record, int itemIndex)
{
    const auto* row = dynamic_cast<const CMessageRecordDeliveryProductDetail*>(record);
    if (!row || itemIndex != 2)
        return;
    DeliveryProductInfo line;
    row->GetInfo(row->GetIndex(), &line);
    if (line.deliveryid > 0)
        ViewDeliveryBill(this, line.deliveryid);
}
