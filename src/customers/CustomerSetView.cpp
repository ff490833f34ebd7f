/*
 * Shows and edits the two sets of customer protection rules: days per customer type, and numbers
 * per member right and type. Each list mirrors a vector row by row, so a selected row number is
 * also the index of its rule. The constructor builds the widgets, then loads and fills both lists.
 * Each command checks for the administrator, changes the database first, then the vector, and
 * finally refills the list, so a refused write leaves the screen as it was. A double click selects
 * its row and runs the modify command.
 */
#include "customers/CustomerSetView.h"

#include "customers/DialogSetProtectCustoemrNum.h"
#include "customers/DialogSetProtectCustomerDay.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/RowTables.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The flag protects from recycling, so its sense is the reverse of the column caption: 0 reads
// "回收", anything else "不回收".
QString ProtectRecycleText(int flag)
{
    return flag != 0 ? QStringLiteral("不回收") : QStringLiteral("回收");
}

// The administrator alone keeps the rules; the refusal names the command.
bool ProtectRulesAdministrator(const QString& refusal)
{
    // Asked at the start of each add, modify and delete command, before the selection is examined,
    // so other users get this refusal first.
    if (g_currentUser.IsAdministrator())
        return true;
    ShowMessage(refusal);
    return false;
}

QString ProtectAddRefusal()
{
    return QStringLiteral("只有管理员才有权限添加");
}
QString ProtectModifyRefusal()
{
    return QStringLiteral("只有管理员才有权限修改");
}
QString ProtectDeleteRefusal()
{
    return QStringLiteral("只有管理员才有权限删除");
}
QString ProtectSelectModifyText()
{
    return QStringLiteral("请选择需要修改的项");
}
QString ProtectSelectDeleteText()
{
    return QStringLiteral("请选择需要删除的项");
}

// Both lists come from here and so behave alike. Columns are created in the order given, and the
// fill methods address cells by that same order.
CStripeListCtrl* ProtectRuleList(QWidget* parent, const std::vector<std::pair<const char16_t*, int>>& columns)
{
    auto* list = new CStripeListCtrl(parent);
    int i = 0;
    for (const auto& [caption, width] : columns)
        list->InsertColumn(i++, QString::fromUtf16(caption), Qt::AlignLeft, width);
    // Adds to the styles the list already has instead of replacing them.
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                           LVS_EX_HEADERDRAGDROP);
    // One row at most, since modify and delete act on a single rule.
    list->SetSingleSelection(true);
    return list;
}

} // namespace

CCustomerSetView::CCustomerSetView(QWidget* parent) : QWidget(parent)
{
    auto* group = new QGroupBox(QStringLiteral("客户回收"), this);
    auto* note =
        new QLabel(QStringLiteral("说明：客户回收是指业务员在一定时间内没有跟客户谈成功，自动回收到客户池，\n"
                                  "重新分配给其他业务员的一种方式"),
                   group);
    // Seven columns, in the order in which ProtectDayCells returns its seven texts; a change to
    // one needs the same change to the other.
    dayList = ProtectRuleList(group, {{u"客户类别", 100},
                                      {u"保护天数", 100},
                                      {u"到期后回收到", 150},
                                      {u"是否回收成交客户", 150},
                                      {u"是否回收自己添加的客户", 150},
                                      {u"缓冲期", 150},
                                      {u"缓冲期状态", 150}});
    // FillProtectNumList writes these three cells by number: right, type, limit.
    numList = ProtectRuleList(group, {{u"成员权限", 100}, {u"客户类别", 100}, {u"保护客户数目", 100}});
    addDayButton = new QPushButton(QStringLiteral("添加保护天数"), group);
    modifyDayButton = new QPushButton(QStringLiteral("修改"), group);
    deleteDayButton = new QPushButton(QStringLiteral("删除"), group);
    addNumButton = new QPushButton(QStringLiteral("添加保护数目"), group);
    modifyNumButton = new QPushButton(QStringLiteral("修改"), group);
    deleteNumButton = new QPushButton(QStringLiteral("删除"), group);
    // The row layout has no parent of its own; addLayout below hands it to the group's layout. The
    // stretch at the end keeps the buttons to the left.
    auto buttonRow = [](QPushButton* a, QPushButton* b, QPushButton* c) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(b);
        row->addWidget(c);
        row->addStretch(1);
        return row;
    };
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(note);
    inner->addWidget(new QLabel(QStringLiteral("1.设置客户保护天数："), group));
    // Spare height is shared 3 to 2 between this list and the one for the numbers.
    inner->addWidget(dayList, 3);
    inner->addLayout(buttonRow(addDayButton, modifyDayButton, deleteDayButton));
    inner->addWidget(new QLabel(QStringLiteral("2.设置保护数目"), group));
    inner->addWidget(numList, 2);
    inner->addLayout(buttonRow(addNumButton, modifyNumButton, deleteNumButton));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);

    connect(addDayButton, &QPushButton::clicked, this, &CCustomerSetView::OnAddProtectDay);
    connect(modifyDayButton, &QPushButton::clicked, this, &CCustomerSetView::OnModifyProtectDay);
    connect(deleteDayButton, &QPushButton::clicked, this, &CCustomerSetView::OnDeleteProtectDay);
    connect(addNumButton, &QPushButton::clicked, this, &CCustomerSetView::OnAddProtectNum);
    connect(modifyNumButton, &QPushButton::clicked, this, &CCustomerSetView::OnModifyProtectNum);
    connect(deleteNumButton, &QPushButton::clicked, this, &CCustomerSetView::OnDeleteProtectNum);
    // Mouse events of an item view arrive at its viewport, so the filter has to sit there and not
    // on the list itself.
    dayList->viewport()->installEventFilter(this);
    numList->viewport()->installEventFilter(this);
    // Comes last because it fills the two lists, which must exist by then.
    OnInitialUpdate();
}

