/*
 * Checks how the customer editor's tab strip follows the order and visibility kept in an ini file.
 * The settings dialog writes that file, and the editor reads it in OnInitDialog and again after
 * OnTabSettings. A test that prepares the file itself therefore has to write it before the editor
 * is initialised.
 */
#include "CustomerTestFixture.h"

#include "common/PlaceholderPane.h"
#include "customers/DialogCustomerTabHide.h"
#include "customers/PageDialogContactor.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"

#include <QListWidget>

namespace {

using CustomerTabsTest = CustomerTest;

// The order matters: it is the strip's order without a file, and its positions are the index
// numbers the settings dialog first writes.
const QStringList kDefaultTabs = {"联系人",   "交易记录",     "联系记录",      "报价记录",
                                  "投诉记录", "售后回访记录", "合同/文档记录", "财务记录"};

QString TabIni()
{
    return ConfigPath(QStringLiteral("customerTabHide.ini"));
}

TEST_F(CustomerTabsTest, WithoutSettingsEveryTabShowsAndPositionTwoOpens)
{
    CCustomerEdit editor;
    editor.OnInitDialog();
    EXPECT_EQ(editor.TabCaptions(), kDefaultTabs);
    EXPECT_EQ(editor.CurrentPageCaption(), QStringLiteral("联系记录"));
    // The module that serves the page is not built here: its page names it.
    auto* placeholder = qobject_cast<CPlaceholderPane*>(editor.CurrentPage());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Title(), QStringLiteral("客户跟进管理模块尚未完成"));

    editor.OnSelChangeTab(0);
    EXPECT_NE(qobject_cast<CPageDialogContactor*>(editor.CurrentPage()), nullptr);
    // The page is a child of the editor's control 1611, so it lives and moves with that pane.
    EXPECT_EQ(editor.CurrentPage()->parentWidget(), editor.Control(1611));
}

