// A return of part of an order's line works out its refund from the line's price as the line
// shows it: half of a line another program stored at 910.005 (shown 910.01) is 455.01, as half of
// a line of 910.01 is, never the 455.00 of the finer price.
#include "OrderListFixture.h"

#include "data/Loaders.h"
#include "data/ProductHelpers.h"
#include "data/RowTables.h"
#include "lists/MyReport.h"
#include "sales/DialogReturnGoods.h"
#include "sales/ReturnEditing.h"

#include <QLineEdit>

namespace {

class CentsFirstReturnTest : public OrderListTest
{
protected:
    // An order of one line whose price and total another program stored as given; its id.
    static int StoredOrder(double price, double quantity, double total)
    {
        TransactionInfo order =
            AddOrder(Order(u"螺丝订单"_s, u"张三"_s, u"2026-12-10 09:00:00"_s), u"螺丝"_s);
        EXPECT_TRUE(g_localDb.Execute(u"update transactionlog set doneprice = ?, compname = '东方水业', "
                                      u"contactorname = '王经理' where transactionid = ?"_s,
                                      {total, order.transactionid}));
        ProductInfo screw;
        screw.productname = u"螺丝"_s;
        screw.productno = u"LS-01"_s;
        screw.unit = u"个"_s;
        EXPECT_EQ(InsertProduct(screw), 1);
        EXPECT_TRUE(g_localDb.Execute(u"update transactionproduct set perprice = ?, num = ?, totalprice = ?, "
                                      u"discount = 100, unitpercent = 1, unit = '个', productno = 'LS-01', "
                                      u"productid = ? where tradeid = ?"_s,
                                      {price, quantity, total, GetLastInsertId(), order.transactionid}));
        return order.transactionid;
    }

    static QString Figure(const QString& sql)
    {
        QString value;
        if (g_localDb.ExecQuery(sql) && !g_localDb.IsEof())
            g_localDb.GetStringField(u"v"_s, &value);
        return value;
    }

    MessageLog messages;
    DialogScript script;
};

TEST_F(CentsFirstReturnTest, PartOfALineIsReturnedAtThePriceTheLineShows)
{
    struct Case
    {
        double price; // as another program stored it
        double quantity;
        double total;
        const char16_t* returned; // the quantity typed; empty: the whole line as offered
        const char16_t* price_shown;
        const char16_t* line; // the line's 总金额 and the refund the editor shows
        double stored;        // the refund stored
    };
    const Case cases[] = {
        {910.005, 1, 910.005, u"0.5", u"910.01", u"455.01", 455.01},
        {910.01, 1, 910.01, u"0.5", u"910.01", u"455.01", 455.01}, // a line of whole cents
        // Half the line is half its shown total, never 2 × 10.13.
        {10.125, 4, 40.5, u"2", u"10.13", u"20.25", 20.25},
        // The whole line, its quantity typed again: its shown total.
        {10.125, 2, 20.25, u"2", u"10.13", u"20.25", 20.25},
        {10.125, 4, 40.5, u"", u"10.13", u"40.50", 40.5},
        {910.005, 1, 910.005, u"", u"910.01", u"910.01", 910.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.price, 'g', 17).toStdString() + " returned " +
                     QString::fromUtf16(c.returned).toStdString());
        ASSERT_TRUE(g_localDb.Execute(u"delete from returngoods"_s));
        ASSERT_TRUE(g_localDb.Execute(u"delete from returnproduct"_s));
        const int order = StoredOrder(c.price, c.quantity, c.total);
        script.Next<CDialogReturnGoods>([&c](CDialogReturnGoods* r) {
            EXPECT_EQ(r->grid->GetItemText(0, 5).toStdString(),
                      QString::fromUtf16(c.price_shown).toStdString());
            const QString returned = QString::fromUtf16(c.returned);
            if (!returned.isEmpty()) {
                EXPECT_TRUE(r->grid->EndCellEdit(0, 6, returned));
            }
            EXPECT_EQ(r->grid->GetItemText(0, 8).toStdString(), QString::fromUtf16(c.line).toStdString());
            EXPECT_EQ(r->refundEdit->text().toStdString(), QString::fromUtf16(c.line).toStdString());
            r->OnOK();
            return r->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        EXPECT_TRUE(AddReturnFromOrder(nullptr, order));
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
        EXPECT_EQ(Count(u"select count(*) as n from returngoods where tradeid = ? and returnmoney = ?"_s,
                        {order, c.stored}),
                  1)
            << Figure(u"select returnmoney as v from returngoods"_s).toStdString();
        EXPECT_EQ(LoadTransaction(order).returnmonery, c.stored);
    }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u", "_s).toStdString();
}

// The parts of one line returned bill by bill never refund more than the line shows: each part
// its share of the line's total, the part that completes the line what is left of it.
TEST_F(CentsFirstReturnTest, PartsOfALineNeverAddUpToMoreThanTheLine)
{
    struct Case
    {
        double price; // as another program stored it
        double quantity;
        double total;
        std::vector<const char16_t*> returned; // the quantity typed per bill; empty: as offered
        std::vector<const char16_t*> refunds;  // each bill's refund
        const char16_t* returnedMoney;         // the order's 退货金额
    };
    const Case cases[] = {
        {10.125, 4, 40.5, {u"2", u"2"}, {u"20.25", u"20.25"}, u"40.50"},
        {910.005, 1, 910.005, {u"0.5", u"0.5"}, {u"455.01", u"455.00"}, u"910.01"},
        {10.125, 3, 30.375, {u"1", u"1", u"1"}, {u"10.13", u"10.13", u"10.12"}, u"30.38"},
        // The whole line offered again after a half: what is left of it.
        {10.125, 4, 40.5, {u"2", u""}, {u"20.25", u"20.25"}, u"40.50"},
        {10.125, 4, 40.5, {u"1", u"3"}, {u"10.13", u"30.37"}, u"40.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.price, 'g', 17).toStdString() + " x " + std::to_string(c.quantity));
        ASSERT_TRUE(g_localDb.Execute(u"delete from returngoods"_s));
        ASSERT_TRUE(g_localDb.Execute(u"delete from returnproduct"_s));
        const int order = StoredOrder(c.price, c.quantity, c.total);
        for (size_t i = 0; i < c.returned.size(); ++i) {
            const QString returned = QString::fromUtf16(c.returned[i]);
            const QString refund = QString::fromUtf16(c.refunds[i]);
            script.Next<CDialogReturnGoods>([&](CDialogReturnGoods* r) {
                if (!returned.isEmpty()) {
                    EXPECT_TRUE(r->grid->EndCellEdit(0, 6, returned));
                }
                EXPECT_EQ(r->grid->GetItemText(0, 8).toStdString(), refund.toStdString());
                EXPECT_EQ(r->refundEdit->text().toStdString(), refund.toStdString());
                r->OnOK();
                return r->result() == QDialog::Accepted ? IDOK : IDCANCEL;
            });
            EXPECT_TRUE(AddReturnFromOrder(nullptr, order));
            EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
        }
        EXPECT_EQ(Figure(u"select amountsum(returnmoney) as v from returngoods"_s).toStdString(),
                  QString::fromUtf16(c.returnedMoney).toStdString());
        EXPECT_EQ(AmountText(LoadTransaction(order).returnmonery).toStdString(),
                  QString::fromUtf16(c.returnedMoney).toStdString());
    }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u", "_s).toStdString();
}

} // namespace
