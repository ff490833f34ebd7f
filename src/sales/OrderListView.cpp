#include "sales/OrderListView.h"

#include "common/DialogHooks.h"
#include "common/DialogListHeadSet.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerOwnership.h"
#include "customers/DialogSelectSeller.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/CustomerListHelpers.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "data/ScopedLookups.h"
#include "data/SharedHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogTransactionMoreQuery.h"
#include "sales/OrderEditing.h"
#include "sales/OrderStateLinks.h"
#include "sales/ReturnEditing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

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

constexpr int kOrderListDoneCell = 6;
constexpr int kOrderListReceivedCell = 7;
constexpr int kOrderListOutstandingCell = 8;
constexpr int kOrderListProfitCell = 9;

QString OrderListDeliveredText()
{
    return QStringLiteral("已完成");
}
QString OrderListPaidText()
{
    return QStringLiteral("已收款");
}
QString OrderListDay(const QDateTime& t)
{
    return t.date().toString(QStringLiteral("yyyy-MM-dd"));
}

CMessageRecordTransaction* OrderListRecord(const ReportRecord* record)
{
    return dynamic_cast<CMessageRecordTransaction*>(const_cast<ReportRecord*>(record));
}

} // namespace

QString OrderListQueryFailedText()
{
    return QStringLiteral("查询数据库 transactionlog失败");
}

