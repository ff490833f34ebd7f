/*
 * Shows sold quantities and amounts as a table with a pair of columns per chosen product and a row
 * per seller or customer category. OnQuery() drives it: RunQuery() reads grouped sums into
 * m_results, BuildLines() spreads them over one line per group in m_lines, and FillRows() turns
 * the lines into report records with a total. The order of m_products ties it together, since
 * columns, lines and clicks find a product by its position; a change of products therefore needs
 * BuildColumns() and then OnQuery(). A click on a figure opens the customers behind it.
 */
#include "stats/ProductAnlysisView.h"

#include "common/listpage/ListRights.h"
#include "customers/ColumnFilterInfo.h"
#include "data/Catalogues.h"
#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"
#include "lists/MessageRecordAnalysis.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogSelectProduct.h"
#include "stats/DialogBuyProductCustomerAnalysis.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <map>

namespace {

// Grouping i gets the command kGroupingCommand + i. The product command lies below that range, so
// it cannot collide with a grouping however many there are.
constexpr int kProductFilterCommand = 32958;
constexpr int kGroupingCommand = 32960;

QString Describe(const ProductInfo& p)
{
    return p.productname + p.specs + p.producttype;
}

// The figures of a line as hyperlinks, "%.2f": the amounts (odd cells) exactly, the quantities.
void LinkFigures(CMessageRecord* record)
{
    for (int c = 1; c < record->GetItemCount(); ++c)
        record->GetItem(c)->SetCaption(
            QStringLiteral("<TextBlock><Hyperlink TextDecorations=\"\">%1</Hyperlink></TextBlock>")
                .arg(c % 2 == 1 ? record->CellSum(c).Text()
                                : QString::asprintf("%.2f", record->CellNumber(c))));
}

// Makes one zero entry per product, in the order of the given list, so that index k of a line
// belongs to product k. The group name is repeated in the content of the entries, which is how
// FillRows() gets it back from the first one.
ProductAnalysisInfo ZeroLine(const QString& group, const std::vector<ProductInfo>& products)
{
    ProductAnalysisInfo line;
    for (const ProductInfo& p : products) {
        AnalysisResultInfo e;
        e.content = group;
        e.productId = p.productid;
        e.productName = p.productname;
        e.productNo = p.productno;
        e.specs = p.specs;
        e.productType = p.producttype;
        line.push_back(e);
    }
    return line;
}

// Adds by position without comparing product ids, so both lines must be built from the same
// product list. Entries beyond the shorter line are left out.
void AddLine(ProductAnalysisInfo* to, const ProductAnalysisInfo& line)
{
    for (size_t k = 0; k < to->size() && k < line.size(); ++k) {
        (*to)[k].amount += line[k].amount;
        (*to)[k].count += line[k].count;
    }
}

} // namespace

CProductAnlysisView::CProductAnlysisView(QWidget* parent) : CAnalysisReportView(parent)
{
    connect(list(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int itemIndex, int) { OnFigureClick(record, itemIndex); });
}

CProductAnlysisView::~CProductAnlysisView() = default;

void CProductAnlysisView::OnInitialUpdate()
{
    m_products.clear();
    // Starts with the 20 highest product ids. After a failure m_products stays empty and the view
    // still comes up, with the group column alone.
    if (!g_localDb.ExecQuery(QStringLiteral("SELECT * FROM product ORDER BY productid DESC limit 0,20"))) {
        ShowMessage(QStringLiteral("查询数据库产品表失败"));
    } else {
        while (!g_localDb.IsEof()) {
            ProductInfo p;
            g_localDb.GetIntField(QStringLiteral("productid"), &p.productid);
            g_localDb.GetStringField(QStringLiteral("productname"), &p.productname);
            g_localDb.GetStringField(QStringLiteral("productno"), &p.productno);
            g_localDb.GetStringField(QStringLiteral("specs"), &p.specs);
            g_localDb.GetStringField(QStringLiteral("producttype"), &p.producttype);
            g_localDb.GetStringField(QStringLiteral("unit"), &p.unit);
            m_products.push_back(p);
            g_localDb.NextRow();
        }
    }
    // The columns need m_products, and OnQuery() needs the groupings, so it comes last.
    BuildColumns();
    LoadGroupings();
    m_initialised = true;
    OnQuery();
}

