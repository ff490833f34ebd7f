/*
 * A page with a day range above a two-level report list that shows figures by a customer column.
 * LoadGroupings finds the possible columns and a default, TakeGrouping copies the chosen one's
 * column name and caption, and ChooseGrouping switches and queries again. The row helpers build,
 * find and walk the parents and their children. m_total and m_bold point at records of the list,
 * so the list is to be emptied through ResetRows, which clears them too.
 */
#include "stats/AnalysisReportView.h"

#include "data/Catalogues.h"
#include "data/ListConditions.h"
#include "data/SharedHelpers.h"
#include "lists/FilterReportHeader.h"
#include "lists/MessageRecord.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecords.h"
#include "stats/AnalysisCustomersDialog.h"
#include "stats/CustomerAnalysisNewView.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CAnalysisReportView::CAnalysisReportView(QWidget* parent) : QWidget(parent)
{
    m_periodBox = new QCheckBox(QStringLiteral("成交时间"), this);
    m_periodBox->setChecked(true);
    // The range starts on the first of the current month: on 15 March it runs from 1 to 15 March.
    const QDate today = QDate::currentDate();
    m_start = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    m_end = new QDateEdit(today, this);
    for (QDateEdit* d : {m_start, m_end}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto* query = new QPushButton(QStringLiteral("查询"), this);
    connect(query, &QPushButton::clicked, this, [this] { OnQuery(); });
    auto* strip = new QHBoxLayout;
    strip->addWidget(m_periodBox);
    strip->addWidget(m_start);
    strip->addWidget(new QLabel(QStringLiteral("到"), this));
    strip->addWidget(m_end);
    strip->addSpacing(12);
    strip->addWidget(query);
    strip->addStretch(1);
    m_list = new CMyReport(this);
    m_list->EnableMarkup(true);
    m_list->SetReportHeader(new CFilterReportHeader(m_list));
    m_list->SetItemMetricsHandler([this](const ReportDrawArgs& args, ReportItemMetrics* metrics) {
        // The record is tested for null first, because m_total is null while there is no total row
        // and the two would otherwise match.
        if (args.record && args.record == m_total) {
            metrics->bold = true;
            metrics->background = QColor(204, 153, 102);
        } else if (args.record && m_bold.contains(args.record)) {
            metrics->bold = true;
        }
    });
    connect(m_list, &CMyReport::reportHeaderFilter, this,
            [this](int x, int y) { OnReportHeaderFilter(x, y); });
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 8, 6, 6);
    page->addLayout(strip);
    page->addWidget(m_list, 1);
}

CAnalysisReportView::~CAnalysisReportView() = default;

SqlCondition CAnalysisReportView::PeriodCondition(const QString& column) const
{
    // Without the tick the condition is empty, and AddAnalysisCondition adds nothing for an empty
    // condition, so the whole history is counted.
    if (!m_periodBox->isChecked())
        return {};
    return DayRangeCondition(column, m_start->date().toString(Qt::ISODate),
                             m_end->date().toString(Qt::ISODate));
}

