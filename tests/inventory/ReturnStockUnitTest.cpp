#include "ReturnStockInFixture.h"

#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

namespace {

// The stock-in of returned goods says what moved: each in-storage line puts beside its quantity
// the name of the unit that quantity counts, and stock moves the same base units either way.
class ReturnStockUnitTest : public ReturnStockInTest
{
protected:
    struct StockLineSeen
    {
        QString unit;
        double num = 0;
        double ratio = 0;
    };
    // The one in-storage line of the return, as stored.
    static StockLineSeen StoredStockLine()
    {
        StockLineSeen seen;
        if (g_localDb.ExecQuery(QStringLiteral("select productunit, innum, unitpercent from instorage")) &&
            g_localDb.GetRowCount() == 1) {
            g_localDb.GetStringField(QStringLiteral("productunit"), &seen.unit);
            g_localDb.GetFloatField(QStringLiteral("innum"), &seen.num);
            g_localDb.GetFloatField(QStringLiteral("unitpercent"), &seen.ratio);
        }
        return seen;
    }
    // The first line of an in-storage bill editor: its unit and quantity as its grid shows them,
    // its ratio as the editor holds it.
    static StockLineSeen Shown(const CDialogInStorageBill* d)
    {
        StockLineSeen seen;
        if (d->grid->GetItemCount() > 0 && !d->lines.empty()) {
            seen.unit = d->grid->GetItemText(0, 4);
            seen.num = d->grid->GetItemText(0, 5).toDouble();
            seen.ratio = d->lines.front().unitpercent;
        }
        return seen;
    }
    static double Booked()
    {
        double n = -1;
        if (g_localDb.ExecQuery(
                QStringLiteral("select sum((innum - outnum) * unitpercent) as n from instorage "
                               "where isproc = 1")))
            g_localDb.GetFloatField(QStringLiteral("n"), &n);
        return n;
    }
};

} // namespace

// 7 箱 of 20 个 returned: a product still stored takes them in as 140 个; one deleted since the
// order, whose base unit nobody can name any more, as 7 箱 of 20. The bill reopens so and its
// 修改 keeps it so.
TEST_F(ReturnStockUnitTest, AReturnLineGoesIntoStockInAUnitThatNamesItsQuantity)
{
    struct Case
    {
        const char* what;
        bool productDeleted;
        const char* unit;
        double num;
        double ratio;
    };
    const Case cases[] = {{"the product kept", false, "个", 140, 1},
                          {"the product deleted", true, "箱", 7, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"instoragebill", "instorage", "returngoods", "returnproduct"})
            ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from ") + QLatin1String(table)));
        const int p = AddProduct(QString::fromUtf8(c.what));
        ReturnEditRequest request = StoredReturn(p, 7, 20);
        request.lines[0].unit = QStringLiteral("箱");
        ASSERT_TRUE(StoreReturnBill(request.bill, request.lines));
        if (c.productDeleted) {
            ASSERT_EQ(g_localDb.ExecSql(QStringLiteral("delete from product where productid = ?"), {p}), 1);
        }
        const StockLineSeen expected{QString::fromUtf8(c.unit), c.num, c.ratio};

        StockLineSeen offered;
        EditReturn(request, [&](CDialogReturnGoods* r) {
            StockIn(r, [&](CDialogInStorageBill* d) { offered = Shown(d); });
        });
        EXPECT_EQ(offered.unit, expected.unit);
        EXPECT_DOUBLE_EQ(offered.num, expected.num);
        EXPECT_DOUBLE_EQ(offered.ratio, expected.ratio);
        const StockLineSeen stored = StoredStockLine();
        EXPECT_EQ(stored.unit, expected.unit);
        EXPECT_DOUBLE_EQ(stored.num, expected.num);
        EXPECT_DOUBLE_EQ(stored.ratio, expected.ratio);
        EXPECT_DOUBLE_EQ(Booked(), 140.0);

        // The in-storage bill reopened from its list, and stored again with 修改.
        CInStorageBill view;
        view.OnInitialUpdate();
        ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
        view.OnRowClick(view.List()->GetRecords()->GetAt(0));
        StockLineSeen reopened;
        script.Next<CDialogInStorageBill>([&](CDialogInStorageBill* d) {
            reopened = Shown(d);
            d->OnModify();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        view.OnModify();
        EXPECT_EQ(reopened.unit, expected.unit);
        EXPECT_DOUBLE_EQ(reopened.num, expected.num);
        EXPECT_DOUBLE_EQ(reopened.ratio, expected.ratio);
        const StockLineSeen restored = StoredStockLine();
        EXPECT_EQ(restored.unit, expected.unit);
        EXPECT_DOUBLE_EQ(restored.num, expected.num);
        EXPECT_DOUBLE_EQ(restored.ratio, expected.ratio);
        EXPECT_DOUBLE_EQ(Booked(), 140.0);
    }
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(QStringLiteral(", ")).toStdString();
}
