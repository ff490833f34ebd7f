#include "sales/PageDialogTransactionInfo.h"

#include "common/CustomerTabPages.h"
#include "common/DatePicker.h"
#include "common/DialogHooks.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"
#include "followup/ContactRecords.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"
#include "sales/DialogBuyProduct.h"
#include "sales/OrderEditing.h"
#include "sales/OrderStateLinks.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kOrderTabListTop = 52;
// Cells of an order row.
constexpr int kOrderTabDeliveryCell = 3;
constexpr int kOrderTabPaidCell = 4;

CMessageRecordTransaction* OrderTabRow(ReportRecord* record)
{
    return dynamic_cast<CMessageRecordTransaction*>(record);
}

} // namespace

CPageDialogTransactionInfo::CPageDialogTransactionInfo(ICustomerEditorContext& editor, QWidget* parent)
    : QWidget(parent), m_editor(editor)
{
    const QDate today = Today();
    fromDate = QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0));
    toDate = Now();
    fromEdit = MakeDatePicker(this, fromDate.date());
    auto* to = new QLabel(QStringLiteral("到"), this);
    toEdit = MakeDatePicker(this, toDate.date());
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    totalsLabel = new QLabel(QStringLiteral("交易数目，消费总额"), this);
    exportButton = new QPushButton(QStringLiteral("导出到Excel"), this);
    addButton = new QPushButton(QStringLiteral("添加交易"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    boughtButton = new QPushButton(QStringLiteral("交易明细"), this);
    list = new CMyReport(this);
    list->iniPath = ConfigPath(QStringLiteral("PageTransactionInfo.ini"));
    list->EnableMarkup(true);
    list->SetHighlightColors(QColor(212, 227, 227), QColor(0, 0, 255));

    fromEdit->setGeometry(8, 12, 110, 24);
    to->setGeometry(123, 12, 20, 24);
    toEdit->setGeometry(143, 12, 110, 24);
    queryButton->setGeometry(262, 11, 64, 26);

    connect(queryButton, &QPushButton::clicked, this, &CPageDialogTransactionInfo::OnQuery);
    connect(exportButton, &QPushButton::clicked, this, &CPageDialogTransactionInfo::OnExport);
    connect(addButton, &QPushButton::clicked, this, &CPageDialogTransactionInfo::OnAddTransaction);
    connect(deleteButton, &QPushButton::clicked, this, &CPageDialogTransactionInfo::OnDelete);
    connect(boughtButton, &QPushButton::clicked, this, &CPageDialogTransactionInfo::OnBoughtProducts);
    connect(list, &ReportControl::itemDoubleClicked, this, &CPageDialogTransactionInfo::OnRowDblClick);
    connect(list, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int itemIndex, int) { OnStatusLinkClick(record, itemIndex); });

    // A page of an editor that only shows the customer changes nothing; a member the customer is
    // shared with still adds his own orders.
    addButton->setEnabled(m_editor.MayAddRecords());
    deleteButton->setEnabled(!m_editor.IsReadOnly());
}

CPageDialogTransactionInfo::~CPageDialogTransactionInfo()
{
    // The editor destroys its pages without closing them.
    if (initialised)
        SaveColumnLayout();
}

int CPageDialogTransactionInfo::CustomerId() const
{
    return m_editor.CustomerId();
}

void CPageDialogTransactionInfo::OnInitDialog()
{
    customer = m_editor.CurrentCustomer();
    list->LoadColumnLayout();
    CreateColumns();
    SetupReportColumns();
    LoadTransactions();
    // Newest deal first; times that do not read as one go last.
    std::stable_sort(orders.begin(), orders.end(), [](const TransactionInfo& a, const TransactionInfo& b) {
        const QDateTime ta = ParseStoredDateTime(a.donetime);
        const QDateTime tb = ParseStoredDateTime(b.donetime);
        if (ta.isValid() != tb.isValid())
            return ta.isValid();
        return ta.isValid() && ta > tb;
    });
    FillList();
    initialised = 1;
    LayoutControls();
}

void CPageDialogTransactionInfo::CreateColumns()
{
    catalogue = BuildTransactionColumns();
    std::vector<ReportColumnInfo> defs;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        ReportColumnInfo d;
        d.caption = catalogue[i].caption;
        d.fieldName = catalogue[i].dbname;
        d.itemIndex = static_cast<int>(i);
        defs.push_back(d);
    }
    list->RebuildColumns(defs);
}

