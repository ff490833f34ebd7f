// Writes that never half-happen: each listed write is made to fail part-way (a trigger that
// raises on one of its rows); nothing it touched changes, the user is told, and an editor stays
// open with what was typed.
#include "QuoteReturnFixture.h"

#include "common/DialogColumn.h"
#include "common/DialogContactColumn.h"
#include "common/hooks/FinanceDialogs.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderLineGrid.h"
#include "sales/QuotationStore.h"
#include "sales/ReturnEditing.h"

#include <QCheckBox>
#include <QLineEdit>

#include <functional>

namespace {

// Runs a table of refused writes against one database. The helpers read whole tables as text and
// plant a trigger, while each case supplies the write itself.
class WriteFailuresTest : public QuoteReturnTest
{
protected:
    // Every row of the table, every column quoted, in row order: what "nothing changed" compares.
    static QString Snapshot(const QString& table)
    {
        // Column names come from the schema, so the comparison covers whichever columns the table
        // has without a list to maintain.
        QStringList columns;
        EXPECT_TRUE(g_localDb.ExecQuery(QStringLiteral("select name from pragma_table_info(?)"), {table}));
        for (g_localDb.GetRowCount(); !g_localDb.IsEof(); g_localDb.NextRow()) {
            QString name;
            g_localDb.GetStringField(QStringLiteral("name"), &name);
            columns << name;
        }
        // For columns a and b this gives quote(a) || '|' || quote(b). quote() turns NULL into the
        // word NULL, so one empty column cannot make the whole row NULL, and NULL stays distinct
        // from ''.
        const QString row =
            QStringLiteral("quote(%1)").arg(columns.join(QStringLiteral(") || '|' || quote(")));
        // The subselect sorts by rowid before group_concat joins the rows with ';', so both
        // snapshots of an unchanged table read alike. An empty table gives NULL here.
        EXPECT_TRUE(g_localDb.ExecQuery(
            QStringLiteral("select group_concat(%1, ';') as t from (select * from %2 order by rowid)")
                .arg(row, table)));
        QString text;
        g_localDb.GetStringField(QStringLiteral("t"), &text);
        return text;
    }

    // raise(abort) undoes only the statement that fired the trigger and leaves earlier statements
    // of an open transaction in place. Undoing those is up to the code under test, which is what
    // the snapshots measure. The condition may use new or old, and '1' refuses every row.
    static void Refuse(const QString& when, const QString& table, const QString& condition)
    {
        // The trigger name is fixed, so a second one cannot be created until the first is dropped.
        // A failed assertion leaves this helper only, not the calling test.
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("create trigger refused %1 on %2 when %3 "
                                                     "begin select raise(abort, 'refused'); end")
                                          .arg(when, table, condition)));
    }

    MessageLog messages;
    DialogScript script;
};

struct FailureCase
{
    // Names the case in the trace of a failed check.
    const char* what;
    QStringList tables;             // what must not change
    // The refused table may be only one of the tables compared, so a write that got through to
    // another one shows up.
    QString when, table, condition; // the trigger
    QString message;                // what the user is told
    // Performs the write and checks what the window shows afterwards. Messages and tables are
    // checked by the loop.
    std::function<void(WriteFailuresTest&, DialogScript&)> act;
};

