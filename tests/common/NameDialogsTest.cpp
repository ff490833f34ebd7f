/*
 * Plays the user in the dialogs that take a name, edit a list of values or order a list of shown
 * entries. The tests set public fields and widgets, call handlers such as OnOK directly, then
 * compare the dialog's fields, its last message or the ini file. A MessageLog is in scope before
 * the handlers run, as its last text is what the user would have been told. Where one dialog opens
 * another, a function queued in the DialogScript beforehand answers for the user.
 */
#include "common/DialogColumnNameModify.h"
#include "common/DialogComboxContentName.h"
#include "common/DialogComboxSelfDef.h"
#include "common/DialogTreeName.h"
#include "common/DialogTreeParamHideShow.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(NameDialogs, ContentNameValidation)
{
    QListWidget list;
    list.addItems({"回访", "拜访客户", "Call"});
    struct Case
    {
        QString typed;
        QString message; // empty: accepted
        // Compared for accepted names only.
        QString result;
    };
    // The padded second entry is refused only when trimming comes before the search for
    // duplicates.
    const Case cases[] = {
        {"   ", "名称不能为空", ""}, {"回访", "该名称已经存在", ""}, {" 拜访客户 ", "该名称已经存在", ""},
        {"拜访", "", "拜访"}, // only the beginning of an entry
        {"call", "", "call"}, // letter case differs: accepted
        {" 新标题 ", "", "新标题"},
    };
    for (const Case& c : cases) {
        // A new log for each case: an accepted name must leave no message, and one kept from the
        // case before would fail it.
        MessageLog log;
        CDialogComboxContentName dlg(&list);
        dlg.nameEdit->setText(c.typed);
        dlg.OnOK();
        EXPECT_EQ(log.Last(), c.message) << c.typed.toStdString();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_EQ(dlg.entryName, c.result);
        }
    }
    MessageLog log;
    CDialogComboxContentName orphan(nullptr);
    // A name that is not empty gets past the first check, so the message must come from the
    // search, which has no list to look in.
    orphan.nameEdit->setText("x");
    orphan.OnOK();
    EXPECT_EQ(log.Last(), QString("查询重复名称失败"));
}

TEST(NameDialogs, TreeNameStopsAtThirtyBytesAndRefusesEmpty)
{
    MessageLog log;
    CDialogTreeName dlg;
    dlg.OnOK();
    EXPECT_EQ(log.Last(), QString("名称不能为空"));
    for (int i = 0; i < 20; ++i) { // 20 Chinese characters typed
        // QLineEdit inserts the text a key event carries, so the name grows one character at a
        // time, as in typing.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x4E2D)));
        QApplication::sendEvent(dlg.nameEdit, &key);
    }
    // At two bytes a character, 15 characters fill the 30 bytes; counted in UTF-8, at three bytes
    // each, only 10 would fit.
    EXPECT_EQ(dlg.nameEdit->text().size(), 15);
}

// The three name dialogs take a name the same way: blanks at both ends go (ideographic spaces
// too), and a name of blanks is an empty name.
TEST(NameDialogs, EveryNameDialogTrimsAndRefusesBlanks)
{
    QListWidget list;
    // No case types this entry, so no refusal here can be due to a duplicate.
    list.addItem("其他");
    // Factories, not dialogs: each case starts with a new one, free of the result and text of the
    // last.
    const std::function<std::unique_ptr<CNameEntryDialog>()> makers[] = {
        [] { return std::make_unique<CDialogTreeName>(); },
        [&list] { return std::make_unique<CDialogComboxContentName>(&list); },
        [&list] { return std::make_unique<CDialogColumnNameModify>(&list); },
    };
    // The dialogs keep the accepted name in fields of their own. A further kind in makers needs a
    // branch here, since the last line takes every other dialog for a CDialogColumnNameModify.
    const auto result = [](CNameEntryDialog* d) {
        if (auto* t = qobject_cast<CDialogTreeName*>(d))
            return t->entryName;
        if (auto* c = qobject_cast<CDialogComboxContentName*>(d))
            return c->entryName;
        return qobject_cast<CDialogColumnNameModify*>(d)->name;
    };
    struct Case
    {
        QString typed;
        QString name; // empty: refused as empty
    };
    const Case cases[] = {
        {"   ", ""},           {u"\u3000\u3000"_s, ""},
        {u" \u3000 \t"_s, ""}, {u" 重点客户\u3000"_s, "重点客户"},
        {"  A B  ", "A B"},
    };
    for (const auto& make : makers) {
        for (const Case& c : cases) {
            MessageLog log;
            const std::unique_ptr<CNameEntryDialog> dlg = make();
            dlg->nameEdit->setText(c.typed);
            dlg->OnOK();
            const std::string what = dlg->windowTitle().toStdString() + " / " + c.typed.toStdString();
            EXPECT_EQ(dlg->result() == QDialog::Accepted, !c.name.isEmpty()) << what;
            if (c.name.isEmpty())
                EXPECT_TRUE(log.Last().contains("不能为空")) << what << ": " << log.Last().toStdString();
            else
                EXPECT_EQ(result(dlg.get()), c.name) << what;
        }
    }
}

