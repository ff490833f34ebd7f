/*
 * Runs the department commands against a real database table and checks both the message shown and
 * the rows stored. A case selects a tree item, queues an answer for the name dialog, calls the
 * view's command and then compares the message log and the Department rows with what is expected.
 * View and database are shared by the cases within a test, so an accepted change is still there
 * for the cases after it, and their order matters.
 */
#include "TeamFixture.h"

#include "lists/BitmapTreeCtrl.h"
#include "team/DepartmentView.h"

#include <QLineEdit>

namespace {

class DepartmentViewTest : public TeamTest
{
protected:
    // The base fixture is set up before the login. Admin is the default account because the
    // commands refuse others, as the last test shows.
    void SetUp() override
    {
        TeamTest::SetUp();
        LogInAs(QStringLiteral("admin"));
    }
    static void Select(CDepartmentView& view, const QString& name)
    {
        // An empty name clears the current item, which is how the cases express that no department
        // is selected.
        view.departmentTree->setCurrentItem(
            name.isEmpty() ? nullptr : view.departmentTree->FindItemByText(name, false));
    }
    static QStringList Rows()
    {
        // A department refers to its parent by name, so a row reads "销售部>一组" and a top-level one
        // ">财务部". Without the coalesce, a null parent would turn the whole concatenation into
        // null.
        return Column(QStringLiteral("select coalesce(parentname, '') || '>' || departmentname as v from "
                                     "Department order by departmentid"));
    }
    // Answers the next name dialog with the text.
    static void Answer(DialogScript& dialogs, const QString& typed)
    {
        dialogs.Next<CDialogGroupName>([typed](CDialogGroupName* d) {
            d->nameEdit->setText(typed);
            d->OnOK();
            return Confirmed(d);
        });
    }
};

TEST_F(DepartmentViewTest, AddsBesideOrUnderTheSelectedDepartment)
{
    CDepartmentView view;
    const struct
    {
        // Empty means that nothing is selected.
        const char* selected;
        bool sub;
        const char* typed;
        const char* stored; // parent>name, empty: refused
        const char* refusal;
    } cases[] = {
        {"", false, "  市场部 ", ">市场部", nullptr},    {"销售部", false, "人事部", ">人事部", nullptr},
        {"一组", false, "三组", "销售部>三组", nullptr}, {"一组", true, "乙班", "一组>乙班", nullptr},
        {"", true, "乙班", "", "请选择上级部门"},        {"", false, "   ", "", "请填写部门名字"},
        {"", false, "一组甲班", "", "该部门已经存在"},   {"", false, "财务部x", ">财务部x", nullptr},
    };
    // 一组 lies under 销售部, so adding 三组 beside it stores "销售部>三组", while adding 乙班 under it stores
    // "一组>乙班". Typed blanks around a name are dropped, and a name of blanks alone counts as
    // missing. Names must be unique in the whole tree: 一组甲班 is refused at the top level although
    // the existing one has a parent. Whole names are compared, so 财务部x passes beside 财务部.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Select(view, QString::fromUtf8(c.selected));
        MessageLog log;
        DialogScript dialogs;
        Answer(dialogs, QString::fromUtf8(c.typed));
        const QStringList before = Rows();
        if (c.sub)
            view.OnAddSubDepartment();
        else
            view.OnAddDepartment();
        if (c.refusal) {
            EXPECT_EQ(log.Texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(Rows(), before);
        } else {
            EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
            // Relies on the new row having the highest departmentid, the order in which Rows lists
            // them.
            EXPECT_EQ(Rows().last(), QString::fromUtf8(c.stored));
        }
    }
    // The member chooser's list names the new departments at once.
    EXPECT_EQ(view.Departments().size(), 9u);
}

TEST_F(DepartmentViewTest, RenameMovesTheDirectChildrenOnly)
{
    CDepartmentView view;
    Select(view, QStringLiteral("一组"));
    // 一组 has a member: its name stays.
    {
        MessageLog log;
        DialogScript dialogs;
        view.OnModifyDepartment();
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("有成员属于该部门，不能被修改")});
    }
    // Takes the member out of 一组, so that the rename is no longer refused.
    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("update members set department = 0 where account = 'lower'")));
    // A grandchild of 一组, there to show how far the rename reaches.
    AddDepartment(QStringLiteral("甲班小队"), QStringLiteral("一组甲班"));
    // Both changes above went past the view, so it is loaded again, and 一组 is then selected anew.
    view.OnInitialUpdate();
    Select(view, QStringLiteral("一组"));
    MessageLog log;
    DialogScript dialogs;
    dialogs.Next<CDialogGroupName>([](CDialogGroupName* d) {
        EXPECT_EQ(d->nameEdit->text(), QStringLiteral("一组"));
        // The refused OnOK leaves the dialog unaccepted, so the same dialog can take a second
        // name. This is where the one message expected below comes from.
        d->OnOK(); // the same name is refused
        EXPECT_NE(d->result(), QDialog::Accepted);
        d->nameEdit->setText(QStringLiteral("第一组"));
        d->OnOK();
        return Confirmed(d);
    });
    view.OnModifyDepartment();
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("该部门已经存在")});
    // 一组甲班 named 一组 as its parent and must now name 第一组, or it would point to a department that no
    // longer exists. 甲班小队 names 一组甲班, whose own name did not change, so its row stays as it was.
    EXPECT_EQ(Rows(),
              (QStringList{">销售部", "销售部>第一组", "第一组>一组甲班", ">财务部", "一组甲班>甲班小队"}));
}

