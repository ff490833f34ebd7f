#include "sales/ReturnListViews.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/ListViewModel.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "sales/ReturnEditing.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

using RG = ReturnGoodsInfo;
using RP = ReturnProductInfo;

QString ReturnListMoney(double value)
{
    return QString::asprintf("%.2f", value);
}

int ReturnListCompareNumbers(double a, double b, bool flag)
{
    const int cmp = a < b ? -1 : (a > b ? 1 : 0);
    return flag ? -cmp : cmp;
}

// A return date as stored ("2013-10-2", "2013-09-30 10:00:00"); invalid when it is no date.
QDate ReturnListDate(const QString& text)
{
    const QStringList parts = text.trimmed().section(QLatin1Char(' '), 0, 0).split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    bool ok[3] = {};
    const int y = parts[0].toInt(&ok[0]), m = parts[1].toInt(&ok[1]), d = parts[2].toInt(&ok[2]);
    return ok[0] && ok[1] && ok[2] ? QDate(y, m, d) : QDate();
}

QString ReturnListDay(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

PlainColumn<RG> ReturnBillText(const char16_t* caption, QString RG::*field)
{
    return {QString::fromUtf16(caption), [field](const RG& r) { return r.*field; }};
}

std::vector<PlainColumn<RG>> ReturnBillColumns()
{
    return {
        ReturnBillText(u"联系人", &RG::contactorname),
        ReturnBillText(u"单位名称", &RG::compname),
        ReturnBillText(u"退货单号", &RG::returnno),
        ReturnBillText(u"关联交易", &RG::asstrade),
        ReturnBillText(u"电话", &RG::compphone),
        ReturnBillText(u"传真", &RG::compfax),
        ReturnBillText(u"业务员", &RG::sellor),
        {QStringLiteral("退货入库"),
         [](const RG& r) {
             return r.returnproductstatus == 0   ? QStringLiteral("未入库")
                    : r.returnproductstatus == 1 ? QStringLiteral("已入库")
                                                 : QString::number(r.returnproductstatus);
         },
         [](const RG& a, const RG& b, bool flag) {
             return ReturnListCompareNumbers(a.returnproductstatus, b.returnproductstatus, flag);
         }},
        ReturnBillText(u"退货原因", &RG::returnreason),
        {QStringLiteral("退款金额"), [](const RG& r) { return ReturnListMoney(r.returnmoney); },
         [](const RG& a, const RG& b, bool flag) {
             return ReturnListCompareNumbers(a.returnmoney, b.returnmoney, flag);
         }},
        ReturnBillText(u"退款方式", &RG::returnmoneymethod),
        ReturnBillText(u"退货地址", &RG::returngoodsaddr),
        ReturnBillText(u"退货方式", &RG::returngoodsmethod),
        ReturnBillText(u"退货时间", &RG::returntime),
        ReturnBillText(u"添加人", &RG::addperson),
        ReturnBillText(u"备注", &RG::summary),
    };
}

PlainColumn<RP> ReturnLineText(const char16_t* caption, QString RP::*field)
{
    return {QString::fromUtf16(caption), [field](const RP& r) { return r.*field; }};
}

PlainColumn<RP> ReturnLineNumber(const char16_t* caption, double RP::*field)
{
    return {QString::fromUtf16(caption), [field](const RP& r) { return ReturnListMoney(r.*field); },
            [field](const RP& a, const RP& b, bool flag) {
                return ReturnListCompareNumbers(a.*field, b.*field, flag);
            }};
}

// The lines of the detail list.
std::vector<PlainColumn<RP>> ReturnDetailColumns()
{
    return {
        {QStringLiteral("退货时间"), [](const RP& r) { return r.returntime; },
         [](const RP& a, const RP& b, bool flag) {
             const QDate da = ReturnListDate(a.returntime), db = ReturnListDate(b.returntime);
             if (!da.isValid() || !db.isValid())
                 return 0;
             const int cmp = da < db ? -1 : (db < da ? 1 : 0);
             return flag ? -cmp : cmp;
         }},
        ReturnLineText(u"单位名称", &RP::compname),
        ReturnLineText(u"联系人姓名", &RP::contactorname),
        ReturnLineText(u"关联交易", &RP::asstrade),
        ReturnLineText(u"销售人员", &RP::returnpersion),
        ReturnLineText(u"产品编号", &RP::productno),
        ReturnLineText(u"产品名称", &RP::productname),
        ReturnLineText(u"产品规格", &RP::specs),
        ReturnLineText(u"产品型号", &RP::producttype),
        ReturnLineText(u"度量单位", &RP::unit),
        ReturnLineNumber(u"数目", &RP::num),
        ReturnLineNumber(u"单价", &RP::perprice),
        ReturnLineNumber(u"总价", &RP::totalprice),
        ReturnLineText(u"添加人", &RP::addpersion),
    };
}

// The lines of the clicked bill.
struct ReturnBillLineColumn
{
    const char16_t* caption;
    std::function<QString(const RP&)> text;
};
std::vector<ReturnBillLineColumn> ReturnBillLineColumns()
{
    return {
        {u"产品编号", [](const RP& r) { return r.productno; }},
        {u"产品名称", [](const RP& r) { return r.productname; }},
        {u"规格", [](const RP& r) { return r.specs; }},
        {u"型号", [](const RP& r) { return r.producttype; }},
        {u"单位", [](const RP& r) { return r.unit; }},
        {u"单价", [](const RP& r) { return ReturnListMoney(r.perprice); }},
        {u"数目", [](const RP& r) { return ReturnListMoney(r.num); }},
        {u"折扣", [](const RP& r) { return ReturnListMoney(r.discount); }},
        {u"总金额", [](const RP& r) { return ReturnListMoney(r.totalprice); }},
        {u"是否含税",
         [](const RP& r) { return r.includetax ? QStringLiteral("含税") : QStringLiteral("不含税"); }},
        {u"备注", [](const RP& r) { return r.summary; }},
    };
}

QDateEdit* ReturnListDateEdit(QWidget* parent)
{
    auto* e = new QDateEdit(parent);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    return e;
}

SqlCondition ReturnListPeriod(const QDate& from, const QDate& to)
{
    return DayRangeCondition(QStringLiteral("returntime"), ReturnListDay(from), ReturnListDay(to));
}

} // namespace

