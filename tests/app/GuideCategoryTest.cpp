/*
 * Tests editing the navigation tree: renaming, adding, deleting, moving, sorting and hiding
 * categories, and choosing which items are shown. A test selects an item, queues the answer for
 * the dialog the command will open, calls the handler and then compares the places that have to
 * agree, namely the tree, the database rows and the ini files. The queue has to be filled first
 * because the dialog is answered while the handler runs. GuideCategoryTest has its frame from
 * SetUp, whereas DialogShowSetTest leaves that to each test, as the dialog can be tested without
 * one.
 */
#include "app/DialogShowSet.h"
#include "app/GuideView.h"
#include "app/ShellPanes.h"
#include "common/CategoryNavigation.h"
#include "common/DialogContentValue.h"
#include "common/DialogTreeName.h"
#include "common/DialogTreeParamHideShow.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/BitmapTreeCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "support/Fixtures.h"

#include "NavigationFixture.h"

#include <QListWidget>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

class GuideCategoryTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        MakeFrame();
    }

    // The next name dialog gets this text and is confirmed.
    void NextName(const QString& name)
    {
        // The name is captured by value because the callback runs after NextName has returned. The
        // result is taken from the dialog: if OnOK does not accept the text, the command sees a
        // cancel instead of a forced OK.
        script.Next<CDialogTreeName>([name](CDialogTreeName* d) {
            d->nameEdit->setText(name);
            d->OnOK();
            return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
    }

    // Runs the query on the shared database object and returns its row count. A failing query is
    // recorded as a test failure, but the count is still returned.
    static int Count(const QString& sql, const QVariantList& params = {})
    {
        EXPECT_TRUE(g_localDb.ExecQuery(sql, params));
        return g_localDb.GetRowCount();
    }

    static void Exec(const QString& sql, const QVariantList& params)
    {
        ASSERT_TRUE(g_localDb.ExecSql(sql, params)) << sql.toStdString();
    }

    DialogScript script;
};

TEST_F(GuideCategoryTest, RenamingAValueRewritesCustomersChildRowsAndTheItem)
{
    // Two customers have the value to be renamed and one has another, so the counts below show
    // both that the rename reaches every match and that it stops there.
    for (const QString& state : {u"意向客户"_s, u"意向客户"_s, u"成交客户"_s})
        Exec(u"insert into customers (customerstate) values(?)"_s, {state});
    Select(u"客户管理/客户状态/意向客户"_s);
    NextName(u"重点客户"_s);
    guide->OnModifyItem();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    EXPECT_EQ(Count(u"select * from customers where customerstate = ?"_s, {u"重点客户"_s}), 2);
    EXPECT_EQ(Count(u"select * from customers where customerstate = ?"_s, {u"成交客户"_s}), 1);
    // Child rows name their parent by caption and not by id. Unless parentname is rewritten too,
    // 高意向 would lose its place the next time the tree is built.
    EXPECT_EQ(Count(u"select * from treeparametes where name = ? and parentname = ?"_s,
                    {u"高意向"_s, u"重点客户"_s}),
              1);
    EXPECT_TRUE(Item(u"客户管理/客户状态/重点客户/高意向"_s));

    // The same caption again is a duplicate.
    NextName(u"重点客户"_s);
    guide->OnModifyItem();
    EXPECT_EQ(messages.Last(), u"重点客户 已经存在不能修改"_s);
}

TEST_F(GuideCategoryTest, RenamingAReceiptTypeLeavesPaymentRecordsAlone)
{
    // The same caption is used by a receipt, type 0, and a payment, type 1, in one table. A rename
    // under 收入 has to filter by type or it would change both.
    Exec(u"insert into yingshourecord (type, yingshoutype) values(0, ?)"_s, {u"货款"_s});
    Exec(u"insert into yingshourecord (type, yingshoutype) values(1, ?)"_s, {u"货款"_s});
    Select(u"财务管理/收入/货款"_s);
    NextName(u"服务费"_s);
    guide->OnModifyItem();
    EXPECT_EQ(Count(u"select * from yingshourecord where type = 0 and yingshoutype = ?"_s, {u"服务费"_s}), 1);
    EXPECT_EQ(Count(u"select * from yingshourecord where type = 1 and yingshoutype = ?"_s, {u"货款"_s}), 1);

    // A receipt root is no customer root: refused, caption kept.
    Select(u"财务管理/收入"_s);
    NextName(u"进账"_s);
    guide->OnModifyItem();
    EXPECT_EQ(messages.Last(), u"修改失败"_s);
    EXPECT_TRUE(Item(u"财务管理/收入"_s));
}

TEST_F(GuideCategoryTest, RenamingACustomerRootRenamesAndShowsItsListColumn)
{
    // The column starts hidden, so isshow = 1 further down can only come from the rename.
    Exec(u"insert into listctrlcolumns (isshow, listctrlcolumnname, databasecolumnname) values(0, ?, ?)"_s,
         {u"客户状态"_s, u"customerstate"_s});
    Select(u"客户管理/客户状态"_s);
    NextName(u"状态"_s);
    guide->OnModifyItem();
    EXPECT_EQ(
        Count(u"select * from listctrlcolumns where isshow = 1 and listctrlcolumnname = ?"_s, {u"状态"_s}),
        1);
    // Both values below the root follow its new caption.
    EXPECT_EQ(Count(u"select * from treeparametes where parentname = ?"_s, {u"状态"_s}), 2);
    EXPECT_TRUE(Item(u"客户管理/状态/意向客户"_s));

    // No name is queued for this call: the right is checked before any dialog opens.
    g_currentUser.rightId = 3;
    guide->OnModifyItem();
    EXPECT_EQ(messages.Last(), u"只有管理员有权限修改"_s);
}

TEST_F(GuideCategoryTest, DeletingChecksUseByKindAndRefusesRoots)
{
    // One customer using the value is enough to refuse the deletion and keep the item.
    Exec(u"insert into customers (customertype) values(?)"_s, {u"代理商"_s});
    Select(u"客户管理/客户类型/代理商"_s);
    guide->OnDeleteItem();
    EXPECT_EQ(messages.Last(), u"有客户为 代理商, 不能删除"_s);
    EXPECT_TRUE(Item(u"客户管理/客户类型/代理商"_s));

    // A receipt holding the caption does not keep a payment type.
    Exec(u"insert into yingshourecord (type, yingshoutype) values(0, ?)"_s, {u"办公费"_s});
    // The id is read before the deletion, since the row and the ini key are looked up by it
    // afterwards.
    const int id = IdOf(u"办公费"_s, 4);
    guide->ShowTreeItem(id);
    Select(u"财务管理/支出/办公费"_s);
    messages.Clear();
    guide->OnDeleteItem();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    EXPECT_FALSE(Item(u"财务管理/支出/办公费"_s));
    EXPECT_EQ(Count(u"select * from treeparametes where treeparametersid = ?"_s, {id}), 0);
    // The id must leave the list of shown items as well, or the file would keep a key for a value
    // that no longer exists.
    EXPECT_FALSE(GetProfileKeys(ConfigPath(u"showinfo.ini"_s), u"ShowTree"_s).contains(QString::number(id)));

    Select(u"客户管理/客户状态"_s);
    messages.Clear();
    guide->OnDeleteItem();
    // Two messages in this order: first the reason why a root stays, then the general failure.
    EXPECT_EQ(messages.Texts(),
              (QStringList{u"该项不能被删除, 若要取消请到客户列设置中禁用"_s, u"删除失败"_s}));
}

TEST_F(GuideCategoryTest, AddingAChildTakesTheKindOfItsRootAndIsShown)
{
    Select(u"财务管理/收入"_s);
    NextName(u"佣金"_s);
    guide->OnAddChildItem();
    ASSERT_TRUE(Item(u"财务管理/收入/佣金"_s));
    const int id = CGuideView::ItemId(Item(u"财务管理/收入/佣金"_s));
    // The dialog supplied just the name. The parent, the database column and the tree type are all
    // taken over from the root 收入.
    EXPECT_EQ(
        Count(u"select * from treeparametes where treeparametersid = ? and parentname = ? and dbname = ? "
              "and treetype = 3"_s,
              {id, u"收入"_s, u"yingshoutype"_s}),
        1);
    // A new value is entered among the shown items at once; otherwise it could be missing when the
    // tree is built again.
    EXPECT_EQ(GetProfileString(ConfigPath(u"showinfo.ini"_s), u"ShowTree"_s, QString::number(id)), u"1"_s);

    // A sibling of a value under the same root.
    Select(u"财务管理/收入/佣金"_s);
    NextName(u"利息"_s);
    guide->OnAddItem();
    EXPECT_TRUE(Item(u"财务管理/收入/利息"_s));

    Select(u"客户管理/客户状态"_s);
    // A root cannot get a sibling, and this is refused without asking for a name.
    guide->OnAddItem();
    EXPECT_EQ(messages.Last(), u"该项只能添加子目录"_s);
    Select(u"客户管理/客户状态/意向客户"_s);
    // 高意向 exists one level deeper, as a child of the selected value. The add is still refused, so
    // the check looks beyond the siblings.
    NextName(u"高意向"_s);
    guide->OnAddItem();
    EXPECT_EQ(messages.Last(), u"高意向 已经存在不能添加"_s);
}

// A write that fails leaves the tree, treeparametes and the records as they were and shows the
// command's message: nothing is half-renamed, and no item goes before its row.
TEST_F(GuideCategoryTest, AFailingWriteChangesNeitherTheTreeNorTheRows)
{
    // The triggers below fire for each row touched. Without a customer in this state the update
    // would change nothing and the rename would succeed.
    Exec(u"insert into customers (customerstate, customertype) values(?, ?)"_s, {u"意向客户"_s, u""_s});
    // Needed for the same reason by the second case, which breaks the update of the list column.
    Exec(u"insert into listctrlcolumns (isshow, listctrlcolumnname, databasecolumnname) values(0, ?, ?)"_s,
         {u"客户状态"_s, u"customerstate"_s});
    // Takes a snapshot of the three tables that the commands write, one text per row, so a single
    // comparison finds any changed, added or lost row.
    const auto rows = [] {
        QStringList all;
        for (const QString& sql :
             {u"select treeparametersid || '|' || parentname || '|' || name as r from treeparametes"_s,
              u"select customerid || '|' || customerstate as r from customers"_s,
              u"select isshow || '|' || listctrlcolumnname as r from listctrlcolumns"_s}) {
            EXPECT_TRUE(g_localDb.ExecQuery(sql)) << sql.toStdString();
            for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
                QString r;
                g_localDb.GetStringField(u"r"_s, &r);
                all << r;
            }
        }
        return all;
    };
    // Captions together with ids, so an item that was removed and created anew under the same
    // caption would show up too.
    const auto tree = [this] {
        QStringList items;
        for (QTreeWidgetItem* item : guide->CollectItems())
            items << item->text(0) + u'|' + QString::number(CGuideView::ItemId(item));
        return items;
    };
    // Each case breaks a different statement of a command by a trigger or a renamed table, and
    // names the message that must come out.
    struct Case
    {
        const char16_t* breakSql; // makes one statement of the command fail
        const char16_t* repairSql;
        const char16_t* path;
        void (*command)(CGuideView&);
        const char16_t* name; // typed into the name dialog, when the command asks
        const char16_t* message;
    };
    const Case cases[] = {
        // the records cannot take the new caption after the row already did
        {u"create trigger refuse before update on customers begin select raise(abort, 'no'); end",
         u"drop trigger refuse", u"客户管理/客户状态/意向客户", [](CGuideView& g) { g.OnModifyItem(); },
         u"重点客户", u"修改失败"},
        // a customer root whose list column cannot be renamed keeps its caption everywhere
        {u"create trigger refuse before update on listctrlcolumns begin select raise(abort, 'no'); end",
         u"drop trigger refuse", u"客户管理/客户状态", [](CGuideView& g) { g.OnModifyItem(); }, u"状态",
         u"修改失败"},
        {u"create trigger refuse before delete on treeparametes begin select raise(abort, 'no'); end",
         u"drop trigger refuse", u"客户管理/客户类型/代理商", [](CGuideView& g) { g.OnDeleteItem(); },
         nullptr, u"删除失败"},
        // uses that cannot be counted are no proof that the value is unused
        {u"alter table customers rename to customers_away", u"alter table customers_away rename to customers",
         u"客户管理/客户类型/代理商", [](CGuideView& g) { g.OnDeleteItem(); }, nullptr,
         u"查询使用情况失败，不能删除"},
        {u"create trigger refuse before insert on treeparametes begin select raise(abort, 'no'); end",
         u"drop trigger refuse", u"财务管理/收入", [](CGuideView& g) { g.OnAddChildItem(); }, u"佣金",
         u"添加失败"},
    };
    for (const Case& c : cases) {
        const QString what = QString::fromUtf16(c.path) + u' ' + QString::fromUtf16(c.message);
        // Selected before the snapshots are taken, so that they describe the state right before
        // the command.
        Select(QString::fromUtf16(c.path));
        const QStringList rowsBefore = rows();
        const QStringList treeBefore = tree();
        ASSERT_TRUE(g_localDb.Execute(QString::fromUtf16(c.breakSql))) << g_localDb.LastError().toStdString();
        if (c.name)
            NextName(QString::fromUtf16(c.name));
        messages.Clear();
        c.command(*guide);
        // Repaired before anything is checked: one case renames customers away, and rows() could
        // not read the table until it is back. It also keeps the next case from meeting an old
        // trigger.
        ASSERT_TRUE(g_localDb.Execute(QString::fromUtf16(c.repairSql)))
            << g_localDb.LastError().toStdString();
        // Exactly one message, so a command may neither fail silently nor report the same failure
        // twice.
        EXPECT_EQ(messages.Texts(), QStringList{QString::fromUtf16(c.message)}) << what.toStdString();
        EXPECT_EQ(rows(), rowsBefore) << what.toStdString();
        EXPECT_EQ(tree(), treeBefore) << what.toStdString();
    }

    // Repaired, the same commands go through.
    Select(u"客户管理/客户类型/代理商"_s);
    messages.Clear();
    // Shows that the refusals came from the broken statements and left nothing behind that blocks
    // the command.
    guide->OnDeleteItem();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    EXPECT_FALSE(Item(u"客户管理/客户类型/代理商"_s));
}

