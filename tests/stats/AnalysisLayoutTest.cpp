// The analysis windows at the size of the working pane and narrower: their controls and the list
// or chart below them neither overlap nor get cut, and the list takes the room that is left.
#include "data/CurrentUser.h"
#include "stats/CustomerAnalysisNewView.h"
#include "stats/DialogGenChart.h"
#include "stats/ProductAnlysisView.h"
#include "stats/TradeAnalysisView.h"
#include "support/Fixtures.h"
#include "support/LayoutChecks.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class AnalysisLayoutTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.rightId = -1;
        g_currentUser.name = u"admin"_s;
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }
};

TEST_F(AnalysisLayoutTest, ControlsAndListShareTheWindowAtAnySize)
{
    struct Case
    {
        const char* window;
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"成交分析",
         [] {
             auto* view = new CTradeAnalysisView;
             view->OnInitialUpdate();
             return view;
         }},
        {"产品分析",
         [] {
             auto* view = new CProductAnlysisView;
             view->OnInitialUpdate();
             return view;
         }},
        {"客户分析",
         [] {
             auto* view = new CCustomerAnalysisNewView;
             view->OnInitialUpdate();
             return view;
         }},
        {"生成图表",
         [] {
             auto* dialog = new CDialogGenChart;
             dialog->kind = AnalysisDeals;
             dialog->title = u"区域"_s;
             dialog->OnInitDialog();
             return dialog;
         }},
    };
    // the working pane of the first main window, a wide one and a narrow one
    for (const QSize size : {QSize(940, 560), QSize(1400, 900), QSize(520, 360)}) {
        for (const Case& c : cases) {
            std::unique_ptr<QWidget> window(c.make());
            window->resize(size);
            window->show();
            QCoreApplication::processEvents();
            const QList<QWidget*> controls = VisibleChildren(window.get());
            ASSERT_GE(controls.size(), 3) << c.window;
            const QStringList faults = LayoutFaults(controls, window->rect());
            EXPECT_TRUE(faults.isEmpty())
                << c.window << " at " << size.width() << ": " << faults.join(u"; "_s).toStdString();
            // the list (or chart) is the last control and fills the rest of the window
            const QRect body = controls.back()->geometry();
            EXPECT_GE(body.width(), window->width() - 20) << c.window;
            EXPECT_GE(body.bottom(), window->height() - 12) << c.window;
        }
    }
}

} // namespace