// Builds the rows from a parameter tree. Values without a parent are roots and get no row; the
// values below them become top rows, and the next level their children. With root "地区", "华东" below
// it and "上海" below "华东", the list shows "华东" with the child "上海".
void CAnalysisReportView::AddCategoryRows(const std::vector<TreeParamInfo>& values,
                                          const std::function<CMessageRecord*(const QString& name)>& make)
{
    QStringList roots;
    for (const TreeParamInfo& v : values)
        if (v.parentname.trimmed().isEmpty())
            roots << v.name;
    // A value is a child only when its parent stands directly below a root. One whose parent is
    // missing or lies deeper counts as top-level, so it still gets a row instead of vanishing.
    auto isTop = [&](const TreeParamInfo& v) {
        if (roots.contains(v.parentname, Qt::CaseInsensitive))
            return true;
        // a parent that is itself a value below the root makes this a child
        return std::none_of(values.begin(), values.end(), [&](const TreeParamInfo& p) {
            return !p.parentname.trimmed().isEmpty() &&
                   p.name.compare(v.parentname, Qt::CaseInsensitive) == 0 &&
                   roots.contains(p.parentname, Qt::CaseInsensitive);
        });
    };
    // Top-level values first, so that a child listed before its parent still finds it.
    std::vector<std::pair<const TreeParamInfo*, CMessageRecord*>> made;
    for (const TreeParamInfo& v : values) {
        if (v.parentname.trimmed().isEmpty() || !isTop(v))
            continue;
        CMessageRecord* record = m_list->AddRecord(make(v.name));
        record->SetExpanded(true);
        made.emplace_back(&v, record);
    }
    for (const TreeParamInfo& v : values) {
        if (v.parentname.trimmed().isEmpty() || isTop(v))
            continue;
        ReportRecord* parent = nullptr;
        ReportRecords* top = m_list->GetRecords();
        // The parent is looked up by the text of its first cell, ignoring case, and the first
        // match wins. The make callback must therefore put the name it is given into cell 0, or
        // the children will not find their parent.
        for (int i = 0; i < top->GetCount() && !parent; ++i) {
            auto* r = dynamic_cast<CMessageRecord*>(top->GetAt(i));
            if (r && r->CellText(0).compare(v.parentname, Qt::CaseInsensitive) == 0)
                parent = r;
        }
        // A child whose parent row is not found is added at the top level, so its figures still
        // have a row.
        if (parent)
            parent->GetChilds()->Add(make(v.name));
        else
            m_list->AddRecord(make(v.name))->SetExpanded(true);
    }
}

// Looks at each top row and then at its direct children, and returns the first whose first cell
// matches, ignoring case; null when there is none.
ReportRecord* CAnalysisReportView::FindRow(const QString& text) const
{
    ReportRecords* top = m_list->GetRecords();
    for (int i = 0; i < top->GetCount(); ++i) {
        ReportRecord* r = top->GetAt(i);
        std::vector<ReportRecord*> candidates{r};
        if (r->HasChildren())
            for (int c = 0; c < r->GetChilds()->GetCount(); ++c)
                candidates.push_back(r->GetChilds()->GetAt(c));
        for (ReportRecord* c : candidates) {
            auto* m = dynamic_cast<CMessageRecord*>(c);
            // The total row is passed over, so a category that happens to carry the same text as
            // the total is found instead of it.
            if (m && c != m_total && m->CellText(0).compare(text, Qt::CaseInsensitive) == 0)
                return c;
        }
    }
    return nullptr;
}

// Remembers the total row for drawing and for FindRow, and has the list keep it last. Null only
// clears the mark.
void CAnalysisReportView::MarkTotal(ReportRecord* record)
{
    m_total = record;
    if (record)
        record->SetKeptLast(true);
}

void CAnalysisReportView::ResetRows()
{
    m_list->ResetContent();
    // These pointers belong to the rows just removed. If they stayed, a new record at the same
    // address could be drawn bold or taken for the total.
    m_bold.clear();
    m_total = nullptr;
}

void CAnalysisReportView::SetFirstCaption(const QString& caption)
{
    // Does nothing while the list has no columns, so the columns must exist before LoadGroupings
    // for its caption to appear.
    if (m_list->GetColumns()->GetCount() > 0)
        m_list->GetColumns()->GetAt(0)->SetCaption(caption);
}

void CAnalysisReportView::LoadGroupings()
{
    m_groupings = GroupingColumns();
    m_grouping = DefaultGrouping(m_groupings);
    // m_grouping is -1 when there are no candidates, so it is tested before it is used as an
    // index. The heading changes only for "area"; with another default it keeps its caption until
    // ChooseGrouping sets one.
    if (m_grouping >= 0 && m_groupings[size_t(m_grouping)].databasecolumnname.compare(
                               QStringLiteral("area"), Qt::CaseInsensitive) == 0)
        SetFirstCaption(m_groupings[size_t(m_grouping)].listctrlcolumnname);
}

void CAnalysisReportView::TakeGrouping()
{
    // With no valid choice the column and caption taken earlier stay as they are.
    if (m_grouping < 0 || m_grouping >= int(m_groupings.size()))
        return;
    m_groupColumn =
        TableColumnName(QStringLiteral("customers"), m_groupings[size_t(m_grouping)].databasecolumnname);
    m_groupCaption = m_groupings[size_t(m_grouping)].listctrlcolumnname;
}

