#include "lists/DropTreeCombo.h"
#include "lists/DropTreeList.h"
#include "lists/PopupText.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

// 华东 / 上海 / 浦东, 浦西; 华东 / 江苏; 华南 / 广东 — built through paths.
struct ComboFixture
{
    explicit ComboFixture(bool checkBoxes)
    {
        combo.SetCreateOption(checkBoxes);
        for (const char* path : {"华东/上海/浦东", "华东/上海/浦西", "华东/江苏", "华南/广东"})
            combo.AddPath(QString::fromUtf8(path));
    }
    QTreeWidgetItem* At(const char* path) { return combo.SetPathText(QString::fromUtf8(path)); }
    int Image(const char* path) { return CDropTreeList::GetCheckImage(At(path)); }
    // The check images of every item in tree order, as one text.
    QString Images()
    {
        QString s;
        for (QTreeWidgetItem* i = combo.GetTree()->topLevelItem(0); i; i = combo.GetNextItemInOrder(i))
            s += QString::number(CDropTreeList::GetCheckImage(i));
        return s;
    }
    CDropTreeCombo combo;
};

} // namespace

TEST(ComboTreeTest, TriStatePropagation)
{
    // Tree order: 华东 上海 浦东 浦西 江苏 华南 广东.
    ComboFixture f(true);
    QSignalSpy changed(&f.combo, &CDropTreeCombo::dropTreeCheckChanged);
    EXPECT_EQ(f.Images(), QStringLiteral("1111111"));

    f.combo.SetItemCheck(f.At("华东"), true); // a parent ticks its whole subtree
    EXPECT_EQ(f.Images(), QStringLiteral("2222211"));
    f.combo.SetItemCheck(f.At("华东/上海/浦西"), false); // partly ticked up the chain
    EXPECT_EQ(f.Images(), QStringLiteral("3321211"));
    f.combo.SetItemCheck(f.At("华东/上海/浦西"), true); // the last unticked child completes them
    EXPECT_EQ(f.Images(), QStringLiteral("2222211"));
    f.combo.SetItemCheck(f.At("华东/上海/浦西"), true); // already ticked: re-applied, no signal
    EXPECT_EQ(f.Images(), QStringLiteral("2222211"));
    EXPECT_EQ(changed.count(), 3);

    f.combo.SetItemCheck(f.At("华东/江苏"), false);
    EXPECT_EQ(f.Images(), QStringLiteral("3222111"));
    // Toggling a partly ticked item unticks it and its subtree.
    f.combo.GetTree()->SetCheckState(f.At("华东"), CDropTreeList::CheckToggle);
    EXPECT_EQ(f.Images(), QStringLiteral("1111111"));
    f.combo.GetTree()->SetCheckState(f.At("华南/广东"), CDropTreeList::CheckToggle);
    EXPECT_EQ(f.Images(), QStringLiteral("1111122"));
    EXPECT_EQ(changed.count(), 6);
}

TEST(ComboTreeTest, TickedItemWalksAndCollection)
{
    ComboFixture f(true);
    f.combo.SetItemCheck(f.At("华东/上海"), true);
    f.combo.SetItemCheck(f.At("华南/广东"), true);
    QStringList ticked;
    for (QTreeWidgetItem* i = f.combo.GetFirstCheckedItem(); i; i = f.combo.GetNextCheckedItem(i))
        ticked.append(i->text(0));
    // A ticked item's ticked children follow it; partly ticked items are passed through.
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("上海"), QStringLiteral("浦东"), QStringLiteral("浦西"),
                                   QStringLiteral("华南"), QStringLiteral("广东")}));

    std::vector<TreeItemInfo> infos;
    f.combo.CollectItems(nullptr, infos);
    QStringList collected;
    for (const TreeItemInfo& i : infos)
        collected.append(i.text);
    // Partly ticked parents are collected too; an inner item stands again after its subtree.
    EXPECT_EQ(collected, (QStringList{QStringLiteral("上海"), QStringLiteral("浦东"), QStringLiteral("浦西"),
                                      QStringLiteral("上海"), QStringLiteral("华东"), QStringLiteral("广东"),
                                      QStringLiteral("华南")}));

    // Without check boxes nothing is ticked and check operations refuse.
    ComboFixture plain(false);
    EXPECT_EQ(plain.combo.GetFirstCheckedItem(), nullptr);
    EXPECT_FALSE(plain.combo.GetTree()->SetCheckState(plain.At("华东"), CDropTreeList::CheckTick));
    EXPECT_EQ(plain.Image("华东"), 0);
}