// ------------------------------------------------------------------------------ return bills

CReturnGoodsView::CReturnGoodsView(QWidget* parent) : QWidget(parent)
{
    iniPath = ConfigPath(QStringLiteral("returngoodsview.ini"));
    periodFrom = Now().date();
    periodTo = periodFrom;

    billList = new CStripeListCtrl(this);
    lineList = new CStripeListCtrl(this);
    addButton = new QPushButton(QStringLiteral("添加退货管理"), this);
    modifyButton = new QPushButton(QStringLiteral("修改"), this);
    deleteButton = new QPushButton(QStringLiteral("删除"), this);
    periodCheck = new QCheckBox(QStringLiteral("退货时间"), this);
    fromEdit = ReturnListDateEdit(this);
    auto* to = new QLabel(QStringLiteral("到"), this);
    toEdit = ReturnListDateEdit(this);
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    totalLabel = new QLabel(this);
    m_bills = std::make_unique<CPlainRecords<ReturnGoodsInfo>>(billList, iniPath, ReturnBillColumns());
    m_bills->newColumnGreaterFirst = true;

    periodCheck->setGeometry(10, 10, 82, 24);
    fromEdit->setGeometry(95, 10, 110, 24);
    to->setGeometry(210, 10, 20, 24);
    toEdit->setGeometry(230, 10, 110, 24);
    queryButton->setGeometry(355, 9, 70, 26);
    for (QPushButton* b : {addButton, modifyButton, deleteButton})
        b->resize(100, 28);
    billList->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(addButton, &QPushButton::clicked, this, &CReturnGoodsView::OnAddReturn);
    connect(modifyButton, &QPushButton::clicked, this, &CReturnGoodsView::OnModifyReturn);
    connect(deleteButton, &QPushButton::clicked, this, &CReturnGoodsView::OnDeleteReturn);
    connect(queryButton, &QPushButton::clicked, this, &CReturnGoodsView::OnQuery);
    connect(billList, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { OnListClick(index.isValid() ? index.row() : -1); });
    connect(billList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnListDoubleClick(index.isValid() ? index.row() : -1); });
    connect(billList, &QWidget::customContextMenuRequested, this, &CReturnGoodsView::OnListRightClick);
}

CReturnGoodsView::~CReturnGoodsView() = default;

void CReturnGoodsView::OnInitialUpdate()
{
    ShowControls();
    for (const ReturnBillLineColumn& c : ReturnBillLineColumns())
        lineList->InsertColumn(lineList->GetColumnCount(), QString::fromUtf16(c.caption), Qt::AlignLeft, 100);
    lineList->SetExtendedStyle(lineList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                               LVS_EX_HEADERDRAGDROP);
    m_bills->Open();
    connect(billList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    currentRow = current.row();
            });
    initialised = 1;
    LayoutControls();
    LoadReturnGoods();
    FillList();
}

