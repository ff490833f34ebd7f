/*
 * Shows stock movements from the table instorage in two ways: as a list of single movements linked
 * to their bills, and as a ledger summed per product and warehouse over a period. The movement
 * list loads its rows through m_moves and adds a quantity condition of its own to the strip's
 * filters. The ledger runs a grouped query into m_lines, from which both its rows and the totals
 * in its warehouse headings are built. Loading therefore has to come before filling on both pages,
 * and a heading is only as current as the last load.
 */
#include "inventory/InventoryViews.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/LocalDatabase.h"
#include "data/StockHelpers.h"
#include "inventory/InventoryListSupport.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordProductStorageDetail.h"
#include "lists/MessageRecordStorageInfo.h"
#include "lists/MyReport.h"
#include "lists/TypedNumbers.h"
#include "platform/Dialogs.h"
#include "platform/LeadingNumber.h"
#include "platform/report/ReportRecords.h"
#include "products/OtherModuleDialogs.h"

// ----------------------------------------------------------------- stock movements

namespace {

// The movement list's columns: its own ten, the product columns of the catalogue (each on the
// record's cell of its field), who added it and the remark.
std::vector<ReportColumnInfo> MovementColumns()
{
    // These ten captions take items 0 to 9 in this order, which is why the product columns below
    // start at 10.
    std::vector<ReportColumnInfo> columns =
        CaptionColumns({u"类型", u"仓库名称", u"入库数目", u"出库数目", u"单号", u"是否处理", u"供应商或客户",
                        u"关联单号", u"时间", u"经办人"});
    // The position in this list decides the cell: productname is item 10, productno 11, specs 12,
    // producttype 13 and unit 14. Changing the order would put values under the wrong captions.
    const QStringList fixed = {QStringLiteral("productname"), QStringLiteral("productno"),
                               QStringLiteral("specs"), QStringLiteral("producttype"),
                               QStringLiteral("unit")};
    // The catalogue decides caption, order and visibility, while itemIndex ties a column to its
    // fixed cell, so the two orders may differ. A field selfdef3 gets 15 + 3 = 18, and the numbers
    // 0 to 11 fill items 15 to 26, just below 添加人 at 27. A field that is neither fixed nor selfdef
    // is left out.
    for (const ColumnFieldInfo& c : LoadProductColumns()) {
        // The name is lowered first because indexOf compares case and the list above is in lower
        // case.
        int item = fixed.indexOf(c.dbname.toLower());
        if (item >= 0)
            item += 10;
        else if (c.dbname.startsWith(QLatin1String("selfdef"), Qt::CaseInsensitive))
            item = 15 + c.dbname.mid(7).toInt();
        else
            continue;
        ReportColumnInfo d;
        d.caption = c.caption;
        d.fieldName = c.dbname;
        d.shown = c.isshow;
        d.columnType = c.columntype;
        d.itemIndex = item;
        columns.push_back(d);
    }
    // Appended last so that these two stand behind the product columns, however many the catalogue
    // gives; their cells stay 27 and 28.
    for (const auto& [caption, item] : {std::pair{u"添加人", 27}, std::pair{u"备注", 28}}) {
        ReportColumnInfo d;
        d.caption = QString::fromUtf16(caption);
        d.itemIndex = item;
        columns.push_back(d);
    }
    return columns;
}

} // namespace

