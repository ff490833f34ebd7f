/*
 * Checks that commands working on one selected row act on the record the user sees after the list
 * has been sorted or filled again. One table of cases drives five commands of four team views
 * through the same steps: open the view, select a record, reorder the list, run the command. A
 * DialogScript answers the dialog that the command opens and notes which record it was given,
 * while a MessageLog keeps the messages. The scripted dialogs are cancelled, so a dump of the
 * tables must be the same before and after.
 */
#include "TeamFixture.h"

#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "platform/Clock.h"
#include "team/AnnouncementView.h"
#include "team/AuditView.h"
#include "team/DialogAudit.h"
#include "team/DialogMember.h"
#include "team/DialogTargetInfo.h"
#include "team/TargetPages.h"
#include "team/TeamManageView.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <memory>

namespace {

// A one-row command of a team view after the list was sorted or refilled: a sort keeps the
// selected record selected on its new row, so the command reaches that record; a refill leaves
// nothing selected, so the command says its "请选择…" text and changes nothing. With a row selected
// afterwards, it reaches the record that row shows.
struct RowCommandCase
{
    // The label printed with a failure. The record to select is looked up by the position of the
    // case, not by this text.
    const char* view;
    // Makes the view with at least two rows, logged in as needed.
    std::function<std::shared_ptr<QWidget>()> open;
    // The functions below cast the widget with static_cast, so each case must be given the widget
    // that its own `open` made.
    std::function<CStripeListCtrl*(QWidget*)> list;
    // Sorts or refills the list.
    std::function<void(QWidget*)> resort;
    bool refills; // `resort` fills the list again
    // The row that shows the record with that key.
    std::function<int(QWidget*, const QString& key)> rowOf;
    // Runs the command; what its dialog shows of the record it reached ("" when none).
    std::function<QString(QWidget*)> run;
    // Compared with the logged messages when the case refills its list.
    QString pleaseSelect;
};

class RowCommandsTest : public TeamTest
{
protected:
    // A failed ASSERT leaves this helper only, not the test that called it, so the test goes on
    // with the rows missing.
    static void Insert(const QString& sql, const QVariantList& values)
    {
        ASSERT_TRUE(g_localDb.Execute(sql, values)) << sql.toStdString();
    }
    // Finds the first row whose cell equals the text exactly, or -1 when there is none. With
    // duplicate texts the later rows are never found, so a key has to be unique in its column.
    static int RowWhere(CStripeListCtrl* list, int column, const QString& text)
    {
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (list->GetItemText(r, column) == text)
                return r;
        return -1;
    }
};

TEST_F(RowCommandsTest, AfterASortACommandReachesTheRowTheUserSees)
{
    // The target page opens on a period taken from the clock. With this date the two targets of
    // September 2013 inserted below are listed without setting a period.
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(9, 0)));
    Insert(QStringLiteral("insert into annoucement (annname, anncontent, annpersion, anntime) values "
                          "('甲公告', '一', ?, '2013-09-01'), ('乙公告', '二', ?, '2013-09-02')"),
           {QStringLiteral("admin"), QStringLiteral("admin")});
    Insert(
        QStringLiteral("insert into audit (type, typedbid, submitpersion, auditpersion, status, submittime) "
                       "values (1, 1, 'admin', '主管甲', 0, '2013-09-01 10:00:00'), "
                       "(2, 2, 'admin', '业务乙', 0, '2013-09-02 10:00:00')"),
        {});
    Insert(QStringLiteral(
               "insert into targetinfo (targettype, procpersion, addpersion, begtime, endtime, sellprice) "
               "values (0, '主管甲', 'admin', '2013-09-01', '2013-09-30', 1), "
               "(0, '业务乙', 'admin', '2013-09-01', '2013-09-30', 2)"),
           {});
    LogInAs(QStringLiteral("admin"));

    // The order of the cases must match the list `second` below, which is read with the same
    // index.
    const RowCommandCase cases[] = {
        {"成员管理: 设置密码", [] { return std::make_shared<CTeamManageView>(); },
         [](QWidget* w) { return static_cast<CTeamManageView*>(w)->PlainList(); },
         [](QWidget* w) { Q_EMIT static_cast<CTeamManageView*>(w)->PlainList()->columnClick(1); }, false,
         [](QWidget* w, const QString& key) {
             return RowWhere(static_cast<CTeamManageView*>(w)->PlainList(), 0, key);
         },
         [](QWidget* w) {
             DialogScript dialogs;
             QString reached;
             // The handler has to be registered before the command runs, because the dialog is
             // answered while the command is still executing. Writing to `reached` by reference
             // works as the variable outlives that call.
             dialogs.Next<CDialogResetPsw>([&reached](CDialogResetPsw* d) {
                 for (const QLabel* label : d->findChildren<QLabel*>())
                     if (label->text().contains(QStringLiteral("账号为")))
                         reached = label->text();
                 // Cancelling keeps the command from storing anything, which the comparison of the
                 // table dumps relies on.
                 return int(IDCANCEL);
             });
             static_cast<CTeamManageView*>(w)->OnSetPassword();
             return reached;
         },
         QStringLiteral("请选择要设置密码的成员")},
        {"成员管理: 修改成员", [] { return std::make_shared<CTeamManageView>(); },
         [](QWidget* w) { return static_cast<CTeamManageView*>(w)->PlainList(); },
         [](QWidget* w) { Q_EMIT static_cast<CTeamManageView*>(w)->PlainList()->columnClick(0); }, false,
         [](QWidget* w, const QString& key) {
             return RowWhere(static_cast<CTeamManageView*>(w)->PlainList(), 0, key);
         },
         [](QWidget* w) {
             DialogScript dialogs;
             QString reached;
             // Reads the account from the dialog's own data, so the result equals the key exactly;
             // the password case above has just a label text that contains it.
             dialogs.Next<CDialogMember>([&reached](CDialogMember* d) {
                 reached = d->member.account;
                 return int(IDCANCEL);
             });
             static_cast<CTeamManageView*>(w)->OnModifyMember();
             return reached;
         },
         QStringLiteral("请选择要修改的列")},
        {"公告: 修改", [] { return std::make_shared<CAnnouncementView>(); },
         [](QWidget* w) { return static_cast<CAnnouncementView*>(w)->PlainList(); },
         [](QWidget* w) { static_cast<CAnnouncementView*>(w)->OnHeaderClick(0); }, false,
         [](QWidget* w, const QString& key) {
             return RowWhere(static_cast<CAnnouncementView*>(w)->PlainList(), 0, key);
         },
         [](QWidget* w) {
             DialogScript dialogs;
             QString reached;
             dialogs.Next<CDialogAnnouncement>([&reached](CDialogAnnouncement* d) {
                 reached = d->announcement.annname;
                 return int(IDCANCEL);
             });
             static_cast<CAnnouncementView*>(w)->OnModify();
             return reached;
         },
         QStringLiteral("请选择修改的项")},
        {"审核管理: 审核", [] { return std::make_shared<CAuditView>(); },
         [](QWidget* w) { return static_cast<CAuditView*>(w)->PlainList(); },
         [](QWidget* w) { Q_EMIT static_cast<CAuditView*>(w)->PlainList()->columnClick(0); }, false,
         [](QWidget* w, const QString& key) {
             // The key of an audit is the auditor's name, shown in column 3, and the handler below
             // reads the same name from the record.
             return RowWhere(static_cast<CAuditView*>(w)->PlainList(), 3, key);
         },
         [](QWidget* w) {
             DialogScript dialogs;
             QString reached;
             dialogs.Next<CDialogAudit>([&reached](CDialogAudit* d) {
                 // The dialog takes a list of audits and one selected row must give exactly one.
                 // For none or several, "?" matches no key, and front() is not called on an empty
                 // list.
                 reached = d->audits.size() == 1 ? d->audits.front().auditpersion : QStringLiteral("?");
                 return int(IDCANCEL);
             });
             static_cast<CAuditView*>(w)->OnAudit();
             return reached;
         },
         QStringLiteral("请选择")},
        {"目标设置: 修改",
         [] {
             // This page needs its OnInitDialog call before it has rows; the views of the other
             // cases are ready once constructed.
             auto page = std::make_shared<CTargetPageSetTarget>();
             page->OnInitDialog();
             return std::static_pointer_cast<QWidget>(page);
         },
         [](QWidget* w) { return static_cast<CTargetPageSetTarget*>(w)->targetList; },
         [](QWidget* w) { static_cast<CTargetPageSetTarget*>(w)->OnQuery(); }, true,
         [](QWidget* w, const QString& key) {
             // Column 1 of the target list holds the member's name, which is different in the two
             // rows inserted above.
             return RowWhere(static_cast<CTargetPageSetTarget*>(w)->targetList, 1, key);
         },
         [](QWidget* w) {
             DialogScript dialogs;
             QString reached;
             dialogs.Next<CDialogTargetInfo>([&reached](CDialogTargetInfo* d) {
                 reached = d->target.procpersion;
                 return int(IDCANCEL);
             });
             static_cast<CTargetPageSetTarget*>(w)->OnModify();
             return reached;
         },
         PleaseSelectText()},
    };
    // The record the second row shows before the sort, and its key column.
    const std::pair<const char*, QString> second[] = {
        {"成员管理: 设置密码", QStringLiteral("other")}, {"成员管理: 修改成员", QStringLiteral("other")},
        {"公告: 修改", QStringLiteral("乙公告")},        {"审核管理: 审核", QStringLiteral("业务乙")},
        {"目标设置: 修改", QStringLiteral("业务乙")},
    };
    // Guards the shared index: a case added without its key would read past the end of `second`.
    ASSERT_EQ(std::size(cases), std::size(second));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const RowCommandCase& c = cases[i];
        const QString key = second[i].second;
        SCOPED_TRACE(c.view);
        // Held for the whole round, because `list` below is a plain pointer into this view.
        const std::shared_ptr<QWidget> view = c.open();
        CStripeListCtrl* list = c.list(view.get());
        // Sorting a single row could not move it, and the check that the record changed its row
        // would mean nothing.
        ASSERT_GE(list->GetItemCount(), 2);
        const QStringList before = TableDump({"members", "annoucement", "audit", "targetinfo"});

        const int selected = c.rowOf(view.get(), key);
        list->SelectOnly(selected);
        c.resort(view.get());
        if (!c.refills) { // the record moved: its old row shows another
            EXPECT_NE(c.rowOf(view.get(), key), selected);
        }
        // Created after the sort, so it holds messages of the commands and none from opening or
        // filling the view.
        MessageLog log;
        const QString afterSort = c.run(view.get());
        if (c.refills) {
            // An empty result means that the dialog handler never ran: the command stopped at its
            // message.
            EXPECT_EQ(afterSort, QString());
            EXPECT_EQ(log.Texts(), QStringList{c.pleaseSelect});
        } else {
            // The contains test is for the password dialog, whose label surrounds the account with
            // other text.
            EXPECT_TRUE(afterSort == key || afterSort.contains(key)) << afterSort.toStdString();
            EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(QStringLiteral(" / ")).toStdString();
        }
        EXPECT_EQ(TableDump({"members", "annoucement", "audit", "targetinfo"}), before);

        // selected after the sort: that record, wherever the sort put it
        const int row = c.rowOf(view.get(), key);
        // Stops here if the record has disappeared, since -1 is no row to select.
        ASSERT_GE(row, 0);
        list->SelectOnly(row);
        // The second run needs no preparation, as each `run` sets up a DialogScript of its own.
        const QString reached = c.run(view.get());
        EXPECT_TRUE(reached == key || reached.contains(key)) << reached.toStdString();
    }
}

} // namespace
