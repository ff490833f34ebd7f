/*
 * Counts customers per value of one chosen column and shows the counts with their shares.
 * RunAnalysis builds two statements under the same conditions: a grouped one that fills m_results,
 * and m_tail, which is kept for the period breakdowns. FillList must follow it, since it computes
 * the shares and writes them back into m_results for the chart. List row i always stands for
 * m_results[i], with the total row after the last one, and the double-click handler relies on
 * that.
 */
#include "stats/CustomerAnalysisNewView.h"

#include "common/listpage/ListRights.h"
#include "customers/CustomerView.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/SharedHelpers.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"
#include "stats/DialogGenChart.h"
#include "stats/DialogStaticsByPeriodTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kRightsKey = QStringLiteral("CCustomerAnalysisNewView");

const ListRightsRow* Rights()
{
    return FindListRights(kRightsKey);
}

// Used both for the seller choice and for the zero rows of a seller analysis, so the two offer the
// same names. Without a rights row the list is empty.
std::vector<DeptMemberInfo> VisibleSellers()
{
    const ListRightsRow* row = Rights();
    return row ? VisibleMembersOf(*row) : std::vector<DeptMemberInfo>{};
}

} // namespace

std::vector<CustomerColumnInfo> AnalysableCustomerColumns(const std::vector<CustomerColumnInfo>& catalogue)
{
    static const QStringList names{
        QStringLiteral("hotcustomer"),    QStringLiteral("valueeval"),      QStringLiteral("customertype"),
        QStringLiteral("customerstate"),  QStringLiteral("fromwhere"),      QStringLiteral("area"),
        QStringLiteral("selfdefcombox0"), QStringLiteral("selfdefcombox1"), QStringLiteral("selfdefcombox2"),
        QStringLiteral("selfdefcombox3"), QStringLiteral("selfdefcombox4"), QStringLiteral("selfdefcombox5"),
        QStringLiteral("seller")};
    std::vector<CustomerColumnInfo> out;
    // The names serve only as a filter and the catalogue's own spelling is kept, which is why
    // RunAnalysis passes the column through TableColumnName before putting it into SQL.
    for (const CustomerColumnInfo& c : catalogue)
        if (c.isshow != 0 && names.contains(c.databasecolumnname, Qt::CaseInsensitive))
            out.push_back(c);
    return out;
}

CCustomerAnalysisNewView::CCustomerAnalysisNewView(QWidget* parent) : QWidget(parent)
{
    m_addTimeBox = new QCheckBox(QStringLiteral("登记时间"), this);
    m_addTimeBox->setChecked(true);
    // The range starts as the first of the current month up to today, both taken from one reading
    // of the clock.
    const QDate today = QDate::currentDate();
    m_start = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    m_end = new QDateEdit(today, this);
    for (QDateEdit* d : {m_start, m_end}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_sellerBox = new QCheckBox(QStringLiteral("销售顾问"), this);
    m_seller = new QComboBox(this);
    m_seller->setMinimumContentsLength(8);
    m_column = new QComboBox(this);
    m_column->setMinimumContentsLength(10);
    const auto button = [this](const QString& caption, void (CCustomerAnalysisNewView::*run)()) {
        auto* b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    auto* first = new QHBoxLayout;
    first->addWidget(m_addTimeBox);
    first->addWidget(m_start);
    first->addWidget(new QLabel(QStringLiteral("到"), this));
    first->addWidget(m_end);
    first->addSpacing(12);
    first->addWidget(m_sellerBox);
    first->addWidget(m_seller);
    first->addSpacing(12);
    first->addWidget(button(QStringLiteral("查询"), &CCustomerAnalysisNewView::OnQuery));
    first->addWidget(button(QStringLiteral("更多"), &CCustomerAnalysisNewView::OnMoreConditions));
    first->addStretch(1);
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("分析内容："), this));
    second->addWidget(m_column);
    second->addSpacing(12);
    second->addWidget(button(QStringLiteral("分时间段显示"), &CCustomerAnalysisNewView::OnPeriodStatistics));
    second->addWidget(button(QStringLiteral("生成图表"), &CCustomerAnalysisNewView::OnChart));
    second->addWidget(button(QStringLiteral("导出到Excel"), &CCustomerAnalysisNewView::OnExport));
    second->addStretch(1);
    m_list = new CStripeListCtrl(this);
    // Filling the combo box changes its index and fires this signal. The flag keeps the first
    // filling in OnInitialUpdate from starting queries while the controls are only half set up.
    connect(m_column, &QComboBox::currentIndexChanged, this, [this] {
        if (m_initialised)
            OnQuery();
    });
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnRowDoubleClick(index.row()); });
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 8, 6, 6);
    page->addLayout(first);
    page->addLayout(second);
    page->addWidget(m_list, 1);
}

