/*
 * Lists purchased product lines across purchases, sums them up and opens the whole purchase behind
 * a line. LoadRows lets the database select by the user's rights and the period, then narrows the
 * result in memory by supplier and condition; FillList makes the records and the totals from what
 * remains. A click on a purchase number loads that purchase again and shows it in the view-only
 * editor. The catalogue column builder also serves other lists with their own cell numbers.
 */
#include "purchase/PurchaseDetailView.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/StoredAmountSum.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordPurchaseProductDetail.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "purchase/DialogPruchase.h"

#include <QLineEdit>

namespace {

using Line = PurchaseProductInfo;

std::vector<ReportColumnInfo> DetailColumns()
{
    std::vector<ReportColumnInfo> columns =
        CaptionColumns({u"采购时间", u"采购主题", u"采购单号", u"采购人", u"供应商", u"单价", u"数目",
                        u"已入库", u"总金额"});
    // Column 7 is the stocked-in quantity. It starts hidden, while its sum still appears in the
    // status line.
    columns[7].shown = 0;
    // The product's texts take cells 9 to 13 here, and the self-defined fields are counted from
    // 14.
    AppendCatalogueColumns(columns, 9, 14);
    columns.push_back(ListColumn("", QStringLiteral("备注"), 26));
    return columns;
}

std::vector<TextField> ConditionFields()
{
    std::vector<TextField> fields;
    for (const char16_t* c :
         {u"产品名称", u"产品编号", u"规格", u"型号", u"单位", u"供应商", u"采购人", u"备注"})
        fields.push_back({QString::fromUtf16(c), {}}); // narrowed in memory
    return fields;
}

// The array follows the order of ConditionFields, so field 5 is the supplier in both; a change to
// one needs the same change in the other. An index outside 0 to 7 gives an empty text. The static
// `none` lets that case return a reference too.
const QString& ConditionText(const Line& l, int field)
{
    static const QString none;
    const QString* texts[] = {&l.productname, &l.productno, &l.specs,           &l.producttype,
                              &l.unit,        &l.supplier,  &l.purchasepersion, &l.summary};
    return field >= 0 && field < 8 ? *texts[field] : none;
}

} // namespace

void AppendCatalogueColumns(std::vector<ReportColumnInfo>& columns, int nameCell, int firstOwnCell)
{
    // The order of these names sets their cells, counted from nameCell: specs has index 2, so with
    // nameCell 9 it reads cell 11. The names are in lower case because the lookup lowers the
    // catalogue's name first.
    const QStringList productCells = {QStringLiteral("productname"), QStringLiteral("productno"),
                                      QStringLiteral("specs"), QStringLiteral("producttype"),
                                      QStringLiteral("unit")};
    std::vector<ColumnFieldInfo> catalogue = LoadProductColumns();
    if (catalogue.empty())
        catalogue = BuildProductColumns(); // none stored: the built-in one
    for (const ColumnFieldInfo& c : catalogue) {
        int cell = productCells.indexOf(c.dbname.toLower());
        // A self-defined field takes its cell from the number after the seven letters of
        // "selfdef": with firstOwnCell 14, selfdef3 reads cell 17.
        if (cell >= 0)
            cell += nameCell;
        else if (c.dbname.startsWith(QLatin1String("selfdef"), Qt::CaseInsensitive))
            cell = firstOwnCell + c.dbname.mid(7).toInt();
        else
            continue; // prices, stock limits and the picture are no line cells
        // Caption and visibility come from the catalogue, so the product columns look alike in
        // each list that appends them.
        ReportColumnInfo d = ListColumn("", c.caption, cell, c.isshow);
        d.fieldName = c.dbname;
        d.columnType = c.columntype;
        columns.push_back(d);
    }
}

void ShowPurchaseBill(const PurchaseInfo& purchase, const std::vector<PurchaseProductInfo>& lines,
                      QWidget* parent)
{
    // The mode, the purchase and its lines must all be set before OnInitDialog, which builds the
    // form from them. As the editor is view-only, its OK stores nothing.
    CDialogPruchase editor(parent);
    editor.viewOnly = true;
    editor.modifyMode = 1;
    editor.purchase = purchase;
    editor.lines = lines;
    editor.OnInitDialog();
    ExecModal(&editor);
}

