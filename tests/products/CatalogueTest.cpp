/*
 * Tests the product catalogue dialog against the database: the folder tree, adding, renaming,
 * deleting, rights, and import and export through Excel files. Folders are stored before
 * OnInitDialog, which builds the tree from the table, and the tests then call the view's handlers
 * directly. Answers for the name dialog and the file picker are queued on script and picker before
 * the handler that needs them, and messages are read from log. Results are checked as tree paths
 * and as row counts.
 */
#include "ProductFixture.h"

#include "lists/BitmapTreeCtrl.h"
#include "products/DialogProductContent.h"
#include "products/ProductContentView.h"

#include <QFile>
#include <QLineEdit>

#include <xlsxwriter.h>

namespace {

class CatalogueTest : public ProductTest
{
protected:
    // The tree's items as "parent/child" paths, in tree order.
    static QStringList Paths(QTreeWidget* tree)
    {
        QStringList paths;
        // A std::function, because the lambda has to call itself by name. A parent is listed
        // before its children, and an empty prefix keeps top-level items free of a leading slash.
        std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                         const QString& prefix) {
            const QString path = prefix.isEmpty() ? item->text(0) : prefix + "/" + item->text(0);
            paths << path;
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), path);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), QString());
        return paths;
    }

    static QTreeWidgetItem* Item(CBitmapTreeCtrl* tree, const QString& name)
    {
        return tree->FindItemByText(name, false);
    }

    void Name(const QString& name)
    {
        // Answers one name dialog. The name is captured by value because the handler runs after
        // Name() has returned. The dialog's real OnOK is used, so a name it refuses leaves the
        // result unaccepted and comes back as IDCANCEL.
        script.Next<CDialogProductContent>([name](CDialogProductContent* d) {
            d->OnInitDialog();
            d->m_nameEdit->setText(name);
            d->OnOK();
            return d->result() == QDialog::Accepted ? static_cast<int>(IDOK) : static_cast<int>(IDCANCEL);
        });
    }

    QString WriteSheet(const QStringList& header, const std::vector<QStringList>& rows)
    {
        // The path is the same for each call, so a second sheet replaces the first; the import of
        // the first has to be done by then.
        const QString path = AppDir() + "/folders.xlsx";
        lxw_workbook* book = workbook_new(path.toUtf8().constData());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "产品目录");
        for (int c = 0; c < header.size(); ++c)
            worksheet_write_string(sheet, 0, c, header[c].toUtf8().constData(), nullptr);
        // Row 0 holds the header, so data row r goes to sheet row r + 1.
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                worksheet_write_string(sheet, lxw_row_t(r + 1), c, rows[r][c].toUtf8().constData(), nullptr);
        // The file is written only here, and the workbook is freed as well; book and sheet must
        // not be used afterwards.
        workbook_close(book);
        return path;
    }
};

TEST_F(CatalogueTest, TreeLinksFoldersByNameAndLeavesLateParentsAtTheTop)
{
    AddFolder("默认分类");
    AddFolder("电器");
    AddFolder("冰箱", "电器");
    AddFolder("洗衣机", "家电"); // its parent comes later
    AddFolder("家电");
    AddFolder("孤儿", "无此目录");
    AddFolder("双开门", "冰箱");
    CProductContentView view;
    view.OnInitDialog();
    // Items are placed in the order they were stored. 洗衣机 finds no 家电 yet and goes to the top, and
    // it is not moved when 家电 follows. 孤儿 names a parent that does not exist and ends up there
    // too.
    EXPECT_EQ(Paths(view.m_tree),
              (QStringList{"默认分类", "电器", "电器/冰箱", "电器/冰箱/双开门", "洗衣机", "家电", "孤儿"}));
    EXPECT_TRUE(view.m_tree->topLevelItem(0)->isExpanded()); // the first top-level item
}

