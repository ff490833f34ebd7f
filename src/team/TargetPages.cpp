/*
 * Drives two pages about sales targets: one compares members' targets with their actual figures
 * over a period, the other lists, edits and deletes the targets themselves. The constructors only
 * build and connect the controls; OnInitDialog adds the columns and does the first load and fill.
 * The assessment page reads departmentList and memberList there, so they must be filled
 * beforehand. It keeps all computed rows in m_assessRows and the displayed ones in m_shownRows,
 * which a tree selection narrows without a new query. The target page keeps m_rows in step with
 * its list, so a list row number is also an index into m_rows.
 */
#include "team/TargetPages.h"

#include "common/DatePicker.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/ExcelExport.h"
#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "team/DialogTargetInfo.h"
#include "team/ListSelection.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What a tree item stands for, beside the item data the tree keeps for it (an id plus 1000 or
// 3000, which can meet once ids grow, so the kind is kept apart).
constexpr int kItemKindRole = Qt::UserRole + 7;
// The kinds start at 1 because the root is marked 0, which is also what toInt() gives for an item
// without this role.
constexpr int kDepartmentItem = 1;
constexpr int kMemberItem = 2;

// A count of customers.
QString Figure(double value)
{
    return QString::asprintf("%.2f", value);
}

QString Ratio(const StoredAmountSum& actual, const StoredAmountSum& target)
{
    // A target that rounds to zero shows 0.00% instead of being divided by. Otherwise 50 achieved
    // out of 200 gives "25.00%"; the doubled percent sign prints a single one.
    return QString::asprintf(
        "%.2f%%", target.Rounded() == MoneySum() ? 0.0 : actual.ToDouble() / target.ToDouble() * 100);
}

// "计划实施时间：" [from] "到" [to], set to the current month, as the start of the page's bar.
QHBoxLayout* PeriodBar(QWidget* page, QDateEdit** from, QDateEdit** to)
{
    // Read once, so both pickers get the same month even if midnight passes in between. On
    // 2013-09-17 the period is 2013-09-01 to 2013-09-30.
    const QDate today = Today();
    auto* bar = new QHBoxLayout;
    *from = MakeDatePicker(page, MonthFirstDay(today.year(), today.month()));
    *to = MakeDatePicker(page, MonthLastDay(today.year(), today.month()));
    for (QDateEdit* picker : {*from, *to})
        picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("2013-09-30")) + 48);
    bar->addWidget(new QLabel(QStringLiteral("计划实施时间："), page));
    bar->addWidget(*from);
    bar->addWidget(new QLabel(QStringLiteral("到"), page));
    bar->addWidget(*to);
    // The bar has no parent layout yet. Each constructor appends its buttons and then hands it
    // over with addLayout.
    return bar;
}

QPushButton* BarButton(QHBoxLayout* bar, QWidget* page, const QString& caption)
{
    auto* button = new QPushButton(caption, page);
    bar->addWidget(button);
    return button;
}

// A column at least as wide as its caption, and a period column as wide as a period, need.
void AddColumn(CStripeListCtrl* list, int column, const QString& caption, Qt::Alignment align, int width,
               bool period = false)
{
    // The caption is measured in the header's font and the sample period in the list's own font,
    // as each is drawn in a different place. The largest of these and the given width wins: a
    // caption of 70 pixels needs 94, so a column declared as 80 becomes 94.
    int needed = list->horizontalHeader()->fontMetrics().horizontalAdvance(caption) + 24;
    if (period)
        needed = std::max(
            needed, list->fontMetrics().horizontalAdvance(QStringLiteral("2013-09-01~2013-09-30")) + 16);
    list->InsertColumn(column, caption, align, std::max(width, needed));
}

