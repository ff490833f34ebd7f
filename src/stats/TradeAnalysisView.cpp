/*
 * Groups deals by seller or by a customer column and shows count, amount and shares per group.
 * OnQuery drives the work: RunQuery fills m_results from the local database, and FillRows turns
 * them into flat seller rows or a category tree, followed by a total row. A header click picks
 * another grouping, and a click on a group's link opens the customer dialog with the same period
 * and visibility condition. RunQuery and FillRows both branch on the current grouping, so it must
 * not change between them.
 */
#include "stats/TradeAnalysisView.h"

#include "common/listpage/ListRights.h"
#include "data/Catalogues.h"
#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"
#include "lists/MessageRecordAnalysis.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "stats/DialogDoneCustomerAnalysis.h"

#include <QDateEdit>
#include <QMenu>

#include <algorithm>
#include <map>

namespace {

// Base of the grouping menu's command numbers: an entry carries this plus its index in
// m_groupings, and the index is recovered by subtraction. The third entry carries 32960, which
// gives back 2.
constexpr int kTradeGroupingCommand = 32958;

const ListRightsRow* TradeRights()
{
    return FindListRights(QStringLiteral("CTradeAnalysisView"));
}

void LinkGroup(CMessageRecord* record)
{
    // The caption is markup, so the name is escaped first; otherwise a name holding < or & would
    // be read as part of the tags.
    record->GetItem(0)->SetCaption(
        QStringLiteral("<TextBlock><Hyperlink TextDecorations=\"\">%1</Hyperlink></TextBlock>")
            .arg(record->CellText(0).toHtmlEscaped()));
}

// A result that has a name but no figures yet, used for rows without deals and as the start value
// of sums.
AnalysisResultInfo Group(const QString& content)
{
    AnalysisResultInfo r;
    r.content = content;
    return r;
}

} // namespace

CTradeAnalysisView::CTradeAnalysisView(QWidget* parent) : CAnalysisReportView(parent)
{
    startDate()->setDate(QDate::currentDate());
    // Only the group text in item 0 leads anywhere. Passing this as context ends the connection
    // together with the view.
    connect(list(), &ReportControl::hyperlinkClicked, this, [this](ReportRecord* record, int itemIndex, int) {
        if (itemIndex == 0)
            OnGroupLinkClick(record);
    });
}

CTradeAnalysisView::~CTradeAnalysisView() = default;

void CTradeAnalysisView::OnInitialUpdate()
{
    std::vector<ReportColumnInfo> infos;
    for (const QString& caption :
         {QStringLiteral("类目"), QStringLiteral("购买客户数目"), QStringLiteral("客户比例"),
          QStringLiteral("销售金额"), QStringLiteral("金额比例")}) {
        ReportColumnInfo info;
        info.caption = caption;
        // The size is read before the push, so the columns get item indexes 0 to 4 in caption
        // order. The click and header handlers rely on the group being item 0.
        info.itemIndex = int(infos.size());
        infos.push_back(info);
    }
    list()->RebuildColumns(infos);
    list()->ApplyColumnLayout(infos);
    ReportColumns* columns = list()->GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i) {
        columns->GetAt(i)->SetTreeColumn(i == 0);
        columns->GetAt(i)->SetSortable(i == 0); // only the first header offers the menu
    }
    LoadGroupings();
    m_initialised = true;
    OnQuery();
}

void CTradeAnalysisView::OnQuery()
{
    // Comes first because the query and the rows both depend on the grouping column.
    TakeGrouping();
    RunQuery();
    FillRows();
}

