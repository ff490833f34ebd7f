/*
 * Tests how the administrator creates, changes and deletes rights. A right is a row in
 * MemberRights; its flags are stored by category in rightset and its modules in treeguidshow, both
 * tied to it by rightid. The commands of CMemberRightView open a name dialog, a content dialog
 * and, from there, the module dialog. DialogScript answers the first two and an installed function
 * the third, so the answers must be in place before a command runs. Results are read from the
 * tables, with the flags decoded by DecodeRightSet.
 */
#include "TeamFixture.h"

#include "common/hooks/ShellDialogs.h"
#include "team/DialogRightContent.h"
#include "team/MemberRightView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Finds a flag's position by comparing member pointers, so tests can name a flag instead of a
// number. The same position selects its check box in FlagBox; -1 means that the flag is not in the
// table.
int FlagIndex(int RightsInfo::*flag)
{
    for (size_t i = 0; i < RightFlagTable().size(); ++i)
        if (RightFlagTable()[i].flag == flag)
            return static_cast<int>(i);
    return -1;
}

class RightsAdminTest : public TeamTest
{
protected:
    void SetUp() override
    {
        TeamTest::SetUp();
        // The commands refuse other accounts, so the tests start as the administrator; the one
        // about refusals logs in again as "head".
        LogInAs(QStringLiteral("admin"));
    }
    static int Count(const char* table, int rightid)
    {
        // A table name cannot be bound as a parameter, so it is put into the text, while rightid
        // is bound. A count query yields one row even when nothing matches, so an empty result
        // means that it failed; -1 keeps that apart from a true 0.
        const QStringList v =
            Column(QStringLiteral("select count(*) as v from %1 where rightid = ?").arg(QLatin1String(table)),
                   {rightid});
        return v.isEmpty() ? -1 : v.first().toInt();
    }
    // Selects a right by its full name, which must occur once in the list. A failed ASSERT leaves
    // this helper but not the calling test.
    static void Select(CMemberRightView& view, const QString& name)
    {
        const auto items = view.rightListBox->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        view.rightListBox->setCurrentItem(items.first());
    }
    // Answers the module dialog with the given modules ticked.
    static void TickModules(std::vector<int> treeIds)
    {
        // The ids are captured by value because the function is called later, from OnModules, when
        // the parameter of TickModules no longer exists.
        ModuleDisplayDialog().Install(
            [treeIds](bool rightsMode, std::vector<ModuleShowInfo>& rows, const std::vector<int>&) {
                EXPECT_TRUE(rightsMode);
                // The rows arrive with the modules already stored for the right; clearing them
                // makes the given ids the whole selection. Returning true stands for a confirmed
                // dialog.
                rows.clear();
                for (int id : treeIds)
                    rows.push_back({0, 0, id, 1});
                return true;
            });
    }
};

TEST_F(RightsAdminTest, ANewRightGetsItsRowTwelveCategoriesAndItsModules)
{
    CMemberRightView view;
    TickModules({3, 7});
    MessageLog log;
    DialogScript dialogs;
    // Both answers are queued before OnNewRight: it asks for the name first and then for the
    // content.
    dialogs.Next<CDialogRightName>([](CDialogRightName* d) {
        d->nameEdit->setText(QStringLiteral("经理"));
        d->OnOK();
        return Confirmed(d);
    });
    dialogs.Next<CDialogRightContent>([](CDialogRightContent* d) {
        d->FlagBox(FlagIndex(&RightsInfo::editDeptMembers))->setChecked(true);
        // Opens the module dialog, which the installed function answers at once with 3 and 7. It
        // has to come before OnOK, so that the choice is there when the content is confirmed.
        d->OnModules();
        d->OnOK();
        return Confirmed(d);
    });
    view.OnNewRight();
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    const QStringList ids =
        Column(QStringLiteral("select rightid as v from MemberRights where rightname = '经理'"));
    // The id is taken from the first row, so the test stops here if the right was not stored or
    // was stored twice.
    ASSERT_EQ(ids.size(), 1);
    const int id = ids.first().toInt();
    // One flag is ticked, yet twelve rows are expected: categories without a set flag get their
    // row too.
    EXPECT_EQ(Count("rightset", id), 12);
    EXPECT_EQ(Column(QStringLiteral("select treeid as v from treeguidshow where rightid = ? order by treeid"),
                     {id}),
              (QStringList{"3", "7"}));
    EXPECT_EQ(DecodeRightSet(LoadRightSet(id)).editDeptMembers, 1);
    // The list box has to show the new right without the view being opened again.
    EXPECT_EQ(view.rightListBox->findItems(QStringLiteral("经理"), Qt::MatchExactly).size(), 1);
}

