/*
 * Builds the team dialogs and views one after another, shows each, and compares its smallest
 * allowed size and its actual size with the room on a small screen. The windows come from a table
 * of factories that run only inside the loop, so the fixed clock and the admin login are in place
 * before any window is constructed. Each window is closed and destroyed before the next one is
 * made.
 */
#include "TeamFixture.h"

#include "platform/Clock.h"
#include "team/AnnouncementView.h"
#include "team/AppraisalView.h"
#include "team/AuditView.h"
#include "team/DepartmentView.h"
#include "team/DialogAudit.h"
#include "team/DialogChoosers.h"
#include "team/DialogMember.h"
#include "team/DialogRightContent.h"
#include "team/DialogTargetInfo.h"
#include "team/DialogTargetSet.h"
#include "team/MemberRightView.h"
#include "team/MemberView.h"
#include "team/TeamManageView.h"

#include <functional>
#include <memory>

namespace {

// A 1280x800 screen less the window's title bar and frame.
constexpr int kScreenWidth = 1280;
// Comes to 760. Qt's width() and height() leave out the window frame, so the title bar and frame
// are taken off here and not added to each measured height.
constexpr int kClientHeight = 800 - 40;

class WindowsFitTest : public TeamTest
{
};

// Every team window opens within the screen and can be laid out there: its buttons are never
// below the screen's edge.
TEST_F(WindowsFitTest, EveryTeamWindowFitsA1280x800Screen)
{
    // Declared ahead of the loop, so it outlives the windows, which may read the time while they
    // are built or shown.
    FixedClock clock(QDateTime(QDate(2013, 9, 20), QTime(9, 0)));
    LogInAs(QStringLiteral("admin"));
    // The text serves only to label failures. The common return type lets dialogs and views share
    // one loop, each factory's pointer converting to a QWidget pointer.
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> windows[] = {
        {"权限设置", [] { return std::make_unique<CDialogRightContent>(); }},
        {"权限名称", [] { return std::make_unique<CDialogRightName>(); }},
        {"成员信息",
         [] {
             // Dialogs with an OnInitDialog step get it called here, before show(), because
             // constructing them does not stand in for it; sizes are then measured on the
             // initialised dialog.
             auto d = std::make_unique<CDialogMember>();
             d->OnInitDialog();
             return d;
         }},
        {"设置密码", [] { return std::make_unique<CDialogResetPsw>(); }},
        {"选择权限",
         [] {
             auto d = std::make_unique<CDialogSelectRight>();
             d->OnInitDialog();
             return d;
         }},
        {"选择部门",
         [] {
             auto d = std::make_unique<CDialogSelectDepartment>();
             d->OnInitDialog();
             return d;
         }},
        {"选择成员",
         [] {
             auto d = std::make_unique<CDialogMemberSelect>();
             d->OnInitDialog();
             return d;
         }},
        {"审核",
         [] {
             auto d = std::make_unique<CDialogAudit>();
             d->OnInitDialog();
             return d;
         }},
        {"审核人",
         [] {
             auto d = std::make_unique<CDialogAuditPersion>();
             d->OnInitDialog();
             return d;
         }},
        {"目标信息",
         [] {
             auto d = std::make_unique<CDialogTargetInfo>();
             d->OnInitDialog();
             return d;
         }},
        {"目标设置",
         [] {
             auto d = std::make_unique<CDialogTargetSet>();
             d->OnInitDialog();
             return d;
         }},
        {"公告",
         [] {
             auto d = std::make_unique<CDialogAnnouncement>();
             d->OnInitDialog();
             return d;
         }},
        {"部门名称", [] { return std::make_unique<CDialogGroupName>(); }},
        {"成员管理", [] { return std::make_unique<CTeamManageView>(); }},
        {"成员权限设置", [] { return std::make_unique<CMemberRightView>(); }},
        {"部门设置", [] { return std::make_unique<CDepartmentView>(); }},
        {"部门成员", [] { return std::make_unique<CMemberView>(); }},
        {"审核管理", [] { return std::make_unique<CAuditView>(); }},
        {"成员考核", [] { return std::make_unique<CAppraisalView>(); }},
        {"我的公告", [] { return std::make_unique<CAnnouncementView>(); }},
    };
    for (const auto& [name, make] : windows) {
        // The checks below don't stop the test, so one run can report several windows; the trace
        // tells which one a failure belongs to.
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> w = make();
        w->show();
        // Takes the larger value in each direction: a hint of 900x500 with a set minimum of 0x600
        // gives 900x600. A widget without a layout has an invalid hint of -1x-1, and the set
        // minimum then decides.
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(least.width(), kScreenWidth);
        EXPECT_LE(least.height(), kClientHeight);
        // The opening size is checked as well, since a window able to shrink enough may still open
        // too large.
        EXPECT_LE(w->width(), kScreenWidth);
        EXPECT_LE(w->height(), kClientHeight);
        w->close();
    }
}

} // namespace