void CTradeAnalysisView::RunQuery()
{
    // Cleared before the early return, so without a grouping column FillRows shows a lone total
    // row instead of the previous figures.
    m_results.clear();
    if (m_groupColumn.isEmpty())
        return; // no grouping column: nothing to group by
    // The visible rows are the member's deals: the seller recorded on the deal.
    SqlCondition visible;
    if (const ListRightsRow* rights = TradeRights())
        visible = VisibleRowsCondition(*rights);
    AnalysisStatement main;
    QString failed;
    // Both statements return the same three column names, so one loop reads either. The count is
    // of deals: a customer with three deals adds 3 to his group. A column name cannot be a bound
    // parameter, which is why it is put into the text.
    if (BySeller()) {
        main.sql =
            QStringLiteral("select transactionlog.seller as content, count(transactionid) as custnum, "
                           "amountsumexact(transactionlog.doneprice) as totalprice from transactionlog ");
        failed = QStringLiteral("查询数据库 transactionlog失败");
    } else {
        main.sql =
            QStringLiteral(
                "select customers.%1 as content, count(customers.customerid) as custnum, "
                "amountsumexact(transactionlog.doneprice) as totalprice from customers, transactionlog "
                "where customers.customerid = transactionlog.customerid ")
                .arg(m_groupColumn);
        failed = QStringLiteral("查询数据库 customers失败");
    }
    AddAnalysisCondition(&main, nullptr, PeriodCondition(QStringLiteral("transactionlog.donetime")), false);
    AddAnalysisCondition(&main, nullptr, visible, true);
    // The grouping clause goes on last, since SQL wants every condition in front of it.
    main.sql += BySeller() ? QStringLiteral(" group by transactionlog.seller")
                           : QStringLiteral(" group by customers.%1").arg(m_groupColumn);
    // On failure m_results stays empty and the flow continues, so by seller the visible members
    // are still listed, with zeros.
    if (!g_localDb.ExecQuery(main.sql, main.params)) {
        ShowMessage(failed);
    } else {
        while (!g_localDb.IsEof()) {
            AnalysisResultInfo r;
            int count = 0;
            g_localDb.GetStringField(QStringLiteral("content"), &r.content);
            g_localDb.GetIntField(QStringLiteral("custnum"), &count);
            r.count = count;
            g_localDb.GetAmountSumField(QStringLiteral("totalprice"), &r.amount);
            m_results.push_back(r);
            g_localDb.NextRow();
        }
    }
    if (BySeller() && TradeRights()) {
        // Members without deals show with zeros.
        for (const DeptMemberInfo& m : VisibleMembersOf(*TradeRights())) {
            // Names are compared without regard to case, so a member is not listed again when the
            // deals spell his name differently, as in "Li" and "li".
            const bool present =
                std::any_of(m_results.begin(), m_results.end(), [&](const AnalysisResultInfo& r) {
                    return r.content.compare(m.name, Qt::CaseInsensitive) == 0;
                });
            if (!present)
                m_results.push_back(Group(m.name));
        }
    }
}

void CTradeAnalysisView::FillRows()
{
    ResetRows();
    // The totals are needed before any row is built, because each row works out its shares from
    // them.
    const double totalCount = TotalCount(m_results);
    const StoredAmountSum totalAmount = TotalAmount(m_results);
    if (BySeller()) {
        for (const AnalysisResultInfo& r : m_results)
            LinkGroup(list()->AddRecord(new CMessageRecordAnalysisResult(r, totalCount, totalAmount)));
    } else if (!m_groupColumn.isEmpty()) {
        // The whole tree is built first with empty figures, so categories without deals also have
        // a row. SetInfo later fills in the rows that have something to show.
        AddCategoryRows(LoadTreeParameters(0, m_groupColumn), [](const QString& name) -> CMessageRecord* {
            return new CMessageRecordAnalysisResult(Group(name), 0, StoredAmountSum());
        });
        // Each row's own figures (two results of one name add up), then a parent shows its own
        // figures plus its children's, whatever the order of the results.
        std::map<ReportRecord*, AnalysisResultInfo> own;
        for (const AnalysisResultInfo& r : m_results) {
            ReportRecord* row = FindRow(r.content);
            if (!row)
                continue; // not in the tree: counted in the totals only
            // try_emplace creates the entry for the first result of a row and returns the existing
            // one afterwards, so further results add to it.
            AnalysisResultInfo& sum =
                own.try_emplace(row, Group(static_cast<CMessageRecord*>(row)->CellText(0))).first->second;
            sum.count += r.count;
            sum.amount += r.amount;
        }
        // Sums go into a copy while the loop reads the untouched own figures, so nothing is added
        // twice. A parent with 2 deals and children with 3 and 4 shows 9. Figures move up one
        // level, to the direct parent.
        std::map<ReportRecord*, AnalysisResultInfo> shown = own;
        for (const auto& [row, figures] : own) {
            ReportRecord* parent = row->GetParentRecord();
            if (!parent)
                continue;
            // A parent without deals of its own has no entry yet and starts here from its name
            // alone.
            AnalysisResultInfo& sum =
                shown.try_emplace(parent, Group(static_cast<CMessageRecord*>(parent)->CellText(0)))
                    .first->second;
            sum.count += figures.count;
            sum.amount += figures.amount;
            MarkBold(parent);
        }
        for (const auto& [row, figures] : shown) {
            // The cast relies on the tree rows having been made by the factory given to
            // AddCategoryRows above.
            auto* record = static_cast<CMessageRecordAnalysisResult*>(row);
            record->SetInfo(record->GetIndex(), figures, totalCount, totalAmount);
        }
        // Done before the total row is added, so that row gets no link.
        ForEachRow(LinkGroup);
    }
    // The total must stay the last top-level record, because OnGroupLinkClick recognises it by
    // that position.
    AnalysisResultInfo total = Group(QStringLiteral("合计"));
    total.count = totalCount;
    total.amount = totalAmount;
    MarkTotal(list()->AddRecord(new CMessageRecordAnalysisResult(total, totalCount, totalAmount)));
    list()->Populate();
}