// "导出到Excel" of a page's list: the right, something to export, then the workbook.
void ExportList(const CStripeListCtrl* list, const QString& refusal, const QString& sheet)
{
    // The same right guards the export of both pages; only the refusal text differs. It is tested
    // first, so a user without it gets the refusal even when the list is empty.
    if (!HasRight(&RightsInfo::exportStatistics)) {
        ShowMessage(refusal);
        return;
    }
    if (list->GetItemCount() == 0) {
        ShowMessage(QStringLiteral("没有要导出的数据"));
        return;
    }
    ExportListToExcel(*list->model(), sheet);
}

} // namespace

// ----------------------------------------------------------------------------- assessment pages

CTargetAssessPage::CTargetAssessPage(TargetMeasure measure, QWidget* parent)
    : QWidget(parent), m_measure(measure), m_texts(TargetMeasureTextsOf(measure))
{
    auto* layout = new QVBoxLayout(this);
    QHBoxLayout* bar = PeriodBar(this, &periodBegin, &periodEnd);
    connect(BarButton(bar, this, QStringLiteral("查询")), &QPushButton::clicked, this,
            &CTargetAssessPage::OnQuery);
    connect(BarButton(bar, this, QStringLiteral("导出到Excel")), &QPushButton::clicked, this,
            &CTargetAssessPage::OnExportExcel);
    bar->addStretch(1);
    layout->addLayout(bar);
    auto* body = new QHBoxLayout;
    memberTree = new CBitmapTreeCtrl(this);
    memberTree->setHeaderHidden(true);
    memberTree->setFixedWidth(200);
    memberTree->setSelectionMode(QAbstractItemView::SingleSelection);
    assessList = new CStripeListCtrl(this);
    body->addWidget(memberTree);
    body->addWidget(assessList, 1);
    layout->addLayout(body, 1);
    connect(memberTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnSelChanged(current); });
}

// The columns must exist before FillList writes cells into them, and the period pickers already
// hold the current month from the constructor, so the first load covers that month.
void CTargetAssessPage::OnInitDialog()
{
    AddColumn(assessList, 0, QStringLiteral("成员"), Qt::AlignLeft, 100);
    AddColumn(assessList, 1, QStringLiteral("时间"), Qt::AlignLeft, 150, true);
    AddColumn(assessList, 2, m_texts.targetCaption, Qt::AlignLeft, 80);
    AddColumn(assessList, 3, m_texts.actualCaption, Qt::AlignHCenter, 80);
    AddColumn(assessList, 4, QStringLiteral("完成比例"), Qt::AlignRight, 70);
    assessList->SetExtendedStyle(assessList->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP |
                                 LVS_EX_FULLROWSELECT);
    BuildMemberTree();
    LoadAssessment();
    FillList();
}

void CTargetAssessPage::BuildMemberTree()
{
    // Clearing and filling the tree can change its current item, which would run OnSelChanged on a
    // half-built tree and narrow the list. The signals stay blocked until this method returns.
    QSignalBlocker quiet(memberTree);
    memberTree->clear();
    QTreeWidgetItem* root = memberTree->InsertItem(QStringLiteral("部门成员"), nullptr, 0);
    auto mark = [this](QTreeWidgetItem* item, int kind) {
        item->setData(0, kItemKindRole, kind);
        if (m_texts.tooltips)
            item->setToolTip(0, item->text(0));
    };
    mark(root, 0);
    // Departments come after their parents, so a parent is found when its children are placed.
    for (const DepartmentInfo& d : departmentList) {
        // a parent the tree does not hold puts the department beside the root
        QTreeWidgetItem* parent =
            d.parentname.isEmpty() ? root : memberTree->FindItemByText(d.parentname, false);
        // The stored number alone is ambiguous: department 2001 and member 1 both get 3001.
        // OnSelChanged therefore goes by the kind set here.
        mark(memberTree->InsertItem(d.departmentname, parent, d.departmentid + 1000), kDepartmentItem);
        if (parent && parent != root)
            parent->setExpanded(true);
    }
    for (const DeptMemberInfo& m : memberList) {
        QTreeWidgetItem* parent = root;
        // Members with a department id below 1 hang directly under the root.
        if (m.departmentid >= 1)
            parent = memberTree->FindItemByText(m.departmentname, false);
        if (parent) // a member of a department the tree does not hold is listed but has no item
            mark(memberTree->InsertItem(m.name, parent, m.memberid + 3000), kMemberItem);
    }
    root->setExpanded(true);
    memberTree->expandAll(); // every member in sight
}

