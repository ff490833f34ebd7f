/*
 * Checks the dialogs that rename, add, hide and link list columns by calling their handlers
 * directly. A test fills a dialog's public members, calls OnInitDialog to build the widgets from
 * them, sets the widgets, runs a handler and compares the messages, the widgets and the dialog's
 * records. MessageLog collects the messages and answers questions; DialogScript plays the user in
 * a nested dialog and has to be loaded before the handler that opens it. The tests on ColumnDbTest
 * also read the column catalogue from the local database.
 */
#include "common/DialogColumn.h"
#include "common/DialogColumnNameModify.h"
#include "common/DialogContactColumn.h"
#include "common/DialogContactRecordAssCustomer.h"
#include "common/DialogContentValue.h"
#include "common/DialogListHeadSet.h"
#include "data/LocalDatabase.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/MessageRecord.h"
#include "lists/MessageRecordColumn.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportModel.h"
#include "support/Fixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

TEST(ColumnDialogs, NameModifyValidation)
{
    QListWidget list;
    list.addItems({"合同编号", "Contract", "付款条件"});
    struct Case
    {
        QString typed;
        QString message;
    };
    // The length limit counts a Chinese character as two, so ten of them pass and eleven don't.
    // The last case is only the beginning of an existing name, which shows that whole captions are
    // compared.
    const Case cases[] = {
        {"  ", "列名不能为空"},
        {QString(11, QChar(0x4E2D)), "列名字长度不能超过20"}, // 22 bytes
        {"contract", "列名字已经在列表中"},                   // equal ignoring case
        {"付款条件", "列名字已经在列表中"},                   // not the first entry beginning with it
        {QString(10, QChar(0x4E2D)), ""},                     // 20 bytes
        {"付款", ""},
    };
    for (const Case& c : cases) {
        // A new log and dialog for each case, so that an empty Last() means this case reported
        // nothing.
        MessageLog log;
        CDialogColumnNameModify dlg(&list);
        dlg.nameEdit->setText(c.typed);
        dlg.OnOK();
        EXPECT_EQ(log.Last(), c.message) << c.typed.toStdString();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.message.isEmpty());
    }
}

// Appends seven custom slots, selfdef0 to selfdef6, to the built-in contract columns; the first
// `used` are shown and captioned, the rest are hidden and free. With used = 3, 列0 to 列2 are taken
// and four slots are free. One built-in column comes first, so slot i stands at index i + 1, which
// the index checks below rely on.
std::vector<ContractColumnInfo> ContractColumns(int used)
{
    std::vector<ContractColumnInfo> v = BuildContractColumns();
    for (int i = 0; i < 7; ++i) {
        ContractColumnInfo c;
        c.listctrlcolumnsid = i + 2;
        c.databasecolumnname = QStringLiteral("selfdef%1").arg(i);
        c.isshow = i < used ? 1 : 0;
        c.listctrlcolumnname = i < used ? QStringLiteral("列%1").arg(i) : QString();
        v.push_back(c);
    }
    return v;
}

TEST(ColumnDialogs, ContactColumnAddChecksInOrder)
{
    MessageLog log;
    CDialogContactColumn full;
    full.contractColumns = ContractColumns(7);
    full.OnInitDialog();
    // This caption is also a duplicate, so getting the limit message proves which check runs
    // first.
    full.nameEdit->setText("列0");
    full.OnAdd(); // the limit is checked before the name
    EXPECT_EQ(log.Last(), QString("最多只能添加7个自定义列"));

    CDialogContactColumn dlg;
    dlg.contractColumns = ContractColumns(1);
    dlg.OnInitDialog();
    struct Case
    {
        QString typed;
        QString message;
    };
    // The cases share one dialog and depend on their order: the fourth stores the name without its
    // spaces, and the fifth is refused because of it.
    const Case cases[] = {
        {"   ", "列名字不能为空"},          {QString(11, QChar(0x4E2D)), "列名字长度不能超过20"},
        {"合同编号", "列名字已经在列表中"}, {" 交货期 ", "列添加成功"},
        {"交货期", "列名字已经在列表中"},
    };
    for (const Case& c : cases) {
        dlg.nameEdit->setText(c.typed);
        dlg.OnAdd();
        EXPECT_EQ(log.Last(), c.message) << c.typed.toStdString();
        if (c.message == QString("列添加成功")) {
            EXPECT_TRUE(dlg.nameEdit->text().isEmpty());
        }
    }
    // Index 0 is the built-in column and index 1 the one used slot, so the new name lands in index
    // 2.
    EXPECT_EQ(dlg.contractColumns[2].listctrlcolumnname, QString("交货期"));
    EXPECT_EQ(dlg.contractColumns[2].isshow, 1);
}

