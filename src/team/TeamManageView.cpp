/*
 * Shows the team's members in a list and carries out the commands on them. The constructor
 * declares columns and buttons, then OnOpening loads the rights and departments whose names the
 * cells look up by id. A row number of the list is also an index into m_records.rows, so the two
 * must be kept in step. A command checks the user's permission and, except when adding, the
 * selection; it then asks through a dialog or prompt, writes to the database and refills the list
 * from the cached rows. Only deletion reloads the rows, while the other commands patch the cache.
 */
#include "team/TeamManageView.h"

#include "data/CurrentUser.h"
#include "data/SharedHelpers.h"
#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"
#include "team/DialogChoosers.h"
#include "team/DialogMember.h"
#include "team/ListSelection.h"
#include "team/MemberRename.h"
#include "team/TeamRecords.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace {

// The protected row is told by its nickname, in any letter case, not by account or right. This is
// a different test from rightId == -1, which tells whether the logged-in user is the
// administrator.
bool IsAdministratorRow(const MemberInfo& m)
{
    return m.nickname.compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0;
}

int Signed(int cmp, bool descending)
{
    return descending ? -cmp : cmp;
}

// Orders a column by the stored number although its cell shows a text, so department 2 comes
// before 10 whatever their names are. Two comparisons replace a subtraction, which could overflow:
// 2 against 5 gives 0 - 1 = -1, and Signed turns it into 1 when descending.
PlainColumn<MemberInfo>::Order ByInt(int MemberInfo::*field)
{
    return [field](const MemberInfo& a, const MemberInfo& b, bool descending) {
        return Signed((a.*field > b.*field) - (a.*field < b.*field), descending);
    };
}

} // namespace

// The lambda holds the member pointer by value, so the column stays usable after this call
// returns.
PlainColumn<MemberInfo> MemberTextCell(const char16_t* caption, QString MemberInfo::*field)
{
    return {QString::fromUtf16(caption), [field](const MemberInfo& m) { return m.*field; }};
}

CTeamManageView::CTeamManageView(QWidget* parent) : CListPage(parent)
{
    // Positions matter: OnOpening sorts by column 0, the account. The department and right cells
    // look their names up when they are asked for, so reloading m_departments or m_rights and
    // refilling is enough to change the texts.
    m_records.columns = {
        MemberTextCell(u"账号", &MemberInfo::account),
        MemberTextCell(u"姓名", &MemberInfo::name),
        {QStringLiteral("是否在线"),
         [](const MemberInfo& m) { return m.isonline ? QStringLiteral("在线") : QStringLiteral("离线"); },
         ByInt(&MemberInfo::isonline)},
        {QStringLiteral("部门"), [this](const MemberInfo& m) { return DepartmentName(m.department); },
         ByInt(&MemberInfo::department)},
        MemberTextCell(u"职位", &MemberInfo::position),
        {QStringLiteral("权限"), [this](const MemberInfo& m) { return RightName(m.memberright); },
         ByInt(&MemberInfo::memberright)},
        MemberTextCell(u"联系电话", &MemberInfo::phone),
        MemberTextCell(u"电子邮件", &MemberInfo::email),
        MemberTextCell(u"QQ", &MemberInfo::qq),
        MemberTextCell(u"MSN", &MemberInfo::msn),
        MemberTextCell(u"性别", &MemberInfo::sex),
        MemberTextCell(u"身份证", &MemberInfo::idcard),
        MemberTextCell(u"毕业院校", &MemberInfo::collage),
        MemberTextCell(u"当前住址", &MemberInfo::curaddr),
        MemberTextCell(u"籍贯", &MemberInfo::origaddr),
        MemberTextCell(u"学历", &MemberInfo::degree),
        {QStringLiteral("入职时间"), [](const MemberInfo& m) { return m.intime; }, SheetCellOrder::Date},
        {QStringLiteral("合同到期时间"), [](const MemberInfo& m) { return m.expiretime; },
         SheetCellOrder::Date},
        {QStringLiteral("离职时间"), [](const MemberInfo& m) { return m.leavetime; }, SheetCellOrder::Date},
        MemberTextCell(u"备注", &MemberInfo::summary),
    };
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CTeamManageView");
    decl.listKind = ListKind::Plain;
    decl.buttons = {{QStringLiteral("添加成员"), ListCommand::None, [this] { OnAddMember(); }},
                    {QStringLiteral("修改成员"), ListCommand::None, [this] { OnModifyMember(); }},
                    {QStringLiteral("删除成员"), ListCommand::None, [this] { OnDeleteMembers(); }},
                    {QStringLiteral("指定权限"), ListCommand::None, [this] { OnAssignRight(); }},
                    {QStringLiteral("指定部门"), ListCommand::None, [this] { OnAssignDepartment(); }},
                    {QStringLiteral("设置密码"), ListCommand::None, [this] { OnSetPassword(); }},
                    {QStringLiteral("导出到Excel"), ListCommand::None, {}, /*hidden*/ true}};
    Build(std::move(decl));
    m_records.SetList(PlainList());
    // The press of a double-click has selected its row.
    connect(PlainList(), &QAbstractItemView::doubleClicked, this, [this] { OnModifyMember(); });
    // Comes last, when columns, buttons and list are in place. Virtual calls made from here
    // already reach this class's overrides, because its own constructor body is running.
    OnInitialUpdate();
}