bool CTargetAssessPage::LoadAssessment()
{
    m_assessRows.clear();
    if (!g_currentUser.loggedIn)
        return true;
    // The names come from memberList, not from the tree, so members without a tree item are
    // assessed too.
    std::vector<QString> names;
    names.reserve(memberList.size());
    for (const DeptMemberInfo& m : memberList)
        names.push_back(m.name);
    QString failure;
    if (!ComputeTargetAssessment(m_measure, names, periodBegin->date(), periodEnd->date(), m_assessRows,
                                 &failure)) {
        ShowMessage(failure);
        return false;
    }
    // Replaced only after a successful computation, so OnQuery after a failure redraws the earlier
    // rows. A success also undoes any narrowing made through the tree.
    m_shownRows = m_assessRows;
    return true;
}

void CTargetAssessPage::FillList()
{
    assessList->DeleteAllItems();
    // The totals of the members' rows, the sums of the cents they show.
    StoredAmountSum targets, actuals;
    int row = 0;
    // Writes one complete list line and advances the shared row counter, so the total line lands
    // right after the last member.
    auto line = [this, &row](const QString& first, const QString& period, const StoredAmountSum& target,
                             const StoredAmountSum& actual) {
        const int at = assessList->InsertItem(row++, first);
        assessList->SetItemText(at, 1, period);
        assessList->SetItemText(at, 2, target.Text());
        assessList->SetItemText(at, 3, actual.Text());
        assessList->SetItemText(at, 4, Ratio(actual, target));
    };
    for (const TargetAssessInfo& r : m_shownRows) {
        line(r.memberName, r.beginText + QLatin1Char('~') + r.endText, r.targetValue, r.actualValue);
        targets += r.targetValue;
        actuals += r.actualValue;
    }
    // The total's ratio comes from the summed amounts, not from averaging the percentages: 50 of
    // 100 and 300 of 300 give 350 of 400, that is 87.50%, not 75%. The line is added even when no
    // rows are shown.
    line(m_texts.totalLabel, QString(), targets, actuals);
}

void CTargetAssessPage::OnQuery()
{
    LoadAssessment();
    FillList();
}

void CTargetAssessPage::OnExportExcel()
{
    // Exports the list as it stands, so a selection in the tree limits the workbook to the shown
    // members and their total.
    ExportList(assessList, QStringLiteral("你没有权限导出数据到Excel"), m_texts.sheetTitle);
}