TEST_F(GuideCategoryTest, MovingAndSortingWriteTheSiblingOrder)
{
    const QString ini = ConfigPath(u"ContentValue.ini"_s);
    // The orders are stored under the row ids, which is why the ids are looked up first.
    const int interest = IdOf(u"意向客户"_s, 0);
    const int done = IdOf(u"成交客户"_s, 0);
    Select(u"客户管理/客户状态/成交客户"_s);
    guide->OnMoveUp();
    EXPECT_EQ(Children(u"客户管理/客户状态"_s), (QStringList{u"成交客户"_s, u"意向客户"_s}));
    // A move numbers the siblings from 1, so 成交客户 gets 1 and 意向客户 gets 2. Sorting, further down,
    // numbers them from 0.
    EXPECT_EQ(GetProfileInt(ini, u"TreeOrder"_s, QString::number(done)), 1);
    EXPECT_EQ(GetProfileInt(ini, u"TreeOrder"_s, QString::number(interest)), 2);
    guide->OnMoveUp(); // already first: the orders are written again
    EXPECT_EQ(GetProfileInt(ini, u"TreeOrder"_s, QString::number(done)), 1);

    // Descending puts 意向客户 back in front, and both stored numbers change with it, to 0 and 1.
    guide->OnSortDescending();
    EXPECT_EQ(Children(u"客户管理/客户状态"_s), (QStringList{u"意向客户"_s, u"成交客户"_s}));
    EXPECT_EQ(GetProfileInt(ini, u"TreeOrder"_s, QString::number(interest)), 0);
    EXPECT_EQ(GetProfileInt(ini, u"TreeOrder"_s, QString::number(done)), 1);
    // The order holds when the tree is built again.
    guide->BuildTree();
    EXPECT_EQ(Children(u"客户管理/客户状态"_s), (QStringList{u"意向客户"_s, u"成交客户"_s}));

    Select(u"客户管理/客户状态"_s);
    // The roots have a fixed place, so the command ends in a message.
    guide->OnMoveDown();
    EXPECT_EQ(messages.Last(), u"该项不能移动"_s);
}