CCustomerAnalysisNewView::~CCustomerAnalysisNewView() = default;

void CCustomerAnalysisNewView::OnInitialUpdate()
{
    m_seller->clear();
    for (const DeptMemberInfo& m : VisibleSellers())
        m_seller->addItem(m.name);
    // Selects the first seller whose name begins with the current user's name; without a match the
    // index is -1 and no seller is selected.
    const int self = m_seller->findText(g_currentUser.name, Qt::MatchStartsWith);
    m_seller->setCurrentIndex(self);
    m_columns = AnalysableCustomerColumns(LoadListCtrlColumns());
    m_column->clear();
    for (const CustomerColumnInfo& c : m_columns)
        m_column->addItem(c.listctrlcolumnname);
    m_column->setCurrentIndex(m_columns.empty() ? -1 : 0);
    // Columns are added only once, so a repeated call does not double them.
    if (m_list->GetColumnCount() == 0) {
        const QStringList captions{QStringLiteral("类目"), QStringLiteral("数目"),
                                   QStringLiteral("所占比例")};
        for (int i = 0; i < captions.size(); ++i)
            m_list->InsertColumn(i, captions[i], Qt::AlignLeft, 100);
        m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP |
                                 LVS_EX_GRIDLINES);
    }
    // Set only after the combo boxes are filled; from here on a change of column runs the analysis
    // by itself. The first run is therefore called directly below.
    m_initialised = true;
    RunAnalysis();
    FillList();
}

// Returns false without a column or when the query fails, and in both cases m_results is left
// empty, so a following FillList shows just the total row. The extra condition is not stored by
// itself, but it does stay inside m_tail until the next run.
bool CCustomerAnalysisNewView::RunAnalysis(const SqlCondition& extra)
{
    // With no valid selection the column of the previous run stays in force; on a first run the
    // name is still empty and the analysis stops below.
    const int chosen = m_column->currentIndex();
    if (chosen >= 0 && chosen < int(m_columns.size())) {
        m_columnName =
            TableColumnName(QStringLiteral("customers"), m_columns[size_t(chosen)].databasecolumnname);
        m_columnCaption = m_columns[size_t(chosen)].listctrlcolumnname;
    }
    m_results.clear();
    m_tail = {};
    if (m_columnName.isEmpty())
        return false; // no analysable column: nothing to group by
    AnalysisStatement main{
        QStringLiteral("select %1 as content, count(customerid) as contentnum from customers ")
            .arg(m_columnName),
        {}};
    // The tail lacks the word "select", so it cannot run as it stands; whoever uses it has to put
    // the beginning of the statement in front.
    m_tail.sql = QStringLiteral("count(customerid) as contentnum from customers ");
    // Every condition goes into both statements in one call. If one were added to the main
    // statement alone, the period breakdown would count other customers than the list does.
    if (m_addTimeBox->isChecked())
        AddAnalysisCondition(&main, &m_tail,
                             DayRangeCondition(QStringLiteral("addtime"),
                                               m_start->date().toString(Qt::ISODate),
                                               m_end->date().toString(Qt::ISODate)),
                             false);
    if (m_sellerBox->isChecked())
        AddAnalysisCondition(&main, &m_tail, {QStringLiteral("(seller = ?)"), {m_seller->currentText()}},
                             false);
    if (const ListRightsRow* rights = Rights())
        AddAnalysisCondition(&main, &m_tail, VisibleRowsCondition(*rights), true);
    AddAnalysisCondition(&main, &m_tail, extra, true);
    // Only the main statement is grouped, and only after the last condition, because SQL wants
    // "where" before "group by". The tail stays open for further conditions, such as the one a
    // double-click adds.
    main.sql += QStringLiteral(" group by %1").arg(m_columnName);
    if (!g_localDb.ExecQuery(main.sql, main.params)) {
        ShowMessage(QStringLiteral("查询数据库 customers失败"));
        return false;
    }
    while (!g_localDb.IsEof()) {
        AnalysisResultInfo row;
        int count = 0;
        g_localDb.GetStringField(QStringLiteral("content"), &row.content);
        g_localDb.GetIntField(QStringLiteral("contentnum"), &count);
        row.count = count;
        m_results.push_back(row);
        g_localDb.NextRow();
    }
    // Every value of the column shows, with zero when no customer has it.
    QStringList values;
    // Sellers come from the visible members, other columns from the category tree, where entries
    // without a parent name are left out.
    if (m_columnName.compare(QStringLiteral("seller"), Qt::CaseInsensitive) == 0) {
        for (const DeptMemberInfo& m : VisibleSellers())
            values << m.name;
    } else {
        for (const TreeParamInfo& t : LoadTreeParameters(0, m_columnName))
            if (!t.parentname.isEmpty())
                values << t.name;
    }
    // If the query returned only A with 3 customers and the tree holds A and B, B is appended with
    // 0. The check looks at the growing m_results, so a value listed twice is added once. Counted
    // values that the tree does not know stay in the list.
    for (const QString& value : values) {
        const bool present =
            std::any_of(m_results.begin(), m_results.end(), [&](const AnalysisResultInfo& r) {
                return r.content.compare(value, Qt::CaseInsensitive) == 0;
            });
        if (!present) {
            AnalysisResultInfo zero;
            zero.content = value;
            m_results.push_back(zero);
        }
    }
    return true;
}