// Walks one dialog through rename, refused delete, confirmed delete and add; each step works on
// the state the previous one left.
TEST(ColumnDialogs, ContactColumnRenameAndFreeSlots)
{
    MessageLog log;
    DialogScript script;
    CDialogContactColumn dlg;
    dlg.contractColumns = ContractColumns(3);
    dlg.OnInitDialog();
    dlg.OnModify();
    EXPECT_EQ(log.Last(), QString("请选择要修改的列"));
    dlg.columnList->setCurrentRow(0);
    dlg.OnModify();
    EXPECT_EQ(log.Last(), QString("基本列不能修改"));
    dlg.OnDelete();
    EXPECT_EQ(log.Last(), QString("基本列不能删除"));

    // Row 0 is the built-in column, so row 2 shows 列1.
    dlg.columnList->setCurrentRow(2);
    script.Next<CDialogColumnNameModify>([](CDialogColumnNameModify* d) {
        EXPECT_EQ(d->nameEdit->text(), QString("列1"));
        d->nameEdit->setText("质保期");
        d->OnOK();
        return static_cast<int>(IDOK);
    });
    dlg.OnModify();
    EXPECT_EQ(dlg.columnList->item(2)->text(), QString("质保期"));
    EXPECT_EQ(dlg.contractColumns[2].listctrlcolumnname, QString("质保期"));

    // The queued "no" serves one question; the next delete gets the log's default answer.
    log.Answer(IDNO);
    dlg.columnList->setCurrentRow(1);
    dlg.OnDelete();
    EXPECT_EQ(dlg.contractColumns[1].isshow, 1);
    EXPECT_TRUE(dlg.removedColumns.empty());

    dlg.columnList->setCurrentRow(1);
    dlg.OnDelete(); // yes
    // The removed record keeps the old caption beside its database column, while the slot itself
    // goes back to hidden. The list had four rows, one built-in and three custom, and now has
    // three.
    ASSERT_EQ(dlg.removedColumns.size(), 1u);
    EXPECT_EQ(dlg.removedColumns[0].databasecolumnname, QString("selfdef0"));
    EXPECT_EQ(dlg.removedColumns[0].listctrlcolumnname, QString("列0"));
    EXPECT_EQ(dlg.contractColumns[1].isshow, 0);
    EXPECT_EQ(dlg.columnList->count(), 3);

    dlg.nameEdit->setText("新列");
    dlg.OnAdd(); // takes the lowest free slot: the freed one
    EXPECT_EQ(dlg.contractColumns[1].listctrlcolumnname, QString("新列"));
    EXPECT_EQ(dlg.contractColumns[1].databasecolumnname, QString("selfdef0"));
}

// The blank column gets no row, so row numbers and column indexes differ: row 1 stands for
// columns[2]. OnOK has to map them back and leave the blank column's flag as it was.
TEST(ColumnDialogs, ListHeadSetSkipsBlankCaptions)
{
    CDialogListHeadSet dlg;
    dlg.columns.resize(3);
    dlg.columns[0].caption = "客户名称";
    dlg.columns[1].caption = "  ";
    dlg.columns[1].shown = 0;
    dlg.columns[2].caption = "电话";
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.checkList->count(), 2);
    dlg.checkList->item(0)->setCheckState(Qt::Unchecked);
    dlg.OnOK();
    EXPECT_EQ(dlg.columns[0].shown, 0);
    EXPECT_EQ(dlg.columns[1].shown, 0);
    EXPECT_EQ(dlg.columns[2].shown, 1);
}

class ColumnDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Two shown rows and one hidden between them, so that the combo's count and its second
        // entry both reveal whether hidden rows are left out.
        g_localDb.ExecSql("insert into listctrlcolumns (isshow, listctrlcolumnname, databasecolumnname) "
                          "values (1, '客户名称', 'customername'), (0, '传真', 'fax'), (1, '地区', 'area')");
    }
    MessageLog log;
    DialogScript script;
};

TEST_F(ColumnDbTest, AssociatedCustomerColumn)
{
    CDialogContactRecordAssCustomer empty;
    empty.OnInitDialog();
    EXPECT_TRUE(empty.noneRadio->isChecked());
    ASSERT_EQ(empty.columnCombo->count(), 2); // hidden catalogue rows are not offered
    empty.linkRadio->setChecked(true);
    // With the hidden 传真 left out, index 1 is 地区.
    empty.columnCombo->setCurrentIndex(1);
    empty.OnOK();
    EXPECT_EQ(empty.dbName, QString("area"));
    EXPECT_EQ(empty.caption, QString("地区"));

    CDialogContactRecordAssCustomer linked;
    // The stored name is matched without its spaces and regardless of letter case, so this finds
    // area.
    linked.dbName = " AREA ";
    linked.OnInitDialog();
    EXPECT_TRUE(linked.linkRadio->isChecked());
    EXPECT_EQ(linked.columnCombo->currentText(), QString("地区"));
    // Choosing no link clears both the name and the caption on OK, although the dialog opened with
    // a link.
    linked.noneRadio->setChecked(true);
    linked.OnOK();
    EXPECT_TRUE(linked.dbName.isEmpty());
    EXPECT_TRUE(linked.caption.isEmpty());
}