void CTradeAnalysisView::OnReportHeaderFilter(int x, int y)
{
    const ReportColumn* column = list()->HitTestHeaderColumn(QPoint(x, y));
    if (!column || column->GetItemIndex() != 0)
        return;
    QMenu menu(this);
    for (size_t i = 0; i < m_groupings.size(); ++i)
        menu.addAction(m_groupings[i].listctrlcolumnname)->setData(kTradeGroupingCommand + int(i));
    QAction* chosen = ExecMenu(&menu, list()->mapToGlobal(QPoint(x, y)));
    // No action comes back when the menu is dismissed, and the grouping then stays as it is.
    if (chosen)
        ChooseGrouping(chosen->data().toInt() - kTradeGroupingCommand);
}

void CTradeAnalysisView::OnGroupLinkClick(ReportRecord* record)
{
    auto* row = dynamic_cast<CMessageRecordAnalysisResult*>(record);
    if (!row || record == nullptr)
        return;
    // Only top-level rows are tested, so a child row is let through whatever its index under its
    // parent.
    if (!record->GetParentRecord() && record->GetIndex() == list()->GetRecords()->GetCount() - 1)
        return; // the total row
    AnalysisResultInfo info;
    row->GetInfo(record->GetIndex(), &info);
    const QStringList values = GroupValues(record);
    CDialogDoneCustomerAnalysis dialog(this);
    dialog.startDay = startDate()->date();
    dialog.endDay = endDate()->date();
    // The customers of the deals this view counted: the member's visible deals, and by seller
    // the deals that seller made (not the customers he owns).
    if (const ListRightsRow* rights = TradeRights())
        dialog.scope = VisibleRowsCondition(*rights);
    // The && here is an operator of SqlCondition that joins two conditions, so the seller narrows
    // the visible deals rather than replacing them. The name is bound to the ? as a parameter.
    if (BySeller()) {
        dialog.scope =
            dialog.scope && SqlCondition{QStringLiteral("transactionlog.seller = ?"), {info.content}};
    } else {
        // The column index passed on is at least 2; a lower lookup result such as -1 becomes 2.
        ColumnFilterInfo filter = MakeValueColumnFilter(std::max(2, CustomerCatalogueColumn(m_groupColumn)),
                                                        m_groupCaption, values);
        // The description names just the clicked group, while the filter itself works with the
        // list from GroupValues.
        filter.description = QStringLiteral("%1等于%2").arg(m_groupCaption, info.content);
        dialog.filters.push_back(filter);
    }
    dialog.OnInitDialog();
    ExecModal(&dialog);
}
