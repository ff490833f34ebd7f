/*
 * Shows one row of sales figures per member for a chosen period, with a summary line, detail
 * dialogs, a chart and an export. Navigation chooses queryMembers (everyone, a department or one
 * member) and runs the query; LoadRows has the figures computed and keeps the totals as rows, and
 * the daily figures and deal ids under the member's name. FillList shows the rows and sums them.
 * The detail dialogs look up these kept results by the selected name, so they match the last load
 * and not a filter changed since.
 */
#include "team/AppraisalView.h"

#include "common/hooks/StatsDialogs.h"
#include "data/CurrentUser.h"
#include "data/ScopedLookups.h"
#include "lists/StripeListCtrl.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "team/AppraisalStats.h"
#include "team/ListSelection.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The constructor, SetPeriod and LoadRows must use the same id to reach the same filter.
constexpr int kPeriodFilter = 1306;
const QString kStatDayFormat = QStringLiteral("yyyy-MM-dd");

// Numbers sort as numbers; the name column as text.
template <class T> PlainColumn<MemberStatInfo> NumberColumn(const char16_t* caption, T MemberStatInfo::*field)
{
    // Serves counts and sums alike: the two sum types give their own Text, and if constexpr
    // compiles only the branch that fits the field. The comparison needs nothing but operator< and
    // goes by value, so 9 sorts before 10, where text would put "10" first.
    return {QString::fromUtf16(caption),
            [field](const MemberStatInfo& s) {
                if constexpr (std::is_same_v<T, MoneySum> || std::is_same_v<T, StoredAmountSum>)
                    return (s.*field).Text();
                else
                    return QString::number(s.*field);
            },
            [field](const MemberStatInfo& a, const MemberStatInfo& b, bool flag) {
                const int cmp = a.*field < b.*field ? -1 : (b.*field < a.*field ? 1 : 0);
                return flag ? -cmp : cmp;
            }};
}

std::vector<PlainColumn<MemberStatInfo>> StatColumns()
{
    return {
        {QStringLiteral("成员名字"), [](const MemberStatInfo& s) { return s.name; }},
        NumberColumn(u"发展新客户数目", &MemberStatInfo::newCustomers),
        NumberColumn(u"成交客户数目", &MemberStatInfo::dealCount),
        NumberColumn(u"成交额", &MemberStatInfo::dealAmount),
        NumberColumn(u"已收账款", &MemberStatInfo::receivedAmount),
        NumberColumn(u"未收账款", &MemberStatInfo::unreceivedAmount),
        NumberColumn(u"未发合同", &MemberStatInfo::unsentContracts),
        NumberColumn(u"联系客户次数", &MemberStatInfo::contactCount),
    };
}

// The name is the seller value that rows without a salesperson carry, so this entry is computed
// like a member's.
MemberInfo NoSellerEntry()
{
    MemberInfo m;
    m.name = QString::fromUtf16(kNoSellerName);
    return m;
}

} // namespace

CAppraisalView::CAppraisalView(QWidget* parent)
    : CListPage(parent), m_records(nullptr, QString(), StatColumns())
{
    ListPageDecl decl;
    decl.listKind = ListKind::Plain;
    decl.strip = {
        StripLabel(QStringLiteral("日期：从")),
        FilterItem(PeriodFilter(kPeriodFilter, {}, {}, PeriodFrom::MonthStart)),
        QueryButton(),
        StripButton({QStringLiteral("导出到Excel"), ListCommand::None, [this] { OnExportExcel(); }}),
        StripButton({QStringLiteral("生成图表"), ListCommand::None, [this] { OnChart(); }}),
        LineBreak(),
        StatusLine()};
    Build(std::move(decl));
    m_records.SetList(PlainList());
    PlainList()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PlainList(), &QWidget::customContextMenuRequested, this, &CAppraisalView::OnListRClick);
    // An item view receives its mouse events on the viewport, so the filter has to sit there and
    // not on the list itself.
    PlainList()->viewport()->installEventFilter(this);
    OnInitialUpdate();
}

void CAppraisalView::OnOpening()
{
    m_records.Open();
}