TEST_F(GuideCategoryTest, HidingCustomerRootsKeepsTheStoredChoiceOnRebuild)
{
    Select(u"客户管理/客户类型"_s);
    // The dialog offers the two customer roots, both ticked at first. Unticking one of them before
    // OnOK is what the user would do.
    script.Next<CDialogTreeParamHideShow>([](CDialogTreeParamHideShow* d) {
        EXPECT_EQ(d->checkList->count(), 2);
        for (int i = 0; i < d->checkList->count(); ++i) {
            QListWidgetItem* item = d->checkList->item(i);
            EXPECT_EQ(item->checkState(), Qt::Checked);
            if (item->text() == u"客户类型"_s)
                item->setCheckState(Qt::Unchecked);
        }
        d->OnOK();
        return int(IDOK);
    });
    guide->OnHideItems();
    // The hidden root is gone while the fixed items around it stay in their order.
    EXPECT_EQ(Children(u"客户管理"_s),
              (QStringList{u"客户池"_s, u"公共客户池"_s, u"客户状态"_s, u"共享客户"_s, u"客户报备保护设置"_s,
                           u"客户生日提醒"_s}));
    const QString ini = ConfigPath(u"GuideParentOrder.ini"_s);
    // The default of -1 tells a stored 0 from a missing key; with a default of 0 the check would
    // pass even if nothing had been written.
    EXPECT_EQ(GetProfileInt(ini, u"TreeShow"_s, QString::number(IdOf(u"客户类型"_s, 0)), -1), 0);
    EXPECT_EQ(GetProfileInt(ini, u"TreeShow"_s, QString::number(IdOf(u"客户状态"_s, 0)), -1), 1);
    // The rebuild has to read the stored choice again, and must bring back the visible root with
    // its values at every depth.
    guide->RebuildPublicPoolItems();
    EXPECT_FALSE(Item(u"客户管理/客户类型"_s));
    EXPECT_TRUE(Item(u"客户管理/客户状态/意向客户/高意向"_s));

    Select(u"财务管理/收入"_s);
    guide->OnHideItems();
    EXPECT_EQ(messages.Last(), u"该项不能被隐藏"_s);
}

