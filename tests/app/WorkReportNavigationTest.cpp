#include "NavigationFixture.h"

#include "common/CommandRegistry.h"
#include "followup/DialogDayReport.h"
#include "followup/ReportView.h"

// The report items put the one report list into the pane and switch its kind; the toolbar's
// "添加工作报告" opens the day report editor on it.
TEST_F(NavigationTest, ReportItemsShareTheReportListAndTheToolbarAddsADayReport)
{
    RegisterWorkReportWindows();
    MakeFrame();
    Select(u"客户跟进管理/工作报告/周报"_s);
    auto* reports = qobject_cast<CReportView*>(frame->WorkingView());
    ASSERT_TRUE(reports);
    EXPECT_EQ(reports->ReportType(), 1);
    EXPECT_EQ(reports->Columns()[4].caption, u"本周总结"_s);
    Select(u"客户跟进管理/工作报告/月报"_s);
    EXPECT_EQ(frame->WorkingView(), reports);
    EXPECT_EQ(reports->ReportType(), 2);

    DialogScript script;
    script.Next<CDialogDayReport>([](CDialogDayReport* editor) {
        EXPECT_EQ(editor->windowTitle(), u"日报"_s);
        return IDCANCEL;
    });
    frame->RunCommand(ID_ADD_WORK_PLAN);
    EXPECT_EQ(script.Count(), 1);
    EXPECT_EQ(frame->WorkingView(), reports);
    EXPECT_EQ(reports->ReportType(), 0);
}