class SelfDefTest : public TempAppDirTest
{
protected:
    MessageLog log;
    DialogScript script;
};

// The file is read back after each change without OnOK on the list dialog, so add, modify and
// delete must each save by themselves.
TEST_F(SelfDefTest, EveryChangeIsSavedAndTheLastDeleteLeavesNone)
{
    const QString ini = ConfigPath("timeschedultitle.ini");
    CDialogComboxSelfDef dlg;
    dlg.listIniPath = ini;
    dlg.listValues = {"电话", "上门"};
    dlg.OnInitDialog();
    script.Next<CDialogComboxContentName>([](CDialogComboxContentName* d) {
        d->nameEdit->setText("会议");
        d->OnOK();
        return static_cast<int>(IDOK);
    });
    dlg.OnAdd();
    EXPECT_EQ(CDialogComboxSelfDef::ReadList(ini), (QStringList{"电话", "上门", "会议"}));

    // With no row selected the dialog asks for one; nothing is queued in the script, as no name
    // dialog should open.
    dlg.OnModify();
    EXPECT_EQ(log.Last(), QString("请选择"));
    dlg.valueList->setCurrentRow(1);
    script.Next<CDialogComboxContentName>([](CDialogComboxContentName* d) {
        EXPECT_EQ(d->nameEdit->text(), QString("上门"));
        d->nameEdit->setText("上门拜访");
        d->OnOK();
        return static_cast<int>(IDOK);
    });
    dlg.OnModify();
    EXPECT_EQ(CDialogComboxSelfDef::ReadList(ini), (QStringList{"电话", "上门拜访", "会议"}));

    // The rows below move up after a delete, so row 0 is the next entry each time.
    for (int i = 0; i < 3; ++i) {
        dlg.valueList->setCurrentRow(0);
        dlg.OnDelete();
    }
    EXPECT_EQ(GetProfileString(ini, "scheduletitle", "colcount"), QString("0"));
    // A leftover key of a deleted entry would show up here beside the count.
    EXPECT_TRUE(GetProfileKeys(ini, "scheduletitle") == QStringList{"colcount"});
    EXPECT_TRUE(dlg.listValues.isEmpty());
}

TEST(NameDialogs, HideShowMovesKeepTicksAndNumberTheOrder)
{
    MessageLog log;
    CDialogTreeParamHideShow dlg;
    for (const char* n : {"甲", "乙", "丙"}) {
        TreeParamInfo r;
        r.name = QString::fromUtf8(n);
        r.showFlag = 1;
        dlg.hideShowRows.push_back(r);
    }
    dlg.hideShowRows[2].showFlag = 0;
    dlg.OnInitDialog();
    dlg.OnMoveUp();
    EXPECT_EQ(log.Last(), QString("请选择"));
    dlg.checkList->setCurrentRow(0);
    dlg.OnMoveUp(); // the top entry stays
    EXPECT_EQ(dlg.hideShowRows[0].name, QString("甲"));
    dlg.checkList->item(0)->setCheckState(Qt::Unchecked);
    // 丙 moves from row 2 to row 1, giving 甲, 丙, 乙; row 2 is then 乙, which cannot go lower.
    dlg.checkList->setCurrentRow(2);
    dlg.OnMoveUp();
    dlg.checkList->setCurrentRow(2);
    dlg.OnMoveDown(); // the bottom entry stays
    dlg.OnOK();
    ASSERT_EQ(dlg.hideShowRows.size(), 3u);
    EXPECT_EQ(dlg.hideShowRows[1].name, QString("丙"));
    EXPECT_EQ(dlg.hideShowRows[0].showFlag, 0); // unticked before the move, still unticked
    // 乙 keeps its tick in the row where the unticked 丙 began, so ticks travel with their entries.
    EXPECT_EQ(dlg.hideShowRows[2].showFlag, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dlg.hideShowRows[static_cast<size_t>(i)].showOrder, i + 1);
}

} // namespace