bool CAppraisalView::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the double click here, so the list does not handle it as well.
    if (watched == PlainList()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        OnListDblClick(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    return CListPage::eventFilter(watched, event);
}

void CAppraisalView::ApplyNavigation(const NavigationEntry& entry)
{
    // Needs no LoadMembers, because AppraiseDepartment draws on g_currentUser and not on
    // allMembers.
    if (entry.call == QStringLiteral("AppraiseDepartment")) {
        AppraiseDepartment(entry.filter);
    } else if (entry.call == QStringLiteral("AppraiseMember")) {
        // a member renamed since the view was made is found under his new name
        if (entry.reused && !LoadMembers())
            return;
        AppraiseMember(entry.filter);
    } else if (entry.reused) {
        // A reused view may still be narrowed to one member or department, so everyone is chosen
        // again from a fresh list. If that cannot be read, the old rows stay.
        if (!LoadMembers())
            return;
        queryMembers = allMembers;
        RunQuery();
    }
    // a view made just now has read the members and appraised everyone already
}

bool CAppraisalView::LoadMembers()
{
    if (!g_currentUser.loggedIn)
        return true;
    // Read into a local list, so a failure leaves allMembers as it was.
    std::vector<MemberInfo> members;
    if (!LoadAppraisalMembers(members)) {
        ShowMessage(QStringLiteral("查询数据库 members失败"));
        return false;
    }
    members.push_back(NoSellerEntry());
    allMembers = std::move(members);
    return true;
}

// Takes the department's members whom the user may see, comparing names without regard to case;
// the break adds a member once even if several visible names match. Without a match queryMembers
// stays empty, and the query gives no rows rather than everyone's.
void CAppraisalView::AppraiseDepartment(int departmentId)
{
    std::vector<DeptMemberInfo> visible;
    GetVisibleMembers(g_currentUser.rights.viewAllTransactions, g_currentUser.rights.viewDeptTransactions,
                      &visible);
    queryMembers.clear();
    for (const DeptMemberInfo& d : g_currentUser.allMembers) {
        if (d.departmentid != departmentId)
            continue;
        for (const DeptMemberInfo& v : visible) {
            if (v.name.compare(d.name, Qt::CaseInsensitive) != 0)
                continue;
            MemberInfo m;
            m.memberid = d.memberid;
            m.department = d.departmentid;
            m.name = d.name;
            queryMembers.push_back(m);
            break;
        }
    }
    RunQuery();
}

// An id of 0 selects nobody, so entries without an id cannot be picked by it. An id not in
// allMembers also leaves queryMembers empty and the list without rows.
void CAppraisalView::AppraiseMember(int memberId)
{
    queryMembers.clear();
    for (const MemberInfo& m : allMembers) {
        if (m.memberid == memberId && memberId != 0) {
            queryMembers.push_back(m);
            break;
        }
    }
    RunQuery();
}

void CAppraisalView::SetPeriod(const QDate& from, const QDate& to)
{
    if (CStripFilter* period = Filter(kPeriodFilter))
        period->SetPeriod(from, to);
}

void CAppraisalView::RunQuery()
{
    OnQuery();
}

bool CAppraisalView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    // Only the first load chooses everyone; later ones keep the queryMembers set by navigation.
    // The flag is set after success, so a failed read is tried again at the next load.
    if (!m_membersLoaded) {
        if (!LoadMembers())
            return false;
        queryMembers = allMembers;
        m_membersLoaded = true;
    }
    const CStripFilter* period = Filter(kPeriodFilter);
    const QDate from = period->FirstDay();
    const QDate to = period->LastDay();
    // Kept with the results, because the titles and the chart must name the period that was
    // computed. For March 2024 it reads 2024-03-01到2024-03-31.
    periodText = from.toString(kStatDayFormat) + QStringLiteral("到") + to.toString(kStatDayFormat);
    m_records.rows.clear();
    dailyStats.clear();
    memberTransactions.clear();
    QStringList names;
    for (const MemberInfo& member : queryMembers)
        names << member.name;
    // Gives one entry per name in the order passed, repeated names included, which lets the loop
    // pair computed[i] with queryMembers[i].
    std::vector<MemberAppraisal> computed = ComputeMembersAppraisal(names, from, to);
    for (size_t i = 0; i < queryMembers.size(); ++i) {
        const MemberInfo& member = queryMembers[i];
        MemberAppraisal& figures = computed[i];
        // The computation leaves name and id unset; they must be filled in before the total is
        // copied into the rows, where SelectedName reads the name.
        figures.total.name = member.name;
        figures.total.memberId = member.memberid;
        m_records.rows.push_back(figures.total);
        // a second entry of one name keeps what the first stored
        dailyStats.emplace(member.name, std::move(figures.daily));
        memberTransactions.emplace(member.name, std::move(figures.transactions));
    }
    return true;
}