TEST(ComboTreeTest, PathFunctionsTable)
{
    ComboFixture f(false);
    f.combo.AddPath(QStringLiteral("华北"));
    struct Case
    {
        const char* path;
        const char* start; // a path to start the search at (its siblings are searched), or null
        const char* found; // the found item's path, or null
    };
    const Case cases[] = {
        {"华东/上海/浦东", nullptr, "华东/上海/浦东"},
        {"华东/", nullptr, "华东"},  // an empty last component finds the item itself
        {"/华东", nullptr, nullptr}, // a leading separator finds nothing
        {"", nullptr, nullptr},
        {"华东/上海/闵行", nullptr, nullptr},
        {"上海", nullptr, nullptr},          // components start at the top level
        {"华东/上海/浦西", "华南", nullptr}, // the start item and its later siblings only
        {"华北", "华南", "华北"},
        {"上海/浦西", "华东/上海", "华东/上海/浦西"},
        {"华东/江苏", nullptr, "华东/江苏"},
        {"华东/江蘇", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* start = c.start ? f.At(c.start) : nullptr;
        QTreeWidgetItem* item = f.combo.SetPathText(QString::fromUtf8(c.path), start);
        EXPECT_EQ(item ? f.combo.GetItemPath(item) : QStringLiteral("-"),
                  c.found ? QString::fromUtf8(c.found) : QStringLiteral("-"))
            << c.path;
    }

    // Component comparison is case-sensitive.
    f.combo.AddPath(QStringLiteral("Asia/China"));
    EXPECT_NE(f.combo.SetPathText(QStringLiteral("Asia/China")), nullptr);
    EXPECT_EQ(f.combo.SetPathText(QStringLiteral("asia/china")), nullptr);

    // Inserting makes only the missing components; an existing path inserts nothing.
    CDropTreeList* tree = f.combo.GetTree();
    const int roots = tree->topLevelItemCount();
    QTreeWidgetItem* made = f.combo.AddPath(QStringLiteral("华东/上海/闵行/七宝"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(f.combo.GetItemPath(made), QStringLiteral("华东/上海/闵行/七宝"));
    EXPECT_EQ(f.At("华东/上海")->childCount(), 3);
    EXPECT_EQ(f.combo.AddPath(QStringLiteral("华东/上海/闵行")), nullptr);
    EXPECT_EQ(f.combo.AddPath(QStringLiteral("/西南")), nullptr);
    EXPECT_EQ(f.combo.AddPath(QString()), nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), roots);

    QString first;
    QString rest;
    tree->SplitPath(QStringLiteral("/a/b"), first, rest);
    EXPECT_EQ(first, QString());
    EXPECT_EQ(rest, QStringLiteral("a/b"));
}

TEST(ComboTreeTest, FindByTextAndDataFollowTheWalk)
{
    ComboFixture f(false);
    f.combo.AddPath(QStringLiteral("上海"));
    f.combo.SetItemData(f.At("华东/上海"), 7);
    f.combo.SetItemData(f.At("上海"), 7);
    // The descendant comes before the same-named top-level item.
    EXPECT_EQ(f.combo.FindItemByText(QStringLiteral("上海"), false), f.At("华东/上海"));
    EXPECT_EQ(f.combo.FindItemByData(7), f.At("华东/上海"));
    // A start item that is not the first top-level item searches only its own subtree.
    EXPECT_EQ(f.combo.FindItemByText(QStringLiteral("上海"), false, f.At("上海")), f.At("上海"));
    EXPECT_EQ(f.combo.FindItemByText(QStringLiteral("广东"), false, f.At("华东/上海")), nullptr);
    f.combo.AddPath(QStringLiteral("Pudong"));
    EXPECT_EQ(f.combo.FindItemByText(QStringLiteral("PUDONG"), false), nullptr);
    EXPECT_EQ(f.combo.FindItemByText(QStringLiteral("PUDONG"), true), f.At("Pudong"));
}

TEST(ComboTreeTest, SelectPathShowsThePathOrTheItem)
{
    ComboFixture f(false);
    QSignalSpy selChange(&f.combo, &CDropTreeCombo::cbnSelChange);
    EXPECT_EQ(f.combo.SelectPath(QStringLiteral("华东/江苏")), f.At("华东/江苏"));
    EXPECT_EQ(f.combo.GetText(), QStringLiteral("华东/江苏"));
    EXPECT_EQ(f.combo.GetTree()->currentItem(), f.At("华东/江苏"));
    EXPECT_EQ(f.combo.SelectPath(QStringLiteral("西北/陕西")), nullptr);
    EXPECT_EQ(f.combo.GetText(), QStringLiteral("西北/陕西"));
    EXPECT_EQ(f.combo.SelectPathShowItem(QStringLiteral("华东/上海/浦西")), f.At("华东/上海/浦西"));
    EXPECT_EQ(f.combo.GetText(), QStringLiteral("浦西"));
    EXPECT_EQ(f.combo.SelectPathShowItem(QStringLiteral("西北")), nullptr);
    EXPECT_EQ(f.combo.GetText(), QString());
    EXPECT_EQ(selChange.count(), 4);
}

TEST(ComboTreeTest, CheckBoxOptionIsFixedOnceTheTreeExists)
{
    CDropTreeCombo combo;
    EXPECT_TRUE(combo.SetCreateOption(true));
    EXPECT_TRUE(combo.SetCreateOption(false));
    combo.AddItem(QStringLiteral("华东"));
    EXPECT_FALSE(combo.SetCreateOption(true));
    EXPECT_TRUE(combo.SetCreateOption(false));
    EXPECT_FALSE(combo.HasCheckBoxes());
}

TEST(ComboTreeTest, DropDownRectStaysOnScreen)
{
    const QRect screen(0, 0, 1024, 768);
    const QSize drop(200, 200);
    struct Case
    {
        QRect combo;
        QPoint topLeft;
    };
    const Case cases[] = {
        {QRect(100, 100, 150, 22), QPoint(100, 122)}, // below, left-aligned
        {QRect(900, 100, 120, 22), QPoint(820, 122)}, // near the right edge: right-aligned
        {QRect(100, 700, 150, 22), QPoint(100, 500)}, // near the bottom: above
        {QRect(900, 700, 120, 22), QPoint(820, 500)}, // bottom right corner: both
        {QRect(824, 546, 150, 22), QPoint(824, 568)}, // exactly fits
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDropTreeCombo::DropDownRect(c.combo, drop, screen), QRect(c.topLeft, drop)) << c.combo.x();
}

TEST(ComboTreeTest, EscapeRestoresTheSelectionAndEnterCommits)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* old = new QComboBox;
    old->setObjectName(QStringLiteral("regionCombo"));
    layout->addWidget(old);
    auto* combo = new CDropTreeCombo;
    ASSERT_TRUE(combo->ReplaceDlgCombo(QStringLiteral("regionCombo"), &dialog));
    EXPECT_FALSE(combo->ReplaceDlgCombo(QStringLiteral("missing"), &dialog));
    EXPECT_EQ(combo->parentWidget(), &dialog);
    EXPECT_EQ(layout->indexOf(combo), 0);
    for (const char* path : {"华东/上海", "华东/江苏", "华南"})
        combo->AddPath(QString::fromUtf8(path));
    combo->SelectPath(QStringLiteral("华东/江苏"));
    dialog.show();
    QApplication::processEvents();

    QSignalSpy endOk(combo, &CDropTreeCombo::cbnSelEndOk);
    QSignalSpy endCancel(combo, &CDropTreeCombo::cbnSelEndCancel);
    combo->ShowDropDown(true);
    ASSERT_TRUE(combo->IsDropped());
    CDropTreeList* tree = combo->GetTree();
    EXPECT_TRUE(tree->isVisible());
    tree->setCurrentItem(combo->SetPathText(QStringLiteral("华南")));
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(tree->currentItem(), combo->SetPathText(QStringLiteral("华东/江苏")));
    EXPECT_EQ(combo->GetText(), QStringLiteral("华东/江苏"));
    EXPECT_EQ(endCancel.count(), 1);
    // the keyboard is back in the dialog: a second Escape reaches it
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &dialog);

    combo->ShowDropDown(true);
    tree->setCurrentItem(combo->SetPathText(QStringLiteral("华东/上海")));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(combo->GetText(), QStringLiteral("华东/上海"));
    EXPECT_EQ(endOk.count(), 1);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &dialog);

    // F4 opens from the closed combo; moving the dialog cancels as a lost focus.
    QSignalSpy killFocus(combo, &CDropTreeCombo::cbnKillFocus);
    combo->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(combo->IsDropped());
    dialog.move(dialog.pos() + QPoint(30, 30));
    QApplication::processEvents();
    EXPECT_FALSE(combo->IsDropped());
    EXPECT_EQ(killFocus.count(), 1);
    EXPECT_EQ(endCancel.count(), 2);
}

