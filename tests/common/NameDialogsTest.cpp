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

namespace {

TEST(NameDialogs, ContentNameValidation)
{
    QListWidget list;
    list.addItems({"回访", "拜访客户", "Call"});
    struct Case
    {
        QString typed;
        QString message; // empty: accepted
        QString result;
    };
    const Case cases[] = {
        {"   ", "名称不能为空", ""}, {"回访", "该名称已经存在", ""}, {" 拜访客户 ", "该名称已经存在", ""},
        {"拜访", "", "拜访"}, // only the beginning of an entry
        {"call", "", "call"}, // letter case differs: accepted
        {" 新标题 ", "", "新标题"},
    };
    for (const Case& c : cases) {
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
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x4E2D)));
        QApplication::sendEvent(dlg.nameEdit, &key);
    }
    EXPECT_EQ(dlg.nameEdit->text().size(), 15);
    dlg.nameEdit->setText("  ");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.entryName, QString("  "));
}

class SelfDefTest : public TempAppDirTest
{
protected:
    MessageLog log;
    DialogScript script;
};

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

    for (int i = 0; i < 3; ++i) {
        dlg.valueList->setCurrentRow(0);
        dlg.OnDelete();
    }
    EXPECT_EQ(GetProfileString(ini, "scheduletitle", "colcount"), QString("0"));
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
    dlg.checkList->setCurrentRow(2);
    dlg.OnMoveUp();
    dlg.checkList->setCurrentRow(2);
    dlg.OnMoveDown(); // the bottom entry stays
    dlg.OnOK();
    ASSERT_EQ(dlg.hideShowRows.size(), 3u);
    EXPECT_EQ(dlg.hideShowRows[1].name, QString("丙"));
    EXPECT_EQ(dlg.hideShowRows[0].showFlag, 0); // unticked before the move, still unticked
    EXPECT_EQ(dlg.hideShowRows[2].showFlag, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dlg.hideShowRows[static_cast<size_t>(i)].showOrder, i + 1);
}

} // namespace
