/*
 * Lists sold product lines for a period and totals their quantity and amount. LoadRows puts the
 * query result into m_lines, and FillList makes records that hold no line themselves but read it
 * by index through a shared row store. That store first points at m_lines, so LoadRows hands it
 * the old lines before replacing them, and the records on screen stay readable until the next
 * FillList. ColumnDefinitions lays out the cells in groups that must match the record.
 */
#include "sales/QueryTransactionView.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/StoredAmountSum.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

namespace {

// The product columns the sold lines do not carry.
const char* const kSoldLinesSkippedColumns[] = {"productpic",   "curstorage", "costprice",
                                                "declareprice", "isused",     "remindmin",
                                                "minnum",       "remindmax",  "maxnum"};

// The cells of a sold line: 8 fixed, 17 product fields, the summary, 12 costs and incomes.
constexpr int kSoldLinesProductCell = 8;
// The groups join without gaps: 8 + 17 = 25 is the summary, 26 the first cost, and 26 + 12 - 1 =
// 37 the last. Changing one count moves all that follow.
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

} // namespace

CQueryTransactionView::CQueryTransactionView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CQueryTransactionView");
    decl.layoutFile = QStringLiteral("QueryTransactionView.ini");
    decl.strip = {
        FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("成交日期"), QStringLiteral("selltime"),
                                PeriodFrom::MonthStart)),
        QueryButton(),
        StripButton({QStringLiteral("导出到Excel"), ListCommand::Export}),
        ColumnSettingsButton(QStringLiteral("列设置")),
        LineBreak(),
        QuickFilterBox(QStringLiteral("结果中过滤："), QStringLiteral("输入订单号,产品名称,规格,型号等查询")),
        StatusLine()};
    decl.defineColumns = ColumnDefinitions;
    decl.sheetName = QStringLiteral("采购明细");
    Build(std::move(decl));
}

bool CQueryTransactionView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    // The list shows the lines of the last FillList until the next one.
    if (m_shownLines)
        m_shownLines->Keep(std::move(m_lines));
    // The old lines were moved into the store above. The records share that store, so dropping
    // this pointer does not take the lines away from them.
    m_shownLines.reset();
    // Emptied before the query, so after a failure Lines() is empty while the list still shows the
    // kept lines.
    m_lines.clear();
    std::vector<TransactionProductInfo> loaded;
    if (!LoadTableRows(VisibleRows() && FilterCondition(), &loaded)) {
        ShowMessage(QStringLiteral("查询数据库 transactionproduct失败"));
        return false;
    }
    m_lines = std::move(loaded);
    return true;
}

void CQueryTransactionView::FillList()
{
    List()->ResetContent();
    // The store points at m_lines itself, so the vector must not be changed while records read it,
    // unless Keep is called first as in LoadRows.
    m_shownLines = std::make_shared<TradeLineRowStore>(&m_lines);
    double num = 0;
    StoredAmountSum amount;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        List()->AddRecord(new CMessageRecordTradeProductDetail(m_shownLines, i));
        num = AddQuantities(num, m_lines[size_t(i)].num);
        amount += m_lines[size_t(i)].totalprice;
    }
    List()->Populate();
    SetStatusText(QStringLiteral("数目: %1, 金额: %2").arg(QString::asprintf("%.2f", num), amount.Text()));
}

std::vector<ReportColumnInfo> CQueryTransactionView::ColumnDefinitions()
{
    std::vector<ReportColumnInfo> columns;
    static const char16_t* const kFixed[] = {u"成交时间", u"销售主题", u"订单编号", u"销售员",
                                             u"客户名称", u"单价",     u"数目",     u"总金额"};
    // The fixed captions take cells 0 to 7 in this order, just below the first product cell.
    int index = 0;
    for (const char16_t* caption : kFixed) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(caption);
        c.itemIndex = index++;
        columns.push_back(c);
    }
    // Without stored product columns the built catalogue is used, so the list still gets its
    // product captions.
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
        // Only fields that are kept advance the counter, so skipped ones leave no hole: the first
        // kept field gets cell 8, the third 10, the seventeenth 24. Later fields are dropped,
        // since cell 25 is the summary.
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
        // Costs are numbered the same way, from 26 on.
        c.itemIndex = kSoldLinesCostCell + cost++;
        columns.push_back(c);
    }
    return columns;
}

// Stored settings replace entries in place, matched by dbname without regard to case. The order
// therefore stays that of BuildOtherCostColumns, which ColumnDefinitions relies on to number the
// cells.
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