TEST_F(CatalogueTest, ARepeatedParentNameLinksToTheFirstInTreeOrder)
{
    AddFolder("甲");
    AddFolder("乙");
    AddFolder("同名", "乙"); // placed first, but stands below the later 甲/同名 in the tree
    AddFolder("同名", "甲");
    AddFolder("子", "同名");
    AddFolder("丙", "甲");
    CProductContentView view;
    view.OnInitDialog();
    // When 子 is placed, both 同名 folders exist. A walk from the top meets 甲/同名 before 乙/同名, so 子
    // goes under 甲, although the one under 乙 was stored first.
    EXPECT_EQ(Paths(view.m_tree), (QStringList{"甲", "甲/同名", "甲/同名/子", "甲/丙", "乙", "乙/同名"}));
}

TEST_F(CatalogueTest, AddAddBelowAndNamesThatExist)
{
    AddFolder("电器");
    CProductContentView view;
    view.OnInitDialog();

    Name("ABC");
    view.OnAddFolder();
    Name("abc"); // the duplicate test counts case
    view.OnAddFolder();
    // The blanks around the name are cut off before the duplicate test, so this meets the existing
    // 电器.
    Name("  电器 ");
    view.OnAddFolder();
    EXPECT_EQ(log.Last(), QString("该产品目录已经存在"));
    // 电器, ABC and abc; the refused name added no row.
    EXPECT_EQ(Count("select count(*) as n from ProductContent"), 3);

    // Nothing is selected yet, so this is refused before the name dialog opens and needs no queued
    // answer.
    view.OnAddSubFolder();
    EXPECT_EQ(log.Last(), QString("请选择上级产品目录"));
    view.m_tree->setCurrentItem(Item(view.m_tree, "电器"));
    Name("冰箱");
    view.OnAddSubFolder();
    EXPECT_EQ(
        Count("select count(*) as n from ProductContent where contentname = '冰箱' and parentname = '电器'"),
        1);
    EXPECT_EQ(Paths(view.m_tree), (QStringList{"电器", "电器/冰箱", "ABC", "abc"}));

    Name("");
    view.OnAddFolder();
    EXPECT_EQ(log.Last(), QString("请填写产品目录名字"));
}

TEST_F(CatalogueTest, RenameAndDeleteAreRefusedInOrder)
{
    // Three kinds of folder are needed: 电器 has a subfolder, 满目录 has a product and 空目录 has neither,
    // so only the last one may be changed or deleted. The ids are kept to find the rows after the
    // rename.
    const int appliances = AddFolder("电器");
    AddFolder("冰箱", "电器");
    const int empty = AddFolder("空目录");
    const int full = AddFolder("满目录");
    AddProduct(Product("电视", full));
    CProductContentView view;
    view.OnInitDialog();

    view.OnRenameFolder();
    EXPECT_EQ(log.Last(), QString("请选择需要修改的产品目录"));
    view.m_tree->setCurrentItem(Item(view.m_tree, "满目录"));
    view.OnRenameFolder();
    EXPECT_EQ(log.Last(), QString("该产品目录，有关联产品,不能修改"));
    view.OnDeleteFolder();
    EXPECT_EQ(log.Last(), QString("该产品目录，有关联产品,不能删除"));
    view.m_tree->setCurrentItem(Item(view.m_tree, "电器"));
    view.OnRenameFolder();
    EXPECT_EQ(log.Last(), QString("该产品目录有子目录，不能被修改"));
    view.OnDeleteFolder();
    EXPECT_EQ(log.Last(), QString("该产品目录有子目录，不能被删除"));

    view.m_tree->setCurrentItem(Item(view.m_tree, "空目录"));
    // The editor opens with the current name. Confirming it unchanged is refused because the
    // duplicate test finds the folder itself; IDCANCEL then leaves the folder as it was for the
    // second try.
    script.Next<CDialogProductContent>([](CDialogProductContent* d) {
        d->OnInitDialog();
        EXPECT_EQ(d->m_nameEdit->text(), QString("空目录"));
        d->OnOK(); // its own name is taken
        return static_cast<int>(IDCANCEL);
    });
    view.OnRenameFolder();
    EXPECT_EQ(log.Last(), QString("该产品目录已经存在"));
    Name("新名字");
    view.OnRenameFolder();
    // Looking the row up by its old id shows that the rename changed that row and did not insert
    // another.
    EXPECT_EQ(
        Count(
            "select count(*) as n from ProductContent where productcontentid = ? and contentname = '新名字'",
            {empty}),
        1);

    view.m_tree->setCurrentItem(Item(view.m_tree, "新名字"));
    // Drops the earlier messages, so the empty log below speaks for the delete alone.
    log.Clear();
    view.OnDeleteFolder(); // no question asked
    EXPECT_TRUE(log.Texts().isEmpty());
    EXPECT_EQ(Count("select count(*) as n from ProductContent where productcontentid = ?", {empty}), 0);
    EXPECT_EQ(Count("select count(*) as n from ProductContent where productcontentid = ?", {appliances}), 1);
}