CInStorageView::CInStorageView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CInStorageView");
    decl.layoutFile = QStringLiteral("instorage.ini");
    FilterDecl state = ChoiceFilter(kStateFilter, QStringLiteral("状态"),
                                    {{QStringLiteral("未完成"), {QStringLiteral("isproc = ?"), {0}}},
                                     {QStringLiteral("已完成"), {QStringLiteral("isproc = ?"), {1}}}});
    state.selected = 1;
    // The direction by the kind's parity: "出库" also finds order and lending stock-outs.
    FilterDecl kind =
        ChoiceFilter(kKindFilter, QStringLiteral("类型"),
                     {{QStringLiteral("进仓"), {QStringLiteral("type in (0, 2, 4, 6, 8)"), {}}},
                      {QStringLiteral("出库"), {QStringLiteral("type in (1, 3, 5, 7, 9)"), {}}}});
    FilterDecl text = ExactTextFilter(kTextFilter, QStringLiteral("其他"), QStringLiteral("条件"),
                                      {{QStringLiteral("单号"), QStringLiteral("billname")},
                                       {QStringLiteral("供应商或客户"), QStringLiteral("supplierorcustomer")},
                                       {QStringLiteral("产品名称"), QStringLiteral("productname")},
                                       {QStringLiteral("产品编号"), QStringLiteral("productno")},
                                       {QStringLiteral("规格"), QStringLiteral("specs")},
                                       {QStringLiteral("型号"), QStringLiteral("producttype")},
                                       {QStringLiteral("单位"), QStringLiteral("productunit")},
                                       {QStringLiteral("仓库名称"), QStringLiteral("storagename")},
                                       {QStringLiteral("数目"), QString()}, // compared as a number below
                                       {QStringLiteral("经办人"), QStringLiteral("procpersion")},
                                       {QStringLiteral("添加人"), QStringLiteral("addpersion")},
                                       {QStringLiteral("备注"), QStringLiteral("summary")}});
    // The period names its column here, so FilterCondition already covers it and LoadRows needs no
    // separate date condition as the bill pages do.
    decl.strip = {FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("时间"), QStringLiteral("intime"),
                                          PeriodFrom::MonthStart, true)),
                  FilterItem(std::move(state)),
                  FilterItem(std::move(kind)),
                  FilterItem(std::move(text)),
                  QueryButton(),
                  StatusLine()};
    decl.buttons = {{QStringLiteral("导出到Excel"), ListCommand::Export},
                    {QStringLiteral("设置列"), ListCommand::None, [this] { OnColumnSettings(); }}};
    // The function itself is handed over, not its result, so the product catalogue is read when
    // the page asks for its columns.
    decl.defineColumns = MovementColumns;
    decl.sheetName = QStringLiteral("库存流水");
    Build(std::move(decl));
    // Filters are looked up by id in the built strip, so this preselection of the product name has
    // to follow Build.
    Filter(kTextFilter)->SetFieldIndex(kProductNameField);
    List()->EnableMarkup(true);
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* r, int item, int) { OnBillLinkClick(r, item); });
}

void CInStorageView::OnOpening()
{
    // one line a row, links included: the list lays its rows out without measuring each
    List()->SetFixedRowHeight(true);
}

void CInStorageView::ColumnsApplied()
{
    List()->SetFixedRowHeight(true); // the rebuilt columns measured their rows again
}

bool CInStorageView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    // Worked out before the query because it can fail. The rows are then cleared, so the result of
    // an earlier query does not remain under a filter it was not made with.
    const std::optional<SqlCondition> quantity = QuantityCondition();
    if (!quantity) {
        m_moves.Rows().clear();
        return false;
    }
    if (!m_moves.Load(FilterCondition() && *quantity, QStringLiteral("查询数据库 instorage失败")))
        return false;
    // Gives a row one quantity in its own direction: a stock-in kind with innum 5 gets 5, a
    // stock-out kind with outnum 3 gets 3. A load fills the rows anew, so this has to follow it.
    for (InStorageInfo& m : m_moves.Rows())
        m.num = IsStockInKind(m.type) ? m.innum : m.outnum;
    return true;
}

// Has three outcomes. An empty condition means the quantity is not being searched and restricts
// nothing; nullopt means the typed text was refused as a number, and LoadRows stops; otherwise the
// number is bound as a parameter.
std::optional<SqlCondition> CInStorageView::QuantityCondition() const
{
    const CStripFilter* text = Filter(kTextFilter);
    if (!text || !text->IsOn() || text->FieldIndex() != kQuantityField || text->Text().trimmed().isEmpty())
        return SqlCondition{};
    // the number the text begins with ("12.5箱" is 12.5), 0 when none
    const std::optional<double> quantity =
        ReadNumberOrSay(text->EntryText(kQuantityField), text->Text(), ParseLeadingNumber);
    if (!quantity)
        return std::nullopt;
    return SqlCondition{QStringLiteral("innum = ?"), {*quantity}};
}