void CProductAnlysisView::BuildColumns()
{
    std::vector<ReportColumnInfo> infos;
    ReportColumnInfo first;
    first.caption = QStringLiteral("  ");
    first.itemIndex = 0;
    infos.push_back(first);
    for (const ProductInfo& p : m_products) {
        ReportColumnInfo amount;
        amount.caption = QStringLiteral("金额: ") + Describe(p);
        // The index is the number of columns so far: product k has its amount at 2k + 1 and its
        // count at 2k + 2, so the third product (k = 2) takes 5 and 6. OnFigureClick() reverses
        // this.
        amount.itemIndex = int(infos.size());
        infos.push_back(amount);
        ReportColumnInfo count;
        count.caption = p.unit.trimmed().isEmpty() ? QString(QStringLiteral("数目") + Describe(p))
                                                   : QString(QStringLiteral("数目: ") + Describe(p) + p.unit);
        count.itemIndex = int(infos.size());
        infos.push_back(count);
    }
    // The old rows hold cells for the previous products, so they go before the columns change. The
    // table stays without rows until FillRows() runs.
    ResetRows();
    list()->RebuildColumns(infos);
    list()->ApplyColumnLayout(infos);
    ReportColumns* columns = list()->GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i) {
        ReportColumn* c = columns->GetAt(i);
        c->SetTreeColumn(i == 0);
        if (i % 2 == 1)
            c->SetAlignment(Qt::AlignRight);
        c->SetSortable(i == 0); // only the first header offers the menu
    }
    // A product's caption is often wider than its column: it is cut at its end, so the right-
    // aligned amount columns still show where the product's name starts.
    list()->header()->setTextElideMode(Qt::ElideRight);
}

void CProductAnlysisView::OnQuery()
{
    // Comes first because the statement, the groups and the row layout all depend on the grouping.
    TakeGrouping();
    RunQuery();
    BuildLines();
    FillRows();
}

void CProductAnlysisView::RunQuery()
{
    // Cleared before anything can return, so a skipped or failed query leaves no figures of the
    // previous one; OnQuery() goes on and shows zeros.
    m_results.clear();
    if (m_groupColumn.isEmpty())
        return; // no grouping column: nothing to group by
    static const QString productColumns = QStringLiteral(
        "transactionproduct.productid, transactionproduct.productname, transactionproduct.productno, "
        "transactionproduct.specs, transactionproduct.producttype");
    AnalysisStatement main;
    QString groupBy;
    if (BySeller()) {
        // num times unitpercent gives base units, so lines sold in different units add up: 2.25 at
        // a ratio of 12 counts as 27. As the product texts are grouped too, a product stored under
        // two names comes back as two rows, which BuildLines() joins again by product id.
        main.sql = QStringLiteral(
                       "select transactionproduct.sellor as columnname, %1, "
                       "sum(transactionproduct.num * transactionproduct.unitpercent) as totalnum, "
                       "amountsumexact(transactionproduct.totalprice) as totalprice from transactionproduct ")
                       .arg(productColumns);
        groupBy = QStringLiteral(" group by transactionproduct.sellor, %1").arg(productColumns);
    } else {
        // A column name cannot be bound as a parameter, so m_groupColumn becomes part of the
        // statement text and must be a real column of customers.
        main.sql = QStringLiteral(
                       "select customers.%1 as columnname, %2, "
                       "sum(transactionproduct.num * transactionproduct.unitpercent) as totalnum, "
                       "amountsumexact(transactionproduct.totalprice) as totalprice from transactionproduct, "
                       "customers where transactionproduct.customerid = customers.customerid ")
                       .arg(m_groupColumn, productColumns);
        groupBy = QStringLiteral(" group by customers.%1, %2").arg(m_groupColumn, productColumns);
    }
    AddAnalysisCondition(&main, nullptr, PeriodCondition(QStringLiteral("transactionproduct.selltime")),
                         false);
    // OnFigureClick() passes the same condition to the dialog it opens, so that the dialog covers
    // the lines counted here.
    if (const ListRightsRow* rights = FindListRights(QStringLiteral("CProductAnlysisView")))
        AddAnalysisCondition(&main, nullptr, VisibleRowsCondition(*rights), true);
    // Added last, since the conditions above belong to the WHERE part and must stand before GROUP
    // BY.
    main.sql += groupBy;
    if (!g_localDb.ExecQuery(main.sql, main.params)) {
        ShowMessage(QStringLiteral("查询数据库 transactionproduct失败"));
        return;
    }
    while (!g_localDb.IsEof()) {
        AnalysisResultInfo r;
        g_localDb.GetIntField(QStringLiteral("productid"), &r.productId);
        g_localDb.GetStringField(QStringLiteral("productname"), &r.productName);
        g_localDb.GetStringField(QStringLiteral("productno"), &r.productNo);
        g_localDb.GetStringField(QStringLiteral("specs"), &r.specs);
        g_localDb.GetStringField(QStringLiteral("producttype"), &r.productType);
        g_localDb.GetFloatField(QStringLiteral("totalnum"), &r.count);
        g_localDb.GetAmountSumField(QStringLiteral("totalprice"), &r.amount);
        g_localDb.GetStringField(QStringLiteral("columnname"), &r.content);
        m_results.push_back(r);
        g_localDb.NextRow();
    }
}