TEST_F(ColumnDbTest, FieldSettingsGoBackByIdAndChoiceListsNeedTheFieldInUse)
{
    CDialogColumn dlg;
    dlg.columnInfos = CDialogColumn::BuildColumnInfos(10);
    dlg.hintText = CDialogColumn::HintFor(10);
    dlg.treetype = 10;
    ColumnFieldInfo a;
    // The ids run 7 then 3, against the row order, so a result placed by sorted id would end up in
    // the wrong record.
    a.id = 7;
    a.isshow = 0;
    a.caption = "沟通方式";
    a.dbname = "selfcomb0";
    a.columntype = 1;
    ColumnFieldInfo b;
    b.id = 3;
    b.isshow = 1;
    b.caption = "备注";
    b.dbname = "selfdeftext0";
    dlg.fieldRecords = {a, b};
    dlg.OnInitDialog();
    // The rows are the list's own column records: the display name, the one cell the user types
    // into, stands on light yellow.
    ASSERT_TRUE(dynamic_cast<CMessageRecordColumn*>(dlg.RowAt(0)));
    const int showName = dlg.ColumnOf("showname");
    EXPECT_EQ(dlg.columnInfos[static_cast<size_t>(showName)].caption, QString("显示名称(可自行更改)"));
    EXPECT_TRUE(dlg.columnInfos[static_cast<size_t>(showName)].column->IsEditable());
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < static_cast<int>(dlg.columnInfos.size()); ++c) {
            // Just the display name column may have the yellow background, in both rows.
            const QColor background =
                dlg.fieldList->GetModel()->index(row, c).data(Qt::BackgroundRole).value<QColor>();
            EXPECT_EQ(background == QColor(0xFF, 0xFF, 0xCC), c == showName) << row << " " << c;
        }
    EXPECT_FALSE(dlg.columnInfos[static_cast<size_t>(dlg.ColumnOf("instoragefill"))].column->IsVisible());
    EXPECT_FALSE(dlg.columnInfos[static_cast<size_t>(dlg.ColumnOf("columnname"))].column->IsEditable());

    // The first field is not in use, so the button answers with a message and opens no dialog.
    dlg.OnInplaceButton(0, "coltype");
    EXPECT_EQ(log.Last(), QString("请先启用"));
    EXPECT_EQ(script.Count(), 0);

    // Cell 0 is the in-use box and cell 2 the display name. The button handler works from these
    // unsaved cells, as the nested dialog's root shows the new name before OnOK has run.
    auto* first = static_cast<CMessageRecord*>(dlg.RowAt(0));
    first->SetCellCheck(0, 1);
    first->SetCellText(2, "联系方式");
    script.Next<CDialogContentValue>([](CDialogContentValue* d) {
        EXPECT_EQ(d->valueTree->topLevelItem(0)->text(0), QString("联系方式"));
        return static_cast<int>(IDCANCEL);
    });
    dlg.OnInplaceButton(0, "coltype");
    EXPECT_EQ(script.Count(), 1);
    // The nested dialog was cancelled, yet the root row of the choice list exists: opening the
    // editor creates it.
    ASSERT_TRUE(
        g_localDb.ExecQuery("select * from treeparametes where dbname = 'selfcomb0' and treetype = 10"));
    EXPECT_EQ(g_localDb.GetRowCount(), 1);

    script.Next<CDialogContactRecordAssCustomer>([](CDialogContactRecordAssCustomer* d) {
        d->linkRadio->setChecked(true);
        d->columnCombo->setCurrentIndex(0);
        d->OnOK();
        return static_cast<int>(IDOK);
    });
    dlg.OnInplaceButton(1, "asscustomer");
    // Cell 4 is the box that comes back as isforce.
    static_cast<CMessageRecord*>(dlg.RowAt(1))->SetCellCheck(4, 1);
    dlg.OnOK();
    EXPECT_EQ(dlg.fieldRecords[0].isshow, 1);
    EXPECT_EQ(dlg.fieldRecords[0].caption, QString("联系方式"));
    EXPECT_EQ(dlg.fieldRecords[1].isforce, 1);
    EXPECT_EQ(dlg.fieldRecords[1].assdbcustomer, QString("customername"));
    EXPECT_EQ(dlg.fieldRecords[1].asscustomer, QString("客户名称"));
}

} // namespace