TEST_F(CustomerTabsTest, TheSettingsFileOrdersAndHidesTabs)
{
    struct Case
    {
        const char* what;
        // An entry holds the position, the shown flag and the caption. Hidden entries carry
        // numbers of their own, which may repeat those of shown ones.
        std::vector<TabOrderEntry> entries;
        QStringList strip;
        QString opened;
    };
    // In the first case the four shown entries come first by position, then the tabs the file does
    // not mention follow in default order, and index 2 is 报价记录. With a single tab shown there is
    // no index 2, so 联系人 opens although it is hidden. In the last case 联系 is just the start of a
    // caption, and captions have to match in full.
    const Case cases[] = {
        {"reordered, one hidden",
         {{0, 1, "财务记录"}, {1, 1, "联系人"}, {2, 1, "报价记录"}, {3, 1, "交易记录"}, {0, 0, "联系记录"}},
         {"财务记录", "联系人", "报价记录", "交易记录", "投诉记录", "售后回访记录", "合同/文档记录"},
         "报价记录"},
        {"fewer than three shown: the contact persons open",
         {{0, 1, "交易记录"},
          {0, 0, "联系人"},
          {1, 0, "联系记录"},
          {2, 0, "报价记录"},
          {3, 0, "投诉记录"},
          {4, 0, "售后回访记录"},
          {5, 0, "合同/文档记录"},
          {6, 0, "财务记录"}},
         {"交易记录"},
         "联系人"},
        {"names of no tab are ignored", {{0, 0, "客户"}, {1, 0, "联系"}}, kDefaultTabs, "联系记录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTabOrder(TabIni(), c.entries);
        CCustomerEdit editor;
        editor.OnInitDialog();
        EXPECT_EQ(editor.TabCaptions(), c.strip);
        EXPECT_EQ(editor.CurrentPageCaption(), c.opened);
    }
}

TEST_F(CustomerTabsTest, TabSettingsDialogWritesTheFileTheEditorRebuildsFrom)
{
    {
        // No file: the eight names in the default order, all ticked; OK numbers them 0 to 7.
        CDialogCustomerTabHide dialog;
        dialog.OnInitDialog();
        ASSERT_EQ(dialog.tabList->count(), 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(dialog.tabList->item(i)->text(), kDefaultTabs[i]);
            EXPECT_EQ(dialog.tabList->item(i)->checkState(), Qt::Checked);
        }
        dialog.OnOK();
        EXPECT_EQ(GetProfileInt(TabIni(), QStringLiteral("taborder"), QStringLiteral("colnum")), 8);
        EXPECT_EQ(GetProfileInt(TabIni(), QStringLiteral("taborder"), QStringLiteral("index7")), 7);
    }
    MessageLog messages;
    {
        CDialogCustomerTabHide dialog;
        dialog.OnInitDialog();
        // Moving undoes ticks changed since opening; a move clears the selection.
        dialog.tabList->item(0)->setCheckState(Qt::Unchecked);
        dialog.tabList->setCurrentRow(2);
        dialog.OnMoveUp();
        EXPECT_EQ(dialog.tabList->item(1)->text(), QStringLiteral("联系记录"));
        EXPECT_EQ(dialog.tabList->item(0)->checkState(), Qt::Checked);
        EXPECT_TRUE(dialog.tabList->selectedItems().isEmpty());
        // The first move left nothing selected, so this one is answered with a request to choose.
        dialog.OnMoveUp();
        EXPECT_EQ(messages.Last(), QStringLiteral("请选择"));
        dialog.tabList->setCurrentRow(0);
        dialog.OnMoveUp(); // the first line stays first
        EXPECT_EQ(dialog.tabList->item(0)->text(), QStringLiteral("联系人"));
    }

    // Through the editor: untick 报价记录 (fourth line) and confirm; the strip follows at once.
    DialogScript script;
    CCustomerEdit editor;
    editor.OnInitDialog();
    script.Next<CDialogCustomerTabHide>([](CDialogCustomerTabHide* d) {
        d->tabList->item(3)->setCheckState(Qt::Unchecked);
        d->OnOK();
        return IDOK;
    });
    editor.OnTabSettings();
    QStringList expected = kDefaultTabs;
    expected.removeAll(QStringLiteral("报价记录"));
    EXPECT_EQ(editor.TabCaptions(), expected);
    EXPECT_EQ(GetProfileInt(TabIni(), QStringLiteral("taborder"), QStringLiteral("isshow3")), 0);
    EXPECT_EQ(GetProfileInt(TabIni(), QStringLiteral("taborder"), QStringLiteral("index3")), 3); // kept
    // Hidden entries do not use up a number. The shown tabs before it have 0 to 2, the hidden
    // fourth keeps 3, and the next shown one gets 3 as well.
    EXPECT_EQ(GetProfileInt(TabIni(), QStringLiteral("taborder"), QStringLiteral("index4")), 3);
    // The page on display stays, with its tab selected.
    EXPECT_EQ(editor.CurrentPageCaption(), QStringLiteral("联系记录"));

    // Cancel writes nothing.
    script.Next<CDialogCustomerTabHide>([](CDialogCustomerTabHide* d) {
        d->tabList->item(0)->setCheckState(Qt::Unchecked);
        return IDCANCEL;
    });
    editor.OnTabSettings();
    EXPECT_EQ(editor.TabCaptions(), expected);

    // Reopening sorts the hidden entry by its kept index among the others.
    CDialogCustomerTabHide reopened;
    reopened.OnInitDialog();
    // The hidden 报价记录 and the shown 投诉记录 both carry index 3, and the hidden one has to come first
    // to return to its old line.
    EXPECT_EQ(reopened.tabList->item(3)->text(), QStringLiteral("报价记录"));
    EXPECT_EQ(reopened.tabList->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(reopened.tabList->item(4)->text(), QStringLiteral("投诉记录"));
}

} // namespace
