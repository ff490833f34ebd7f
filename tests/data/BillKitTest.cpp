// The one line store of every bill (StoreBillLines) and the one check of required and unique
// catalogue fields (CheckRequiredAndUnique).
#include "QuickDbTest.h"
#include "data/BillLines.h"
#include "data/CustomerHelpers.h"
#include "data/FieldChecks.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"

#include <functional>

namespace {

using Lines = std::vector<TransactionProductInfo>;

// Every store here runs inside a transaction that ends either committed or abandoned, and bills
// are then read back as short texts, so a test can compare a whole bill before and after an
// accepted or a refused store.
class BillKitTest : public QuickDbTest
{
protected:
    // Neither the line's own id nor its bill is set here. The tests expect the store to fill both
    // in, so a line from this helper counts as new until it has been stored.
    static TransactionProductInfo Line(int productid, double num)
    {
        TransactionProductInfo l;
        l.productid = productid;
        l.productname = QStringLiteral("产品%1").arg(productid);
        l.num = num;
        return l;
    }

    // The lines of a bill as "product×quantity", in id order.
    static QStringList StoredLines(int tradeid)
    {
        // Ordering by id makes the result comparable as a list, even when two lines hold the same
        // product. A quantity of 7.0 is written as 7, so a line of product 1 reads 1×7.
        QStringList out;
        for (const TransactionProductInfo& l : LoadRowsWhere<TransactionProductInfo>(
                 QStringLiteral("tradeid = ? order by transactionproductid"), {tradeid}))
            out << QStringLiteral("%1×%2").arg(l.productid).arg(l.num);
        return out;
    }

