/*
 * Checks that editing a listed row does not write back stale values. A case opens a view, changes
 * the stored row behind it through the database, then edits a different field through the scripted
 * dialog. It then reads the row back and expects both changes to be there. The cases share one
 * database and run in order, each under its own account, but look at different records: a target,
 * an announcement, a member, a department and a right.
 */
#include "TeamFixture.h"

#include "lists/BitmapTreeCtrl.h"
#include "lists/StripeListCtrl.h"
#include "team/AnnouncementView.h"
#include "team/DepartmentView.h"
#include "team/DialogRightContent.h"
#include "team/DialogTargetInfo.h"
#include "team/MemberRightView.h"
#include "team/TargetPages.h"
#include "team/TargetRecords.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <functional>

namespace {

// The one value v the query gives; "<none>" and the values when it gives not exactly one.
QString OneValue(const QString& sql)
{
    const QStringList values = ColumnTexts(sql, QStringLiteral("v"));
    return values.size() == 1 ? values.first() : QStringLiteral("<none>") + values.join(u'|');
}

} // namespace

// A command on a row of a team list starts from the row as stored when the command starts, not
// from the copy the list read when it was filled: another window (or another member) may have
// changed the row since. Each command changes one thing; what the case looks at keeps what was
// stored meanwhile.
TEST_F(TeamTest, AModifiedTeamRowKeepsWhatTheCommandDidNotChange)
{
    // Pins today inside the target's period, 2013-09-01 to 2013-09-30, so the outcome does not
    // hang on the day the tests run.
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(15, 0)));
    struct Case
    {
        const char* name;
        const char* account; // who runs the command
        // A failed ASSERT in here leaves only this function; the loop still makes its checks and
        // goes on to the next case.
        std::function<void(DialogScript&)> run;
        std::function<QString()> stored;
        QString expected;
    };
    const Case cases[] = {
        {"目标: 修改", "admin",
         [](DialogScript& script) {
             TargetInfo t;
             t.procpersion = QStringLiteral("业务乙");
             t.begtime = QStringLiteral("2013-09-01");
             t.endtime = QStringLiteral("2013-09-30");
             ASSERT_TRUE(InsertTarget(t));
             CTargetPageSetTarget page;
             page.OnInitDialog();
             // Guards the selection of row 0 below, and the update without a where clause, which
             // is meant to hit this target alone.
             ASSERT_EQ(page.targetList->GetItemCount(), 1);
             // Must come after OnInitDialog: the list already holds the target without this
             // summary, and that is the stale copy the command must not save.
             ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update targetinfo set summary = '含新品'")));
             page.targetList->SelectOnly(0);
             script.Next<CDialogTargetInfo>([](CDialogTargetInfo* d) {
                 d->sellEdit->setText(QStringLiteral("8000"));
                 d->OnOK();
                 return Confirmed(d);
             });
             page.OnModify();
         },
         [] {
             return OneValue(QStringLiteral("select summary as v from targetinfo where sellprice = 8000"));
         },
         QStringLiteral("含新品")},
        {"公告: 修改 (保存)", "plain",
         [](DialogScript& script) {
             AnnouncementInfo a{0, QStringLiteral("放假"),       QStringLiteral("国庆放假"),
                                0, QStringLiteral("2013-09-01"), QStringLiteral("业务乙")};
             ASSERT_TRUE(InsertAnnouncement(a));
             CAnnouncementView view;
             ASSERT_EQ(view.PlainList()->GetItemCount(), 1);
             // published meanwhile
             ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update annoucement set annstatus = 1")));
             view.PlainList()->SelectOnly(0);
             script.Next<CDialogAnnouncement>([](CDialogAnnouncement* d) {
                 d->titleEdit->setText(QStringLiteral("假期"));
                 d->OnSave();
                 return Confirmed(d);
             });
             view.OnModify();
         },
         [] {
             return OneValue(QStringLiteral("select annstatus as v from annoucement where annname = '假期'"));
         },
         QStringLiteral("1")},
        {"成员: 修改成员", "admin",
         [this](DialogScript& script) {
             CTeamManageView view;
             // moved to another department meanwhile
             ASSERT_TRUE(SetMemberDepartment(
                 view.Members()[static_cast<size_t>(RowOf(view, QStringLiteral("plain")))].memberid,
                 finance));
             view.SelectRows({RowOf(view, QStringLiteral("plain"))});
             script.Next<CDialogMember>([](CDialogMember* d) {
                 d->positionEdit->setText(QStringLiteral("经理"));
                 d->OnOK();
                 return Confirmed(d);
             });
             view.OnModifyMember();
         },
         [] {
             return OneValue(QStringLiteral("select department as v from members where position = '经理'"));
         },
         QString::number(finance)},
        {"部门: 修改部门", "admin",
         [](DialogScript& script) {
             // Added before the view is built, so that the tree contains it.
             AddDepartment(QStringLiteral("二组"), QStringLiteral("销售部"));
             CDepartmentView view;
             // its parent renamed meanwhile, the children following
             ASSERT_TRUE(g_localDb.Execute(QStringLiteral(
                 "update Department set departmentname = '销售一部' where departmentname = '销售部'")));
             // The parent link is a name, so renaming 销售部 takes this second update to keep its
             // children attached. The tree in the open view still shows 二组 under the old name.
             ASSERT_TRUE(g_localDb.Execute(QStringLiteral(
                 "update Department set parentname = '销售一部' where parentname = '销售部'")));
             view.departmentTree->setCurrentItem(
                 view.departmentTree->FindItemByText(QStringLiteral("二组"), false));
             script.Next<CDialogGroupName>([](CDialogGroupName* d) {
                 d->nameEdit->setText(QStringLiteral("第二组"));
                 d->OnOK();
                 return Confirmed(d);
             });
             view.OnModifyDepartment();
         },
         [] {
             // Writing the parent from the tree's copy would give 销售部 here, a department that no
             // longer exists.
             return OneValue(
                 QStringLiteral("select parentname as v from Department where departmentname = '第二组'"));
         },
         QStringLiteral("销售一部")},
        {"权限: 修改权限", "admin",
         [this](DialogScript& script) {
             // Built before the right is changed below, so whatever it has read by then lacks the
             // new flag.
             CMemberRightView view;
             // another administrator lets the right delete customers meanwhile
             std::vector<MemberRightWithSetInfo> rights;
             ASSERT_TRUE(LoadRightsWithSets(rights));
             for (MemberRightWithSetInfo& r : rights)
                 if (r.rightid == plainRight) {
                     // Starts from a fresh set of flags and sets a single one, different from the
                     // one ticked in the dialog later, so the two changes can be told apart.
                     RightsInfo flags;
                     flags.deleteCustomer = 1;
                     ASSERT_TRUE(ModifyRight(r, flags, false, {}));
                 }
             const auto items = view.rightListBox->findItems(QStringLiteral("业务员"), Qt::MatchExactly);
             ASSERT_EQ(items.size(), 1);
             view.rightListBox->setCurrentItem(items.first());
             script.Next<CDialogRightContent>([](CDialogRightContent* d) {
                 // The box is found by comparing member pointers, because a flag's place in the
                 // table is also the number of its box. The test therefore keeps working when the
                 // table is reordered.
                 for (size_t i = 0; i < RightFlagTable().size(); ++i)
                     if (RightFlagTable()[i].flag == &RightsInfo::editSuppliers)
                         d->FlagBox(static_cast<int>(i))->setChecked(true);
                 d->OnOK();
                 return Confirmed(d);
             });
             view.OnModifyRight();
         },
         [this] {
             // The first digit is the other administrator's change, the second the one made in the
             // dialog. A dialog that saved an old copy would lose the first; an edit that was not
             // stored would lose the second.
             const RightsInfo stored = DecodeRightSet(LoadRightSet(plainRight));
             return QStringLiteral("%1 %2").arg(stored.deleteCustomer).arg(stored.editSuppliers);
         },
         QStringLiteral("1 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The login comes before run because the views are built inside it and should see the
        // case's account from the start.
        LogInAs(QString::fromUtf8(c.account));
        DialogScript script;
        MessageLog log;
        c.run(script);
        EXPECT_TRUE(script.Unhandled().isEmpty());
        // A message would mean that the command was refused or failed, and its text is printed to
        // explain a wrong stored value.
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'|').toStdString();
        EXPECT_EQ(c.stored(), c.expected);
    }
}