TargetAssessInfo CTargetAssessPage::FindRowByName(const QString& name) const
{
    // Searches the full result, not the shown rows, so each selection starts afresh instead of
    // narrowing the previous one. The first match wins, ignoring case; a miss returns a default
    // row, which the caller recognises by its empty memberName.
    for (const TargetAssessInfo& r : m_assessRows)
        if (r.memberName.compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return {};
}

void CTargetAssessPage::OnSelChanged(QTreeWidgetItem* item)
{
    // Qt reports a null current item when the tree no longer has one.
    if (!item)
        return;
    const int kind = item->data(0, kItemKindRole).toInt();
    QStringList names;
    if (kind == kDepartmentItem) {
        // the department's own name, then every item below it, depth first in tree order
        names << item->text(0);
        // An explicit stack replaces recursion. Children are pushed last to first so that they
        // come off in tree order: with A (holding A1) and B below the department, the names are A,
        // A1, B.
        std::vector<const QTreeWidgetItem*> pending;
        for (int i = item->childCount() - 1; i >= 0; --i)
            pending.push_back(item->child(i));
        while (!pending.empty()) {
            const QTreeWidgetItem* next = pending.back();
            pending.pop_back();
            names << next->text(0);
            for (int i = next->childCount() - 1; i >= 0; --i)
                pending.push_back(next->child(i));
        }
    } else if (kind == kMemberItem) {
        names << item->text(0);
    } else {
        return; // the root: nothing changes
    }
    m_shownRows.clear();
    // Subdepartment names are looked up like member names; a name without an assessment row is
    // simply dropped.
    for (const QString& name : names) {
        TargetAssessInfo r = FindRowByName(name);
        if (!r.memberName.isEmpty())
            m_shownRows.push_back(r);
    }
    FillList();
}

// --------------------------------------------------------------------------- the target list

namespace {

struct TargetColumn
{
    const char16_t* caption;
    int width;
    QString (*text)(const TargetInfo&);
};

// The array order is the column order. OnInitDialog gives the period width to index 2 and FillList
// creates each line from index 0, so moving entries means checking both.
const TargetColumn kTargetColumns[] = {
    {u"目标类型", 100, [](const TargetInfo& t) -> QString { return TargetKindText(t.targettype); }},
    {u"实施人", 100, [](const TargetInfo& t) -> QString { return t.procpersion; }},
    {u"实施时间", 150,
     [](const TargetInfo& t) -> QString { return t.begtime + QLatin1Char('~') + t.endtime; }},
    {u"目标销售额", 100, [](const TargetInfo& t) -> QString { return AmountText(t.sellprice); }},
    {u"目标回款额", 100, [](const TargetInfo& t) -> QString { return AmountText(t.returnprice); }},
    {u"发展新客户", 100, [](const TargetInfo& t) -> QString { return Figure(t.newcustomer); }},
    {u"成交客户数", 100, [](const TargetInfo& t) -> QString { return Figure(t.donecustomer); }},
    {u"添加人", 100, [](const TargetInfo& t) -> QString { return t.addpersion; }},
    {u"最后修改人", 100, [](const TargetInfo& t) -> QString { return t.lastmodifypersion; }},
};

} // namespace

CTargetPageSetTarget::CTargetPageSetTarget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    QHBoxLayout* bar = PeriodBar(this, &periodBegin, &periodEnd);
    const std::pair<const char16_t*, void (CTargetPageSetTarget::*)()> buttons[] = {
        {u"添加目标", &CTargetPageSetTarget::OnAdd},
        {u"修改", &CTargetPageSetTarget::OnModify},
        {u"删除", &CTargetPageSetTarget::OnDelete},
        {u"查询目标", &CTargetPageSetTarget::OnQuery},
        {u"导出到Excel", &CTargetPageSetTarget::OnExportExcel}};
    for (const auto& [caption, handler] : buttons)
        connect(BarButton(bar, this, QString::fromUtf16(caption)), &QPushButton::clicked, this, handler);
    bar->addStretch(1);
    layout->addLayout(bar);
    targetList = new CStripeListCtrl(this);
    layout->addWidget(targetList, 1);
    // The index only shows that a row was hit; OnModify takes its row from the list's selection.
    connect(targetList, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            OnModify();
    });
}

void CTargetPageSetTarget::OnInitDialog()
{
    int column = 0;
    for (const TargetColumn& c : kTargetColumns) {
        AddColumn(targetList, column, QString::fromUtf16(c.caption), Qt::AlignLeft, c.width, column == 2);
        ++column;
    }
    targetList->SetExtendedStyle(targetList->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP |
                                 LVS_EX_FULLROWSELECT);
    LoadRows();
    FillList();
}