    // Stores the lines in a transaction of the test's own, committed only when the store agrees.
    static bool Store(int tradeid, Lines& lines)
    {
        // The && chain fixes the order: nothing is stored unless the transaction began, and Commit
        // is reached only after StoreBillLines returns true. On a refusal the transaction object
        // leaves scope uncommitted, and the callers then expect the old lines. The lines are
        // passed by reference because the store writes ids and the bill number into them.
        DbTransaction transaction;
        return transaction.ok() && StoreBillLines(&TransactionProductInfo::tradeid, tradeid, lines) &&
               transaction.Commit();
    }
};

TEST_F(BillKitTest, LinesAreReconciledByTheirOwnIds)
{
    // Bill 1 holds products 1, 1 (twice) and 2; bill 2 holds product 3.
    Lines first{Line(1, 1), Line(1, 2), Line(2, 5)};
    ASSERT_TRUE(Store(1, first));
    // The new ids must come back in the caller's own lines; the case that offers bill 1 a line of
    // bill 2 depends on other[0] carrying its stored id.
    for (const TransactionProductInfo& l : first)
        EXPECT_GT(l.transactionproductid, 0);
    EXPECT_EQ(first[0].tradeid, 1);
    Lines other{Line(3, 1)};
    ASSERT_TRUE(Store(2, other));
    // Kept as the reference for every case below, since no store into bill 1 may touch bill 2.
    const QStringList bill2 = StoredLines(2);

    struct Case
    {
        const char* what;
        // Receives bill 1 as just loaded, ids included, and returns the full list to store; a
        // stored line left out of it is one to delete.
        std::function<Lines(const Lines& stored)> edit;
        // Also selects the expected lines: when false, after is ignored and the bill must equal
        // what it held before the case.
        bool stored;
        QStringList after; // bill 1 afterwards
    };
    // The cases share one database and run in order. The first leaves 1×1, 1×7 and 1×9, which the
    // refused cases must preserve. The case that empties the bill has to stay last, because the
    // earlier ones index s[0] and s[1].
    const Case cases[] = {
        {"the second line of a repeated product changes, one goes, the product comes once more",
         [](const Lines& s) {
             Lines l{s[0], s[1], Line(1, 9)};
             l[1].num = 7;
             return l;
         },
         true,
         {QStringLiteral("1×1"), QStringLiteral("1×7"), QStringLiteral("1×9")}},
        {"a line of another bill is refused",
         [&other](const Lines& s) {
             // Bill 1's other lines are missing from this list too, so the comparison afterwards
             // also shows that a refusal deletes none of them.
             return Lines{s[0], other[0]};
         },
         false,
         {}},
        {"a line deleted meanwhile is refused",
         [](const Lines& s) {
             Lines l{s[0]};
             // No row in this test gets as far as id 999, so it stands for a line that has since
             // gone. It must be refused, not inserted again as a new line.
             l[0].transactionproductid = 999;
             return l;
         },
         false,
         {}},
        {"one line given twice is refused",
         [](const Lines& s) {
             return Lines{s[0], s[0]};
         },
         false,
         {}},
        {"no lines empties the bill", [](const Lines&) { return Lines{}; }, true, {}},
    };
    for (const Case& c : cases) {
        const QStringList before = StoredLines(1);
        // Reloaded for each case, because an accepted case changes which lines and ids exist.
        const Lines stored = LoadRowsWhere<TransactionProductInfo>(
            QStringLiteral("tradeid = 1 order by transactionproductid"), {});
        Lines edited = c.edit(stored);
        EXPECT_EQ(Store(1, edited), c.stored) << c.what;
        EXPECT_EQ(StoredLines(1), c.stored ? c.after : before) << c.what;
        EXPECT_EQ(StoredLines(2), bill2) << c.what;
    }
}

TEST_F(BillKitTest, AFailureMidWayLeavesTheBillAsItWas)
{
    Lines lines{Line(1, 1), Line(2, 2), Line(3, 3)};
    ASSERT_TRUE(Store(1, lines));
    const QStringList tables = TableDump({"transactionproduct"});

    // The first line is updated, the third deleted, then the new line's insert fails.
    Lines edited{lines[0], lines[1], Line(4, 4)};
    // Gives the store a real update to undo: if only the insert were rolled back, the first line
    // would stay at 10.
    edited[0].num = 10;
    {
        // The inner block limits the trigger to this one store; the retry below also inserts a
        // line and must not meet it.
        RefusingTrigger refuse(QStringLiteral("before insert on transactionproduct"));
        EXPECT_FALSE(Store(1, edited));
    }
    EXPECT_EQ(TableDump({"transactionproduct"}), tables);
    // The same lines store once nothing refuses.
    edited = {lines[0], lines[1], Line(4, 4)};
    // The list was rebuilt from lines, where the first quantity is still 1, so the bill ends with
    // 1×1 and not 1×10.
    ASSERT_TRUE(Store(1, edited));
    EXPECT_EQ(StoredLines(1),
              (QStringList{QStringLiteral("1×1"), QStringLiteral("2×2"), QStringLiteral("4×4")}));
}

TEST_F(BillKitTest, RequiredAndUniqueFieldsOverTwoRowKinds)
{
    CustomerInfo customer;
    customer.companyname = QStringLiteral("甲公司");
    customer.phone = QStringLiteral("010-1");
    ASSERT_EQ(InsertCustomer(customer), 1);
    // Read before the product is inserted, since the last insert id then belongs to the product.
    const int customerId = static_cast<int>(GetLastInsertId());
    ProductInfo product;
    product.productname = QStringLiteral("螺丝");
    product.productno = QStringLiteral("P-1");
    ASSERT_EQ(InsertProduct(product), 1);
    const int productId = static_cast<int>(GetLastInsertId());

    using O = FieldCheckResult::Outcome;
    struct Case
    {
        const char* what;
        std::function<FieldCheckResult()> check;
        O outcome;
        QString message;
    };
    // Compared character for character, line break included; %1 takes the field's caption and %2
    // the value that is already in use.
    const QString taken = QStringLiteral("%1：%2，已经存在数据库中,\r\n为了防止重复添加请核查");
    // Returns a check to be run later in the loop, so the fields are captured by value and outlive
    // the table's temporaries. own is the id of the row being edited, which may hold its value
    // itself; 0 stands for a new row.
    auto customers = [](std::vector<FieldCheck> fields, int own) {
        return [fields, own] { return CheckRequiredAndUnique<CustomerInfo>(fields, own); };
    };
    auto products = [](std::vector<FieldCheck> fields, int own) {
        return [fields, own] { return CheckRequiredAndUnique<ProductInfo>(fields, own); };
    };
    // Each field gives caption, column, value, required, unique. CompanyName in mixed case must
    // still find the column companyname. In the two-field case the phone is taken and the fax is
    // empty: the result is Taken because the phone comes first, so required fields are not all
    // checked ahead of unique ones.
    const Case cases[] = {
        {"a required field left empty",
         customers({{QStringLiteral("电话"), QStringLiteral("phone"), {}, true, false}}, 0), O::Empty,
         QStringLiteral("电话不能为空")},
        {"another customer holds the company",
         customers({{QStringLiteral("单位名称"), QStringLiteral("CompanyName"), QStringLiteral("甲公司"),
                     false, true}},
                   0),
         O::Taken, taken.arg(QStringLiteral("单位名称"), QStringLiteral("甲公司"))},
        {"the customer's own company is no duplicate",
         customers({{QStringLiteral("单位名称"), QStringLiteral("companyname"), QStringLiteral("甲公司"),
                     true, true}},
                   customerId),
         O::Passed,
         {}},
        {"an empty unique field is not looked up",
         customers({{QStringLiteral("单位名称"), QStringLiteral("companyname"), {}, false, true}}, 0),
         O::Passed,
         {}},
        {"the first refusal in catalogue order",
         customers({{QStringLiteral("电话"), QStringLiteral("phone"), QStringLiteral("010-1"), false, true},
                    {QStringLiteral("传真"), QStringLiteral("fax"), {}, true, false}},
                   0),
         O::Taken, taken.arg(QStringLiteral("电话"), QStringLiteral("010-1"))},
        {"a catalogue column the table lacks is never written into a statement",
         customers({{QStringLiteral("单位名称"), QStringLiteral("companyname = companyname or 1"),
                     QStringLiteral("x"), false, true}},
                   0),
         O::QueryFailed, QStringLiteral("查询数据库失败")},
        {"another product holds the number",
         products(
             {{QStringLiteral("产品编号"), QStringLiteral("productno"), QStringLiteral("P-1"), false, true}},
             0),
         O::Taken, taken.arg(QStringLiteral("产品编号"), QStringLiteral("P-1"))},
        {"the product's own number",
         products(
             {{QStringLiteral("产品编号"), QStringLiteral("productno"), QStringLiteral("P-1"), true, true}},
             productId),
         O::Passed,
         {}},
        {"a product name that is free",
         products({{QStringLiteral("产品名称"), QStringLiteral("productname"), QStringLiteral("螺母"), true,
                    true}},
                  0),
         O::Passed,
         {}},
    };
    for (const Case& c : cases) {
        const FieldCheckResult result = c.check();
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        // The argument is the text for a failed query only. Empty and Taken must produce their own
        // messages in spite of it, and Passed must give an empty one.
        EXPECT_EQ(result.Message(QStringLiteral("查询数据库失败")), c.message) << c.what;
    }
}

} // namespace