void CProductAnlysisView::BuildLines()
{
    m_lines.clear();
    QStringList groups;
    m_values.clear();
    // The sellers come from the visible members and not from the results, so a member without
    // sales still gets a line of zeros, while sales under another name appear in no line.
    if (BySeller()) {
        if (const ListRightsRow* rights = FindListRights(QStringLiteral("CProductAnlysisView")))
            for (const DeptMemberInfo& m : VisibleMembersOf(*rights))
                groups << m.name;
    } else if (!m_groupColumn.isEmpty()) {
        // Values with a blank parentname get no line of their own, but m_values keeps them for the
        // category rows in FillRows().
        m_values = LoadTreeParameters(0, m_groupColumn);
        for (const TreeParamInfo& v : m_values)
            if (!v.parentname.trimmed().isEmpty())
                groups << v.name;
    }
    // One line per name: a value listed twice is one group, and results whose names differ
    // only in letter case add up in it.
    groups.removeDuplicates();
    // removeDuplicates() compares case-sensitively, so this second pass drops names that differ in
    // case alone. Of "North" and "north" the first stays, and the results of both spellings add up
    // in it.
    QStringList seen;
    for (const QString& group : groups) {
        if (seen.contains(group, Qt::CaseInsensitive))
            continue;
        seen << group;
        ProductAnalysisInfo line = ZeroLine(group, m_products);
        for (size_t k = 0; k < m_products.size(); ++k) {
            // The product is matched by id and the group by name without regard to case. A result
            // that fits no product or no group is dropped here and so is missing from the total as
            // well.
            for (const AnalysisResultInfo& r : m_results) {
                if (r.productId != m_products[k].productid ||
                    r.content.compare(group, Qt::CaseInsensitive) != 0)
                    continue;
                line[k].count += r.count;
                line[k].amount += r.amount;
            }
        }
        m_lines.push_back(line);
    }
}

void CProductAnlysisView::FillRows()
{
    ResetRows();
    // Without products there are no figures to show, so not even the total row is added.
    if (m_products.empty()) {
        list()->Populate();
        return;
    }
    if (BySeller()) {
        for (const ProductAnalysisInfo& line : m_lines)
            LinkFigures(list()->AddRecord(new CMessageRecordProductAnalysisResult(line)));
    } else {
        // The category rows start with zero figures; rows that get none below keep them.
        AddCategoryRows(m_values, [this](const QString& name) -> CMessageRecord* {
            return new CMessageRecordProductAnalysisResult(ZeroLine(name, m_products));
        });
        // Each row's own figures: every line of its name adds up in the first row of that name.
        std::map<ReportRecord*, ProductAnalysisInfo> own;
        for (const ProductAnalysisInfo& line : m_lines) {
            if (line.empty())
                continue;
            ReportRecord* row = FindRow(line.front().content);
            if (!row)
                continue;
            // try_emplace() starts from a zero line when the row is new and otherwise keeps what
            // is there, so lines that lead to the same row add up.
            auto [it, added] = own.try_emplace(row, ZeroLine(line.front().content, m_products));
            AddLine(&it->second, line);
        }
        // A parent shows its own figures plus its children's.
        std::map<ReportRecord*, ProductAnalysisInfo> shown = own;
        // Walks own while adding to shown, so a row passes up its own figures and not sums it has
        // just received. A parent with 2 of its own and children with 3 and 4 shows 9. Figures go
        // up one level, to the direct parent.
        for (const auto& [row, figures] : own) {
            ReportRecord* parent = row->GetParentRecord();
            if (!parent)
                continue;
            // A parent without a line of its own is not in shown yet and starts from zeros under
            // its own name.
            auto [it, added] = shown.try_emplace(
                parent, ZeroLine(static_cast<CMessageRecord*>(parent)->CellText(0), m_products));
            AddLine(&it->second, figures);
            MarkBold(parent);
        }
        for (const auto& [row, figures] : shown) {
            auto* record = static_cast<CMessageRecordProductAnalysisResult*>(row);
            record->SetFigures(record->GetIndex(), figures);
        }
        // The link captions are made from the cell values, so this has to follow SetFigures(). It
        // also runs before the total row is added, which therefore gets no links here.
        ForEachRow(LinkFigures);
    }
    ProductAnalysisInfo total = ZeroLine(QStringLiteral("合计"), m_products);
    // Sums the lines and not the rows, because parent rows already contain their children and
    // would count them twice.
    for (const ProductAnalysisInfo& line : m_lines)
        AddLine(&total, line);
    MarkTotal(list()->AddRecord(new CMessageRecordProductAnalysisResult(total)));
    list()->Populate();
}