CPurchaseDetailView::CPurchaseDetailView(QWidget* parent) : CListPage(parent)
{
    // The factory creates the supplier edit and keeps a pointer to it in m_supplierEdit, because
    // LoadRows reads the text from there and not through the filter.
    FilterDecl supplier = CustomFilter(kSupplierFilter, [this](QWidget* p) {
        m_supplierEdit = new QLineEdit(p);
        m_supplierEdit->setMinimumWidth(120);
        return m_supplierEdit;
    });
    supplier.caption = QStringLiteral("供应商");
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CPurchaseDetailView");
    decl.layoutFile = QStringLiteral("purchasedetail.ini");
    decl.strip = {
        FilterItem(PeriodFilter(kPeriodFilter, QStringLiteral("采购时间"), {}, PeriodFrom::MonthStart, true)),
        FilterItem(std::move(supplier)),
        FilterItem(TextFilter(kConditionFilter, QStringLiteral("其他条件"), QStringLiteral("条件："),
                              ConditionFields())),
        QueryButton(),
        StripButton({QStringLiteral("导出到Excel"), ListCommand::Export, {}}),
        StatusLine()};
    decl.defineColumns = [] { return DetailColumns(); };
    decl.sheetName = QStringLiteral("采购明细");
    Build(std::move(decl));
    connect(List(), &ReportControl::hyperlinkClicked, this, [this](ReportRecord* r, int item, int) {
        // Clicks on links in other cells are ignored.
        if (item == kPurchaseNoCell)
            OnPurchaseLinkClick(r);
    });
}

CPurchaseDetailView::~CPurchaseDetailView()
{
    // The list outlives this destructor's body. It is disconnected first so that emptying it
    // cannot call back into a page being destroyed, and it is emptied while m_lines still exists.
    List()->disconnect(this);
    List()->ResetContent();
}

void CPurchaseDetailView::OnOpening()
{
    List()->EnableMarkup(true);
    List()->SetHighlightColors(QColor(212, 227, 227), QColor(0, 0, 255));
    List()->SetFixedRowHeight(true);
}

bool CPurchaseDetailView::LoadRows()
{
    // Cleared before the login check, so that a page without a user shows no rows of an earlier
    // query.
    m_lines.Clear();
    if (!g_currentUser.loggedIn)
        return true;
    SqlCondition where = VisibleRows();
    if (const CStripFilter* period = Filter(kPeriodFilter); period->IsOn())
        where = where && DayRangeCondition(QStringLiteral("purchasetime"),
                                           period->FirstDay().toString(QStringLiteral("yyyy-MM-dd")),
                                           period->LastDay().toString(QStringLiteral("yyyy-MM-dd")));
    const bool ok = m_lines.Load(where, QStringLiteral("查询purchaseproduct失败"));
    // A reference to the page's own rows: what is erased below is also missing from the list and
    // the totals.
    std::vector<Line>& rows = m_lines.Rows();
    if (Filter(kSupplierFilter)->IsOn() && !m_supplierEdit->text().isEmpty()) {
        const QString wanted = m_supplierEdit->text();
        // A part of the name is enough, but case counts: "ab" keeps "cab" and drops "AB". An empty
        // supplier field narrows nothing.
        std::erase_if(rows, [&](const Line& l) { return !l.supplier.contains(wanted, Qt::CaseSensitive); });
    }
    // an empty condition narrows nothing
    if (const CStripFilter* c = Filter(kConditionFilter); c->IsOn() && !c->Text().isEmpty()) {
        const QString wanted = c->Text();
        const int field = c->FieldIndex();
        // The row is tested on the one text picked by the filter's field index, and this narrows
        // further what the supplier filter left.
        std::erase_if(rows, [&](const Line& l) {
            return !ConditionText(l, field).contains(wanted, Qt::CaseSensitive);
        });
    }
    return ok;
}

void CPurchaseDetailView::FillList()
{
    // the records make their cells (the purchase number a link) when first drawn or asked for
    m_lines.Fill(List());
    double num = 0;
    double innum = 0;
    StoredAmountSum total;
    // The totals run over the narrowed rows, so they match the list and not the whole period.
    // Quantities and money are summed by separate helpers.
    for (const Line& l : m_lines.Rows()) {
        num = AddQuantities(num, l.num);
        innum = AddQuantities(innum, l.innum);
        total += l.totalprice;
    }
    List()->Populate();
    SetStatusText(QStringLiteral("产品数目: %1,已入库: %2, 总金额: %3")
                      .arg(QString::asprintf("%.2f", num), QString::asprintf("%.2f", innum), total.Text()));
}

void CPurchaseDetailView::OnPurchaseLinkClick(ReportRecord* record)
{
    // The cast gives null for a null record or one of another type, and the click then does
    // nothing.
    const auto* r = dynamic_cast<const CMessageRecordPurchaseProductDetail*>(record);
    if (!r)
        return;
    Line line;
    // Only the purchase id is used from the line. The purchase and its products are loaded by that
    // id, so the editor also shows lines that the filters removed from this list.
    r->GetInfo(r->GetIndex(), &line);
    ShowPurchaseBill(LoadPurchase(line.purchaseid), LoadPurchaseProducts(line.purchaseid), this);
}
