/*
 * Lists the purchase lines of one product in a period, with quantity, received quantity and amount
 * totalled in the status line. The column set is put together at run time from fixed purchase
 * columns, the product columns that PurchaseListLeavesOut lets through, and a closing remark
 * column. LoadRows reads product and period afresh into m_lines, FillList makes the records and
 * sums from them, and the link on a purchase number opens the whole bill that the line belongs to.
 */
#include "products/PageProductPurchase.h"

#include "common/ProductTabPages.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/ProductHelpers.h"
#include "data/StoredAmountSum.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordPurchaseProductDetail.h"
#include "lists/MyReport.h"
#include "platform/ColorRef.h"
#include "platform/report/ReportMarkup.h"
#include "products/OtherModuleDialogs.h"
#include "products/ProductTexts.h"

namespace {

// The product columns the purchase list leaves out.
bool PurchaseListLeavesOut(const QString& dbname)
{
    // Case is ignored, so a column named CostPrice is left out just like costprice.
    for (const char* name : {"productpic", "curstorage", "costprice", "declareprice", "isused", "remindmin",
                             "minnum", "remindmax", "maxnum"})
        if (dbname.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

CPageProductPurchase::CPageProductPurchase(IProductEditorContext& host, QWidget* parent)
    : CListPage(parent), m_host(host)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CPageProductPurchase");
    decl.layoutFile = QStringLiteral("pageproductpurchase.ini");
    decl.strip = {FilterItem(PeriodFilter(kPeriodFilter, {}, {}, PeriodFrom::MonthStart)),
                  QueryButton(ProductText::Query()),
                  StripButton({ProductText::ExportToExcel(), ListCommand::Export}), StatusLine()};
    decl.defineColumns = [] {
        std::vector<ReportColumnInfo> columns = {
            ListColumn("purchasetime", QStringLiteral("采购时间"), 0),
            ListColumn("purchasetitle", QStringLiteral("采购主题"), 1),
            ListColumn("purchaseno", QStringLiteral("采购单号"), 2),
            ListColumn("purchasepersion", QStringLiteral("采购人"), 3),
            ListColumn("supplier", QStringLiteral("供应商"), 4),
            ListColumn("perprice", QStringLiteral("单价"), 5),
            ListColumn("num", QStringLiteral("数目"), 6),
            ListColumn("innum", QStringLiteral("已入库"), 7, 0),
            ListColumn("totalprice", QStringLiteral("总金额"), 8),
        };
        for (const ColumnFieldInfo& c : BuildProductColumns()) {
            // Skipping happens before an index is taken, so the numbering has no gaps. The nine
            // fixed columns use 0 to 8; if three product columns are kept they get 9, 10 and 11,
            // and the remark column follows as 12.
            if (PurchaseListLeavesOut(c.dbname))
                continue;
            const int index = static_cast<int>(columns.size());
            columns.push_back(ListColumn("", c.caption, index, 0));
            columns.back().fieldName = c.dbname;
        }
        columns.push_back(ListColumn("summary", QStringLiteral("备注"), static_cast<int>(columns.size())));
        return columns;
    };
    decl.sheetName = QStringLiteral("采购明细");
    decl.openOnShow = true;
    Build(std::move(decl));
    List()->EnableMarkup(true);
    // selected rows as every list draws them: the pale background, blue text
    List()->SetHighlightColors(ColorFromRef(14934996), ColorFromRef(16711680));
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int, int) { OnPurchaseLineLinkClick(record); });
}

bool CPageProductPurchase::LoadRows()
{
    const int productid = m_host.CurrentProduct().productid;
    // A product not stored yet has no purchase lines to query, which counts as a successful load.
    if (productid <= 0)
        return true;
    // Cleared ahead of the login check, so a user who is not logged in sees an empty list and not
    // the lines of an earlier load.
    m_lines.clear();
    if (!g_currentUser.loggedIn)
        return true;
    const CStripFilter* period = Filter(kPeriodFilter);
    m_lines =
        LoadProductPurchaseLines(productid, period->FirstDay().toString(QStringLiteral("yyyy-MM-dd")),
                                 period->LastDay().toString(QStringLiteral("yyyy-MM-dd")), VisibleRows());
    return true;
}

void CPageProductPurchase::FillList()
{
    List()->ResetContent();
    double quantity = 0.0;
    double inStorage = 0.0;
    StoredAmountSum amount; // the sum of the stored line totals, rounded once
    for (const PurchaseProductInfo& line : m_lines) {
        auto* record = List()->AddRecord(new CMessageRecordPurchaseProductDetail(line));
        // Item 2 is the purchase number. The fixed columns come first in defineColumns, so this
        // position holds however many product columns follow.
        record->GetItem(2)->SetCaption(ReportMarkup::HyperlinkBlock(record->CellText(2)));
        quantity = AddQuantities(quantity, line.num);
        inStorage = AddQuantities(inStorage, line.innum);
        amount += line.totalprice;
    }
    List()->Populate();
    // The three texts are passed to one arg call, which fills all places in a single pass, so
    // nothing inside an inserted text is taken for a placeholder.
    SetStatusText(
        QStringLiteral("产品数目: %1,已入库: %2, 总金额: %3")
            .arg(QString::asprintf("%.2f", quantity), QString::asprintf("%.2f", inStorage), amount.Text()));
}

void CPageProductPurchase::OnPurchaseLineLinkClick(ReportRecord* record)
{
    // A record of another class, or none at all, opens nothing.
    auto* row = dynamic_cast<CMessageRecordPurchaseProductDetail*>(record);
    if (!row)
        return;
    PurchaseProductInfo line;
    // The line is read back from the record itself, not looked up in m_lines by row, so the right
    // bill opens whatever order the rows are shown in.
    row->GetInfo(record->GetIndex(), &line);
    OpenPurchaseBillOfLine(line, this);
}
