#include "lists/BitmapTreeCtrl.h"
#include "lists/PopupText.h"
#include "lists/StripeListCtrl.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

QString Texts(const std::vector<TreeItemInfo>& items)
{
    QStringList texts;
    for (const TreeItemInfo& i : items)
        texts.append(QStringLiteral("%1:%2").arg(i.text).arg(i.data));
    return texts.join(u' ');
}

} // namespace

TEST(TreeAndTipTest, BitmapTreeWalkOrderAndFinds)
{
    CBitmapTreeCtrl tree;
    std::vector<TreeItemInfo> items;
    tree.CollectItems(items);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(tree.FindItemByText(QStringLiteral("客户"), false), nullptr);
    EXPECT_EQ(tree.FindItemByData(1), nullptr);

    // 客户(1) > [客户管理(2) > 客户(3)], 联系人(4);  销售(5) > 报价(6), 客户(7);  产品(8)
    QTreeWidgetItem* customers = tree.InsertItem(QStringLiteral("客户"), nullptr, 1);
    QTreeWidgetItem* manage = tree.InsertItem(QStringLiteral("客户管理"), customers, 2);
    QTreeWidgetItem* nested = tree.InsertItem(QStringLiteral("客户"), manage, 3);
    tree.InsertItem(QStringLiteral("联系人"), customers, 4);
    QTreeWidgetItem* sales = tree.InsertItem(QStringLiteral("销售"), nullptr, 5);
    tree.InsertItem(QStringLiteral("报价"), sales, 6);
    QTreeWidgetItem* salesCustomer = tree.InsertItem(QStringLiteral("客户"), sales, 7);
    QTreeWidgetItem* products = tree.InsertItem(QStringLiteral("Products"), nullptr, 8);

    tree.CollectItems(items);
    EXPECT_EQ(Texts(items),
              QStringLiteral("客户管理:2 客户:3 客户管理:2 联系人:4 客户:1 报价:6 客户:7 销售:5 "
                             "Products:8"));

    struct Case
    {
        const char* text;
        bool ignoreCase;
        QTreeWidgetItem* start;
        QTreeWidgetItem* expected;
    };
    const Case cases[] = {
        {"客户", false, nullptr, nested},        // a descendant beats its same-named root
        {"客户", false, customers, nested},      // the first root as start searches everything
        {"客户", false, sales, salesCustomer},   // another start limits the search to its subtree
        {"销售", false, sales, sales},           // including the start item itself
        {"联系人", false, sales, nullptr},       // even when a match exists elsewhere
        {"Products", false, products, products}, // a leaf start searches just itself
        {"PRODUCTS", false, nullptr, nullptr},   // exact comparison
        {"PRODUCTS", true, nullptr, products},   // case ignored when asked
        {"客户经理", false, nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree.FindItemByText(QString::fromUtf8(c.text), c.ignoreCase, c.start), c.expected)
            << c.text;

    EXPECT_EQ(tree.FindItemByData(2), manage);
    EXPECT_EQ(tree.FindItemByData(4, sales), nullptr);
    EXPECT_EQ(tree.FindItemByData(5, sales), sales);
}

TEST(TreeAndTipTest, StripeListColoursAndSortMark)
{
    CStripeListCtrl list;
    list.InsertColumn(0, QStringLiteral("姓名"), Qt::AlignLeft, 80);
    list.InsertColumn(1, QStringLiteral("完成率"), Qt::AlignLeft, 80);
    for (int row = 0; row < 4; ++row)
        list.InsertItem(row, QStringLiteral("成员%1").arg(row));
    list.SetRowColors(
        {{0, 0, 1, QColor(Qt::red)}, {0, 0, 1, QColor(Qt::blue)}, {0, 0, 0, QColor(Qt::green)}});
    list.SetItemData(0, list.GetRowColorCount());
    list.SetRowColors({{0, 1, 0, QColor(Qt::red)}});
    list.SetItemData(1, list.GetRowColorCount());
    list.SetItemData(2, 3); // no third list: drawn without colours

    EXPECT_EQ(list.CellTextColor(0, 1), QColor(Qt::blue)); // the later entry wins
    EXPECT_EQ(list.CellTextColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(list.CellTextColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(list.CellTextColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(list.CellTextColor(2, 0), QColor(Qt::black));
    EXPECT_EQ(list.CellTextColor(3, 0), QColor(Qt::black)); // item data 0
    EXPECT_EQ(list.CellBackColor(0, 0), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(list.CellBackColor(1, 1), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(list.CellBackColor(2, 0), QColor(0xFF, 0xFF, 0xFF));

    list.ClearRowColors();
    EXPECT_EQ(list.GetRowColorCount(), 0);
    EXPECT_EQ(list.CellTextColor(0, 1), QColor(Qt::black));

    // A header click moves the mark before the owner hears of it; the rows stay as they are.
    QSignalSpy clicks(&list, &CStripeListCtrl::columnClick);
    int markSeen = -2;
    QObject::connect(&list, &CStripeListCtrl::columnClick, [&] { markSeen = list.GetSortColumn(); });
    Q_EMIT list.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(markSeen, 1);
    EXPECT_TRUE(list.IsSortAscending());
    Q_EMIT list.horizontalHeader()->sectionClicked(1);
    EXPECT_FALSE(list.IsSortAscending());
    Q_EMIT list.horizontalHeader()->sectionClicked(0);
    EXPECT_TRUE(list.IsSortAscending());
    EXPECT_EQ(list.horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("成员0"));
}

TEST(TreeAndTipTest, PopupTipSizesToItsText)
{
    QWidget parent;
    parent.setGeometry(100, 100, 300, 200);
    CPopupText tip;
    tip.Create(QPoint(50, 60), &parent, 0);
    const QString text = QStringLiteral("0123456789");
    tip.SetText(text);
    const QFontMetrics fm(tip.font());
    EXPECT_EQ(tip.geometry(), QRect(50, 60, fm.horizontalAdvance(text) + 8, fm.height() + 8));
    EXPECT_FALSE(tip.isVisible());

    // A right-aligned tip keeps its right edge when the text grows.
    CPopupText right;
    right.Create(QPoint(0, 0), &parent, CPopupText::kRightAligned);
    right.setGeometry(100, 10, 40, 20);
    right.SetText(QStringLiteral("a much longer text"));
    EXPECT_EQ(right.geometry().right(), 139);
    EXPECT_EQ(right.geometry().top(), 10);
    tip.SetText(QStringLiteral("a much longer text"));
    EXPECT_EQ(tip.geometry().left(), 50);
}

TEST(TreeAndTipTest, PopupTipTiming)
{
    delete g_popupText.data(); // start without a tip window
    auto* parent = new QWidget;
    parent->setGeometry(100, 100, 300, 200);
    parent->show();
    QWidget other;
    other.setGeometry(600, 100, 200, 200);
    other.show();
    CPopupText* tip = EnsurePopupText(parent);
    ASSERT_EQ(tip, g_popupText.data());
    EXPECT_EQ(EnsurePopupText(&other), tip); // one tip for the program
    tip->SetText(QStringLiteral("全称很长的客户名称"));
    tip->move(120, 120);
    QCursor::setPos(150, 250); // over the parent
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), parent);

    tip->ShowDelayed(0);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_TRUE(tip->IsCursorCheckRunning());
    tip->Cancel();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(tip->IsCursorCheckRunning());

    // Shown after the delay while the cursor stays over the parent.
    tip->ShowDelayed(50);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(tip->IsShowPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }, 2000));
    EXPECT_FALSE(tip->IsShowPending());

    // The cursor moving to another window hides it within a check period.
    QCursor::setPos(700, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tip->isVisible(); }, 2000));
    EXPECT_TRUE(tip->CancelledByCursor());
    EXPECT_FALSE(tip->IsCursorCheckRunning());

    // A pending show is stopped by the check as well; ShowDelayed clears the flag.
    QCursor::setPos(150, 250);
    tip->ShowDelayed(5000);
    EXPECT_FALSE(tip->CancelledByCursor());
    QCursor::setPos(700, 200);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip->CancelledByCursor(); }, 2000));
    EXPECT_FALSE(tip->IsShowPending());
    EXPECT_FALSE(tip->isVisible());

    // A click on the tip hides it.
    QCursor::setPos(150, 250);
    tip->ShowDelayed(0);
    QTest::mouseClick(tip, Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(tip->CancelledByCursor());

    // The tip goes with its parent; the next user makes a new one.
    delete parent;
    EXPECT_TRUE(g_popupText.isNull());
    CPopupText* again = EnsurePopupText(&other);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parentWidget(), &other);
}

TEST(TreeAndTipTest, StripesRunDownTheWholeList)
{
    CStripeListCtrl list;
    list.resize(300, 200);
    list.InsertColumn(0, QStringLiteral("姓名"), Qt::AlignLeft, 80);
    const int h = list.verticalHeader()->defaultSectionSize();
    auto colourAt = [&](int band, int x = 200) {
        return list.viewport()->grab().toImage().pixelColor(x, band * h + h / 2).rgb();
    };
    // Empty: white for the first row position, then grey, white...
    EXPECT_EQ(colourAt(0), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(colourAt(1), qRgb(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(colourAt(2), qRgb(0xFF, 0xFF, 0xFF));
    list.InsertItem(0, QStringLiteral("成员"));
    list.InsertItem(1, QStringLiteral("成员"));
    list.InsertItem(2, QStringLiteral("成员"));
    for (int band = 0; band < 6; ++band)
        EXPECT_EQ(colourAt(band), band % 2 == 0 ? qRgb(0xFF, 0xFF, 0xFF) : qRgb(0xF0, 0xF0, 0xF0)) << band;
    // Inside the cells too.
    EXPECT_EQ(colourAt(0, 75), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(colourAt(1, 75), qRgb(0xF0, 0xF0, 0xF0));
}
