// The month target appraisal list of the dashboard.
#include "app/AdView.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/ScopedLookups.h"
#include "lists/StripeListCtrl.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <QHeaderView>

#include <algorithm>
#include <cmath>

namespace {

// LoadTargetListLayout and SaveTargetListLayout share this section of layoutFile, so a changed
// name orphans the layouts already saved.
const QString kColumnOrder = QStringLiteral("ColumnOrder");
// Limit used on both sides: loading cuts a larger stored count down to it, and saving writes
// nothing when the header has more columns.
constexpr int kMaxStoredColumns = 100;
const QColor kBelowTarget(0, 255, 0);
const QColor kTargetMet(255, 0, 0);

// The type of the value pointer picks the reader inside QueryMonthFigure: plain counts use double,
// amounts use StoredAmountSum. An overload for a built-in type must stand above the template, or
// the template does not find it.
void ReadFigure(const QString& column, double* value)
{
    g_localDb.GetFloatField(column, value);
}

// A sum of amounts the statement made with amountsumexact.
void ReadFigure(const QString& column, StoredAmountSum* value)
{
    g_localDb.GetAmountSumField(column, value);
}

// Runs a one-column aggregate with the member and the month condition; false when it failed.
template <class Figure>
bool QueryMonthFigure(const QString& select, const QString& memberColumn, const QString& dateColumn,
                      const QString& member, const QString& column, Figure* value)
{
    // The window runs from the first to the last day of the current month. Going one month on and
    // one day back handles every month length: 2024-02-01 becomes 2024-03-01, then 2024-02-29.
    const QDate today = Today();
    const QDate first(today.year(), today.month(), 1);
    const SqlCondition month =
        DayRangeCondition(dateColumn, first.toString(QStringLiteral("yyyy-MM-dd")),
                          first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
    // Parameters are bound by position. The member comes first because its placeholder precedes
    // the month condition, whose brackets keep any "or" inside it from bypassing the member test.
    QVariantList params{member};
    params.append(month.params);
    // The statement and its columns are the callers' constants; the member and the days are bound.
    if (!g_localDb.ExecQuery(select + QStringLiteral(" where ") + memberColumn +
                                 QStringLiteral(" = ? and (") + month.sql + QStringLiteral(")"),
                             params))
        return false;
    // No row still counts as success and leaves the value as the caller preset it.
    if (g_localDb.GetRowCount() == 0)
        return true;
    while (!g_localDb.IsEof()) {
        ReadFigure(column, value);
        g_localDb.NextRow();
    }
    return true;
}

// Takes a figure already multiplied by 100 and only formats it: 66.0 becomes "66.00%".
QString Percent(double ratio)
{
    return QString::number(ratio, 'f', 2) + QLatin1Char('%');
}

} // namespace

// Builds the rows with their targets only; ComputeTargetActuals adds the achieved figures later.
// The old rows go first, so without a login the list ends up empty. The user's two appraisal
// rights are passed on to choose the members.
void CAdView::LoadTargets()
{
    const QDate today = Today();
    // The query compares begtime with this day, so a target counts for the month only when it
    // begins on the first.
    const QString first = QDate(today.year(), today.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
    targetRows.clear();
    if (!g_currentUser.loggedIn)
        return;
    std::vector<DeptMemberInfo> members;
    GetVisibleMembers(g_currentUser.rights.viewAllAppraisal, g_currentUser.rights.viewDeptAppraisal,
                      &members);
    // The rows exist before the targets are read, so members without a target still appear, and a
    // failed query leaves them listed.
    for (const DeptMemberInfo& m : members) {
        TargetProgressInfo row;
        row.department = m.departmentname;
        row.memberName = m.name;
        targetRows.push_back(row);
    }
    if (!g_localDb.ExecQuery(QStringLiteral("select * from targetinfo where targettype = 0 "
                                            "and (datediff('day', begtime, ?) = 0)"),
                             {first})) {
        ShowMessage(QStringLiteral("查询数据库targetinfo失败"));
        return;
    }
    if (g_localDb.GetRowCount() == 0)
        return;
    while (!g_localDb.IsEof()) {
        // Declared inside the loop so that no figure carries over from the previous record.
        double newCustomers = 0, deals = 0, sales = 0;
        QString member;
        g_localDb.GetFloatField(QStringLiteral("newcustomer"), &newCustomers);
        g_localDb.GetFloatField(QStringLiteral("donecustomer"), &deals);
        g_localDb.GetFloatField(QStringLiteral("sellprice"), &sales);
        g_localDb.GetStringField(QStringLiteral("procpersion"), &member);
        // Targets are joined to members by name, ignoring case. The first row with that name takes
        // the target, and records of people outside the visible members are passed over.
        const auto it =
            std::find_if(targetRows.begin(), targetRows.end(), [&member](const TargetProgressInfo& r) {
                return r.memberName.compare(member, Qt::CaseInsensitive) == 0;
            });
        if (it != targetRows.end()) {
            // Several records for one member add up.
            it->targetSales += sales;
            // The fraction is dropped after each record, not once at the end: two records of 1.5
            // give 1 first, then 1 + 1.5 = 2.5, stored as 2.
            it->targetDeals = static_cast<int>(std::trunc(deals + it->targetDeals));
            it->targetNewCustomers = static_cast<int>(std::trunc(newCustomers + it->targetNewCustomers));
        }
        g_localDb.NextRow();
    }
}

// Fills the achieved figures, then the ratios. Each query that fails ends the method at once:
// figures already stored stay, while the later ones and all three ratios keep their former values.
void CAdView::ComputeTargetActuals(TargetProgressInfo& row)
{
    double newCustomers = row.actualNewCustomers;
    // The alias in the statement and the column name passed at the end must be spelled alike,
    // since the result is read by that name.
    if (!QueryMonthFigure(QStringLiteral("select count(customerid) as totalnewcurstomer from customers"),
                          QStringLiteral("seller"), QStringLiteral("addtime"), row.memberName,
                          QStringLiteral("totalnewcurstomer"), &newCustomers))
        return;
    row.actualNewCustomers = static_cast<int>(newCustomers);
    double deals = row.actualDeals;
    if (!QueryMonthFigure(QStringLiteral("select count(customerid) as donecustomer from transactionlog"),
                          QStringLiteral("seller"), QStringLiteral("donetime"), row.memberName,
                          QStringLiteral("donecustomer"), &deals))
        return;
    row.actualDeals = static_cast<int>(deals);
    // The deals less the returns, each amount as its row shows it.
    StoredAmountSum sales;
    // Both sums stay in their unrounded form until the subtraction is done.
    if (!QueryMonthFigure(
            QStringLiteral("select amountsumexact(doneprice) as totalprice from transactionlog"),
            QStringLiteral("seller"), QStringLiteral("donetime"), row.memberName,
            QStringLiteral("totalprice"), &sales))
        return;
    StoredAmountSum returned;
    // The returns table has its own names for the member and date columns, sellor and returntime.
    if (!QueryMonthFigure(
            QStringLiteral("select amountsumexact(returnmoney) as totalreturn from returngoods"),
            QStringLiteral("sellor"), QStringLiteral("returntime"), row.memberName,
            QStringLiteral("totalreturn"), &returned))
        return;
    // Rounding once, after the subtraction, keeps two separate rounding errors from adding up.
    row.actualSales = (sales - returned).Rounded();
    // The division is done in integers, so the percentage loses its fraction: 2 deals of 3 give
    // 200 / 3 = 66, shown as "66.00%". A zero target gives 0 instead of dividing by it.
    row.dealRatio = row.targetDeals == 0 ? 0.0 : static_cast<double>(row.actualDeals * 100 / row.targetDeals);
    row.newCustomerRatio = row.targetNewCustomers == 0
                               ? 0.0
                               : static_cast<double>(row.actualNewCustomers * 100 / row.targetNewCustomers);
    // The target is tested after rounding, so one that rounds to zero counts as no target. Unlike
    // the two count ratios, this one keeps its fraction: 1 of 3 gives 33.33%.
    row.salesRatio = row.targetSales.Rounded() == MoneySum()
                         ? 0.0
                         : row.actualSales.ToDouble() / row.targetSales.ToDouble() * 100;
}

// The steps depend on each other: the targets create the rows, the ratios need those targets, and
// the list shows only what targetRows holds. Each row costs up to four queries.
void CAdView::RefreshTargets()
{
    LoadTargets();
    for (TargetProgressInfo& row : targetRows) {
        // The copy is written back even when a query failed, so the row then shows the figures
        // gathered up to that point.
        TargetProgressInfo copy = row;
        ComputeTargetActuals(copy);
        row = copy;
    }
    FillTargetList();
}

// Redraws everything from targetRows without touching the database, which lets SortTargets reuse
// it. Colours are cleared with the items because every row adds its own set again below.
void CAdView::FillTargetList()
{
    targetList->DeleteAllItems();
    targetList->ClearRowColors();
    int i = 0;
    for (const TargetProgressInfo& r : targetRows) {
        // The order here is the column order. The column numbers 4, 7 and 10 used for the colours
        // and the case labels in SortTargets must follow any change to it. The first text is the
        // position, so rows are renumbered after a sort.
        const QStringList texts{QString::number(i + 1),
                                r.memberName,
                                r.actualSales.Text(),
                                r.targetSales.Text(),
                                Percent(r.salesRatio),
                                QString::number(r.actualDeals),
                                QString::number(r.targetDeals),
                                Percent(r.dealRatio),
                                QString::number(r.actualNewCustomers),
                                QString::number(r.targetNewCustomers),
                                Percent(r.newCustomerRatio)};
        const int row = targetList->InsertItem(i, texts[0]);
        for (int c = 1; c < texts.size(); ++c)
            targetList->SetItemText(row, c, texts[c]);
        // The ratio texts: red once the target is met, green below it.
        std::vector<CellColorEntry> colors;
        const std::pair<int, double> ratios[] = {
            {4, r.salesRatio}, {7, r.dealRatio}, {10, r.newCustomerRatio}};
        // The exact ratio is tested, not the shown text: 99.996 reads "100.00%" but stays green. A
        // row without a target has ratio 0 and is green as well.
        for (const auto& [column, ratio] : ratios)
            colors.push_back({0, i, column, ratio < 100 ? kBelowTarget : kTargetMet});
        targetList->SetRowColors(std::move(colors));
        targetList->SetItemData(row, targetList->GetRowColorCount());
        ++i;
    }
}

// Reorders targetRows in place and redraws. The column and direction are kept in members because
// the next header click compares with them and SaveTargetListLayout stores them.
void CAdView::SortTargets(int column, bool flag)
{
    sortColumn = column;
    sortFlag = flag;
    // Makes a comparison from a function that reads one field. Descending order swaps the operands
    // instead of negating the result, so equal values compare false both ways, as the sort
    // requires.
    auto by = [flag](auto field) {
        return [flag, field](const TargetProgressInfo& a, const TargetProgressInfo& b) {
            return flag ? field(b) < field(a) : field(a) < field(b);
        };
    };
    // The stable sort keeps the earlier order among equals: sorting by name and then by deals
    // leaves members with equal deals in name order.
    auto sortBy = [this](auto less) { std::stable_sort(targetRows.begin(), targetRows.end(), less); };
    switch (column) {
    case 1:
        // Names in the order of their GBK bytes.
        sortBy([flag](const TargetProgressInfo& a, const TargetProgressInfo& b) {
            const int c = CompareGbk(a.memberName, b.memberName);
            return flag ? c > 0 : c < 0;
        });
        break;
    case 2:
        // The stored amounts are compared, not their texts, which would put "100.00" before
        // "20.00".
        sortBy(by([](const TargetProgressInfo& r) { return r.actualSales; }));
        break;
    case 3:
        sortBy(by([](const TargetProgressInfo& r) { return r.targetSales; }));
        break;
    case 4:
        sortBy(by([](const TargetProgressInfo& r) { return r.salesRatio; }));
        break;
    case 5:
        sortBy(by([](const TargetProgressInfo& r) { return r.actualDeals; }));
        break;
    case 6:
        sortBy(by([](const TargetProgressInfo& r) { return r.targetDeals; }));
        break;
    case 7:
        sortBy(by([](const TargetProgressInfo& r) { return r.dealRatio; }));
        break;
    case 8:
        sortBy(by([](const TargetProgressInfo& r) { return r.actualNewCustomers; }));
        break;
    case 9:
        sortBy(by([](const TargetProgressInfo& r) { return r.targetNewCustomers; }));
        break;
    case 10:
        sortBy(by([](const TargetProgressInfo& r) { return r.newCustomerRatio; }));
        break;
    // Column 0 is only the running number, so the rows keep their order; the redraw and the sort
    // mark still follow.
    default:
        break;
    }
    FillTargetList();
    // flag 1 puts the larger values first: the mark points down
    targetList->SetSortMark(column, !flag);
}

// The comparison uses the column stored by the previous sort, so it must be made before
// SortTargets overwrites it. With column 3 sorted descending, another click on 3 passes false,
// while a click on 5 passes true.
void CAdView::OnTargetHeaderClicked(int column)
{
    // The same column again turns the direction; a new column starts with the larger values.
    SortTargets(column, column == sortColumn ? !sortFlag : true);
}

// Only reads the layout into members; the header itself is not touched here. With nothing stored
// there are no columns, the sort column is 0 and the flag is false.
void CAdView::LoadTargetListLayout()
{
    targetColumnCount =
        std::min(GetProfileInt(layoutFile, kColumnOrder, QStringLiteral("colcount"), 0), kMaxStoredColumns);
    // Together with the upper limit this keeps an edited file from breaking the vector: 250
    // becomes 100 and -3 becomes 0. A negative count would turn into a huge size in the cast
    // below.
    targetColumnCount = std::max(targetColumnCount, 0);
    sortColumn = GetProfileInt(layoutFile, kColumnOrder, QStringLiteral("nSortedCol"), 0);
    sortFlag = GetProfileInt(layoutFile, kColumnOrder, QStringLiteral("bAscending"), 0) != 0;
    targetColumnOrder.assign(static_cast<size_t>(targetColumnCount), 0);
    for (int i = 0; i < targetColumnCount; ++i)
        targetColumnOrder[static_cast<size_t>(i)] =
            GetProfileInt(layoutFile, kColumnOrder, QStringLiteral("col%1").arg(i), 0);
}

// Stores for each visible position the logical column standing there: with column 4 dragged to the
// front, col0 is 4.
void CAdView::SaveTargetListLayout()
{
    const QHeaderView* header = targetList->horizontalHeader();
    const int n = header->count();
    // Leaving here skips the sort state too, so the file keeps its previous layout as a whole.
    if (n > kMaxStoredColumns)
        return;
    for (int i = 0; i < n; ++i)
        WriteProfileInt(layoutFile, kColumnOrder, QStringLiteral("col%1").arg(i), header->logicalIndex(i));
    // Loading stops at this count, so col entries left from a wider layout are never read.
    WriteProfileInt(layoutFile, kColumnOrder, QStringLiteral("colcount"), n);
    WriteProfileInt(layoutFile, kColumnOrder, QStringLiteral("bAscending"), sortFlag ? 1 : 0);
    WriteProfileInt(layoutFile, kColumnOrder, QStringLiteral("nSortedCol"), sortColumn);
}