bool CAnalysisReportView::BySeller() const
{
    return m_groupColumn.compare(QStringLiteral("seller"), Qt::CaseInsensitive) == 0;
}

void CAnalysisReportView::ChooseGrouping(int index)
{
    if (index < 0 || index >= int(m_groupings.size()))
        return;
    SetFirstCaption(m_groupings[size_t(index)].listctrlcolumnname);
    // Set before OnQuery, so the query already runs with the new choice in place.
    m_grouping = index;
    OnQuery();
}

// Visits each top row before its children and goes no deeper than that. The total row is visited
// too, so a visitor that adds up figures has to skip it. The visitor must not remove the row it is
// given, because its children are read afterwards.
void CAnalysisReportView::ForEachRow(const std::function<void(CMessageRecord*)>& visit) const
{
    ReportRecords* top = m_list->GetRecords();
    for (int i = 0; i < top->GetCount(); ++i) {
        ReportRecord* r = top->GetAt(i);
        // The cast is unchecked: every record put into this list has to be a CMessageRecord.
        visit(static_cast<CMessageRecord*>(r));
        if (r->HasChildren())
            for (int c = 0; c < r->GetChilds()->GetCount(); ++c)
                visit(static_cast<CMessageRecord*>(r->GetChilds()->GetAt(c)));
    }
}

// The names a row stands for: its own first, then those of its direct children. "华东" with "上海" and
// "江苏" gives all three, a row without children just itself.
QStringList CAnalysisReportView::GroupValues(ReportRecord* record)
{
    QStringList values{static_cast<CMessageRecord*>(record)->CellText(0)};
    if (record->HasChildren())
        for (int c = 0; c < record->GetChilds()->GetCount(); ++c)
            values << static_cast<CMessageRecord*>(record->GetChilds()->GetAt(c))->CellText(0);
    return values;
}

QStringList CAnalysisReportView::ShownRows() const
{
    QStringList rows;
    for (ReportRecord* r : m_list->GetDisplayedRecords()) {
        auto* m = dynamic_cast<CMessageRecord*>(r);
        if (!m)
            continue;
        QStringList cells;
        // Limited by both the record's cells and the list's columns, so neither is read past its
        // end.
        const int shown = std::min(m->GetItemCount(), m_list->GetColumns()->GetCount());
        for (int c = 0; c < shown; ++c) {
            // an amount as exactly as its cell shows it
            const bool sum = dynamic_cast<const CMessageRecordItemSum*>(m->GetItem(c));
            cells << (c == 0 ? m->CellText(0)
                      : sum  ? m->CellSum(c).Text()
                             : QString::asprintf("%.2f", m->CellNumber(c)));
        }
        // A child row is indented by two spaces and its cells are joined with bars, as in "
        // 上海|1200.00|3.00".
        rows << (r->GetParentRecord() ? QStringLiteral("  ") : QString()) + cells.join(u'|');
    }
    return rows;
}

std::vector<CustomerColumnInfo> GroupingColumns()
{
    std::vector<CustomerColumnInfo> columns = AnalysableCustomerColumns(LoadListCtrlColumns());
    // The seller column is named "销售员" here whatever caption is stored for it; the other columns
    // keep theirs.
    for (CustomerColumnInfo& c : columns)
        if (c.databasecolumnname.compare(QStringLiteral("seller"), Qt::CaseInsensitive) == 0)
            c.listctrlcolumnname = QStringLiteral("销售员");
    return columns;
}

int DefaultGrouping(const std::vector<CustomerColumnInfo>& candidates)
{
    // The first candidate is the fallback when there is no "area" column, and -1 stands for an
    // empty list.
    int chosen = candidates.empty() ? -1 : 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].databasecolumnname.compare(QStringLiteral("area"), Qt::CaseInsensitive) == 0)
            chosen = int(i);
    return chosen;
}

int CustomerCatalogueColumn(const QString& column)
{
    const std::vector<CustomerColumnInfo> catalogue = StoredCustomerCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i)
        if (catalogue[i].databasecolumnname.compare(column, Qt::CaseInsensitive) == 0)
            return int(i) + 2;
    return -1;
}