void CPageDialogTransactionInfo::SetupReportColumns()
{
    catalogue = BuildTransactionColumns();
    for (const ColumnFieldInfo& stored : LoadTradeColumns()) {
        for (ColumnFieldInfo& c : catalogue)
            if (c.dbname.compare(stored.dbname, Qt::CaseInsensitive) == 0) {
                c = stored;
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
        d.shown = c.isshow;
        if (c.dbname.compare(QLatin1String("totalprofits"), Qt::CaseInsensitive) == 0)
            d.shown = costs ? 1 : 0;
        if (c.dbname.compare(QLatin1String("aftersellday"), Qt::CaseInsensitive) == 0)
            d.shown = 0;
        defs.push_back(d);
    }
    columns = list->ApplyColumnLayout(defs);
    // What the user may not see stays hidden whatever the saved layout says.
    for (size_t i = 0; i < columns.size() && i < defs.size(); ++i)
        if (defs[i].shown == 0 && columns[i].column &&
            (defs[i].fieldName.compare(QLatin1String("totalprofits"), Qt::CaseInsensitive) == 0 ||
             defs[i].fieldName.compare(QLatin1String("aftersellday"), Qt::CaseInsensitive) == 0)) {
            columns[i].column->SetVisible(false);
            columns[i].shown = 0;
        }
}

bool CPageDialogTransactionInfo::LoadTransactions()
{
    const int id = CustomerId();
    if (id <= 0 || !g_currentUser.loggedIn)
        return true;
    const bool ownOnly = CustomerTabShowsOwnRowsOnly(customer);
    orders.clear();
    if (!g_localDb.ExecQuery(QStringLiteral("select * from transactionlog where customerid = ?"), {id})) {
        ShowMessage(QStringLiteral("查询数据库 transactionlog失败"));
        return false;
    }
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        TransactionInfo t;
        ReadTransactionRow(&t);
        if (!ownOnly || t.seller.compare(g_currentUser.name, Qt::CaseInsensitive) == 0)
            orders.push_back(t);
    }
    return true;
}

void CPageDialogTransactionInfo::FillList()
{
    list->ResetContent();
    for (const TransactionInfo& t : orders)
        MarkOrderStateLinks(list->AddRecord(new CMessageRecordTransaction(t)));
    RefreshStatusAndTotals();
}

void CPageDialogTransactionInfo::RefreshStatusAndTotals()
{
    double total = 0;
    double received = 0;
    ReportRecords* records = list->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* row = OrderTabRow(records->GetAt(i));
        if (!row)
            continue;
        MarkOrderStateLinks(row);
        total += row->CellNumber(6);
        received += row->CellNumber(7);
    }
    list->Populate();
    // The outstanding amount is the total less what was received, for every order alike.
    totalsText = OrderTotalsText(total, received, total - received);
    totalsLabel->setText(totalsText);
    LayoutControls();
}

void CPageDialogTransactionInfo::OnQuery()
{
    fromDate = QDateTime(fromEdit->date(), fromDate.time());
    toDate = QDateTime(toEdit->date(), toDate.time());
    customer = m_editor.CurrentCustomer();
    if (LoadTransactions())
        FillList();
}

void CPageDialogTransactionInfo::OnAddTransaction()
{
    if (!m_editor.MayAddRecords())
        return;
    customer = m_editor.CurrentCustomer();
    if (customer.customerid <= 0) {
        if (!AskToSaveCustomer(m_editor))
            return;
        customer = m_editor.CurrentCustomer();
        customer.customerid = m_editor.CustomerId();
    }
    OrderEditRequest request;
    request.order.customerid = customer.customerid;
    request.order.contactorname = customer.contactor;
    request.order.compname = customer.companyname;
    request.order.compphone = customer.phone;
    request.order.fax = customer.fax;
    request.order.addr = customer.address;
    request.columnsAdded = [this] {
        list->LoadColumnLayout();
        CreateColumns();
        SetupReportColumns();
    };
    request.addAfterSalesPlan = true;
    if (!RunOrderEditor(this, request))
        return;
    orders.push_back(request.order);
    list->AddRecord(new CMessageRecordTransaction(request.order));
    RefreshStatusAndTotals();
}

void CPageDialogTransactionInfo::OnRowDblClick(ReportRecord* record, int)
{
    auto* row = OrderTabRow(record);
    if (!row) {
        ShowMessage(QStringLiteral("请选择需要修改的列"));
        return;
    }
    OrderEditRequest request;
    row->GetInfo(row->GetIndex(), &request.order);
    // The row shows the deal day only: the editor gets the order as stored.
    if (const TransactionInfo stored = LoadTransaction(request.order.transactionid); stored.transactionid > 0)
        request.order = stored;
    request.lines = LoadTransactionProducts(request.order.transactionid);
    request.modify = true;
    request.viewOnly = m_editor.IsReadOnly();
    request.columnsAdded = [this] {
        list->LoadColumnLayout();
        CreateColumns();
        SetupReportColumns();
    };
    if (!RunOrderEditor(this, request))
        return;
    row->SetInfo(row->GetIndex(), request.order);
    RefreshStatusAndTotals();
}