void CTeamManageView::OnOpening()
{
    LoadRightsWithSets(m_rights);
    LoadDepartments(m_departments);
    // The view opens sorted by account, the greater first.
    m_records.SetSort(0, true);
    // The sort has to be set before this, since Resort orders loaded rows by whatever column and
    // direction are stored at that moment.
    m_records.Open();
}

// Guards adding, modifying and deleting. Assigning a right or department and setting a password
// test for the administrator alone, so editDeptMembers does not open those.
bool CTeamManageView::MayEditMembers() const
{
    return g_currentUser.rightId == -1 || g_currentUser.rights.editDeptMembers;
}

// Without a login this counts as success and leaves the rows as they were.
bool CTeamManageView::LoadRows()
{
    if (!g_currentUser.loggedIn)
        return true;
    // A member keeping his department's members sees those he may see; anyone else his own row.
    const SqlCondition where =
        BuildVisibleRowsFilter(QStringLiteral("name"), false, g_currentUser.rights.editDeptMembers != 0);
    // Loaded into a local vector first, so a failed query leaves the shown rows untouched.
    std::vector<MemberInfo> rows;
    if (!LoadMemberRows(rows, where))
        return false;
    m_records.rows = std::move(rows);
    m_records.Resort();
    return true;
}

void CTeamManageView::FillList()
{
    m_records.Fill();
}

// An id that no loaded department has gives an empty cell. A member added by the administrator
// starts with department 0 and so shows blank unless a department with that id exists.
QString CTeamManageView::DepartmentName(int id) const
{
    for (const DepartmentInfo& d : m_departments)
        if (d.departmentid == id)
            return d.departmentname;
    return {};
}

QString CTeamManageView::RightName(int id) const
{
    for (const MemberRightWithSetInfo& r : m_rights)
        if (r.rightid == id)
            return r.rightname;
    return {};
}

// Returns ascending indexes that are valid in m_records.rows, so callers index without a further
// check. With three rows, a selection of 4, 2, 0 becomes 0, 2.
std::vector<int> CTeamManageView::SelectedRows() const
{
    std::vector<int> rows = PlainList()->GetSelectedRows();
    std::sort(rows.begin(), rows.end());
    rows.erase(
        std::remove_if(rows.begin(), rows.end(),
                       [this](int r) { return r < 0 || r >= static_cast<int>(m_records.rows.size()); }),
        rows.end());
    return rows;
}

int CTeamManageView::SelectedRow() const
{
    return SelectedRowOf(PlainList(), m_records.rows.size());
}