void CReturnGoodsView::TakeControls()
{
    usePeriod = periodCheck->isChecked() ? 1 : 0;
    periodFrom = fromEdit->date();
    periodTo = toEdit->date();
}

void CReturnGoodsView::ShowControls()
{
    periodCheck->setChecked(usePeriod != 0);
    fromEdit->setDate(periodFrom);
    toEdit->setDate(periodTo);
    totalLabel->setText(totalText);
}

bool CReturnGoodsView::LoadReturnGoods()
{
    TakeControls();
    if (!g_currentUser.loggedIn)
        return true;
    ReturnGoods().clear();
    SqlCondition where =
        BuildVisibleRowsFilter(QStringLiteral("sellor"), g_currentUser.rights.viewAllReturns != 0,
                               g_currentUser.rights.viewDeptReturns != 0);
    if (usePeriod)
        where = where && ReturnListPeriod(periodFrom, periodTo);
    QString sql = QStringLiteral("select * from returngoods");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.sql;
    std::vector<ReturnGoodsInfo> loaded;
    if (!StepRows<ReturnGoodsInfo>(sql, where.params,
                                   [&loaded](ReturnGoodsInfo&& r) { loaded.push_back(std::move(r)); })) {
        ShowMessage(QStringLiteral("查询数据库 returngoods失败"));
        return false;
    }
    ReturnGoods() = std::move(loaded);
    return true;
}

void CReturnGoodsView::FillList()
{
    m_bills->Fill();
    Money sum;
    for (const ReturnGoodsInfo& r : ReturnGoods())
        sum += Money::FromDouble(r.returnmoney);
    totalText = QStringLiteral("退货金额: %1").arg(sum.Text());
    ShowControls();
}

void CReturnGoodsView::FillProductList()
{
    lineList->DeleteAllItems();
    const std::vector<ReturnBillLineColumn> cols = ReturnBillLineColumns();
    for (size_t r = 0; r < returnProducts.size(); ++r) {
        const int row = lineList->InsertItem(static_cast<int>(r), cols.front().text(returnProducts[r]));
        for (size_t c = 1; c < cols.size(); ++c)
            lineList->SetItemText(row, static_cast<int>(c), cols[c].text(returnProducts[r]));
    }
}

void CReturnGoodsView::OnQuery()
{
    LoadReturnGoods();
    FillList();
}

void CReturnGoodsView::OnAddReturn()
{
    ShowMessage(QStringLiteral("退货信息请找到相应的订单, 在订单中添加"));
}

void CReturnGoodsView::OnListClick(int row)
{
    clickedRow = row;
    if (row < 0 || row >= static_cast<int>(ReturnGoods().size()))
        return;
    returnProducts = LoadReturnProducts(ReturnGoods()[static_cast<size_t>(row)].returngoodsid);
    FillProductList();
}

void CReturnGoodsView::OnListDoubleClick(int row)
{
    if (row < 0)
        return;
    clickedRow = row;
    currentRow = row;
    OnModifyReturn();
}

void CReturnGoodsView::OnListRightClick(const QPoint& pos)
{
    const QModelIndex index = billList->indexAt(pos);
    clickedRow = index.isValid() ? index.row() : -1;
    QMenu menu(this);
    QAction* details = menu.addAction(QStringLiteral("退货详情"));
    menu.addAction(QStringLiteral("客户详情"));
    QAction* exportAction = menu.addAction(QStringLiteral("导出到Excel"));
    QAction* chosen = menu.exec(billList->viewport()->mapToGlobal(pos));
    if (chosen == details)
        OnReturnDetails();
    else if (chosen == exportAction)
        OnExportExcel();
}

void CReturnGoodsView::OnHeaderClick(int column)
{
    m_bills->OnHeaderClick(column);
    FillList();
}

bool CReturnGoodsView::EditBill(int row)
{
    std::vector<ReturnGoodsInfo>& bills = ReturnGoods();
    if (row < 0 || row >= static_cast<int>(bills.size()))
        return false;
    ReturnEditRequest request;
    request.bill = bills[static_cast<size_t>(row)];
    request.lines = LoadReturnProducts(request.bill.returngoodsid);
    // The editor stores the bill and its lines inside its OK.
    if (!RunReturnEditor(this, request))
        return false;
    bills[static_cast<size_t>(row)] = request.bill;
    FillList();
    returnProducts = request.lines;
    FillProductList();
    return true;
}

void CReturnGoodsView::OnModifyReturn()
{
    if (currentRow < 0 || currentRow >= static_cast<int>(ReturnGoods().size())) {
        ShowMessage(QStringLiteral("请选择修改的项"));
        return;
    }
    EditBill(currentRow);
}