bool CPageDialogTransactionInfo::DeleteTransaction(int transactionid)
{
    return DeleteOrder(transactionid);
}

void CPageDialogTransactionInfo::OnDelete()
{
    if (m_editor.IsReadOnly())
        return;
    if (!HasRight(&RightsInfo::deleteTransaction)) {
        ShowMessage(QStringLiteral("您没有删除交易记录的权限"));
        return;
    }
    std::vector<ReportRecord*> selected = list->GetSelectedRecords();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, ConfirmCaption()) != IDYES)
        return;
    // Last selected first; a failure stops with that row and those before it kept.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        auto* row = OrderTabRow(*it);
        if (!row)
            continue;
        TransactionInfo t;
        row->GetInfo(row->GetIndex(), &t);
        if (!DeleteTransaction(t.transactionid))
            break;
        list->GetRecords()->RemoveAt(row->GetIndex());
    }
    RefreshStatusAndTotals();
}

void CPageDialogTransactionInfo::OnStatusLinkClick(ReportRecord* record, int itemIndex)
{
    auto* row = OrderTabRow(record);
    if (!row || (itemIndex != kOrderTabDeliveryCell && itemIndex != kOrderTabPaidCell))
        return;
    TransactionInfo order;
    row->GetInfo(row->GetIndex(), &order);
    QMenu menu(this);
    if (itemIndex == kOrderTabDeliveryCell) {
        const bool done = order.isdelivery != 0;
        QAction* records =
            menu.addAction(done ? QStringLiteral("查看发货记录") : QStringLiteral("添加发货记录"));
        QAction* plans =
            menu.addAction(done ? QStringLiteral("查看发货计划") : QStringLiteral("添加发货计划"));
        QAction* lines = menu.addAction(QStringLiteral("发货明细"));
        QAction* chosen = menu.exec(QCursor::pos());
        if (chosen == records || chosen == plans) {
            OrderDeliveriesDialog().Open(order, chosen == plans);
            row->SetInfo(row->GetIndex(), order);
            RefreshStatusAndTotals();
        } else if (chosen == lines) {
            OrderDeliveryLinesDialog().Open(order);
        }
        return;
    }
    const bool done = order.ispaid != 0;
    QAction* receipts =
        menu.addAction(done ? QStringLiteral("查看收款记录") : QStringLiteral("添加收款记录"));
    QAction* plans = menu.addAction(done ? QStringLiteral("查看收款计划") : QStringLiteral("添加收款计划"));
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == receipts) {
        OrderReceiptsDialog().Open(order);
        row->SetInfo(row->GetIndex(), order);
        RefreshStatusAndTotals();
    } else if (chosen == plans) {
        OrderReceivablePlansDialog().Open(order);
    }
}

void CPageDialogTransactionInfo::OnBoughtProducts()
{
    CDialogBuyProduct dialog(this);
    dialog.m_customerId = CustomerId();
    ExecModal(&dialog);
}

void CPageDialogTransactionInfo::OnExport()
{
    if (!CheckOrderExportRight())
        return;
    ExportListRecords(*list, columns, QStringLiteral("成交记录"));
}

void CPageDialogTransactionInfo::SaveColumnLayout()
{
    list->SaveColumnLayout(columns);
}

void CPageDialogTransactionInfo::closeEvent(QCloseEvent* event)
{
    SaveColumnLayout();
    QWidget::closeEvent(event);
}

void CPageDialogTransactionInfo::LayoutControls()
{
    if (!initialised)
        return;
    const QRect c = rect();
    int x = c.width() - 8;
    for (QWidget* w : std::initializer_list<QWidget*>{boughtButton, deleteButton, addButton, exportButton}) {
        const int width = w == deleteButton ? 60 : 90;
        x -= width;
        w->setGeometry(x, 11, width, 26);
        x -= 6;
    }
    // The totals line beside the query when there is room, else under the buttons' row.
    const int wanted = totalsLabel->fontMetrics().horizontalAdvance(totalsLabel->text()) + 8;
    if (x - 335 >= wanted) {
        totalsLabel->setGeometry(335, 12, x - 335, 24);
        list->setGeometry(0, kOrderTabListTop, c.width(), std::max(0, c.height() - kOrderTabListTop));
    } else {
        totalsLabel->setGeometry(8, 40, c.width() - 16, 22);
        list->setGeometry(0, kOrderTabListTop + 14, c.width(),
                          std::max(0, c.height() - kOrderTabListTop - 14));
    }
}

void CPageDialogTransactionInfo::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}
