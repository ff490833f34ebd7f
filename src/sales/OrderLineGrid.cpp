/*
 * Shows an order's lines as editable records and reads the cells back into lines. m_lines holds
 * what the records were made from, in the same order, so adding, deleting and rebuilding the
 * columns take a copy from Lines() and refill the grid through SetLines. Setup has to run first,
 * as it loads the layout and the cost column settings that BuildColumns works from. linesChanged
 * follows added products, a deleted line and a changed unit, and passes on the grid's own
 * billLineChanged.
 */
#include "sales/OrderLineGrid.h"

#include "common/BillLineGrid.h"
#include "common/DialogListHeadSet.h"
#include "common/hooks/FinanceDialogs.h"
#include "data/Catalogues.h"
#include "data/LocalDatabase.h"
#include "lists/BillLineUnit.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordTransaction.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProductUnit.h"
#include "sales/OrderLineArithmetic.h"

namespace {

// Cells of an order line in its grid row.
constexpr int kOrderLineUnitCell = 4;
constexpr int kOrderLineSummaryCell = 21;
// First cell of the cost block; the income block starts six cells later. BuildColumns adds the
// digit that ends the field name, so selfcost3 sits in cell 25 and selfrecv3 in cell 31.
constexpr int kOrderLineCostCell0 = 22;
constexpr int kOrderLineRecvCell0 = 28;

} // namespace

COrderLineGrid::COrderLineGrid(QWidget* parent) : CMyReport(parent)
{
    AllowEdit(true);
    SetMultipleSelection(false);
    setMinimumHeight(180);
    connect(this, &ReportControl::itemButtonClicked, this,
            [this](ReportRecord* record, int itemIndex, int) { ChooseUnit(record, itemIndex); });
    connect(this, &CMyReport::unitTyped, this, &COrderLineGrid::TypeUnit);
    connect(this, &CMyReport::billLineChanged, this, &COrderLineGrid::linesChanged);
    // Gets the address of m_lines, so later refills have to go into this same vector.
    // OrderLineMoney is the test a typed number has to pass, for the line's profit as well as its
    // total.
    KeepLineMoney<CMessageRecordTradeProduct>(this, &m_lines, OrderLineMoney, OrderTotalCaption());
}

COrderLineGrid::~COrderLineGrid()
{
    // The list reports its focus going while it is taken down: not to this part any more.
    disconnect();
}

void COrderLineGrid::Setup(const QString& ini)
{
    iniPath = ini;
    // The path is set before this call because the layout is read from that file; BuildColumns
    // comes last as it uses both the layout and the cost columns.
    LoadColumnLayout();
    LoadCostColumns();
    BuildColumns();
}

void COrderLineGrid::SetViewOnly(bool viewOnly)
{
    // Kept besides AllowEdit because ChooseUnit and TypeUnit test it themselves before they touch
    // a line.
    m_viewOnly = viewOnly;
    AllowEdit(!viewOnly);
}

void COrderLineGrid::SetLines(std::vector<TransactionProductInfo> lines)
{
    // Replaced together with the records, which are made from it one by one: record i has to stand
    // for m_lines[i], or Lines() would join cells to the wrong line.
    m_lines = std::move(lines);
    ResetContent();
    for (const TransactionProductInfo& l : m_lines)
        AddRecord(new CMessageRecordTradeProduct(l));
    Populate();
}

std::vector<TransactionProductInfo> COrderLineGrid::Lines() const
{
    // What a line keeps outside its cells comes from the line it was made from: the records are
    // made from m_lines in order, and m_lines follows every refill.
    return ReadLineGrid<CMessageRecordTradeProduct>(this, m_lines);
}

void COrderLineGrid::AddProducts(const std::vector<ProductInfo>& products)
{
    // What the grid holds now is what the new lines are added to.
    std::vector<TransactionProductInfo> lines = Lines();
    // Products that already have a line are skipped, so the grid may be refilled with the same
    // lines; linesChanged is sent even then.
    AddOrderLines(lines, products);
    SetLines(std::move(lines));
    Q_EMIT linesChanged();
}