TEST_F(WriteFailuresTest, EachListedWriteFailsWholeAndSaysSo)
{
    // The rows stored from here on must exist before the cases run: a row trigger on an empty
    // table never fires for an update or delete, and the write would then succeed.
    const int customer = StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("李四")).customerid;
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    // A quotation with contract values, which a dropped contract field would empty.
    DeclarePriceInfo quotation;
    quotation.contactorname = QStringLiteral("李四");
    std::vector<DeclareProductInfo> none;
    DeclareContactInfo contract;
    contract.selfdef0 = QStringLiteral("三十天");
    ASSERT_TRUE(StoreNewQuotation(quotation, none, contract));
    ReturnGoodsInfo returned;
    returned.compname = QStringLiteral("甲公司");
    std::vector<ReturnProductInfo> returnedLines;
    ASSERT_TRUE(StoreReturnBill(returned, returnedLines));
    // Answers the column dialog with every caption changed and true for accepted, so there is
    // something to write and a visible trace if it were kept.
    OtherCostColumnsDialog().Install([](std::vector<ColumnFieldInfo>& columns) {
        for (ColumnFieldInfo& c : columns) {
            c.isshow = 1;
            c.caption += QStringLiteral("（改）");
        }
        return true;
    });

    // The lambdas copy the ids and the bill as the table is built, so everything must be stored by
    // now. Since no case may change its tables, later cases still find these rows.
    const FailureCase cases[] = {
        {"custom order columns",
         {QStringLiteral("tradecolumns"), QStringLiteral("treeparametes")},
         QStringLiteral("before update"),
         QStringLiteral("tradecolumns"),
         QStringLiteral("new.databasecolumnname = 'addr'"),
         QStringLiteral("保存列设置失败"),
         [](WriteFailuresTest&, DialogScript& steps) {
             // The answer is queued before OnOrderColumns opens the dialog. Only the 'addr' row is
             // refused, so updates of other columns may already have gone through and must be
             // undone.
             steps.Next<CDialogColumn>([](CDialogColumn* d) {
                 for (ColumnFieldInfo& c : d->fieldRecords)
                     c.caption += QStringLiteral("（改）");
                 return int(IDOK);
             });
             CDialogTransaction d;
             d.OnInitDialog();
             d.OnOrderColumns();
             // The form shows the columns as stored.
             for (const ColumnFieldInfo& c : d.m_orderColumns)
                 EXPECT_FALSE(c.caption.endsWith(QStringLiteral("（改）"))) << c.dbname.toStdString();
         }},
        {"cost and income columns",
         {QStringLiteral("tradeproductcolumn")},
         QStringLiteral("before update"),
         QStringLiteral("tradeproductcolumn"),
         QStringLiteral("new.dbname = 'selfrecv5'"),
         QStringLiteral("保存列设置失败"),
         [](WriteFailuresTest&, DialogScript&) {
             CDialogTransaction d;
             d.OnInitDialog();
             d.OnCostColumns();
             // The line grid holds its own copy of these columns, so it is checked apart from the
             // order columns of the form.
             for (const ColumnFieldInfo& c : d.lineGrid->m_costColumns)
                 EXPECT_FALSE(c.caption.endsWith(QStringLiteral("（改）"))) << c.dbname.toStdString();
         }},
        {"contract fields of quotations",
         {QStringLiteral("declarecontactcolumn"), QStringLiteral("declarecontact")},
         QStringLiteral("before update"),
         QStringLiteral("declarecontact"),
         QStringLiteral("1"),
         QStringLiteral("保存合同信息设置失败"),
         [](WriteFailuresTest&, DialogScript& steps) {
             // The refused table holds the contract stored above; its row is what makes the
             // trigger fire.
             steps.Next<CDialogContactColumn>(NameDeliveryDropFirstContractField);
             CDialogDeclarePrice d;
             d.OnInitDialog();
             d.OnContractSettings();
             // The field keeps its hidden state, as the new settings were not stored.
             EXPECT_TRUE(d.contractEdits[2]->isHidden());
         }},
        {"an order with its lines and the deal state",
         {QStringLiteral("transactionlog"), QStringLiteral("transactionproduct"),
          QStringLiteral("customers")},
         QStringLiteral("before insert"),
         QStringLiteral("transactionproduct"),
         QStringLiteral("1"),
         QStringLiteral("保存订单失败"),
         [desk, customer](WriteFailuresTest&, DialogScript&) {
             CDialogTransaction d;
             // The order needs a stored customer, because saving it also touches the customers
             // table through the deal state.
             d.m_transaction.customerid = customer;
             TransactionProductInfo line;
             line.productid = desk.productid;
             line.productname = desk.productname;
             line.num = 1;
             line.perprice = 300;
             line.discount = 100;
             line.totalprice = 300;
             d.m_lines = {line};
             d.OnInitDialog();
             d.sellTitleEdit->setText(QStringLiteral("春季订货"));
             // With the box unchecked, the save would leave the customer out and the case would
             // prove less.
             ASSERT_TRUE(d.dealStateCheck->isChecked());
             d.OnOK();
             EXPECT_NE(d.result(), QDialog::Accepted);
             EXPECT_EQ(d.sellTitleEdit->text(), QStringLiteral("春季订货"));
             // The print counter lives in an ini file, which no database rollback can restore, so
             // it must not be written before the save has succeeded.
             EXPECT_TRUE(GetProfileString(ConfigPath(QStringLiteral("dlgTransaction.ini")),
                                          QStringLiteral("PrintNo"), QStringLiteral("curcount"))
                             .isEmpty());
         }},
        {"a quotation with its lines and contract fields",
         {QStringLiteral("declareprice"), QStringLiteral("declareproduct"), QStringLiteral("declarecontact")},
         QStringLiteral("before insert"),
         QStringLiteral("declarecontact"),
         QStringLiteral("1"),
         QStringLiteral("保存报价记录失败"),
         [desk](WriteFailuresTest&, DialogScript&) {
             CDialogDeclarePrice d;
             d.OnInitDialog();
             d.contactEdit->setText(QStringLiteral("李四"));
             // One product line gives the save something to write to declareproduct besides the
             // quotation and its contract fields.
             d.AddProducts({desk});
             d.OnOK();
             EXPECT_NE(d.result(), QDialog::Accepted);
             EXPECT_EQ(d.contactEdit->text(), QStringLiteral("李四"));
             // As with orders, the counter in the ini file must remain unwritten when the save
             // fails.
             EXPECT_TRUE(GetProfileString(ConfigPath(QStringLiteral("dlgDeclare.ini")),
                                          QStringLiteral("PrintNo"), QStringLiteral("curcount"))
                             .isEmpty());
         }},
        {"deleting a quotation",
         {QStringLiteral("declareprice"), QStringLiteral("declareproduct"), QStringLiteral("declarecontact")},
         QStringLiteral("before delete"),
         QStringLiteral("declarecontact"),
         QStringLiteral("1"),
         QStringLiteral("删除报价记录失败"),
         [id = quotation.declarepriceid](WriteFailuresTest&, DialogScript&) {
             EXPECT_FALSE(DeleteQuotations({id}));
         }},
        {"a return bill without its lines",
         {QStringLiteral("returngoods")},
         QStringLiteral("before update"),
         QStringLiteral("returngoods"),
         QStringLiteral("1"),
         QStringLiteral("保存退货记录失败"),
         [returned](WriteFailuresTest&, DialogScript&) {
             // Changes a copy, with a new summary that would show in the snapshot if the update
             // got through.
             ReturnGoodsInfo changed = returned;
             changed.summary = QStringLiteral("改");
             EXPECT_FALSE(StoreReturnBillHead(changed));
         }},
        {"deleting a return bill",
         {QStringLiteral("returngoods"), QStringLiteral("returnproduct")},
         QStringLiteral("before delete"),
         QStringLiteral("returngoods"),
         QStringLiteral("1"),
         QStringLiteral("删除退货记录失败"),
         [returned](WriteFailuresTest&, DialogScript&) { EXPECT_FALSE(DeleteReturnBill(returned)); }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList before;
        for (const QString& t : c.tables)
            before << Snapshot(t);
        Refuse(c.when, c.table, c.condition);
        // Drops messages of earlier cases, so the comparison below sees this write alone.
        messages.Clear();
        c.act(*this, script);
        // Comparing the whole list also catches a second message for the same failure.
        EXPECT_EQ(messages.Texts(), QStringList{c.message});
        QStringList after;
        for (const QString& t : c.tables)
            after << Snapshot(t);
        EXPECT_EQ(after, before);
        // Left in place, the trigger would block the next case's create statement and go on
        // refusing writes.
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("drop trigger refused")));
    }
}

} // namespace