TEST_F(DepartmentViewTest, DeleteRefusesDepartmentsWithChildrenOrMembers)
{
    CDepartmentView view;
    const struct
    {
        const char* name;
        const char* refusal;
    } cases[] = {{"", "请选择需要删除的部门"},
                 {"一组", "该部门含有子部门，不能能被删除"},
                 {"财务部", "有成员属于该部门，不能被删除"},
                 {"一组甲班", nullptr}};
    // 一组 has a member as well as a child, and the single expected message shows that the child is
    // reported first. 一组甲班 has neither and can go; it comes last so that 一组 still has its child
    // when its turn comes.
    for (const auto& c : cases) {
        Select(view, QString::fromUtf8(c.name));
        MessageLog log;
        const QStringList before = Rows();
        view.OnDeleteDepartment();
        if (c.refusal) {
            EXPECT_EQ(log.Texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(Rows(), before);
        } else {
            EXPECT_TRUE(log.Texts().isEmpty());
            EXPECT_FALSE(Rows().contains(QStringLiteral("一组>一组甲班")));
        }
    }
}

TEST_F(DepartmentViewTest, OnlyTheAdministratorKeepsDepartmentsAndARefusedWriteChangesNothing)
{
    LogInAs(QStringLiteral("head"));
    CDepartmentView view;
    // With a department selected, a refusal cannot be due to a missing selection.
    Select(view, QStringLiteral("一组甲班"));
    const std::pair<void (CDepartmentView::*)(), QString> commands[] = {
        {&CDepartmentView::OnAddDepartment, "只有管理员admin才能添加部门"},
        {&CDepartmentView::OnAddSubDepartment, "只有管理员admin才能添加部门"},
        {&CDepartmentView::OnModifyDepartment, "只有管理员admin才能修改部门"},
        {&CDepartmentView::OnDeleteDepartment, "只有管理员admin才能删除部门"}};
    // No dialog answer is queued here: the account has to be refused before a name is asked for.
    for (const auto& [command, refusal] : commands) {
        MessageLog log;
        DialogScript dialogs;
        (view.*command)();
        EXPECT_EQ(log.Texts(), QStringList{refusal});
    }
    // The view opened by head stays in use, so the commands must look at the account when they
    // run, not when the view was built.
    LogInAs(QStringLiteral("admin"));
    MessageLog log;
    DialogScript dialogs;
    // One name serves both the add and the rename. If the refused add left its row behind, the
    // rename would meet 新部门 as an existing name and give another message than the one expected.
    dialogs.Always<CDialogGroupName>([](CDialogGroupName* d) {
        d->nameEdit->setText(QStringLiteral("新部门"));
        d->OnOK();
        return Confirmed(d);
    });
    ASSERT_TRUE(
        g_localDb.Execute(QStringLiteral("update members set department = 0 where account = 'lower'")));
    // The rename is stopped at parentname, the column that carries a new name to the children, so
    // it needs a department with a child: 一组 with 一组甲班. The delete needs one without children or
    // members, or it would be refused before any write.
    CheckRefusedWrites({{"add", QStringLiteral("before insert on Department"),
                         [&] { view.OnAddDepartment(); }, QStringLiteral("添加失败")},
                        {"rename of a child", QStringLiteral("before update of parentname on Department"),
                         [&] {
                             Select(view, QStringLiteral("一组"));
                             view.OnModifyDepartment();
                         },
                         QStringLiteral("修改失败")},
                        {"delete", QStringLiteral("before delete on Department"),
                         [&] {
                             Select(view, QStringLiteral("一组甲班"));
                             view.OnDeleteDepartment();
                         },
                         QStringLiteral("删除失败")}},
                       {"Department"}, log);
}

} // namespace