void CAppraisalView::FillList()
{
    m_records.Fill();
    int customers = 0, deals = 0, unsent = 0;
    // The members' deals summed as their rows show them.
    MemberStatInfo all;
    for (const MemberStatInfo& s : m_records.rows) {
        customers += s.newCustomers;
        deals += s.dealCount;
        unsent += s.unsentContracts;
        all.dealAmount += s.dealAmount;
        all.unreceivedAmount += s.unreceivedAmount;
    }
    // The received amount is not added up from the rows but set from the finished sums, so this
    // has to stay below the loop.
    all.UpdateReceived();
    // The three amounts go into one arg call, which fills %3 to %5 in a single pass; their order
    // must follow the text: deals, still to receive, received.
    summaryText =
        QStringLiteral("发展新客户数目: %1, 成交客户数目: %2, 成交金额: %3, 应收账款: %4, 已收账款: %5, "
                       "待开合同: %6")
            .arg(customers)
            .arg(deals)
            .arg(all.dealAmount.Text(), all.unreceivedAmount.Text(), all.receivedAmount.Text())
            .arg(unsent);
    if (QLabel* status = StatusLabel())
        status->setText(summaryText);
}

void CAppraisalView::OnListRClick(const QPoint& pos)
{
    // The menu is about the row under the mouse, which the click selects.
    const QModelIndex index = PlainList()->indexAt(pos);
    PlainList()->SelectOnly(index.isValid() ? index.row() : -1);
    QMenu menu(this);
    QAction* month = menu.addAction(QStringLiteral("按月查看详情"));
    QAction* year = menu.addAction(QStringLiteral("按年查看详情"));
    QAction* day = menu.addAction(QStringLiteral("按天查看详情"));
    QAction* products = menu.addAction(QStringLiteral("产品详情"));
    // The position is in viewport coordinates, as item views report it, hence the viewport's
    // mapToGlobal. A result that is none of the four actions opens nothing.
    QAction* chosen = ExecMenu(&menu, PlainList()->viewport()->mapToGlobal(pos));
    if (chosen == month)
        OnMonthDetails();
    else if (chosen == year)
        OnYearDetails();
    else if (chosen == day)
        OnDayDetails();
    else if (chosen == products)
        OnProductDetails();
}

void CAppraisalView::OnListDblClick(const QPoint& pos)
{
    const QModelIndex index = PlainList()->indexAt(pos);
    // Selected before the details open, because ShowDetails takes no row and goes by the
    // selection.
    PlainList()->SelectOnly(index.isValid() ? index.row() : -1);
    OnDayDetails();
}

// Without a selected row it prompts the user and returns an empty text, which the callers take as
// the sign to stop.
QString CAppraisalView::SelectedName() const
{
    const int row = SelectedRowOf(PlainList(), m_records.rows.size());
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择"));
        return {};
    }
    return m_records.rows[static_cast<size_t>(row)].name;
}

// The grouping indexes kWords, so it must be 0 (months), 1 (years) or 2 (days). Member A with
// grouping 2 gets the title "A: 2024-03-01到2024-03-31每天统计情况".
void CAppraisalView::ShowDetails(int grouping)
{
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    static const char16_t* const kWords[] = {u"每月统计情况", u"每年统计情况", u"每天统计情况"};
    const auto found = dailyStats.find(name);
    // A copy, empty when nothing is stored under the name, so the dialog opens either way.
    const std::map<QString, MemberStatInfo> daily =
        found != dailyStats.end() ? found->second : std::map<QString, MemberStatInfo>{};
    MemberPeriodStatisticsDialog().Open(
        daily, grouping, name + QStringLiteral(": ") + periodText + QString::fromUtf16(kWords[grouping]),
        QStringLiteral("成员") + name + QStringLiteral("： ") + periodText);
}

void CAppraisalView::OnProductDetails()
{
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    // Looked up by name, so two entries of one name show the same deals.
    const auto found = memberTransactions.find(name);
    MemberSoldProductsDialog().Open(found != memberTransactions.end() ? found->second : std::vector<int>{});
}

void CAppraisalView::OnChart()
{
    MemberStatisticsChartDialog().Open(m_records.rows, periodText);
}

void CAppraisalView::OnExportExcel()
{
    // The member pointer tells Export which of the user's rights belongs to this table.
    m_records.Export(&RightsInfo::exportStatistics, QStringLiteral("成员统计"));
}