CTransactionView::CTransactionView(QWidget* parent) : QWidget(parent)
{
    iniPath = ConfigPath(QStringLiteral("transactionview.ini"));
    const QDateTime now = Now();
    periodFrom = QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    periodTo = now;

    periodCheck = new QCheckBox(QStringLiteral("成交时间"), this);
    fromEdit = new QDateEdit(this);
    auto* to = new QLabel(QStringLiteral("到"), this);
    toEdit = new QDateEdit(this);
    for (QDateEdit* e : {fromEdit, toEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    deliveryCheck = new QCheckBox(QStringLiteral("发货"), this);
    deliveryCombo = new QComboBox(this);
    paymentCheck = new QCheckBox(QStringLiteral("回款"), this);
    paymentCombo = new QComboBox(this);
    returnCheck = new QCheckBox(QStringLiteral("退货"), this);
    returnCombo = new QComboBox(this);
    sellerCheck = new QCheckBox(QStringLiteral("销售员"), this);
    sellerCombo = new QComboBox(this);
    otherCheck = new QCheckBox(QStringLiteral("其他查询"), this);
    fieldCombo = new QComboBox(this);
    auto* conditionLabel = new QLabel(QStringLiteral("条件"), this);
    conditionEdit = new QLineEdit(this);
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    summaryLabel = new QLabel(this);
    settingsButton = new QPushButton(QStringLiteral("设置"), this);
    addButton = new QPushButton(QStringLiteral("添加成交记录"), this);
    modifyButton = new QPushButton(QStringLiteral("修改"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    exportButton = new QPushButton(QStringLiteral("导出到Excel"), this);
    assignButton = new QPushButton(QStringLiteral("指派售后人员"), this);
    printButton = new QPushButton(QStringLiteral("多单打印"), this);
    list = new CMyReport(this);
    list->iniPath = iniPath;

    // The first strip fits the working pane of a 1200-pixel main window.
    periodCheck->setGeometry(10, 10, 82, 24);
    fromEdit->setGeometry(95, 10, 105, 24);
    to->setGeometry(204, 10, 20, 24);
    toEdit->setGeometry(222, 10, 105, 24);
    deliveryCheck->setGeometry(338, 10, 52, 24);
    deliveryCombo->setGeometry(390, 10, 80, 24);
    paymentCheck->setGeometry(480, 10, 52, 24);
    paymentCombo->setGeometry(532, 10, 80, 24);
    returnCheck->setGeometry(622, 10, 52, 24);
    returnCombo->setGeometry(674, 10, 80, 24);
    sellerCheck->setGeometry(764, 10, 70, 24);
    sellerCombo->setGeometry(834, 10, 100, 24);
    otherCheck->setGeometry(10, 45, 82, 24);
    fieldCombo->setGeometry(95, 45, 105, 24);
    conditionLabel->setGeometry(204, 45, 30, 24);
    conditionEdit->setGeometry(234, 45, 130, 24);
    queryButton->setGeometry(372, 44, 70, 26);
    summaryLabel->setWordWrap(true);
    for (QPushButton* b : {addButton, modifyButton, deleteButton, exportButton, assignButton, printButton})
        b->resize(100, 28);

    connect(queryButton, &QPushButton::clicked, this, &CTransactionView::OnQuery);
    connect(addButton, &QPushButton::clicked, this, &CTransactionView::AddTransaction);
    connect(modifyButton, &QPushButton::clicked, this, &CTransactionView::ModifyTransaction);
    connect(deleteButton, &QPushButton::clicked, this, &CTransactionView::OnDeleteTransaction);
    connect(exportButton, &QPushButton::clicked, this, &CTransactionView::OnExport);
    connect(assignButton, &QPushButton::clicked, this, &CTransactionView::OnAssignAfterSalesPerson);
    connect(printButton, &QPushButton::clicked, this, &CTransactionView::OnPrint);
    connect(settingsButton, &QPushButton::clicked, this, &CTransactionView::OnColumnSettings);
    connect(list, &ReportControl::itemClicked, this, [this](ReportRecord* r, int) { OnReportClick(r); });
    connect(list, &ReportControl::itemDoubleClicked, this,
            [this](ReportRecord* r, int) { OnReportDblClick(r); });
    connect(list, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnHyperlinkClick(r, item); });
    connect(list, &ReportControl::itemRightClicked, this,
            [this](ReportRecord* r, int, const QPoint& at) { OnRowMenu(r, at); });
}

void CTransactionView::OnInitialUpdate()
{
    list->EnableMarkup(true);
    list->SetHighlightColors(QColor(212, 227, 227), QColor(0, 0, 255));
    list->LoadColumnLayout();
    SetupColumns();
    ReloadColumns();
    FillCombos();
    ShowControls();
    initialised = 1;
    LayoutControls();
    LoadTransactions();
    FillReport();
}

void CTransactionView::FillCombos()
{
    for (const OrderListTextField& f : kOrderListTextFields)
        fieldCombo->addItem(QString::fromUtf16(f.caption));
    deliveryCombo->addItems({QStringLiteral("未发货"), QStringLiteral("已发货")});
    returnCombo->addItems({QStringLiteral("无退货"), QStringLiteral("有退货")});
    paymentCombo->addItems({QStringLiteral("无欠款"), QStringLiteral("有欠款")});
    std::vector<DeptMemberInfo> members;
    GetVisibleMembers(g_currentUser.rights.viewAllTransactions, g_currentUser.rights.viewDeptTransactions,
                      &members);
    for (const DeptMemberInfo& m : members)
        sellerCombo->addItem(m.name);
    for (QComboBox* c : {fieldCombo, deliveryCombo, returnCombo, paymentCombo, sellerCombo})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

void CTransactionView::TakeControls()
{
    usePeriod = periodCheck->isChecked() ? 1 : 0;
    periodFrom = QDateTime(fromEdit->date(), periodFrom.time());
    periodTo = QDateTime(toEdit->date(), periodTo.time());
    useOtherQuery = otherCheck->isChecked() ? 1 : 0;
    conditionText = conditionEdit->text();
    useDeliveryFilter = deliveryCheck->isChecked() ? 1 : 0;
    usePaymentFilter = paymentCheck->isChecked() ? 1 : 0;
    useReturnFilter = returnCheck->isChecked() ? 1 : 0;
    useSellerFilter = sellerCheck->isChecked() ? 1 : 0;
}

void CTransactionView::ShowControls()
{
    periodCheck->setChecked(usePeriod != 0);
    fromEdit->setDate(periodFrom.date());
    toEdit->setDate(periodTo.date());
    otherCheck->setChecked(useOtherQuery != 0);
    conditionEdit->setText(conditionText);
    deliveryCheck->setChecked(useDeliveryFilter != 0);
    paymentCheck->setChecked(usePaymentFilter != 0);
    returnCheck->setChecked(useReturnFilter != 0);
    sellerCheck->setChecked(useSellerFilter != 0);
    summaryLabel->setText(summaryText);
}

SqlCondition CTransactionView::BuildOtherCondition(const QString& text)
{
    const int index = fieldCombo->currentIndex();
    if (text.isEmpty() || index < 0 || index >= static_cast<int>(std::size(kOrderListTextFields)))
        return {};
    return ContainsTextCondition(QLatin1String(kOrderListTextFields[index].column), text);
}

SqlCondition CTransactionView::BuildFilterCondition()
{
    TakeControls();
    SqlCondition c;
    if (useDeliveryFilter)
        c = c && SqlCondition{QStringLiteral("isdelivery = ?"), {deliveryCombo->currentIndex() == 0 ? 0 : 1}};
    // "无欠款" is an order whose receipts cover its total.
    if (usePaymentFilter)
        c = c && SqlCondition{QStringLiteral("ispaid = ?"), {paymentCombo->currentIndex() == 0 ? 1 : 0}};
    if (useReturnFilter)
        c = c && SqlCondition{QStringLiteral("isreturn = ?"), {returnCombo->currentIndex() == 0 ? 0 : 1}};
    if (useSellerFilter && sellerCombo->currentIndex() >= 0)
        c = c && SqlCondition{QStringLiteral("seller = ?"), {sellerCombo->currentText()}};
    if (useOtherQuery)
        c = c && BuildOtherCondition(conditionText);
    if (usePeriod)
        c = c &&
            DayRangeCondition(QStringLiteral("donetime"), OrderListDay(periodFrom), OrderListDay(periodTo));
    return c;
}

bool CTransactionView::LoadTransactions()
{
    const SqlCondition filter = BuildFilterCondition();
    if (!g_currentUser.loggedIn)
        return true;
    if (shownOrders)
        shownOrders->Keep(std::move(orders));
    shownOrders.reset();
    orders.clear();
    const SqlCondition where =
        filter &&
        BuildVisibleRowsFilter(QStringLiteral("seller"), g_currentUser.rights.viewAllTransactions != 0,
                               g_currentUser.rights.viewDeptTransactions != 0);
    QString from = QStringLiteral(" from transactionlog");
    if (!where.isEmpty())
        from += QStringLiteral(" where ") + where.sql;
    if (!LoadRowsCounted(from, where.params, &orders)) {
        orders.clear();
        ShowMessage(OrderListQueryFailedText());
        return false;
    }
    return true;
}

void CTransactionView::FillReport()
{
    list->ResetContent();
    shownOrders = std::make_shared<TransactionRowStore>(&orders);
    const int count = static_cast<int>(orders.size());
    for (int i = 0; i < count; ++i)
        list->AddRecord(new CMessageRecordTransaction(shownOrders, i));
    UpdateStatus();
}

void CTransactionView::UpdateStatus()
{
    Money done, received, outstanding, profit;
    ReportRecords* records = list->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        ReportRecord* record = records->GetAt(i);
        const auto* r = OrderListRecord(record);
        if (!r)
            continue;
        done += Money::FromDouble(r->CellNumber(kOrderListDoneCell));
        received += Money::FromDouble(r->CellNumber(kOrderListReceivedCell));
        outstanding += Money::FromDouble(r->CellNumber(kOrderListOutstandingCell));
        profit += Money::FromDouble(r->CellNumber(kOrderListProfitCell));
        MarkOrderStateLinks(record);
    }
    list->Populate();
    summaryText = QStringLiteral("总金额: %1, 已收金额: %2, 未收金额: %3")
                      .arg(done.Text(), received.Text(), outstanding.Text());
    if (CanSeeCostPrice())
        summaryText += QStringLiteral(", 毛利: %1").arg(profit.Text());
    summaryLabel->setText(summaryText);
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

void CTransactionView::SetupColumns()
{
    columns.clear();
    const std::vector<ColumnFieldInfo> fixed = BuildTransactionColumns();
    for (size_t i = 0; i < fixed.size(); ++i)
        columns.push_back(OrderListColumnOf(fixed[i], static_cast<int>(i)));
    list->RebuildColumns(columns);
    // The links are one line of text: rows of one height, laid out without measuring each.
    list->SetFixedRowHeight(true);
}

void CTransactionView::ReloadColumns()
{
    std::vector<ColumnFieldInfo> fixed = BuildTransactionColumns();
    for (const ColumnFieldInfo& custom : LoadTradeColumns())
        for (ColumnFieldInfo& f : fixed)
            if (f.dbname.compare(custom.dbname, Qt::CaseInsensitive) == 0) {
                f = custom;
                break;
            }
    const bool cost = CanSeeCostPrice();
    columns.clear();
    for (size_t i = 0; i < fixed.size(); ++i) {
        ReportColumnInfo c = OrderListColumnOf(fixed[i], static_cast<int>(i));
        if (c.fieldName.compare(QStringLiteral("totalprofits"), Qt::CaseInsensitive) == 0)
            c.shown = cost ? 1 : 0;
        if (c.fieldName.compare(QStringLiteral("aftersellday"), Qt::CaseInsensitive) == 0)
            c.shown = 0;
        columns.push_back(c);
    }
    columns = list->ApplyColumnLayout(columns);
    // A saved layout never shows the profit to a user without the cost right, nor the audit.
    for (ReportColumnInfo& c : columns) {
        const bool profit = c.fieldName.compare(QStringLiteral("totalprofits"), Qt::CaseInsensitive) == 0;
        const bool audit = c.fieldName.compare(QStringLiteral("aftersellday"), Qt::CaseInsensitive) == 0;
        if ((profit && !cost) || audit) {
            c.shown = 0;
            if (c.column)
                c.column->SetVisible(false);
        }
    }
}

void CTransactionView::OnQuery()
{
    LoadTransactions();
    FillReport();
}

void CTransactionView::ApplyNavigation(const NavigationEntry&)
{
    OnQuery();
}

TransactionInfo CTransactionView::OrderOf(const ReportRecord* record) const
{
    TransactionInfo order;
    if (const auto* r = OrderListRecord(record))
        r->GetInfo(r->GetIndex(), &order);
    return order;
}

void CTransactionView::OnReportClick(ReportRecord* record)
{
    selectedIndex = OrderListRecord(record) ? record->GetIndex() : -1;
}

void CTransactionView::OnReportDblClick(ReportRecord* record)
{
    OnReportClick(record);
    ModifyTransaction();
}

void CTransactionView::AddTransaction()
{
    OrderEditRequest request;
    request.columnsAdded = [this] { ReloadColumns(); };
    if (!RunOrderEditor(this, request))
        return;
    orders.push_back(request.order);
    list->AddRecord(new CMessageRecordTransaction(request.order));
    UpdateStatus();
}

void CTransactionView::ModifyTransaction()
{
    ReportRecords* records = list->GetRecords();
    if (selectedIndex < 0 || selectedIndex >= records->GetCount())
        return;
    auto* record = OrderListRecord(records->GetAt(selectedIndex));
    if (!record)
        return;
    // The stored order, whole: the row holds only the columns it shows.
    const TransactionInfo shown = OrderOf(record);
    OrderEditRequest request;
    request.order = LoadTransaction(shown.transactionid);
    if (request.order.transactionid == 0)
        request.order = shown;
    request.lines = LoadTransactionProducts(request.order.transactionid);
    request.modify = true;
    request.columnsAdded = [this] { ReloadColumns(); };
    if (!RunOrderEditor(this, request))
        return;
    record->SetInfo(record->GetIndex(), request.order);
    for (TransactionInfo& o : orders)
        if (o.transactionid == request.order.transactionid)
            o = request.order;
    UpdateStatus();
}

void CTransactionView::OnDeleteTransaction()
{
    if (!HasRight(&RightsInfo::deleteTransaction)) {
        ShowMessage(QStringLiteral("您没有删除交易记录的权限"));
        return;
    }
    std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    if (selected.empty())
        return;
    if (ShowMessage(QStringLiteral("您确定要删除？"), MB_YESNO, QStringLiteral("提示")) != IDYES)
        return;
    ReportRecords* records = list->GetRecords();
    // The records shown keep their rows while the deleted ones leave the loaded rows.
    if (shownOrders)
        shownOrders->Keep(std::vector<TransactionInfo>(orders));
    shownOrders.reset();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const auto* r = OrderListRecord(*it);
        if (!r)
            continue;
        const int id = OrderOf(r).transactionid;
        if (!DeleteOrder(id))
            break;
        std::erase_if(orders, [id](const TransactionInfo& o) { return o.transactionid == id; });
        records->RemoveAt(r->GetIndex());
    }
    UpdateStatus();
    selectedIndex = -1;
}

void CTransactionView::OnAssignAfterSalesPerson()
{
    if (!HasRight(&RightsInfo::assignCustomerToDept)) {
        ShowMessage(QStringLiteral("你没有权限指定领用人"));
        return;
    }
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    std::vector<int> customers;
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
    const std::unique_ptr<CProtectionLimit> limit =
        owner.isEmpty() ? nullptr : std::make_unique<CProtectionLimit>(owner);
    for (const int id : customers) {
        const CustomerInfo customer = LoadCustomer(id);
        if (customer.customerid == 0)
            continue;
        const bool sameOwner = customer.seller.compare(owner, Qt::CaseInsensitive) == 0;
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
        if (UpdateCustomerColumn(QStringLiteral("seller"), owner, id) != 1) {
            ShowMessage(CustomerWriteFailedText());
            return;
        }
    }
}

void CTransactionView::OnExport()
{
    if (!CheckOrderExportRight())
        return;
    ExportListToExcel(*list, QStringLiteral("成交记录"));
}

void CTransactionView::OnColumnSettings()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = columns;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    columns = dialog.columns;
    list->SaveColumnLayout(columns);
    list->LoadColumnLayout();
    SetupColumns();
    ReloadColumns();
    UpdateStatus();
}

void CTransactionView::OnMoreQuery()
{
    CDialogTransactionMoreQuery dialog(this);
    ExecModal(&dialog);
}

bool CTransactionView::PrintBill(const TransactionInfo& order)
{
    BillPrintRequest request =
        MakeOrderPrintRequest(order, LoadTransactionProducts(order.transactionid), printOutput);
    request.parent = this;
    if (printOutput == BillOutput::Pdf)
        request.pdfPath = QDir(printPdfFolder).filePath(QStringLiteral("%1.pdf").arg(printedCount + 1));
    if (!PrintBillFromTemplate(request, QString(), &printState))
        return false;
    ++printedCount;
    return true;
}

void CTransactionView::OnPrint()
{
    if (!CheckBillPrintRight(kPrintTransaction))
        return;
    // The last selected row prints first.
    const std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const TransactionInfo shown = OrderOf(*it);
        if (shown.transactionid == 0)
            continue;
        TransactionInfo order = LoadTransaction(shown.transactionid);
        PrintBill(order.transactionid != 0 ? order : shown);
    }
}

QStringList CTransactionView::StatusMenuEntries(int itemIndex, const QString& cellText)
{
    if (itemIndex == kDeliveryCell) {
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
    QAction* chosen = menu.exec(QCursor::pos());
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
    TransactionInfo order = LoadTransaction(shown.transactionid);
    if (order.transactionid == 0)
        order = shown;
    bool readBack = false;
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
    if (!readBack)
        return;
    r->SetInfo(r->GetIndex(), order);
    for (TransactionInfo& o : orders)
        if (o.transactionid == order.transactionid)
            o = order;
    UpdateStatus();
}

QStringList CTransactionView::RowMenuEntries()
{
    return {QStringLiteral("添加退货")};
}

void CTransactionView::OnRowMenu(ReportRecord* record, const QPoint& globalPos)
{
    if (!OrderListRecord(record))
        return;
    OnReportClick(record);
    QMenu menu(this);
    for (const QString& e : RowMenuEntries())
        menu.addAction(e);
    QAction* chosen = menu.exec(globalPos);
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
    const int id = OrderOf(r).transactionid;
    if (!AddReturnFromOrder(this, id))
        return;
    // The row shows the order's return mark as stored now.
    const TransactionInfo order = LoadTransaction(id);
    if (order.transactionid == 0)
        return;
    r->SetInfo(r->GetIndex(), order);
    for (TransactionInfo& o : orders)
        if (o.transactionid == id)
            o = order;
    UpdateStatus();
}

void CTransactionView::closeEvent(QCloseEvent* event)
{
    list->SaveColumnLayout(columns);
    QWidget::closeEvent(event);
}

void CTransactionView::LayoutControls()
{
    if (!initialised)
        return;
    const QRect v = rect();
    const int w = addButton->width();
    const int h = addButton->height();
    list->setGeometry(v.left(), v.top() + 80, std::max(0, v.right() - w - 10), std::max(0, v.height() - 90));
    const int x = v.right() - w - 5;
    int k = 0;
    for (QPushButton* b : {addButton, modifyButton, deleteButton, exportButton, assignButton, printButton})
        b->move(x, v.top() + 90 + (k++) * (h + 10));
    // the totals take two lines when the pane is narrow
    summaryLabel->setGeometry(450, 40, std::max(60, v.width() - 450 - 95), 38);
    settingsButton->setGeometry(v.right() - 85, 44, 80, 26);
}

void CTransactionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}