TEST_F(GuideCategoryTest, ValueEditorChangesReachTheTreeWhileTheViewLives)
{
    // The guide view registers itself as the navigation that category editors report to. The cast
    // is needed because a base class pointer may differ from the address of the view.
    EXPECT_EQ(CategoryNavigation(), static_cast<ICategoryNavigation*>(guide));
    CDialogContentValue editor;
    editor.dbname = u"customerstate"_s;
    editor.treetype = 0;
    // The dialog is never shown, so its initialisation is called by hand, after dbname and
    // treetype have told it which values to load.
    editor.OnInitDialog();
    editor.valueTree->setCurrentItem(editor.valueTree->FindItemByText(u"客户状态"_s, false));
    NextName(u"低意向"_s);
    editor.OnAddChild();
    // The editor has no link to the view in this test; the new item gets into the tree through the
    // registered navigation.
    EXPECT_TRUE(Item(u"客户管理/客户状态/低意向"_s));
    const int id = IdOf(u"低意向"_s, 0);
    EXPECT_EQ(GetProfileString(guide->showInfoIniPath, u"ShowTree"_s, QString::number(id), {}), u"1"_s);

    // Looked up by id, since the caption is about to change and the id stays the same through
    // rename and delete.
    editor.valueTree->setCurrentItem(editor.valueTree->FindItemByData(id));
    NextName(u"冷淡客户"_s);
    editor.OnModify();
    EXPECT_FALSE(Item(u"客户管理/客户状态/低意向"_s));
    EXPECT_TRUE(Item(u"客户管理/客户状态/冷淡客户"_s));

    editor.valueTree->setCurrentItem(editor.valueTree->FindItemByData(id));
    editor.OnDelete();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    EXPECT_EQ(Children(u"客户管理/客户状态"_s), (QStringList{u"意向客户"_s, u"成交客户"_s}));
    // The view keeps its own copy of the rows. A deleted value left there could return with the
    // next rebuild.
    EXPECT_TRUE(std::none_of(guide->categoryRows.begin(), guide->categoryRows.end(),
                             [id](const TreeParamInfo& r) { return r.treeparametersid == id; }));

    frame.reset();
    Flush();
    // The registration ends with the view, so an editor used afterwards finds null and not a
    // pointer to a destroyed object.
    EXPECT_EQ(CategoryNavigation(), nullptr);
}

