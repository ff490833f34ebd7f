// The filter strips of the working-pane views, at the size the pane has in the main window as
// it first opens: nothing overlaps, nothing is squeezed below its size, nothing leaves the pane,
// also after a header filter lengthens the count line.
#include "customers/CustomerList.h"
#include "customers/CustomerView.h"
#include "sales/ReturnListViews.h"
#include "support/LayoutChecks.h"

#include "NavigationFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// A logged-in administrator on a real data.db.
class PaneLayoutTest : public NavigationTest
{
protected:
    // The working pane of the 1200 x 800 main window.
    static constexpr QSize kPane{940, 560};
};

TEST_F(PaneLayoutTest, StripsFitThePaneOfTheFirstWindow)
{
    struct Case
    {
        const char* view;
        std::function<QWidget*()> make;
        // the strip's controls and the rectangle they must stay in
        std::function<std::pair<QList<QWidget*>, QRect>(QWidget*)> strip;
    };
    const Case cases[] = {
        {"客户管理",
         [] {
             auto* view = new CCustomerView;
             // a header filter puts its condition into the count line
             view->Customers()->filterDescription = u"单位名称 包含 杭州示例科技有限公司的全部分公司"_s;
             return view;
         },
         [](QWidget* w) {
             auto* view = static_cast<CCustomerView*>(w);
             view->RefreshCountLine();
             QWidget* strip = view->Strip();
             return std::pair{VisibleChildren(strip), strip->rect()};
         }},
        {"退货明细",
         [] {
             auto* view = new CReturnGoodsDetailView;
             view->OnInitialUpdate();
             return view;
         },
         [](QWidget* w) {
             QWidget* strip = static_cast<CReturnGoodsDetailView*>(w)->Strip();
             return std::pair{VisibleChildren(strip), strip->rect()};
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> view(c.make());
        view->resize(kPane);
        view->show();
        QCoreApplication::processEvents();
        const auto [controls, bounds] = c.strip(view.get());
        QCoreApplication::processEvents(); // the count line just written is laid out
        ASSERT_FALSE(controls.isEmpty()) << c.view;
        const QStringList faults = LayoutFaults(controls, bounds);
        EXPECT_TRUE(faults.isEmpty()) << c.view << ": " << faults.join(u"; "_s).toStdString();
    }
}

} // namespace