TEST_F(RightsAdminTest, CancelOrARefusedInsertWritesNothing)
{
    CMemberRightView view;
    const auto tables = {"MemberRights", "rightset", "treeguidshow"};
    // One snapshot serves both halves of the test: neither the cancelled runs nor the refused
    // inserts may change these three tables.
    const QStringList before = TableDump(tables);
    for (int step = 0; step < 2; ++step) {
        MessageLog log;
        DialogScript dialogs;
        dialogs.Next<CDialogRightName>([](CDialogRightName* d) {
            d->nameEdit->setText(QStringLiteral("经理"));
            d->OnOK();
            return Confirmed(d);
        });
        // The name is already confirmed when the content is cancelled, so this shows that nothing
        // is stored before the second dialog is accepted too.
        dialogs.Next<CDialogRightContent>([](CDialogRightContent*) { return IDCANCEL; });
        view.OnNewRight();
        EXPECT_EQ(TableDump(tables), before);
    }
    MessageLog log;
    DialogScript dialogs;
    // The refused writes below run the command repeatedly, so these answers have to last for more
    // than one opening, unlike those queued with Next.
    dialogs.Always<CDialogRightName>([](CDialogRightName* d) {
        d->nameEdit->setText(QStringLiteral("经理"));
        d->OnOK();
        return Confirmed(d);
    });
    dialogs.Always<CDialogRightContent>([](CDialogRightContent* d) {
        d->OnOK();
        return Confirmed(d);
    });
    // A refused rightset row must leave no row in MemberRights either, so the tables are written
    // together or not at all. The second entry refuses the right itself.
    CheckRefusedWrites({{"a rightset row", QStringLiteral("before insert on rightset"),
                         [&] { view.OnNewRight(); }, QStringLiteral("添加失败")},
                        {"the right", QStringLiteral("before insert on MemberRights"),
                         [&] { view.OnNewRight(); }, QStringLiteral("添加失败")}},
                       tables, log);
    EXPECT_TRUE(view.rightListBox->findItems(QStringLiteral("经理"), Qt::MatchExactly).isEmpty());
}

TEST_F(RightsAdminTest, NameMustBeNewIgnoringCase)
{
    // Names are compared as a whole: with 主管 in the list, the shorter 主 and the longer 主管二 are
    // both accepted.
    const struct
    {
        QString typed;
        QString refusal;
    } cases[] = {{"", "权限名字不能为空"},
                 {"主管", "列名字已经在列表中"},
                 {"业务员", "列名字已经在列表中"},
                 {"主", {}},
                 {"主管二", {}}};
    for (const auto& c : cases) {
        MessageLog log;
        CDialogRightName dialog;
        dialog.existingNames = {QStringLiteral("主管"), QStringLiteral("业务员")};
        dialog.nameEdit->setText(c.typed);
        dialog.OnOK();
        EXPECT_EQ(log.Texts(), c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal})
            << c.typed.toStdString();
    }
    MessageLog log;
    CDialogRightName dialog;
    // Chinese characters have no letter case, so the rule about case needs this Latin name.
    dialog.existingNames = {QStringLiteral("Manager")};
    dialog.nameEdit->setText(QStringLiteral("MANAGER"));
    dialog.OnOK();
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("列名字已经在列表中")});
}