void CInStorageView::FillList()
{
    // the bill numbers are links to their bills (the records' cells)
    m_moves.Fill(List());
    RowsChanged();
    // Set after RowsChanged, so this count is the text that remains on the status line.
    SetStatusText(CountLineText(List()->GetRecords()->GetCount()));
}

// The item index is not used: a link in any cell of a movement leads to the same bill.
void CInStorageView::OnBillLinkClick(ReportRecord* record, int)
{
    auto* r = dynamic_cast<CMessageRecordProductStorageDetail*>(record);
    if (!r)
        return;
    InStorageInfo movement;
    // The movement is read from the clicked record, not from m_moves by position, so the order of
    // the list need not match the order of the loaded rows.
    r->GetInfo(r->GetIndex(), &movement);
    OpenStockBillOfMovement(movement, this);
}

// ----------------------------------------------------------------- stock ledger

CStorageView::CStorageView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CStorageView");
    decl.layoutFile = QStringLiteral("storageview.ini");
    // The period gets no column because it does not simply select rows: LoadRows reads its two
    // days and uses them inside the sums.
    FilterDecl period = PeriodFilter(kPeriodFilter, QString(), QString(), PeriodFrom::MonthStart, true);
    period.label = QStringLiteral("时间：");
    decl.strip = {FilterItem(std::move(period)), FilterItem(StorageChoice(kStorageFilter)), QueryButton(),
                  QuickFilterBox({}, QStringLiteral("输入产品名称,规格,型号等查询"))};
    decl.defineColumns = [] {
        // The columns hidden below stay in the list instead of being left out, so OnOpening can
        // still group by the first one and the positions of the others do not shift.
        std::vector<ReportColumnInfo> columns = CaptionColumns(
            {u"仓库", u"产品名称", u"产品编号", u"产品规格", u"产品型号", u"单位", u"期初数目", u"期初余额",
             u"本期入库数目", u"本期入库金额", u"本期出库数目", u"本期出库金额", u"期末数目", u"期末金额"});
        // The warehouse groups the rows; amounts are not valued.
        for (int hidden : {0, 7, 9, 11, 13})
            columns[static_cast<size_t>(hidden)].shown = 0;
        return columns;
    };
    Build(std::move(decl));
}

void CStorageView::OnOpening()
{
    // Grouping uses the hidden warehouse column, whose caption is the warehouse name. The handler
    // works out its totals from m_lines when the heading text is asked for, so it needs no refresh
    // of its own after a new load.
    List()->SetGroupColumn(Columns()[0].column);
    List()->SetGroupTextHandler(
        [this](const QString& caption, int) -> QString { return caption + TotalsText(caption); });
}

// Adds up the loaded lines of one warehouse by exact name. The sums run over m_lines, not over the
// rows on screen: two products with closing stocks of 4 and 6.5 give 期末合计: 10.50. A name without
// lines gives zeros.
QString CStorageView::TotalsText(const QString& storagename) const
{
    double orig = 0.0, in = 0.0, out = 0.0, last = 0.0;
    for (const StorageStockInfo& l : m_lines) {
        if (l.storagename != storagename)
            continue;
        orig += l.orignum;
        in += l.innum;
        out += l.outnum;
        last += l.lastnum;
    }
    return QString::asprintf("    期初合计: %.2f, 本期入库合计: %.2f, 本期出库合计: %.2f, 期末合计: %.2f",
                             orig, in, out, last);
}

