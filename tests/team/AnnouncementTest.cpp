/*
 * Checks how announcements are entered, changed, kept apart by author and shown read-only. The
 * answer to a dialog is queued in a DialogScript before the command that opens it; afterwards the
 * stored rows are compared as joined text and the last message is read from a MessageLog. The
 * author comes from the login and the date from the clock, so a test sets both before the view
 * stores anything it compares.
 */
#include "TeamFixture.h"

#include "common/RegistrySnapshot.h"
#include "common/hooks/TeamDialogs.h"
#include "lists/StripeListCtrl.h"
#include "team/AnnouncementView.h"
#include "team/TeamModule.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class AnnouncementTest : public TeamTest
{
protected:
    static QStringList Stored()
    {
        // One text per row in the order of the ids, so front() is the oldest. In SQL a null
        // operand of || makes the result null, so a row with a null column would lose its whole
        // text.
        return Column(
            QStringLiteral("select annname || '|' || anncontent || '|' || annstatus || '|' || anntime || '|' "
                           "|| annpersion as v from annoucement order by annoucementid"));
    }
    // Answers the next "公告" dialog with the texts and the button.
    static void Answer(DialogScript& script, const QString& title, const QString& content, bool publish)
    {
        // The texts are captured by value because the answer runs later, when the view opens the
        // dialog. A refused save leaves result() unaccepted, which goes back as IDCANCEL.
        script.Next<CDialogAnnouncement>([=](CDialogAnnouncement* d) {
            d->titleEdit->setText(title);
            d->contentEdit->setPlainText(content);
            publish ? d->OnSaveAndPublish() : d->OnSave();
            return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
    }
};

TEST_F(AnnouncementTest, AddModifyAndPublishKeepAuthorDateAndState)
{
    FixedClock clock(QDateTime(QDate(2013, 9, 1), QTime(8, 0)));
    LogInAs(QStringLiteral("plain"));
    CAnnouncementView view;
    DialogScript script;
    MessageLog log;
    Answer(script, QStringLiteral("放假"), QStringLiteral(" \n "), false); // only blanks: refused, stays open
    view.OnAdd();
    EXPECT_EQ(log.Last(), QStringLiteral("公告内容不能为空"));
    Answer(script, QString(), QStringLiteral("  国庆放假七天 \n"), true);
    view.OnAdd();
    Answer(script, QStringLiteral("会议"), QStringLiteral("周一开会"), false);
    view.OnAdd();
    // An empty title is accepted, and the content is stored without the blanks and the line break
    // around it.
    EXPECT_EQ(Stored(), (QStringList{QStringLiteral("|国庆放假七天|1|2013-09-01|业务乙"),
                                     QStringLiteral("会议|周一开会|0|2013-09-01|业务乙")}));
    EXPECT_EQ(view.PlainList()->GetItemText(0, 2), QStringLiteral("已发布"));

    // Four days on, so that a change that rewrote the date would show 2013-09-05 in the row.
    clock.Set(QDateTime(QDate(2013, 9, 5), QTime(8, 0)));
    view.PlainList()->SelectOnly(0);
    Answer(script, QStringLiteral("假期"), QStringLiteral("国庆放假"), false); // 保存 keeps it published
    view.OnModify();
    EXPECT_EQ(Stored().front(), QStringLiteral("假期|国庆放假|1|2013-09-01|业务乙"));
    view.PlainList()->clearSelection();
    view.OnModify();
    EXPECT_EQ(log.Last(), QStringLiteral("请选择修改的项"));
}

TEST_F(AnnouncementTest, AMemberSeesAndTouchesOnlyHisOwn)
{
    LogInAs(QStringLiteral("head"));
    AnnouncementInfo his{0, QStringLiteral("他的"),       QStringLiteral("内容"),
                         1, QStringLiteral("2013-09-01"), QStringLiteral("主管甲")};
    ASSERT_TRUE(InsertAnnouncement(his));
    LogInAs(QStringLiteral("plain"));
    CAnnouncementView view;
    EXPECT_TRUE(view.Rows().empty());
    AnnouncementInfo changed = his;
    changed.anncontent = QStringLiteral("改了");
    EXPECT_FALSE(UpdateOwnAnnouncement(changed));
    // True does not mean that a row went: the other author's announcement is left alone, as the
    // rows read next show.
    ASSERT_TRUE(DeleteOwnAnnouncement(his.annoucementid));
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("他的|内容|1|2013-09-01|主管甲")});

    MessageLog log;
    view.OnDelete();
    EXPECT_EQ(log.Last(), QStringLiteral("请选择要删除的列"));
}

TEST_F(AnnouncementTest, TheDashboardShowsOneReadOnly)
{
    const CRegistrySnapshot snapshot;
    RegisterTeamModule();
    DialogScript script;
    // The checks in the answer run only if the dialog opens, so this flag makes the test fail when
    // it does not.
    bool shown = false;
    script.Next<CDialogAnnouncement>([&shown](CDialogAnnouncement* d) {
        shown = true;
        EXPECT_EQ(d->contentEdit->toPlainText(), QStringLiteral("内容"));
        EXPECT_FALSE(d->saveButton->isEnabled());
        EXPECT_FALSE(d->publishButton->isEnabled());
        return int(IDCANCEL);
    });
    AnnouncementDialog().Open(AnnouncementInfo{1, QStringLiteral("标题"), QStringLiteral("内容"), 1,
                                               QStringLiteral("2013-09-01"), QStringLiteral("admin")});
    EXPECT_TRUE(shown);
}

} // namespace