TEST_F(RightsAdminTest, ModifyKeepsFlagsOfACategoryTheRightLacked)
{
    // An older right without the row of the suppliers' category.
    int supplierType = 0;
    // Looks up the category of editSuppliers in the flag table, so the test does not depend on a
    // fixed category number.
    for (const RightFlagDef& d : RightFlagTable())
        if (d.flag == &RightsInfo::editSuppliers)
            supplierType = d.type;
    // Sets one flag in the category to be left out and one in a category that is stored, so that
    // both a missing and an existing row pass through the change.
    RightsInfo flags;
    flags.editSuppliers = 1;
    flags.deleteCustomer = 1;
    std::vector<RightSetInfo> rows = BuildRightSetRows(flags);
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("insert into MemberRights (rightname) values ('老权限')")));
    // Has to be read directly after the insert into MemberRights, before the rightset inserts give
    // a newer id.
    const int id = static_cast<int>(GetLastInsertId());
    for (const RightSetInfo& r : rows) {
        // Stores all rows but the one for the suppliers' category, so the new right begins
        // incomplete.
        if (r.righttype != supplierType) {
            ASSERT_TRUE(g_localDb.Execute(
                QStringLiteral("insert into rightset (righttype, rightid, rightvalue) values (?, ?, ?)"),
                {r.righttype, id, r.rightvalue}));
        }
    }
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("insert into treeguidshow (rightid, treeid, isshow) values (?, 5, 1)"), {id}));
    CMemberRightView view;
    Select(view, QStringLiteral("老权限"));
    MessageLog log;
    DialogScript dialogs;
    dialogs.Next<CDialogRightContent>([](CDialogRightContent* d) {
        EXPECT_TRUE(d->FlagBox(1)->isChecked());
        d->FlagBox(1)->setChecked(true);
        // The box of the missing category is ticked again by the user.
        d->FlagBox(FlagIndex(&RightsInfo::editSuppliers))->setChecked(true);
        d->OnOK();
        return Confirmed(d);
    });
    view.OnModifyRight();
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    // The missing row has to be inserted: an update alone would match nothing, and the ticked
    // editSuppliers would be lost without a message.
    EXPECT_EQ(Count("rightset", id), 12);
    const RightsInfo stored = DecodeRightSet(LoadRightSet(id));
    EXPECT_EQ(stored.editSuppliers, 1);
    EXPECT_EQ(stored.deleteCustomer, 1);
    // Modules stay when the module dialog was not confirmed.
    EXPECT_EQ(Count("treeguidshow", id), 1);
}

TEST_F(RightsAdminTest, ModulesAreReplacedOnlyWhenConfirmedAndDeleteRemovesEveryRow)
{
    CMemberRightView view;
    Select(view, QStringLiteral("主管"));
    ASSERT_TRUE(g_localDb.Execute(
        QStringLiteral("insert into treeguidshow (rightid, treeid, isshow) values (?, 5, 1)"),
        {keeperRight}));
    std::vector<ModuleShowInfo> offered;
    // Keeps the rows the dialog was opened with for the checks below, then confirms with none
    // ticked.
    ModuleDisplayDialog().Install(
        [&offered](bool, std::vector<ModuleShowInfo>& rows, const std::vector<int>&) {
            offered = rows;
            rows.clear();
            return true;
        });
    MessageLog log;
    DialogScript dialogs;
    // The first OnOK is answered with no and must leave the dialog open; the second is answered
    // with yes and closes it. Each answer is set before the OnOK that asks the question.
    dialogs.Next<CDialogRightContent>([&log](CDialogRightContent* d) {
        d->OnModules();
        // no module ticked means every module: the administrator is told so before it is stored
        log.Answer(IDNO);
        d->OnOK();
        EXPECT_EQ(log.Last(), NoModulesQuestion());
        EXPECT_FALSE(d->result() == QDialog::Accepted);
        log.Answer(IDYES);
        d->OnOK();
        return Confirmed(d);
    });
    view.OnModifyRight();
    EXPECT_EQ(log.Texts().size(), 2);
    // The module dialog has to open with what is stored, which is the single module 5 inserted
    // above.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].treeid, 5);
    // No rows stands for every module, so the old row has to go. The flags checked next must
    // survive this replacement of the modules.
    EXPECT_EQ(Count("treeguidshow", keeperRight), 0);
    EXPECT_EQ(DecodeRightSet(LoadRightSet(keeperRight)).editDeptMembers, 1);

    // Kept to show that the delete removes rows of the chosen right and leaves those of another
    // right alone.
    const QStringList otherRows =
        Column(QStringLiteral("select rightvalue as v from rightset where rightid = ?"), {plainRight});
    // Selects the right again, so the delete does not depend on the selection outlasting the
    // change.
    Select(view, QStringLiteral("主管"));
    view.OnDeleteRight();
    EXPECT_EQ(Count("MemberRights", keeperRight), 0);
    EXPECT_EQ(Count("rightset", keeperRight), 0);
    EXPECT_EQ(Column(QStringLiteral("select rightvalue as v from rightset where rightid = ?"), {plainRight}),
              otherRows);
    // Members keep the id of the deleted right.
    EXPECT_EQ(Column(QStringLiteral("select memberright as v from members where account = 'head'")),
              QStringList{QString::number(keeperRight)});
}