bool CStorageView::LoadRows()
{
    const CStripFilter* period = Filter(kPeriodFilter);
    const QString first = period->FirstDay().toString(QStringLiteral("yyyy-MM-dd"));
    // The last day is the only date limit on the rows read. Earlier movements must stay in,
    // because the opening stock is summed from them; a lower limit at the first day would turn it
    // into 0.
    const QString last = period->LastDay().toString(QStringLiteral("yyyy-MM-dd"));
    // One group per product and warehouse: every figure of a group is a sum over its booked
    // movements in base units, so nothing of a group is ever overwritten by another.
    SqlCondition where = SqlCondition{QStringLiteral("i.isproc = 1"), {}} &&
                         DayUpToCondition(QStringLiteral("i.intime"), last);
    // The product table is joined in and shares column names with instorage, so the column needs
    // the prefix. This works because the condition text begins with its column name; a second
    // column in it would stay without prefix.
    const SqlCondition storage = Filter(kStorageFilter)->Condition();
    if (!storage.isEmpty())
        where = where && SqlCondition{QStringLiteral("i.") + storage.sql, storage.params};
    // The left join keeps movements whose product is no longer in the catalogue, and coalesce then
    // falls back to the names stored with the movement. max is there because these columns are not
    // part of the grouping. A product with earlier movements but none in the period still gets a
    // row, with 0 in and 0 out.
    const QString sql =
        QStringLiteral(
            "select i.storagename as storagename, i.productid as productid, "
            "coalesce(max(p.productname), max(i.productname)) as productname, "
            "coalesce(max(p.productno), max(i.productno)) as productno, coalesce(max(p.specs), max(i.specs)) "
            "as specs, "
            "coalesce(max(p.producttype), max(i.producttype)) as producttype, "
            "coalesce(max(p.unit), max(i.productunit)) as productunit, "
            "sum(case when datediff('day', i.intime, ?) > 0 then (i.innum - i.outnum) * i.unitpercent else 0 "
            "end) "
            "as orignum, "
            "sum(case when datediff('day', i.intime, ?) <= 0 and datediff('day', i.intime, ?) >= 0 "
            "then i.innum * i.unitpercent else 0 end) as innum, "
            "sum(case when datediff('day', i.intime, ?) <= 0 and datediff('day', i.intime, ?) >= 0 "
            "then i.outnum * i.unitpercent else 0 end) as outnum, "
            "sum(case when datediff('day', i.intime, ?) >= 0 then (i.innum - i.outnum) * i.unitpercent else "
            "0 end) "
            "as lastnum "
            "from instorage i left join product p on p.productid = i.productid where ") +
        where.sql + QStringLiteral(" group by i.productid, i.storagename order by i.storagename");
    // Matches the question marks in text order: one for the opening stock, two each for in and
    // out, one for the closing stock, then those of the where part. Take a period from day 10 to
    // day 20: 2 units in on day 9 with unitpercent 12 give an opening of 24, 5 out on day 12 with
    // unitpercent 1 give out 5, and the closing is 19. A movement on day 10 itself belongs to the
    // period, not to the opening.
    QVariantList params = {first, first, last, first, last, last};
    params += where.params;
    // Cleared before the query, so after a failure neither rows nor heading totals of the previous
    // period are left.
    m_lines.clear();
    if (!g_localDb.ExecQuery(sql, params)) {
        ShowMessage(QStringLiteral("查询数据库表instorage失败"));
        return false;
    }
    // The field names are the aliases of the select above, so renaming one there means renaming it
    // here. The loop steps through the result held by g_localDb, so no other query should run on
    // it before the end.
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        StorageStockInfo l;
        g_localDb.GetStringField(QStringLiteral("storagename"), &l.storagename);
        g_localDb.GetIntField(QStringLiteral("productid"), &l.productid);
        g_localDb.GetStringField(QStringLiteral("productname"), &l.productname);
        g_localDb.GetStringField(QStringLiteral("productno"), &l.productno);
        g_localDb.GetStringField(QStringLiteral("specs"), &l.specs);
        g_localDb.GetStringField(QStringLiteral("producttype"), &l.producttype);
        g_localDb.GetStringField(QStringLiteral("productunit"), &l.productunit);
        g_localDb.GetFloatField(QStringLiteral("orignum"), &l.orignum);
        g_localDb.GetFloatField(QStringLiteral("innum"), &l.innum);
        g_localDb.GetFloatField(QStringLiteral("outnum"), &l.outnum);
        g_localDb.GetFloatField(QStringLiteral("lastnum"), &l.lastnum);
        m_lines.push_back(l);
    }
    return true;
}

// Rebuilds the rows from m_lines without a query. An empty m_lines leaves an empty list.
void CStorageView::FillList()
{
    List()->ResetContent();
    for (const StorageStockInfo& l : m_lines)
        List()->AddRecord(new CMessageRecordStorageInfo(l));
    RowsChanged();
}