// The focus goes to the last row given, not the lowest on screen: for 5, 2 it is row 2. An empty
// vector just clears the selection.
void CTeamManageView::SelectRows(const std::vector<int>& rows)
{
    PlainList()->clearSelection();
    for (int r : rows)
        PlainList()->SelectRow(r, true);
    if (!rows.empty())
        PlainList()->SetFocusedRow(rows.back());
}

void CTeamManageView::OnAddMember()
{
    if (!MayEditMembers()) {
        ShowMessage(QStringLiteral("你没有权限添加成员"));
        return;
    }
    CDialogMember dialog(this);
    dialog.addMode = 1;
    // No visibility condition is passed here, unlike in LoadRows, so the dialog's members are not
    // narrowed to those the user may see.
    if (!LoadMemberRows(dialog.existingMembers))
        return;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    MemberInfo member = dialog.member;
    // A department head's new member joins his department.
    member.department = g_currentUser.rightId == -1 ? 0 : g_currentUser.departmentId;
    if (!InsertMember(member)) {
        ShowMessage(QStringLiteral("添加失败"));
        return;
    }
    RefreshCurrentUserLists();
    // Appended at the end without a call to Resort, so the cache is not in sort order until the
    // next sort or load.
    m_records.rows.push_back(member);
    FillList();
}

// Reached from the button and from a double-click, so permission and selection are checked here
// and not by the caller.
void CTeamManageView::OnModifyMember()
{
    if (!MayEditMembers()) {
        ShowMessage(QStringLiteral("你没有权限修改成员"));
        return;
    }
    const int row = SelectedRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择要修改的列"));
        return;
    }
    const MemberInfo& listed = m_records.rows[static_cast<size_t>(row)];
    if (IsAdministratorRow(listed)) {
        ShowMessage(QStringLiteral("超级管理员Admin不能被修改"));
        return;
    }
    CDialogMember dialog(this);
    dialog.addMode = 0;
    if (!LoadMemberRows(dialog.existingMembers))
        return;
    // The member as stored now, not the list's older copy: the editor leaves the department as
    // it is, and a rename follows the name the member has. The list's copy when the member is
    // gone (its update then fails).
    MemberInfo current = listed;
    for (const MemberInfo& stored : dialog.existingMembers)
        if (stored.memberid == listed.memberid)
            current = stored;
    dialog.member = current;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    const MemberInfo& edited = dialog.member;
    // The name is the member's key in every other table: it may not become another's.
    if (edited.name != current.name) {
        for (const MemberInfo& other : dialog.existingMembers) {
            // The member's own row is skipped by id, so he may change only the letter case of his
            // name: "Li" to "LI" passes for himself but is refused when another member is called
            // "li".
            if (other.memberid != current.memberid &&
                other.name.compare(edited.name, Qt::CaseInsensitive) == 0) {
                ShowMessage(QStringLiteral("姓名已经存在"));
                return;
            }
        }
    }
    if (!UpdateMemberAndRename(edited, current.name)) {
        ShowMessage(QStringLiteral("修改失败"));
        return;
    }
    // The logged-in member sees his own new name at once.
    if (edited.memberid == g_currentUser.memberId) {
        g_currentUser.name = edited.name;
        g_currentUser.account = edited.account;
    }
    // Matched by id, so the update does not depend on the row index taken before the dialog ran.
    for (MemberInfo& m : m_records.rows)
        if (m.memberid == edited.memberid)
            m = edited;
    FillList();
    RefreshCurrentUserLists();
}