void CReturnGoodsView::OnReturnDetails()
{
    if (clickedRow < 0 || clickedRow >= static_cast<int>(ReturnGoods().size())) {
        ShowMessage(QStringLiteral("请选择退货记录"));
        return;
    }
    currentRow = clickedRow;
    EditBill(currentRow);
}

void CReturnGoodsView::OnDeleteReturn()
{
    if (!HasRight(&RightsInfo::deleteReturn)) {
        ShowMessage(QStringLiteral("您没有权限删除退货记录"));
        return;
    }
    const std::vector<int> rows = billList->GetSelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要删除的列"));
        currentRow = -1;
        return;
    }
    if (ShowMessage(QStringLiteral("您确定要删除？"), MB_YESNO, QStringLiteral("提示")) != IDYES)
        return;
    const std::vector<ReturnGoodsInfo> bills = ReturnGoods();
    for (const int row : rows)
        if (row >= 0 && row < static_cast<int>(bills.size()) &&
            !DeleteReturnBill(bills[static_cast<size_t>(row)]))
            break;
    LoadReturnGoods();
    FillList();
    currentRow = -1;
}

void CReturnGoodsView::OnExportExcel()
{
    if (!HasRight(&RightsInfo::exportReturns)) {
        ShowMessage(QStringLiteral("你没有权限导出数据到Excel"));
        return;
    }
    const std::vector<int> rows = billList->GetSelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要导出的项目"));
        return;
    }
    ExportSelectedToExcel(*billList->ListModel(), rows, QStringLiteral("退货管理"));
}

void CReturnGoodsView::closeEvent(QCloseEvent* event)
{
    m_bills->SaveSettings();
    QWidget::closeEvent(event);
}

void CReturnGoodsView::LayoutControls()
{
    if (!initialised)
        return;
    const QRect v = rect();
    const int w = addButton->width();
    const int h = addButton->height();
    const int top = 45;
    const int listHeight = std::max(0, (v.height() - top) * 3 / 4 - 5);
    billList->setGeometry(5, top, std::max(0, v.width() - w - 20), listHeight);
    lineList->setGeometry(5, top + listHeight + 5, std::max(0, v.width() - 10),
                          std::max(0, v.height() - top - listHeight - 10));
    int k = 0;
    for (QPushButton* b : {addButton, modifyButton, deleteButton})
        b->move(v.width() - w - 8, top + (k++) * (h + 10));
    totalLabel->setGeometry(440, 10, std::max(60, v.width() - 450), 24);
}

void CReturnGoodsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

// ------------------------------------------------------------------------------ returned lines

namespace {

struct ReturnDetailField
{
    const char16_t* caption;
    const char* column;
};
const ReturnDetailField kReturnDetailFields[] = {
    {u"单位名称", "compname"},    {u"联系人姓名", "contactorname"}, {u"产品编号", "productno"},
    {u"产品名称", "productname"}, {u"产品规格", "specs"},           {u"产品型号", "producttype"},
    {u"度量单位", "unit"},        {u"销售员", "returnpersion"},     {u"备注", "summary"},
};

} // namespace

CReturnGoodsDetailView::CReturnGoodsDetailView(QWidget* parent) : QWidget(parent)
{
    iniPath = ConfigPath(QStringLiteral("ReturnDetailView.ini"));
    periodFrom = Now().date();
    periodTo = periodFrom;

    periodCheck = new QCheckBox(QStringLiteral("退货时间"), this);
    fromEdit = ReturnListDateEdit(this);
    auto* to = new QLabel(QStringLiteral("到"), this);
    toEdit = ReturnListDateEdit(this);
    otherCheck = new QCheckBox(QStringLiteral("其他条件"), this);
    fieldCombo = new QComboBox(this);
    conditionEdit = new QLineEdit(this);
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    totalLabel = new QLabel(this);
    exportButton = new QPushButton(QStringLiteral("导出到Excel"), this);
    lineList = new CStripeListCtrl(this);
    m_lines = std::make_unique<CPlainRecords<ReturnProductInfo>>(lineList, iniPath, ReturnDetailColumns());
    m_lines->newColumnGreaterFirst = true;

    periodCheck->setGeometry(10, 12, 82, 24);
    fromEdit->setGeometry(95, 12, 110, 24);
    to->setGeometry(210, 12, 20, 24);
    toEdit->setGeometry(230, 12, 110, 24);
    otherCheck->setGeometry(355, 12, 82, 24);
    fieldCombo->setGeometry(440, 12, 100, 24);
    conditionEdit->setGeometry(545, 12, 140, 24);
    queryButton->setGeometry(695, 11, 70, 26);

    connect(queryButton, &QPushButton::clicked, this, &CReturnGoodsDetailView::OnQuery);
    connect(exportButton, &QPushButton::clicked, this, &CReturnGoodsDetailView::OnExportExcel);
}