bool COrderLineGrid::DeleteSelected()
{
    // Record i shows line i: SetLines makes the records from the lines in order.
    const std::vector<ReportRecord*> selected = GetSelectedRecords();
    std::vector<TransactionProductInfo> lines = Lines();
    // Multiple selection is off, so the first selected record is the one meant. No selection
    // becomes -1, which the range check turns into false before anything is erased.
    const int line = selected.empty() ? -1 : selected.front()->GetIndex();
    if (line < 0 || line >= static_cast<int>(lines.size()))
        return false;
    lines.erase(lines.begin() + line);
    SetLines(std::move(lines));
    Q_EMIT linesChanged();
    return true;
}

void COrderLineGrid::ChooseUnit(ReportRecord* record, int itemIndex)
{
    auto* row = dynamic_cast<CMessageRecordTradeProduct*>(record);
    // Only the unit cell's button chooses a unit; the cost and income cells are typed into.
    if (!row || itemIndex != kOrderLineUnitCell || m_viewOnly)
        return;
    const auto chooseUnit = [this](TransactionProductInfo& line) {
        return ChooseLineUnit(this, line, &TransactionProductInfo::unit);
    };
    // The line is recomputed in its new unit through RecomputeOrderLine, and linesChanged is sent
    // only when the call reports a change; a cancelled choice stays silent.
    if (ChangeLineUnit(this, &m_lines, row, chooseUnit, OrderLineMoney, OrderTotalCaption(),
                       RecomputeOrderLine))
        Q_EMIT linesChanged();
}

void COrderLineGrid::TypeUnit(ReportRecord* record, int itemIndex, const QString& text)
{
    auto* row = dynamic_cast<CMessageRecordTradeProduct*>(record);
    if (!row || itemIndex != kOrderLineUnitCell || m_viewOnly)
        return;
    // The in-place editor is still committing into the row: the rows stay.
    if (TypeLineUnit(this, &m_lines, row, &TransactionProductInfo::unit, text, OrderLineMoney,
                     OrderTotalCaption(), RecomputeOrderLine))
        Q_EMIT linesChanged();
}

void COrderLineGrid::LoadCostColumns()
{
    // The built-in columns decide which columns exist and in what order. A stored row with the
    // same dbname, ignoring case, replaces its column whole; a stored row that matches none is
    // ignored.
    m_costColumns = BuildOtherCostColumns();
    const std::vector<ColumnFieldInfo> stored = LoadTradeProductColumns();
    for (ColumnFieldInfo& c : m_costColumns) {
        for (const ColumnFieldInfo& s : stored)
            if (s.dbname.compare(c.dbname, Qt::CaseInsensitive) == 0) {
                c = s;
                break;
            }
        // Set after the replacement, which would otherwise overwrite it with the stored row's
        // category.
        c.category =
            c.dbname.contains(QLatin1String("selfcost")) ? QStringLiteral("成本") : QStringLiteral("收入");
    }
}