// Rows are removed before the first column is exchanged and inserted after it, so no row loses its
// text with the deleted column.
void CCustomerAnalysisNewView::FillList()
{
    m_list->DeleteAllItems();
    const QString caption = m_columnCaption.isEmpty() ? QStringLiteral("类目") : m_columnCaption;
    // The column is replaced only when its caption differs; its width is read first so that the
    // new column keeps it.
    if (m_list->GetColumnHeading(0) != caption) {
        const int width = m_list->GetColumnWidth(0);
        m_list->DeleteColumn(0);
        m_list->InsertColumn(0, caption, Qt::AlignLeft, width);
    }
    const double total = TotalCount(m_results);
    int row = 0;
    // Taken by reference because the share is stored in m_results as well as shown. With 30
    // customers out of 120 it is 30 / 120 * 100 = 25. A total of zero skips the division.
    for (AnalysisResultInfo& r : m_results) {
        if (total != 0)
            r.countRatio = r.count / total * 100;
        m_list->InsertItem(row, r.content);
        m_list->SetItemText(row, 1, AnalysisNumberText(r.count));
        m_list->SetItemText(row, 2, AnalysisRatioText(r.countRatio));
        ++row;
    }
    // The total row sits one past the last result and gets no share.
    m_list->InsertItem(row, QStringLiteral("合计"));
    m_list->SetItemText(row, 1, AnalysisNumberText(total));
}

// Runs without an extra condition, so one entered through OnMoreConditions no longer applies after
// this.
void CCustomerAnalysisNewView::OnQuery()
{
    RunAnalysis();
    FillList();
}

void CCustomerAnalysisNewView::OnMoreConditions()
{
    SqlCondition condition;
    // A cancelled dialog or an empty condition leaves the present list as it is; the analysis is
    // not run again.
    if (!CustomerMoreConditionDialog().Open(this, condition) || condition.isEmpty())
        return;
    RunAnalysis(condition);
    FillList();
}

void CCustomerAnalysisNewView::OnRowDoubleClick(int row)
{
    if (row < 0 || row >= int(m_results.size()) || m_columnName.isEmpty())
        return; // the total row opens nothing
    const AnalysisResultInfo& r = m_results[size_t(row)];
    // The clicked value is added to a copy, so m_tail still describes the whole list for the next
    // double-click. The value itself is passed as a parameter, not written into the SQL text.
    AnalysisStatement tail = m_tail;
    AddAnalysisCondition(&tail, nullptr, {QStringLiteral("(%1 = ?)").arg(m_columnName), {r.content}}, false);
    ShowPeriodStatistics(this, tail, AnalysisCustomers, m_columnCaption + QStringLiteral(": ") + r.content);
}

// m_tail holds the conditions of the last run; dates or boxes changed since then take effect only
// after another query.
void CCustomerAnalysisNewView::OnPeriodStatistics()
{
    ShowPeriodStatistics(this, m_tail, AnalysisCustomers, m_columnCaption);
}

// Needs the shares FillList has written into m_results, not just the counts from RunAnalysis.
void CCustomerAnalysisNewView::OnChart()
{
    ShowAnalysisChart(this, m_results, AnalysisCustomers, m_columnCaption);
}

// The right is named by a pointer to its RightsInfo member, with the refusal text that belongs to
// it.
void CCustomerAnalysisNewView::OnExport()
{
    ExportAnalysisList(m_list, &RightsInfo::exportStatistics, QStringLiteral("你没有权限导出数据到Excel"),
                       QStringLiteral("客户分析"));
}