class DialogShowSetTest : public NavigationTest
{
};

TEST_F(DialogShowSetTest, RightsModeTicksTheLeafAndReturnsItWithItsParent)
{
    const int leaf = IdOf(u"所有成员"_s, 16);
    const int parent = IdOf(u"成员管理"_s, 15);
    CDialogShowSet dialog;
    dialog.rightsMode = 1;
    // One row for the leaf, with 7 and 3 in its other fields. The rows returned are new ones: the
    // checks at the end expect 0 for both ids and 1 for isshow.
    dialog.showRows = {{7, 3, leaf, 0}};
    dialog.OnInitDialog();
    QTreeWidgetItem* team = nullptr;
    for (int i = 0; i < dialog.treeCombo->topLevelItemCount(); ++i) {
        if (dialog.treeCombo->topLevelItem(i)->text(0) == u"团队管理"_s)
            team = dialog.treeCombo->topLevelItem(i);
    }
    ASSERT_TRUE(team);
    EXPECT_EQ(dialog.treeCombo->topLevelItemCount(), 11);
    // One ticked leaf leaves its parent and the module above partly checked, as other items below
    // them are not ticked.
    EXPECT_EQ(team->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.FindItemByText(u"成员管理"_s)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(dialog.FindItemByText(u"所有成员"_s)->checkState(0), Qt::Checked);
    EXPECT_TRUE(dialog.FindItemByText(u"高意向"_s)); // category values are offered too
    dialog.OnButtonOk();
    // The leaf and its parent are returned, but not the module 团队管理: a top-level item is never
    // part of the result.
    ASSERT_EQ(dialog.showRows.size(), 2u);
    // The rows come back ordered by id, and which of the two ids is smaller is not fixed, hence
    // min and max.
    EXPECT_EQ(dialog.showRows[0].treeid, std::min(leaf, parent));
    EXPECT_EQ(dialog.showRows[1].treeid, std::max(leaf, parent));
    for (const ModuleShowInfo& r : dialog.showRows) {
        EXPECT_EQ(r.isshow, 1);
        EXPECT_EQ(r.rightid, 0);
        EXPECT_EQ(r.treeguidshowid, 0);
    }
}

TEST_F(DialogShowSetTest, UserModeOffersOnlyTheGivenItemsAndTheSettingsButtonRebuildsTheTree)
{
    const int deals = IdOf(u"成交记录"_s, 15);
    CDialogShowSet dialog;
    // Outside rights mode the rows limit what is offered and checkedIds says what is ticked. The
    // modules of these two are not among the rows, so both appear at the top level.
    dialog.showRows = {{0, 0, deals, 0}, {0, 0, IdOf(u"交易明细"_s, 15), 0}};
    dialog.checkedIds = {deals};
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.treeCombo->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.treeCombo->topLevelItem(0)->text(0), u"成交记录"_s);
    dialog.OnButtonOk();
    EXPECT_TRUE(dialog.showRows.empty()) << "top-level items are never collected";

    // The navigation view's button: tick one item below a module and confirm.
    MakeFrame();
    DialogScript script;
    script.Next<CDialogShowSet>([](CDialogShowSet* d) {
        // Clearing the modules first also clears what lies below them, so that exactly one item is
        // ticked when OK is pressed.
        for (int i = 0; i < d->treeCombo->topLevelItemCount(); ++i)
            d->treeCombo->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        d->FindItemByText(u"成交记录"_s)->setCheckState(0, Qt::Checked);
        d->OnButtonOk();
        return int(IDOK);
    });
    guide->OnSettingsButton();
    // The item's own module was not returned by the dialog, so the item itself moves up to the top
    // level of the tree.
    EXPECT_EQ(Children({}), QStringList{u"成交记录"_s});
    // The section is replaced and not extended: no key of an item shown before may remain.
    EXPECT_EQ(GetProfileKeys(ConfigPath(u"showinfo.ini"_s), u"ShowTree"_s),
              QStringList{QString::number(deals)});

    // A cancelled dialog must leave both the stored choice and the tree as they were.
    script.Next<CDialogShowSet>([](CDialogShowSet*) { return int(IDCANCEL); });
    guide->OnSettingsButton();
    EXPECT_EQ(Children({}), QStringList{u"成交记录"_s});
}

TEST_F(DialogShowSetTest, TheFramesDisplaySettingsCommandRebuildsTheTree)
{
    // The command belongs to the frame, so the panes are installed in full and the guide view is
    // taken from them.
    frame = std::make_unique<CMainFrame>();
    InstallShellPanes(frame.get());
    guide = GuideViewOf(frame.get());
    ASSERT_TRUE(guide);
    DialogScript script;
    // Queued before RunCommand, which does not return until the dialog has been answered.
    script.Next<CDialogShowSet>([](CDialogShowSet* d) {
        for (int i = 0; i < d->treeCombo->topLevelItemCount(); ++i)
            d->treeCombo->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        d->FindItemByText(u"交易明细"_s)->setCheckState(0, Qt::Checked);
        d->OnButtonOk();
        return int(IDOK);
    });
    // The same choice made through the frame's command has to rebuild the tree just as the button
    // in the view does.
    frame->RunCommand(ID_DISPLAY_SETTINGS);
    EXPECT_EQ(Children({}), QStringList{u"交易明细"_s});
}

} // namespace