void COrderLineGrid::BuildColumns()
{
    std::vector<ReportColumnInfo> defs =
        ProductLineColumns({"productpic", "curstorage", "minnum", "remindmax", "maxnum"},
                           {{"costprice", QStringLiteral("数目"), "purchasenum"},
                            {"declareprice", QStringLiteral("单价"), "perprice"},
                            {"isused", QStringLiteral("折扣"), "discount"},
                            {"remindmin", QStringLiteral("总价"), "totalprice"}},
                           [](const QString& dbname) { return BillLineCellOf(dbname, 4); });
    ReportColumnInfo summary;
    summary.caption = QStringLiteral("备注");
    summary.fieldName = QStringLiteral("summary");
    summary.itemIndex = kOrderLineSummaryCell;
    summary.keepShown = 1;
    defs.push_back(summary);
    for (const ColumnFieldInfo& c : m_costColumns) {
        const bool cost = c.dbname.startsWith(QLatin1String("selfcost"), Qt::CaseInsensitive);
        // The last character is the offset within the block: selfrecv2 gives 28 + 2, cell 30. A
        // name that does not end in a digit would give offset 0.
        const int k = c.dbname.right(1).toInt();
        ReportColumnInfo d;
        d.caption = c.caption;
        d.fieldName = c.dbname;
        d.itemIndex = (cost ? kOrderLineCostCell0 : kOrderLineRecvCell0) + k;
        d.shown = c.isshow;
        defs.push_back(d);
    }
    // A cost or income column the catalogue hides stays hidden whatever the saved layout says.
    RebuildColumns(defs);
    m_lineColumns = ApplyColumnLayout(defs);
    // Pairs the two lists by position, so ApplyColumnLayout has to give back the columns in the
    // order of defs. Only cells from the cost block upwards are touched.
    for (size_t i = 0; i < m_lineColumns.size() && i < defs.size(); ++i)
        if (defs[i].itemIndex >= kOrderLineCostCell0 && defs[i].shown == 0 && m_lineColumns[i].column)
            m_lineColumns[i].column->SetVisible(false);
}

bool COrderLineGrid::EditCostColumns()
{
    std::vector<ColumnFieldInfo> edited = m_costColumns;
    // Cancelling returns true, because false is kept for settings that could not be stored.
    if (!OtherCostColumnsDialog().Open(edited))
        return true;
    const std::vector<ColumnFieldInfo> before = m_costColumns;
    for (const ColumnFieldInfo& row : edited)
        for (ColumnFieldInfo& c : m_costColumns)
            if (c.dbname.compare(row.dbname, Qt::CaseInsensitive) == 0) {
                // Only visibility and caption are taken over; the id that SaveCostColumns updates
                // by stays that of the loaded column.
                c.isshow = row.isshow;
                c.caption = row.caption;
                break;
            }
    // Stored before the grid is touched, so on a failure putting the old settings back is enough:
    // the columns on screen still match them.
    if (!SaveCostColumns()) {
        m_costColumns = before;
        return false;
    }
    // The lines as the grid holds them now are shown under the new columns.
    std::vector<TransactionProductInfo> lines = Lines();
    LoadColumnLayout();
    BuildColumns();
    SetLines(std::move(lines));
    return true;
}

bool COrderLineGrid::SaveCostColumns()
{
    // One transaction around all the updates, so the settings change together. After a first
    // failure the other updates are skipped and Commit is not reached; a column with id 0 has no
    // stored row to update and is passed over.
    DbTransaction transaction;
    bool ok = transaction.ok();
    for (const ColumnFieldInfo& c : m_costColumns)
        if (ok && c.id != 0)
            ok = g_localDb.Execute(
                QStringLiteral("update tradeproductcolumn set isshow = ?, dbname = ?, columnname = ? "
                               "where tradeproductcolumnid = ?"),
                {c.isshow, c.dbname, c.caption, c.id});
    return ok && transaction.Commit();
}

void COrderLineGrid::EditLineColumns()
{
    CDialogListHeadSet dialog(this);
    dialog.columns = m_lineColumns;
    if (ExecModal(&dialog) != IDOK)
        return;
    m_lineColumns = dialog.columns;
    // Saved and then loaded again, because BuildColumns applies the loaded layout and would
    // otherwise bring back the arrangement from before the dialog.
    SaveColumnLayout(m_lineColumns);
    LoadColumnLayout();
    std::vector<TransactionProductInfo> lines = Lines();
    BuildColumns();
    SetLines(std::move(lines));
}

void COrderLineGrid::SaveLayout()
{
    SaveColumnLayout(m_lineColumns);
}
