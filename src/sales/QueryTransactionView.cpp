#include "sales/QueryTransactionView.h"

#include "common/DialogListHeadSet.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "sales/OrderStateLinks.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The product columns the sold lines do not carry.
const char* const kSoldLinesSkippedColumns[] = {"productpic",   "curstorage", "costprice",
                                                "declareprice", "isused",     "remindmin",
                                                "minnum",       "remindmax",  "maxnum"};

// The cells of a sold line: 8 fixed, 17 product fields, the summary, 12 costs and incomes.
constexpr int kSoldLinesProductCell = 8;
constexpr int kSoldLinesProductCells = 17;
constexpr int kSoldLinesSummaryCell = 25;
constexpr int kSoldLinesCostCell = 26;
constexpr int kSoldLinesCostCells = 12;

bool SoldLinesSkipped(const QString& dbname)
{
    for (const char* c : kSoldLinesSkippedColumns)
        if (dbname.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString SoldLinesDay(const QDateTime& t)
{
    return t.date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

CQueryTransactionView::CQueryTransactionView(QWidget* parent) : QWidget(parent)
{
    iniPath = ConfigPath(QStringLiteral("QueryTransactionView.ini"));
    const QDateTime now = Now();
    periodFrom = QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0));
    periodTo = now;

    periodCheck = new QCheckBox(QStringLiteral("成交日期"), this);
    fromEdit = new QDateEdit(this);
    auto* to = new QLabel(QStringLiteral("到"), this);
    toEdit = new QDateEdit(this);
    for (QDateEdit* e : {fromEdit, toEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    exportButton = new QPushButton(QStringLiteral("导出到Excel"), this);
    columnsButton = new QPushButton(QStringLiteral("列设置"), this);
    auto* filterLabel = new QLabel(QStringLiteral("结果中过滤："), this);
    filterBox = new QLineEdit(this);
    summaryLabel = new QLabel(this);
    list = new CMyReport(this);
    list->iniPath = iniPath;

    periodCheck->setGeometry(10, 10, 82, 24);
    fromEdit->setGeometry(95, 10, 110, 24);
    to->setGeometry(210, 10, 20, 24);
    toEdit->setGeometry(230, 10, 110, 24);
    queryButton->setGeometry(355, 9, 70, 26);
    exportButton->setGeometry(435, 9, 100, 26);
    columnsButton->setGeometry(545, 9, 80, 26);
    filterLabel->setGeometry(10, 43, 85, 24);
    filterBox->setGeometry(95, 43, 245, 24);

    connect(queryButton, &QPushButton::clicked, this, &CQueryTransactionView::OnQuery);
    connect(exportButton, &QPushButton::clicked, this, &CQueryTransactionView::OnExport);
    connect(columnsButton, &QPushButton::clicked, this, &CQueryTransactionView::OnColumnSettings);
}

void CQueryTransactionView::OnInitialUpdate()
{
    list->LoadColumnLayout();
    SetupColumns();
    ApplyColumns();
    initialised = 1;
    LayoutControls();
    list->AttachFilterEdit(filterBox, QStringLiteral("输入订单号,产品名称,规格,型号等查询"));
    ShowControls();
    LoadLines();
    FillReport();
}

void CQueryTransactionView::TakeControls()
{
    usePeriod = periodCheck->isChecked() ? 1 : 0;
    periodFrom = QDateTime(fromEdit->date(), periodFrom.time());
    periodTo = QDateTime(toEdit->date(), periodTo.time());
}

void CQueryTransactionView::ShowControls()
{
    periodCheck->setChecked(usePeriod != 0);
    fromEdit->setDate(periodFrom.date());
    toEdit->setDate(periodTo.date());
    summaryLabel->setText(summaryText);
}

bool CQueryTransactionView::LoadLines()
{
    TakeControls();
    if (!g_currentUser.loggedIn)
        return true;
    // The list shows the lines of the last FillReport until the next one.
    if (shownLines)
        shownLines->Keep(std::move(lines));
    shownLines.reset();
    lines.clear();
    SqlCondition where =
        BuildVisibleRowsFilter(QStringLiteral("sellor"), g_currentUser.rights.viewAllTransactions != 0,
                               g_currentUser.rights.viewDeptTransactions != 0);
    if (usePeriod)
        where = where && DayRangeCondition(QStringLiteral("selltime"), SoldLinesDay(periodFrom),
                                           SoldLinesDay(periodTo));
    QString from = QStringLiteral(" from transactionproduct");
    if (!where.isEmpty())
        from += QStringLiteral(" where ") + where.sql;
    std::vector<TransactionProductInfo> loaded;
    if (!LoadRowsCounted(from, where.params, &loaded)) {
        ShowMessage(QStringLiteral("查询数据库 transactionproduct失败"));
        return false;
    }
    lines = std::move(loaded);
    return true;
}

void CQueryTransactionView::FillReport()
{
    list->ResetContent();
    shownLines = std::make_shared<TradeLineRowStore>(&lines);
    double num = 0;
    Money amount;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        list->AddRecord(new CMessageRecordTradeProductDetail(shownLines, i));
        num = AddQuantities(num, lines[size_t(i)].num);
        amount += Money::FromDouble(lines[size_t(i)].totalprice);
    }
    list->Populate();
    summaryText = QStringLiteral("数目: %1, 金额: %2").arg(QString::asprintf("%.2f", num), amount.Text());
    ShowControls();
}

void CQueryTransactionView::SetupColumns()
{
    columns.clear();
    static const char16_t* const kFixed[] = {u"成交时间", u"销售主题", u"订单编号", u"销售员",
                                             u"客户名称", u"单价",     u"数目",     u"总金额"};
    int index = 0;
    for (const char16_t* caption : kFixed) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(caption);
        c.itemIndex = index++;
        columns.push_back(c);
    }
    std::vector<ColumnFieldInfo> products = LoadProductColumns();
    if (products.empty())
        products = BuildProductColumns();
    int product = 0;
    for (const ColumnFieldInfo& f : products) {
        if (SoldLinesSkipped(f.dbname) || product >= kSoldLinesProductCells)
            continue;
        ReportColumnInfo c;
        c.caption = f.caption;
        c.fieldName = f.dbname;
        c.shown = f.isshow;
        c.columnType = f.columntype;
        c.keepShown = f.instoragefill;
        c.itemIndex = kSoldLinesProductCell + product++;
        columns.push_back(c);
    }
    ReportColumnInfo summary;
    summary.caption = QStringLiteral("备注");
    summary.fieldName = QStringLiteral("summary");
    summary.itemIndex = kSoldLinesSummaryCell;
    columns.push_back(summary);
    int cost = 0;
    for (const ColumnFieldInfo& f : BuildCostColumns()) {
        if (cost >= kSoldLinesCostCells)
            break;
        ReportColumnInfo c;
        c.caption = f.caption;
        c.fieldName = f.dbname;
        c.shown = f.isshow;
        c.itemIndex = kSoldLinesCostCell + cost++;
        columns.push_back(c);
    }
    list->RebuildColumns(columns);
}

std::vector<ColumnFieldInfo> CQueryTransactionView::BuildCostColumns()
{
    std::vector<ColumnFieldInfo> entries = BuildOtherCostColumns();
    for (const ColumnFieldInfo& custom : LoadTradeProductColumns())
        for (ColumnFieldInfo& e : entries)
            if (e.dbname.compare(custom.dbname, Qt::CaseInsensitive) == 0) {
                e = custom;
                break;
            }
    return entries;
}

void CQueryTransactionView::ApplyColumns()
{
    columns = list->ApplyColumnLayout(columns);
}

void CQueryTransactionView::OnQuery()
{
    LoadLines();
    FillReport();
}

void CQueryTransactionView::OnExport()
{
    if (!CheckOrderExportRight())
        return;
    ExportListToExcel(*list, QStringLiteral("采购明细"));
}

void CQueryTransactionView::OnColumnSettings()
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
    ApplyColumns();
}

void CQueryTransactionView::closeEvent(QCloseEvent* event)
{
    list->SaveColumnLayout(columns);
    QWidget::closeEvent(event);
}

void CQueryTransactionView::LayoutControls()
{
    if (!initialised)
        return;
    const QRect v = rect();
    list->setGeometry(v.left() + 5, v.top() + 75, std::max(0, v.width() - 10), std::max(0, v.height() - 85));
    summaryLabel->setGeometry(355, 43, std::max(60, v.width() - 365), 24);
}

void CQueryTransactionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}