TEST_F(RightsAdminTest, OnlyTheAdministratorKeepsRights)
{
    LogInAs(QStringLiteral("head"));
    CMemberRightView view;
    // With a right selected, the refusal must come from the account and not from an empty
    // selection.
    Select(view, QStringLiteral("主管"));
    // Pointers to the three commands let one loop test them, each with its own message.
    const std::pair<void (CMemberRightView::*)(), QString> commands[] = {
        {&CMemberRightView::OnNewRight, "只有管理员admin才能添加权限"},
        {&CMemberRightView::OnModifyRight, "只有管理员admin才能修改权限"},
        {&CMemberRightView::OnDeleteRight, "只有管理员admin才能删除权限"}};
    const QStringList before = TableDump({"MemberRights", "rightset", "treeguidshow"});
    for (const auto& [command, refusal] : commands) {
        MessageLog log;
        DialogScript dialogs;
        (view.*command)();
        // Exactly one message is expected, and no dialog answer has been queued: the account is
        // checked before any dialog opens.
        EXPECT_EQ(log.Texts(), QStringList{refusal});
    }
    EXPECT_EQ(TableDump({"MemberRights", "rightset", "treeguidshow"}), before);
}

TEST_F(RightsAdminTest, EditorShowsEachFlagInItsOwnBoxAndPassesHiddenOnesThrough)
{
    RightsInfo all;
    for (const RightFlagDef& d : RightFlagTable())
        all.*d.flag = 1;
    CDialogRightContent dialog;
    dialog.rights = all;
    dialog.OnInitDialog();
    dialog.show();
    int visible = 0;
    for (int i = 0; i < dialog.FlagCount(); ++i) {
        EXPECT_TRUE(dialog.FlagBox(i)->isChecked());
        // isVisibleTo reports a box as visible unless it, or a parent between it and the dialog,
        // is hidden.
        visible += dialog.FlagBox(i)->isVisibleTo(&dialog) ? 1 : 0;
    }
    EXPECT_EQ(visible, 97);
    for (int hidden : {0, 56, 57, 92})
        EXPECT_FALSE(dialog.FlagBox(hidden)->isVisibleTo(&dialog)) << hidden;
    dialog.OnOK();
    // The hidden boxes cannot be changed by the user, but their flags must come out of OnOK as
    // they went in and not be reset to 0.
    for (const RightFlagDef& d : RightFlagTable())
        EXPECT_EQ(dialog.rights.*d.flag, 1);

    // With all flags set, two swapped boxes would go unnoticed. Here one flag at a time is set:
    // for i = 2, box 2 has to be ticked and every other box clear.
    for (int i = 0; i < dialog.FlagCount(); ++i) {
        RightsInfo one;
        one.*(RightFlagTable()[static_cast<size_t>(i)].flag) = 1;
        CDialogRightContent single;
        single.rights = one;
        single.OnInitDialog();
        // ASSERT stops at the first wrong pair, since one shifted box could otherwise fail in a
        // great many combinations; the output gives the flag first and then the box.
        for (int j = 0; j < single.FlagCount(); ++j)
            ASSERT_EQ(single.FlagBox(j)->isChecked(), i == j) << i << " " << j;
    }
}

} // namespace