void CTeamManageView::OnDeleteMembers()
{
    if (!MayEditMembers()) {
        ShowMessage(QStringLiteral("你没有权限删除成员"));
        return;
    }
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要删除的列"));
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    // Each member is deleted at once, and the first refusal ends the loop without undoing earlier
    // ones. With rows 1, 3 and 5 selected and row 3 still owning customers, row 1 is gone while 3
    // and 5 stay. The cache is not changed inside the loop, which keeps the remaining indexes
    // valid.
    for (int row : rows) {
        const MemberInfo& m = m_records.rows[static_cast<size_t>(row)];
        if (IsAdministratorRow(m)) {
            ShowMessage(QStringLiteral("超级管理员Admin不能被删除"));
            break;
        }
        if (m.memberid == g_currentUser.memberId) {
            ShowMessage(QStringLiteral("%1, 是当前登录的账号，不能删除").arg(m.name));
            break;
        }
        if (MemberOwnsCustomers(m.name)) {
            ShowMessage(QStringLiteral("%1, 含有客户资源，如果要删除，请先将客户资源回收").arg(m.name));
            break;
        }
        if (!DeleteMember(m.memberid)) {
            ShowMessage(QStringLiteral("删除失败"));
            break;
        }
    }
    // Cleared first because LoadRows keeps the old rows when it fails; deleted members would
    // otherwise stay listed. The reload also runs after a break, to show what was already deleted.
    m_records.rows.clear();
    LoadRows();
    FillList();
    RefreshCurrentUserLists();
}

// Checks the whole selection before any dialog opens: one administrator row refuses all of it,
// whereas deletion stops only on reaching such a row. An empty result means the message has been
// shown and the caller just returns.
std::vector<int> CTeamManageView::RowsToAssign(const QString& notAdminText, const QString& adminRowText) const
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(notAdminText);
        return {};
    }
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要指定的列"));
        return {};
    }
    for (int row : rows) {
        if (IsAdministratorRow(m_records.rows[static_cast<size_t>(row)])) {
            ShowMessage(adminRowText);
            return {};
        }
    }
    return rows;
}

// The store function and the field must stand for the same column, or the list would show
// something other than what was saved. The field changes only after its write succeeded, so if the
// second of three rows fails, the first keeps the new value and the other two their old one.
void CTeamManageView::AssignToRows(const std::vector<int>& rows, int value,
                                   bool (*store)(int memberid, int value), int MemberInfo::*field)
{
    for (int row : rows) {
        MemberInfo& m = m_records.rows[static_cast<size_t>(row)];
        if (!store(m.memberid, value)) {
            ShowMessage(QStringLiteral("修改失败"));
            break;
        }
        m.*field = value;
    }
}

void CTeamManageView::OnAssignRight()
{
    const std::vector<int> rows = RowsToAssign(QStringLiteral("只有管理员admin才能给成员指定权限"),
                                               QStringLiteral("超级管理员Admin的权限不能更改"));
    if (rows.empty())
        return;
    CDialogSelectRight dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    AssignToRows(rows, dialog.chosenRightId, &SetMemberRight, &MemberInfo::memberright);
    // A right made since the view opened shows by its name.
    LoadRightsWithSets(m_rights);
    FillList();
}

void CTeamManageView::OnAssignDepartment()
{
    const std::vector<int> rows = RowsToAssign(QStringLiteral("只有管理员admin才能给成员指定部门"),
                                               QStringLiteral("超级管理员Admin不能被指定部门"));
    if (rows.empty())
        return;
    CDialogSelectDepartment dialog(this);
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    AssignToRows(rows, dialog.chosenDepartmentId, &SetMemberDepartment, &MemberInfo::department);
    // Reloaded before the refill, because a department absent from the older copy would show as an
    // empty cell.
    LoadDepartments(m_departments);
    FillList();
    RefreshCurrentUserLists();
}

void CTeamManageView::OnSetPassword()
{
    if (g_currentUser.rightId != -1) {
        ShowMessage(QStringLiteral("只有管理员admin有权设置密码"));
        return;
    }
    const int row = SelectedRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择要设置密码的成员"));
        return;
    }
    // A copy, so the id and account stay those of the chosen member even if the rows change while
    // the dialog is open.
    const MemberInfo m = m_records.rows[static_cast<size_t>(row)];
    CDialogResetPsw dialog(this);
    dialog.SetPrompt(QStringLiteral("请设置账号为： %1的密码: ").arg(m.account));
    if (ExecModal(&dialog) != IDOK)
        return;
    // Only the password is written, and the list keeps no digest.
    if (!SetMemberPassword(m.memberid, dialog.passwordDigest))
        ShowMessage(QStringLiteral("修改失败"));
}
