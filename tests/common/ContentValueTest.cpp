/*
 * Checks the editor of category values, the trees kept in treeparametes, by running its commands
 * against a test database. A test adds rows, opens the editor on one set, selects a value by
 * caption, queues the name to type if the command asks for one, and runs the command. It then
 * compares the messages, the tree, the database rows and the calls the navigation received. A set
 * is picked by dbname and treetype together, and rows are tied to their parent by caption, which
 * is why a rename has to reach children and business records too.
 */
#include "common/CategoryNavigation.h"
#include "common/CategoryValues.h"
#include "common/DialogContentValue.h"
#include "common/DialogTreeName.h"
#include "data/LocalDatabase.h"
#include "lists/BitmapTreeCtrl.h"
#include "platform/Profile.h"
#include "support/Fixtures.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Stands in for the navigation and turns each callback into one text line, such as "rename 5 Web",
// so a test can compare both the call and its arguments.
struct NavSpy : ICategoryNavigation
{
    void CategoryValueAdded(int parentId, const TreeParamInfo& row) override
    {
        log << QStringLiteral("add %1 %2").arg(parentId).arg(row.name);
    }
    void CategoryValueRenamed(int id, const QString& name) override
    {
        log << QStringLiteral("rename %1 %2").arg(id).arg(name);
    }
    void CategoryValueDeleted(int id) override { log << QStringLiteral("delete %1").arg(id); }
    void CategoryOrderChanged() override { log << QStringLiteral("sort"); }
    QStringList log;
};