void CTargetPageSetTarget::LoadRows()
{
    // Without a login the present rows stay, unlike after a failed query, which empties them.
    if (!g_currentUser.loggedIn)
        return;
    m_rows.clear();
    if (!LoadTargets(periodBegin->date(), periodEnd->date(), m_rows)) {
        // Drops whatever a failed load may have appended, so the list does not show a partial
        // result.
        m_rows.clear();
        ShowMessage(QStringLiteral("查询数据库targetinfo失败"));
    }
}

void CTargetPageSetTarget::FillList()
{
    targetList->DeleteAllItems();
    // List row r must show m_rows[r], because OnModify and OnDelete turn selected row numbers
    // straight into indexes. Every change to m_rows is therefore followed by a fill.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const int row = targetList->InsertItem(static_cast<int>(r), kTargetColumns[0].text(m_rows[r]));
        for (size_t c = 1; c < std::size(kTargetColumns); ++c)
            targetList->SetItemText(row, static_cast<int>(c), kTargetColumns[c].text(m_rows[r]));
    }
}

void CTargetPageSetTarget::OnQuery()
{
    LoadRows();
    FillList();
}

void CTargetPageSetTarget::OnAdd()
{
    if (!HasRight(&RightsInfo::addSalesTarget)) {
        ShowMessage(QStringLiteral("您没有权限添加"));
        return;
    }
    CDialogTargetInfo dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    TargetInfo row = dialog.target;
    if (!InsertTarget(row)) {
        ShowMessage(QStringLiteral("添加失败"));
        return;
    }
    // listed at the end until the next query, whatever its period
    m_rows.push_back(row);
    FillList();
}

void CTargetPageSetTarget::OnModify()
{
    // A negative result covers the case with no usable selection, so the index below is valid.
    const int row = SelectedRowOf(targetList, m_rows.size());
    if (row < 0) {
        ShowMessage(PleaseSelectText());
        return;
    }
    CDialogTargetInfo dialog(this);
    // The mode and the target go in before OnInitDialog, which sets the dialog up; OnAdd leaves
    // both at their defaults.
    dialog.modifyMode = true;
    // The target as stored now: the list's copy is as old as the query.
    dialog.target = StoredTarget(m_rows[static_cast<size_t>(row)]);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    if (!UpdateTarget(dialog.target)) {
        ShowMessage(QStringLiteral("修改失败"));
        return;
    }
    // Matched by id, not by row number. The edited target stays listed until the next query even
    // if its new period lies outside the chosen one.
    for (TargetInfo& t : m_rows)
        if (t.targetinfoid == dialog.target.targetinfoid)
            t = dialog.target;
    FillList();
}

void CTargetPageSetTarget::OnDelete()
{
    if (!HasRight(&RightsInfo::deleteSalesTarget)) {
        ShowMessage(QStringLiteral("您没有权限删除记录"));
        return;
    }
    const std::vector<int> selected = targetList->GetSelectedRows();
    if (selected.empty()) {
        ShowMessage(QStringLiteral("请选择要删除的列"));
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO | MB_ICONQUESTION, PromptCaption()) != IDYES)
        return;
    // m_rows is left untouched during the loop, so the selected row numbers stay valid after each
    // delete. The first failure stops it without undoing earlier deletes: with rows 1, 3 and 5
    // selected and a failure at 3, row 1 is gone while 3 and 5 remain. The reload afterwards uses
    // the pickers' current dates, so a target added outside that period also leaves the list.
    for (int row : selected) {
        if (row >= 0 && row < static_cast<int>(m_rows.size()) &&
            !DeleteTarget(m_rows[static_cast<size_t>(row)].targetinfoid)) {
            ShowMessage(QStringLiteral("删除失败"));
            break;
        }
    }
    // also after a delete that stopped part-way: the list shows what is stored
    LoadRows();
    FillList();
}

void CTargetPageSetTarget::OnExportExcel()
{
    ExportList(targetList, QStringLiteral("您没有权限导出记录"), QStringLiteral("目标信息"));
}