CReturnGoodsDetailView::~CReturnGoodsDetailView() = default;

void CReturnGoodsDetailView::OnInitialUpdate()
{
    ShowControls();
    for (const ReturnDetailField& f : kReturnDetailFields)
        fieldCombo->addItem(QString::fromUtf16(f.caption));
    fieldCombo->setCurrentIndex(0);
    m_lines->Open();
    // The columns keep the order the settings give them.
    lineList->horizontalHeader()->setSectionsMovable(false);
    initialised = 1;
    LayoutControls();
    QueryReturnProducts();
    FillList();
}

void CReturnGoodsDetailView::TakeControls()
{
    usePeriod = periodCheck->isChecked() ? 1 : 0;
    periodFrom = fromEdit->date();
    periodTo = toEdit->date();
    useOtherCondition = otherCheck->isChecked() ? 1 : 0;
    conditionText = conditionEdit->text();
}

void CReturnGoodsDetailView::ShowControls()
{
    periodCheck->setChecked(usePeriod != 0);
    fromEdit->setDate(periodFrom);
    toEdit->setDate(periodTo);
    otherCheck->setChecked(useOtherCondition != 0);
    conditionEdit->setText(conditionText);
    totalLabel->setText(totalText);
}

SqlCondition CReturnGoodsDetailView::BuildOtherCondition(QString text)
{
    text = text.trimmed();
    const int index = fieldCombo->currentIndex();
    if (text.isEmpty() || index < 0 || index >= static_cast<int>(std::size(kReturnDetailFields)))
        return {};
    return ContainsTextCondition(QLatin1String(kReturnDetailFields[index].column), text);
}

bool CReturnGoodsDetailView::QueryReturnProducts()
{
    TakeControls();
    if (!g_currentUser.loggedIn)
        return true;
    ReturnProducts().clear();
    SqlCondition where =
        BuildVisibleRowsFilter(QStringLiteral("addpersion"), g_currentUser.rights.viewAllReturns != 0,
                               g_currentUser.rights.viewDeptReturns != 0);
    if (usePeriod)
        where = where && ReturnListPeriod(periodFrom, periodTo);
    if (useOtherCondition)
        where = where && BuildOtherCondition(conditionText);
    QString sql = QStringLiteral("select * from returnproduct");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.sql;
    std::vector<ReturnProductInfo> loaded;
    if (!StepRows<ReturnProductInfo>(sql, where.params,
                                     [&loaded](ReturnProductInfo&& r) { loaded.push_back(std::move(r)); })) {
        ShowMessage(QStringLiteral("查询数据库 returnproduct失败"));
        return false;
    }
    ReturnProducts() = std::move(loaded);
    return true;
}

void CReturnGoodsDetailView::FillList()
{
    m_lines->Fill();
    totalText = QStringLiteral("数目: %1").arg(ReturnProducts().size());
    ShowControls();
}

void CReturnGoodsDetailView::OnQuery()
{
    QueryReturnProducts();
    FillList();
}

void CReturnGoodsDetailView::OnHeaderClick(int column)
{
    m_lines->OnHeaderClick(column);
}

void CReturnGoodsDetailView::OnExportExcel()
{
    if (lineList->GetItemCount() == 0) {
        ShowMessage(QStringLiteral("没有要导出的数据"));
        return;
    }
    ExportListToExcel(*lineList->ListModel(), QStringLiteral("退货明细"));
}

void CReturnGoodsDetailView::LayoutControls()
{
    const QRect v = rect();
    // The count and "导出到Excel" follow the query button; where the pane is too narrow for them
    // they take a second row, never the pane's edge.
    const int exportWidth = std::max(100, exportButton->sizeHint().width());
    const bool oneRow = v.width() >= 775 + 125 + exportWidth + 10;
    const int left = oneRow ? 775 : 10;
    const int y = oneRow ? 12 : 46;
    totalLabel->setGeometry(left, y, 120, 24);
    exportButton->setGeometry(left + 125, y - 1, exportWidth, 26);
    if (!initialised)
        return;
    const int top = oneRow ? 50 : 80;
    lineList->setGeometry(5, top, std::max(0, v.width() - 10), std::max(0, v.height() - top));
}

void CReturnGoodsDetailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}