void CProductAnlysisView::OnReportHeaderFilter(int x, int y)
{
    const ReportColumn* column = list()->HitTestHeaderColumn(QPoint(x, y));
    // The test is on the item index and not on the position, so the menu belongs to the group
    // column.
    if (!column || column->GetItemIndex() != 0)
        return;
    QMenu menu(this);
    QAction* products = menu.addAction(QStringLiteral("产品过滤"));
    products->setData(kProductFilterCommand);
    QMenu* groups = menu.addMenu(QStringLiteral("分类设置"));
    for (size_t i = 0; i < m_groupings.size(); ++i)
        groups->addAction(m_groupings[i].listctrlcolumnname)->setData(kGroupingCommand + int(i));
    QAction* chosen = ExecMenu(&menu, list()->mapToGlobal(QPoint(x, y)));
    if (!chosen)
        return;
    const int command = chosen->data().toInt();
    if (command == kProductFilterCommand) {
        CDialogSelectProduct chooser(this);
        chooser.m_selectMode = 1;
        // Leaving the chooser without OK keeps the products, columns and rows as they are.
        if (ExecModal(&chooser) != IDOK)
            return;
        ChooseProducts(chooser.m_selectedProducts);
    } else if (command >= kGroupingCommand && command < kGroupingCommand + int(m_groupings.size())) {
        ChooseGrouping(command - kGroupingCommand);
    }
}

bool CProductAnlysisView::ChooseProducts(const std::vector<ProductInfo>& products)
{
    // Checked before m_products changes, so a refused choice leaves the view untouched. An empty
    // choice is accepted and leaves the group column without rows.
    if (int(products.size()) > kMaxProducts) {
        ShowMessage(QStringLiteral("最多只能选择20个产品"));
        return false;
    }
    m_products = products;
    BuildColumns();
    OnQuery();
    return true;
}

void CProductAnlysisView::OnFigureClick(ReportRecord* record, int itemIndex)
{
    // The cast gives null for a null record and for a record of another type, and the first test
    // covers both. Item 0 is the group name and opens nothing.
    auto* row = dynamic_cast<CMessageRecordProductAnalysisResult*>(record);
    if (!row || itemIndex < 1 || record == nullptr || m_products.empty())
        return;
    // The label alone is not enough, because a category may bear the same name: the total is also
    // at the top level and the last record.
    if (row->CellText(0) == QStringLiteral("合计") && !record->GetParentRecord() &&
        record->GetIndex() == list()->GetRecords()->GetCount() - 1)
        return; // the total row opens nothing
    // Reverses the numbering of BuildColumns(): items 5 and 6 both give k = 2, the third product.
    const size_t k = size_t(itemIndex - 1) / 2;
    if (k >= m_products.size() || m_grouping < 0)
        return;
    const CustomerColumnInfo& grouping = m_groupings[size_t(m_grouping)];
    const QStringList values = GroupValues(record);
    CDialogBuyProductCustomerAnalysis dialog(this);
    dialog.product = m_products[k];
    dialog.startDay = startDate()->date();
    dialog.endDay = endDate()->date();
    // The customers of the lines this view counted: the member's visible lines, and by seller
    // the lines that seller sold (not the customers he owns).
    if (const ListRightsRow* rights = FindListRights(QStringLiteral("CProductAnlysisView")))
        dialog.scope = VisibleRowsCondition(*rights);
    // The seller narrows the scope as a bound value, joined to the visibility condition if there
    // is one. In the other case the category values become a column filter on the customers.
    if (BySeller()) {
        dialog.scope =
            dialog.scope && SqlCondition{QStringLiteral("transactionproduct.sellor = ?"), {values.front()}};
    } else {
        // A negative result of the column lookup is raised to 0, so the filter never gets a
        // negative column index.
        ColumnFilterInfo filter =
            MakeValueColumnFilter(std::max(0, CustomerCatalogueColumn(grouping.databasecolumnname)),
                                  grouping.listctrlcolumnname, values);
        // The description names the first value alone, while the filter was built from all of
        // them.
        filter.description = QStringLiteral("%1等于%2").arg(grouping.listctrlcolumnname, values.front());
        dialog.filters.push_back(filter);
    }
    // Product, days, scope and filters are set before this call, which prepares the dialog from
    // them.
    dialog.OnInitDialog();
    ExecModal(&dialog);
}