TEST(ComboTreeTest, CutOffItemsGetTheTip)
{
    CDropTreeCombo combo;
    combo.SetDropSize(120, 150);
    QTreeWidgetItem* longItem = combo.AddItem(QStringLiteral("上海浦东新区张江高科技园区科苑路一号"));
    QTreeWidgetItem* shortItem = combo.AddItem(QStringLiteral("上海"));
    combo.ShowDropDown(true);
    CDropTreeList* tree = combo.GetTree();
    ASSERT_NE(g_popupText, nullptr);
    const QPoint onLong =
        tree->visualItemRect(longItem).center() - QPoint(tree->visualItemRect(longItem).width() / 3, 0);
    const QPoint onShort = tree->visualItemRect(shortItem).topLeft() + QPoint(2, 3);

    tree->OnTipMouseMove(onShort);
    EXPECT_FALSE(g_popupText->IsShowPending());
    EXPECT_FALSE(g_popupText->isVisible());

    tree->OnTipMouseMove(onLong);
    EXPECT_TRUE(g_popupText->IsShowPending());
    EXPECT_EQ(g_popupText->Text(), longItem->text(0));
    const QRect tip = g_popupText->geometry();
    // Moving within the same item leaves the tip alone.
    tree->OnTipMouseMove(onLong + QPoint(1, 0));
    EXPECT_TRUE(g_popupText->IsShowPending());
    EXPECT_EQ(g_popupText->geometry(), tip);

    // Leaving the items cancels it.
    tree->OnTipMouseMove(QPoint(tree->viewport()->width() - 2, tree->viewport()->height() - 2));
    EXPECT_FALSE(g_popupText->IsShowPending());
    combo.ShowDropDown(false);
}

TEST(ComboTreeTest, SpaceAndCheckBoxClicksToggle)
{
    ComboFixture f(true);
    f.combo.ShowDropDown(true);
    CDropTreeList* tree = f.combo.GetTree();
    QSignalSpy selChange(&f.combo, &CDropTreeCombo::cbnSelChange);
    tree->setCurrentItem(f.At("华南"));
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(f.Images(), QStringLiteral("1111122"));

    // A click on the box toggles without selecting.
    const QRect box = tree->CheckIndicatorRect(f.At("华东"));
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(f.Images(), QStringLiteral("2222222"));
    EXPECT_EQ(tree->currentItem(), f.At("华南"));
    EXPECT_EQ(selChange.count(), 0);

    // A click on the text selects, tells the parent and opens the branch.
    const QRect text = tree->visualItemRect(f.At("华东"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(box.right() + 8, text.center().y()));
    EXPECT_EQ(tree->currentItem(), f.At("华东"));
    EXPECT_EQ(selChange.count(), 1);
    EXPECT_TRUE(f.At("华东")->isExpanded());
    EXPECT_EQ(f.Images(), QStringLiteral("2222222"));
    f.combo.ShowDropDown(false);
}