bool CCustomerSetView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The position is relative to the viewport, the coordinates indexAt expects. Below the
        // last row indexAt gives an invalid index, whose row is -1.
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (watched == dayList->viewport()) {
            OnDayDblClick(dayList->indexAt(pos).row());
            // Reports the event as handled, so the list does not react to the double click as
            // well.
            return true;
        }
        if (watched == numList->viewport()) {
            OnNumDblClick(numList->indexAt(pos).row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CCustomerSetView::OnInitialUpdate()
{
    // The lists are filled whatever the load returned; after a failed one they show the rules held
    // so far.
    LoadProtectDays();
    FillProtectDayList();
    LoadProtectNums();
    FillProtectNumList();
}

bool CCustomerSetView::LoadProtectDays()
{
    // Without a login nothing is queried, and this counts as success: the rules stay as they are,
    // empty in a new view.
    if (!g_currentUser.loggedIn)
        return true;
    std::vector<ProtectDayInfo> rows;
    if (!QueryRowsWhere<ProtectDayInfo>(QStringLiteral("1 = 1"), {}, &rows)) {
        ShowMessage(QStringLiteral("查询数据库 protectcustomerday失败"));
        return false;
    }
    // Replaced only after the whole query succeeded, so a failure keeps the previous rules.
    dayRules = std::move(rows);
    return true;
}

bool CCustomerSetView::LoadProtectNums()
{
    if (!g_currentUser.loggedIn)
        return true;
    // Read into a separate vector for the same reason as the day rules.
    std::vector<ProtectNumInfo> rows;
    if (!QueryRowsWhere<ProtectNumInfo>(QStringLiteral("1 = 1"), {}, &rows)) {
        ShowMessage(QStringLiteral("查询数据库 protectcustomernum失败"));
        return false;
    }
    numRules = std::move(rows);
    return true;
}

QStringList CCustomerSetView::ProtectDayCells(const ProtectDayInfo& r)
{
    // 0 is the public pool and 1 the administrator; another stored value is shown as unknown.
    QString expire = QStringLiteral("未知");
    if (r.expireto == 0)
        expire = QStringLiteral("公共客户池");
    else if (r.expireto == 1)
        expire = QStringLiteral("管理员");
    // The order is that of the columns made in the constructor. A protectday of 30 appears as
    // "30天".
    return {r.customertype,
            QStringLiteral("%1天").arg(r.protectday),
            expire,
            ProtectRecycleText(r.protectdowncustomer),
            ProtectRecycleText(r.protectselfadd),
            QStringLiteral("%1天").arg(r.buffertime),
            r.bufferstatus};
}

namespace {

// The selected row of a rule list (row i shows rule i), or -1; `count` rules are listed.
int SelectedRuleRow(const CStripeListCtrl* list, size_t count)
{
    // The upper check matters when the vector has become shorter than the list on screen: with row
    // 2 selected and only two rules left, the result is -1 and not an index past the end.
    const std::vector<int> rows = list->GetSelectedRows();
    return !rows.empty() && rows.front() < static_cast<int>(count) ? rows.front() : -1;
}

} // namespace

int CCustomerSetView::SelectedDay() const
{
    return SelectedRuleRow(dayList, dayRules.size());
}

int CCustomerSetView::SelectedNum() const
{
    return SelectedRuleRow(numList, numRules.size());
}

void CCustomerSetView::FillProtectDayList()
{
    // The rules keep their rows across the refill: the selected one stays selected.
    const int keep = SelectedDay();
    // Removes the rows, which is why the selection was read first.
    dayList->DeleteAllItems();
    for (size_t i = 0; i < dayRules.size(); ++i) {
        const QStringList cells = ProtectDayCells(dayRules[i]);
        // Inserted at i, so row and rule index stay equal, as the selection methods require.
        const int row = dayList->InsertItem(static_cast<int>(i), cells[0]);
        for (int c = 1; c < cells.size(); ++c)
            dayList->SetItemText(row, c, cells[c]);
    }
    if (keep >= 0 && keep < static_cast<int>(dayRules.size()))
        dayList->SelectOnly(keep);
}

void CCustomerSetView::FillProtectNumList()
{
    const int keep = SelectedNum();
    numList->DeleteAllItems();
    for (size_t i = 0; i < numRules.size(); ++i) {
        const ProtectNumInfo& r = numRules[i];
        // The rule stores the right as a number; its name is looked up at each fill.
        const int row = numList->InsertItem(static_cast<int>(i), GetRightName(r.rightid));
        numList->SetItemText(row, 1, r.customertype);
        numList->SetItemText(row, 2, QStringLiteral("%1个").arg(r.protectnum));
    }
    if (keep >= 0 && keep < static_cast<int>(numRules.size()))
        numList->SelectOnly(keep);
}

void CCustomerSetView::OnAddProtectDay()
{
    if (!ProtectRulesAdministrator(ProtectAddRefusal()))
        return;
    CDialogSetProtectCustomerDay dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    ProtectDayInfo rule = dialog.rule;
    // Anything but exactly one inserted row counts as failure, and then neither the vector nor the
    // list changes.
    if (InsertRowReturningCount(rule) != 1) {
        ShowMessage(QStringLiteral("添加保护天数失败"));
        return;
    }
    // The new key is read directly after the insert, before another insert could change it. A
    // later modify or delete in this view needs it to find the row.
    rule.protectcustomerdayid = static_cast<int>(GetLastInsertId());
    dayRules.push_back(rule);
    FillProtectDayList();
}

void CCustomerSetView::OnModifyProtectDay()
{
    if (!ProtectRulesAdministrator(ProtectModifyRefusal()))
        return;
    const int selected = SelectedDay();
    if (selected < 0) {
        ShowMessage(ProtectSelectModifyText());
        return;
    }
    // A reference into dayRules, so no rule may be added or removed until the function is done
    // with it.
    ProtectDayInfo& element = dayRules[static_cast<size_t>(selected)];
    CDialogSetProtectCustomerDay dialog(this);
    dialog.modify = 1;
    // The dialog works on a copy; cancelling therefore leaves the listed rule alone.
    dialog.rule = element;
    if (ExecModal(&dialog) != IDOK)
        return;
    ProtectDayInfo rule = dialog.rule;
    // The key is taken from the listed rule, whatever the dialog left in its copy, so the same row
    // is updated.
    rule.protectcustomerdayid = element.protectcustomerdayid;
    if (UpdateRow(rule) != 1) {
        ShowMessage(QStringLiteral("修改保护天数失败"));
        return;
    }
    // Only after the database took the change, so the list does not show values that were not
    // stored.
    element = rule;
    FillProtectDayList();
}

void CCustomerSetView::OnDeleteProtectDay()
{
    if (!ProtectRulesAdministrator(ProtectDeleteRefusal()))
        return;
    const int selected = SelectedDay();
    if (selected < 0) {
        ShowMessage(ProtectSelectDeleteText());
        return;
    }
    const auto it = dayRules.begin() + selected;
    // A rule somebody deleted meanwhile just leaves the list; a failed delete keeps it there.
    if (!g_localDb.Execute(QStringLiteral("delete from protectcustomerday where protectcustomerdayid = ?"),
                           {it->protectcustomerdayid})) {
        ShowMessage(QStringLiteral("删除保护天数失败"));
        return;
    }
    dayRules.erase(it);
    // With rule 1 of three deleted, the refill would otherwise keep row 1 selected, which is now
    // the next rule, and a second delete would hit it.
    dayList->clearSelection();
    FillProtectDayList();
}

void CCustomerSetView::OnAddProtectNum()
{
    if (!ProtectRulesAdministrator(ProtectAddRefusal()))
        return;
    CDialogSetProtectCustoemrNum dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    // This dialog returns three separate fields, not a whole rule, so the row is put together
    // here.
    ProtectNumInfo rule;
    rule.rightid = dialog.rightid;
    rule.protectnum = dialog.protectnum;
    rule.customertype = dialog.customertype;
    if (InsertRowReturningCount(rule) != 1) {
        ShowMessage(QStringLiteral("添加保护数目失败"));
        return;
    }
    // Kept with the rule, because modify and delete address the row by this key.
    rule.protectcustomernumid = static_cast<int>(GetLastInsertId());
    numRules.push_back(rule);
    FillProtectNumList();
}

void CCustomerSetView::OnModifyProtectNum()
{
    if (!ProtectRulesAdministrator(ProtectModifyRefusal()))
        return;
    const int selected = SelectedNum();
    if (selected < 0) {
        ShowMessage(ProtectSelectModifyText());
        return;
    }
    ProtectNumInfo& element = numRules[static_cast<size_t>(selected)];
    CDialogSetProtectCustoemrNum dialog(this);
    // Mode and present values are set before the dialog runs, so it can start from them.
    dialog.modify = 1;
    dialog.rightid = element.rightid;
    dialog.protectnum = element.protectnum;
    dialog.customertype = element.customertype;
    if (ExecModal(&dialog) != IDOK)
        return;
    // Starts from the listed rule so that its key and whatever the dialog does not edit are
    // carried over.
    ProtectNumInfo rule = element;
    rule.rightid = dialog.rightid;
    rule.protectnum = dialog.protectnum;
    rule.customertype = dialog.customertype;
    if (UpdateRow(rule) != 1) {
        ShowMessage(QStringLiteral("修改保护数目失败"));
        return;
    }
    // Writes through the reference into numRules; the refill then shows the new values in the same
    // row.
    element = rule;
    FillProtectNumList();
}

void CCustomerSetView::OnDeleteProtectNum()
{
    if (!ProtectRulesAdministrator(ProtectDeleteRefusal()))
        return;
    const int selected = SelectedNum();
    if (selected < 0) {
        ShowMessage(ProtectSelectDeleteText());
        return;
    }
    // Row and index are equal, so the selected row leads directly to its rule.
    const auto it = numRules.begin() + selected;
    if (!g_localDb.Execute(QStringLiteral("delete from protectcustomernum where protectcustomernumid = ?"),
                           {it->protectcustomernumid})) {
        ShowMessage(QStringLiteral("删除保护数目失败"));
        return;
    }
    numRules.erase(it);
    // As for the day rules, keeps the refill from selecting the rule that moved up into this row.
    numList->clearSelection();
    FillProtectNumList();
}

void CCustomerSetView::OnDayDblClick(int row)
{
    // The row double-clicked is the selected one; below the rows none is.
    if (row >= 0)
        dayList->SelectOnly(row);
    else
        dayList->clearSelection();
    // With nothing selected this ends in the request to choose an item, after the administrator
    // check.
    OnModifyProtectDay();
}

void CCustomerSetView::OnNumDblClick(int row)
{
    if (row >= 0)
        numList->SelectOnly(row);
    else
        numList->clearSelection();
    // Goes through the same checks as the modify button, so a double click gives no extra rights.
    OnModifyProtectNum();
}
