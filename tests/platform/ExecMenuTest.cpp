/*
 * Opens menus through ExecMenu with answers given in advance, and checks the action returned, the
 * actions triggered and the items offered. SampleMenu holds the menu and records what fires;
 * MenuScript queues one answer for each call, while SetMenuHook lets a test choose the action
 * itself. A refused choice ends like a dismissed menu, with nullptr and nothing triggered.
 */
#include "platform/Dialogs.h"
#include "support/Fixtures.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A menu as the program builds them: access keys, a shortcut, a separator, a disabled item and a
// submenu.
struct SampleMenu
{
    SampleMenu()
    {
        // The access key mark and the shortcut after the tab are not part of the text a script
        // picks by.
        open = menu.addAction(QStringLiteral("打开(&O)\tCtrl+O"));
        menu.addSeparator();
        locked = menu.addAction(QStringLiteral("删除"));
        locked->setEnabled(false);
        QMenu* more = menu.addMenu(QStringLiteral("更多"));
        nested = more->addAction(QStringLiteral("导出到Excel"));
        // The handlers keep a pointer to this object, so it must stay where it was built.
        for (QAction* a : {open, locked, nested})
            QObject::connect(a, &QAction::triggered, [this, a] { triggered.append(a); });
    }
    QMenu menu;
    QAction* open = nullptr;
    QAction* locked = nullptr;
    QAction* nested = nullptr;
    QList<QAction*> triggered;
};

TEST(ExecMenu, TheScriptPicksByTheTextTheUserReadsAndTheItemRuns)
{
    SampleMenu m;
    MenuScript script;
    script.Pick(QStringLiteral("打开"));
    script.Pick(QStringLiteral("导出到Excel"));
    script.Dismiss();
    EXPECT_EQ(ExecMenu(&m.menu, {}), m.open);
    EXPECT_EQ(ExecMenu(&m.menu, {}), m.nested);
    EXPECT_EQ(ExecMenu(&m.menu, {}), nullptr);
    EXPECT_EQ(ExecMenu(&m.menu, {}), nullptr); // nothing scripted: dismissed
    EXPECT_EQ(m.triggered, (QList<QAction*>{m.open, m.nested}));
    // Dismissed calls are listed too. The disabled item and the nested one are offered, the
    // separator and the submenu title are not.
    ASSERT_EQ(script.Offered().size(), 4u);
    EXPECT_EQ(script.Offered()[0],
              (QStringList{QStringLiteral("打开"), QStringLiteral("删除"), QStringLiteral("导出到Excel")}));
}

TEST(ExecMenu, WhatTheUserCannotClickIsNotPicked)
{
    SampleMenu m;
    MenuScript script;
    script.Pick(QStringLiteral("删除"));
    EXPECT_EQ(ExecMenu(&m.menu, {}), nullptr);
    m.open->setVisible(false);
    // The hook names the hidden action directly, so ExecMenu itself has to turn it down.
    SetMenuHook([&](QMenu*) { return m.open; });
    EXPECT_EQ(ExecMenu(&m.menu, {}), nullptr);
    SetMenuHook([&](QMenu* menu) { return menu->actions().at(1); }); // the separator
    EXPECT_EQ(ExecMenu(&m.menu, {}), nullptr);
    EXPECT_TRUE(m.triggered.isEmpty());
}

TEST(ExecMenu, AnItemTheMenuLacksFailsTheTest)
{
    SampleMenu m;
    // The failure is raised on purpose and caught here; without it, or with another text, this
    // test fails.
    EXPECT_NONFATAL_FAILURE(
        {
            MenuScript script;
            script.Pick(QStringLiteral("保存"));
            ExecMenu(&m.menu, {});
        },
        "the menu has no item");
    EXPECT_TRUE(m.triggered.isEmpty());
}

} // namespace