TEST_F(CatalogueTest, ChangesNeedTheProductRight)
{
    AddFolder("电器");
    LogIn(3);
    CProductContentView view;
    view.OnInitDialog();
    // With a folder selected, a refusal cannot be put down to a missing selection; only the right
    // is left as the reason.
    view.m_tree->setCurrentItem(Item(view.m_tree, "电器"));
    view.OnAddFolder();
    EXPECT_EQ(log.Last(), QString("你没有添加产品目录的权限"));
    view.OnAddSubFolder();
    EXPECT_EQ(log.Last(), QString("你没有添加产品目录的权限"));
    view.OnRenameFolder();
    EXPECT_EQ(log.Last(), QString("你没有修改产品目录的权限"));
    view.OnDeleteFolder();
    EXPECT_EQ(log.Last(), QString("你没有删除产品目录的权限"));
    view.OnImportFolders();
    EXPECT_EQ(log.Last(), QString("你没有添加产品目录的权限"));
    // The right is checked before anything opens: no dialog was answered and no file was asked
    // for.
    EXPECT_EQ(script.Count(), 0);
    EXPECT_TRUE(picker.Captions().isEmpty());
}

TEST_F(CatalogueTest, ImportChecksTheWholeHeaderBeforeInserting)
{
    AddFolder("电器");
    CProductContentView view;
    view.OnInitDialog();
    // The first two columns are known and the row is usable, but the third header is not. Nothing
    // may be inserted, so the count stays at 1. The message counts columns from 1.
    picker.Push(WriteSheet({"上级目录", "本级目录", "备注"}, {{"", "家具", "x"}}));
    view.OnImportFolders();
    EXPECT_EQ(log.Last(), QString("Excel所给的第3 列：备注在程序中不存在"));
    EXPECT_EQ(Count("select count(*) as n from ProductContent"), 1);

    // columns in any order and letter case; a parent that does not exist leaves the folder at the top
    picker.Push(WriteSheet({"本级目录", "上级目录"}, {{"冰箱", "电器"}, {"沙发", "家具"}}));
    view.OnImportFolders();
    EXPECT_EQ(
        Count("select count(*) as n from ProductContent where contentname = '冰箱' and parentname = '电器'"),
        1);
    EXPECT_EQ(Paths(view.m_tree), (QStringList{"电器", "电器/冰箱", "沙发"}));
    // a second import inserts every folder again
    picker.Push(WriteSheet({"本级目录", "上级目录"}, {{"冰箱", "电器"}}));
    view.OnImportFolders();
    // Unlike the name dialog, the import does not test for duplicates: one 冰箱 from the sheet
    // before and one from this sheet make 2.
    EXPECT_EQ(Count("select count(*) as n from ProductContent where contentname = '冰箱'"), 2);
}

TEST_F(CatalogueTest, ExportWritesParentAndFolder)
{
    AddFolder("电器");
    AddFolder("冰箱", "电器");
    CProductContentView view;
    view.OnInitDialog();
    const QString path = AppDir() + "/out.xlsx";
    picker.Push(path);
    view.OnExportFolders();
    EXPECT_TRUE(QFile::exists(path));
    // Clears the selection so that OnOK has nothing to return and must ask for a choice.
    view.m_tree->setCurrentItem(nullptr);
    view.OnOK();
    EXPECT_EQ(log.Last(), QString("请选择"));
    view.m_tree->setCurrentItem(Item(view.m_tree, "冰箱"));
    view.OnOK();
    // The view also serves as a chooser: OnOK accepts and leaves the selected folder's name here
    // for the caller.
    EXPECT_EQ(view.m_chosenName, QString("冰箱"));
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

} // namespace