// Registers the spy for the length of one test and offers helpers to fill, open and operate the
// editor.
class ContentValueTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SetCategoryNavigation(&nav);
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture goes away.
        SetCategoryNavigation(nullptr);
        DbTest::TearDown();
    }
    // Returns the new row's id. The parent is given by caption, with an empty one for a top-level
    // row, so a child must repeat its parent's name exactly.
    int Add(const QString& parent, const QString& name, const QString& db, int type)
    {
        TreeParamInfo r;
        r.parentname = parent;
        r.name = name;
        r.dbname = db;
        r.treetype = type;
        return InsertTreeParam(r);
    }
    int Count(const QString& sql, const QVariantList& params = {})
    {
        // A query that fails is reported here, so it can't pass unnoticed as a count of zero.
        EXPECT_TRUE(g_localDb.ExecQuery(sql, params));
        return g_localDb.GetRowCount();
    }
    // Opens the editor for a set, with the caption of the name dialog scripted when given.
    std::unique_ptr<CDialogContentValue> Open(const QString& db, int type, const QString& root = {})
    {
        auto dlg = std::make_unique<CDialogContentValue>();
        dlg->dbname = db;
        dlg->treetype = type;
        // The root has to be described before OnInitDialog, which creates it when the set has
        // none. With an empty name no root is made and the tree stays empty.
        dlg->defaultRoot.name = root;
        dlg->defaultRoot.dbname = db;
        dlg->defaultRoot.treetype = type;
        dlg->OnInitDialog();
        return dlg;
    }
    void Select(CDialogContentValue& dlg, const QString& caption)
    {
        QTreeWidgetItem* item = dlg.valueTree->FindItemByText(caption, false);
        // The assertion leaves just this helper, not the calling test, which goes on with the
        // previous selection.
        ASSERT_NE(item, nullptr) << caption.toStdString();
        dlg.valueTree->setCurrentItem(item);
    }
    // Queues the answer to the next name dialog, so it must be called before the command that
    // opens it. The result follows the dialog's own verdict: a name it refuses comes back as a
    // cancel.
    void TypeName(const QString& text)
    {
        script.Next<CDialogTreeName>([text](CDialogTreeName* d) {
            d->nameEdit->setText(text);
            d->OnOK();
            return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
    }
    NavSpy nav;
    MessageLog messages;
    DialogScript script;
};

TEST_F(ContentValueTest, RootIsCreatedOnceAndEmptySetsAnswerPleaseSelect)
{
    // The first editor is destroyed at once; what stays is the root row it wrote, which the second
    // one must find and not write again.
    Open("paymethod", 5, "付款方式");
    auto dlg = Open("paymethod", 5, "付款方式");
    ASSERT_EQ(dlg->valueTree->topLevelItemCount(), 1);
    EXPECT_EQ(dlg->valueTree->topLevelItem(0)->text(0), QString("付款方式"));
    EXPECT_EQ(Count("select * from treeparametes where dbname = 'paymethod'"), 1);

    auto empty = Open("customertype", 0);
    EXPECT_EQ(empty->valueTree->topLevelItemCount(), 0);
    // An empty tree has nothing to select, so both commands ask for a selection.
    empty->OnAddChild();
    empty->OnConfirm();
    EXPECT_EQ(messages.Texts(), (QStringList{"请选择", "请选择"}));
}

TEST_F(ContentValueTest, TopLevelAndDealCustomerRefusals)
{
    Add("", "客户类型", "customertype", 0);
    Add("客户类型", "成交客户", "customertype", 0);
    auto dlg = Open("customertype", 0);
    struct Case
    {
        QString caption;
        // The command as a member pointer lets one loop run different handlers.
        void (CDialogContentValue::*command)();
        QString message;
    };
    const Case cases[] = {
        {"客户类型", &CDialogContentValue::OnAdd, "该项只能添加子目录"},
        {"客户类型", &CDialogContentValue::OnModify, "该项不能被修改"},
        {"客户类型", &CDialogContentValue::OnDelete, "该项不能被删除, 若需删除请禁用"},
        {"客户类型", &CDialogContentValue::OnMoveUp, "该项不能移动"},
        {"客户类型", &CDialogContentValue::OnSortAscending, "该项不能移动"},
        {"成交客户", &CDialogContentValue::OnModify, "成交客户不能被修改"},
        {"成交客户", &CDialogContentValue::OnDelete, "成交客户不能被删除"},
    };
    for (const Case& c : cases) {
        // Neighbouring cases expect the same text, so a message left from the last case would hide
        // a missing one.
        messages.Clear();
        Select(*dlg, c.caption);
        (dlg.get()->*c.command)();
        EXPECT_EQ(messages.Last(), c.message) << c.message.toStdString();
    }
    // The refusals come before any name dialog is opened.
    EXPECT_EQ(script.Count(), 0);
}

TEST_F(ContentValueTest, AddChecksDuplicatesInTheParentsSubtree)
{
    const int root = Add("", "地区", "area", 0);
    Add("地区", "华东", "area", 0);
    Add("华东", "上海", "area", 0);
    auto dlg = Open("area", 0);
    // OnAdd creates a sibling, so with 华东 selected the parent is 地区. 上海 lies one level deeper,
    // under 华东, and still counts as a duplicate.
    Select(*dlg, "华东");
    TypeName("上海");
    dlg->OnAdd(); // the parent is the root: its whole subtree is searched
    EXPECT_EQ(messages.Last(), QString("上海 已经存在不能添加"));

    TypeName("江苏");
    dlg->OnAdd();
    EXPECT_EQ(
        Count("select * from treeparametes where parentname = '地区' and name = '江苏' and treetype = 0"), 1);
    // The navigation is told the id of the parent, here the root, not that of the selected value.
    EXPECT_EQ(nav.log.last(), QStringLiteral("add %1 江苏").arg(root));

    Select(*dlg, "华东");
    TypeName("苏州");
    dlg->OnAddChild();
    // The search starts at 华东, so a 苏州 added beside it would not be found.
    EXPECT_NE(dlg->valueTree->FindItemByText("苏州", false, dlg->valueTree->FindItemByText("华东", false)),
              nullptr);
    EXPECT_EQ(Count("select * from treeparametes where parentname = '华东' and name = '苏州'"), 1);
}

TEST_F(ContentValueTest, RenameRewritesCustomersAndChildren)
{
    Add("", "客户来源", "fromwhere", 0);
    const int web = Add("客户来源", "web", "fromwhere", 0);
    Add("web", "论坛", "fromwhere", 0);
    for (int i = 0; i < 3; ++i)
        g_localDb.ExecSql("insert into customers (fromwhere) values ('web')");
    // The same text in another column; renaming a value of fromwhere must leave it alone.
    g_localDb.ExecSql("insert into customers (customertype) values ('web')");
    auto dlg = Open("fromwhere", 0);

    Select(*dlg, "web");
    // Typing the unchanged caption is refused as a duplicate.
    TypeName("web");
    dlg->OnModify();
    EXPECT_EQ(messages.Last(), QString("web 已经存在不能修改"));

    TypeName("Web"); // a change of letter case is a new caption
    dlg->OnModify();
    EXPECT_EQ(Count("select * from customers where fromwhere = 'Web'"), 3);
    EXPECT_EQ(Count("select * from customers where customertype = 'web'"), 1);
    // The child names its parent by caption, so without this rewrite it would lose its place in
    // the tree.
    EXPECT_EQ(Count("select * from treeparametes where parentname = 'Web' and name = '论坛'"), 1);
    EXPECT_EQ(nav.log.last(), QStringLiteral("rename %1 Web").arg(web));

    // A second editor builds its tree from the stored rows, which shows that the rename reached
    // the database and not just the open tree.
    auto again = Open("fromwhere", 0);
    EXPECT_EQ(CDialogContentValue::GetItemPath(again->valueTree->FindItemByText("论坛", false)),
              QString("客户来源/Web/论坛"));
}

TEST_F(ContentValueTest, ARenameTheRecordsRefuseChangesNothing)
{
    Add("", "客户来源", "fromwhere", 0);
    Add("客户来源", "web", "fromwhere", 0);
    Add("web", "论坛", "fromwhere", 0);
    g_localDb.ExecSql("insert into customers (fromwhere) values ('web')");
    // The trigger makes any update of customers fail, so the rename breaks at the records that use
    // the value.
    ASSERT_TRUE(g_localDb.Execute(
        "create trigger refuse before update on customers begin select raise(abort, 'no'); end"));
    auto dlg = Open("fromwhere", 0);
    Select(*dlg, "web");
    TypeName("网站");
    dlg->OnModify();
    EXPECT_EQ(messages.Last(), QString("修改失败"));
    // After the failure the open tree, the value's row, its child's parent name and the navigation
    // must all be as before; a half-done rename would leave records and tree with different
    // captions.
    EXPECT_TRUE(dlg->valueTree->FindItemByText("web", false));
    EXPECT_EQ(Count("select * from treeparametes where name = 'web'"), 1);
    EXPECT_EQ(Count("select * from treeparametes where parentname = 'web'"), 1);
    EXPECT_TRUE(nav.log.isEmpty());
}

// Both sets share dbname and the caption 货款 and differ in treetype, 3 against 4; their records
// differ in type, 0 against 1. Renaming in set 3 may change just the records of type 0.
TEST_F(ContentValueTest, ReceiptTypeRenameLeavesPaymentsAlone)
{
    Add("", "收入", "yingshoutype", 3);
    Add("收入", "货款", "yingshoutype", 3);
    Add("", "支出", "yingshoutype", 4);
    Add("支出", "货款", "yingshoutype", 4);
    Add("货款", "运费", "yingshoutype", 4);
    g_localDb.ExecSql("insert into yingshourecord (yingshoutype, type) values ('货款', 0)");
    g_localDb.ExecSql("insert into yingshourecord (yingshoutype, type) values ('货款', 1)");
    auto dlg = Open("yingshoutype", 3, "收入");
    Select(*dlg, "货款");
    TypeName("销售款");
    dlg->OnModify();
    EXPECT_EQ(Count("select * from yingshourecord where yingshoutype = '销售款' and type = 0"), 1);
    EXPECT_EQ(Count("select * from yingshourecord where yingshoutype = '货款' and type = 1"), 1);
    // 运费 belongs to the 货款 of set 4, so the rewrite of child rows has to compare treetype as well
    // as the parent's name.
    EXPECT_EQ(Count("select * from treeparametes where parentname = '货款' and treetype = 4"), 1);
}

TEST_F(ContentValueTest, ChoiceListsOfOtherRecordsNeverTouchCustomers)
{
    Add("", "颜色", "selfdef0", 9);
    Add("颜色", "红", "selfdef0", 9);
    // Both tables hold 红 in a column of the same name. The rename shows which one a set of
    // treetype 9 belongs to: the product row changes and the customer row doesn't.
    g_localDb.ExecSql("insert into customers (selfdef0) values ('红')");
    g_localDb.ExecSql("insert into product (selfdef0) values ('红')");
    auto dlg = Open("selfdef0", 9);
    Select(*dlg, "红");
    dlg->OnDelete();
    EXPECT_EQ(messages.Last(), QString("有客户为 红, 不能删除"));
    TypeName("大红");
    dlg->OnModify();
    EXPECT_EQ(Count("select * from product where selfdef0 = '大红'"), 1);
    EXPECT_EQ(Count("select * from customers where selfdef0 = '红'"), 1);
}

TEST_F(ContentValueTest, DeleteRefusedWhileUsedOrUnreadable)
{
    Add("", "客户类型", "customertype", 0);
    const int vip = Add("客户类型", "VIP", "customertype", 0);
    for (int i = 0; i < 3; ++i)
        g_localDb.ExecSql("insert into customers (customertype) values ('VIP')");
    auto dlg = Open("customertype", 0);
    Select(*dlg, "VIP");
    dlg->OnDelete();
    EXPECT_EQ(messages.Last(), QString("有客户为 VIP, 不能删除"));
    // Once no customer holds the value, the same command on the same selection goes through.
    g_localDb.ExecSql("update customers set customertype = ''");
    dlg->OnDelete();
    EXPECT_EQ(Count("select * from treeparametes where treeparametersid = ?", {vip}), 0);
    EXPECT_EQ(nav.log.last(), QStringLiteral("delete %1").arg(vip));

    // a column no table of the set holds: its uses cannot be counted, so nothing changes
    Add("", "未知", "nosuchcolumn", 0);
    Add("未知", "甲", "nosuchcolumn", 0);
    auto odd = Open("nosuchcolumn", 0);
    Select(*odd, "甲");
    odd->OnDelete();
    EXPECT_EQ(messages.Last(), QString("查询使用情况失败，不能删除"));
    TypeName("乙");
    odd->OnModify();
    EXPECT_EQ(messages.Last(), QString("查询使用情况失败，不能修改"));
    // The value survives both commands under its old name: a failed count is treated as a refusal,
    // not as zero uses.
    EXPECT_EQ(Count("select * from treeparametes where name = '甲'"), 1);
}

// The order is kept outside the database, in an ini file with one key per value id. Moves number
// the siblings from 1, sorts from 0.
TEST_F(ContentValueTest, MovesAndSortsWriteTheOrderFile)
{
    Add("", "客户状态", "customerstate", 0);
    const int a = Add("客户状态", "北", "customerstate", 0);
    const int b = Add("客户状态", "安", "customerstate", 0);
    const int c = Add("客户状态", "成", "customerstate", 0);
    auto dlg = Open("customerstate", 0);
    const QString ini = ConfigPath("ContentValue.ini");

    Select(*dlg, "北");
    dlg->OnMoveUp(); // first stays first, positions written all the same
    EXPECT_EQ(GetProfileInt(ini, "TreeOrder", QString::number(a)), 1);
    EXPECT_EQ(GetProfileInt(ini, "TreeOrder", QString::number(c)), 3);

    Select(*dlg, "成");
    // 成 changes places with 安: 北 1, 成 2, 安 3. The moved value stays selected, so it can be moved
    // again.
    dlg->OnMoveUp();
    EXPECT_EQ(GetProfileInt(ini, "TreeOrder", QString::number(c)), 2);
    EXPECT_EQ(GetProfileInt(ini, "TreeOrder", QString::number(b)), 3);
    QTreeWidgetItem* root = dlg->valueTree->topLevelItem(0);
    EXPECT_EQ(root->child(1)->text(0), QString("成"));
    EXPECT_EQ(dlg->valueTree->currentItem()->text(0), QString("成"));
    EXPECT_EQ(nav.log.last(), QString("sort"));

    dlg->OnSortAscending(); // pinyin order: an, bei, cheng
    EXPECT_EQ(root->child(0)->text(0), QString("安"));
    EXPECT_EQ(root->child(2)->text(0), QString("成"));
    // 安 comes first after the sort, and its key is 0.
    EXPECT_EQ(GetProfileInt(ini, "TreeOrder", QString::number(b)), 0);
    dlg->OnSortDescending();
    EXPECT_EQ(root->child(0)->text(0), QString("成"));

    // a value without a key sorts as 400
    const int d = Add("客户状态", "丁", "customerstate", 0);
    // The sorts left small keys for 成 and 安, 丁 has none and counts as 400, and 北 is now 500. The
    // reopened tree therefore has 丁 third and 北 fourth.
    WriteProfileInt(ini, "TreeOrder", QString::number(a), 500);
    auto reopened = Open("customerstate", 0);
    QTreeWidgetItem* r = reopened->valueTree->topLevelItem(0);
    EXPECT_EQ(CDialogContentValue::ItemId(r->child(2)), d);
    EXPECT_EQ(CDialogContentValue::ItemId(r->child(3)), a);
}

TEST_F(ContentValueTest, ConfirmGivesValueAndPathBelowTheTop)
{
    Add("", "地区", "area", 0);
    Add("地区", "华东", "area", 0);
    Add("华东", "上海", "area", 0);
    auto dlg = Open("area", 0);
    Select(*dlg, "上海");
    dlg->OnConfirm();
    EXPECT_EQ(dlg->chosenValue, QString("上海"));
    // The path leaves out the top caption and starts with a slash.
    EXPECT_EQ(dlg->chosenPath, QString("/华东/上海"));
    Select(*dlg, "地区");
    dlg->OnConfirm();
    // The top value has nothing below the top to give, so its path is its own caption without a
    // slash.
    EXPECT_EQ(dlg->chosenPath, QString("地区"));
}

} // namespace
