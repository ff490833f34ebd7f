// What an order received (已收) is the sum its receipts show, in every window that shows it: the
// order list (成交记录), the customer's 交易记录 tab, the order editor and the receipt proposal,
// whatever an earlier build stored as the order's 回款金额 (the exact sum of receipts another
// program stored finer than a cent, rounded once). An order paid what it shows owes 0.00.
#include "OrderListFixture.h"

#include "common/CustomerTabPages.h"
#include "common/listpage/FilterStrip.h"
#include "data/Loaders.h"
#include "data/RowTables.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MyReport.h"
#include "sales/DialogTransaction.h"
#include "sales/OrderEditing.h"
#include "sales/OrderListView.h"
#include "sales/PageDialogTransactionInfo.h"
#include "support/StoredRows.h"

#include <QLineEdit>

namespace {

class ReceivedTabEditor : public ICustomerEditorContext
{
public:
    int CustomerId() const override { return 7; }
    CustomerInfo CurrentCustomer() override
    {
        CustomerInfo c;
        c.customerid = 7;
        return c;
    }
    bool SaveCustomer() override { return true; }
    bool IsReadOnly() const override { return false; }
};

struct ReceivedCase
{
    const char* what;
    double doneprice;         // as stored
    std::vector<double> paid; // the receipts' amounts as another program stored them
    double stored;            // 回款金额 as an earlier build stored it
    const char16_t* received; // 已收 as every window shows it
    const char16_t* owed;     // 未收
    const char16_t* proposed; // what the receipt editor proposes
};

const ReceivedCase kReceivedCases[] = {
    // 1.005 + 1.005 show 1.01 + 1.01; earlier builds stored their exact sum 2.01.
    {"two half cents up", 2.02, {1.005, 1.005}, 2.01, u"2.02", u"0.00", u"0.00"},
    // 1.004 + 1.004 show 1.00 + 1.00; the exact 2.008 was stored rounded once: 2.01.
    {"two half cents down", 2.02, {1.004, 1.004}, 2.01, u"2.00", u"0.02", u"0.02"},
    {"three thirds", 1.00, {0.333, 0.333, 0.334}, 1.00, u"0.99", u"0.01", u"0.01"},
    {"whole cents", 100, {30, 70}, 100, u"100.00", u"0.00", u"0.00"},
    // No receipt: 回款金额 as typed in the order editor is all there is.
    {"typed, no receipt", 80, {}, 50, u"50.00", u"30.00", u"30.00"},
    // A receipt decides over a 回款金额 typed before it.
    {"typed, then a receipt", 80, {20}, 50, u"20.00", u"60.00", u"60.00"},
};

class ReceivedFromReceiptsTest : public OrderListTest
{
protected:
    // The order and its receipts through SQL, as an earlier build left them: what it received,
    // and what it owes as their exact difference.
    static int Seed(const ReceivedCase& c)
    {
        EXPECT_TRUE(g_localDb.Execute(u"delete from transactionlog"_s));
        EXPECT_TRUE(g_localDb.Execute(u"delete from transactionproduct"_s));
        EXPECT_TRUE(g_localDb.Execute(u"delete from yingshourecord"_s));
        TransactionInfo order = Order(u"阀门订单"_s, u"张三"_s, u"2026-12-08 10:00:00"_s);
        order.customerid = 7;
        order.doneprice = c.doneprice;
        order = AddOrder(order, u"阀门"_s);
        double exact = 0;
        for (double p : c.paid)
            exact += p;
        EXPECT_TRUE(g_localDb.Execute(
            u"update transactionlog set areadyrecvprice = ?, yingshouprice = ?, "
            u"ispaid = ?, selfdef4 = '2026-12-08', selfdef5 = '2026-12-08' "
            u"where transactionid = ?"_s,
            {c.stored, c.doneprice - c.stored, c.stored >= c.doneprice ? 1 : 0, order.transactionid}));
        for (double p : c.paid)
            EXPECT_TRUE(g_localDb.Execute(u"insert into yingshourecord (customerid, tradeid, inmoneyrecord, "
                                          u"inbankmoney, type, yewutype, owetime) values(7, ?, ?, ?, 0, 0, "
                                          u"'2026-12-08 11:00:00')"_s,
                                          {order.transactionid, p, p}));
        return order.transactionid;
    }

    // The rows that differ, each named.
    static QString Cell(ReportRecord* record, int cell)
    {
        return dynamic_cast<CMessageRecordTransaction*>(record)->CellText(cell);
    }

    MessageLog messages;
    DialogScript script;
};

TEST_F(ReceivedFromReceiptsTest, EveryWindowShowsWhatTheReceiptsShow)
{
    for (const ReceivedCase& c : kReceivedCases) {
        SCOPED_TRACE(c.what);
        const int id = Seed(c);
        const QString received = QString::fromUtf16(c.received), owed = QString::fromUtf16(c.owed);
        const QString done = AmountText(c.doneprice);

        // 成交记录: the row and the totals line.
        CTransactionView list;
        list.resize(1300, 700);
        list.OnInitialUpdate();
        for (CStripFilter* f : list.Strip()->Filters())
            f->SetOn(false);
        list.OnQuery();
        ASSERT_EQ(list.List()->GetRecords()->GetCount(), 1);
        ReportRecord* row = list.List()->GetRecords()->GetAt(0);
        EXPECT_EQ(Cell(row, 7), received);
        EXPECT_EQ(Cell(row, 8), owed);
        EXPECT_EQ(list.StatusText(),
                  u"总金额: %1, 已收金额: %2, 未收金额: %3, 毛利: 0.00"_s.arg(done, received, owed));

        // The customer's 交易记录 tab.
        ReceivedTabEditor editor;
        QWidget host;
        auto* tab =
            dynamic_cast<CPageDialogTransactionInfo*>(CreateCustomerTabPage(u"交易记录"_s, editor, &host));
        ASSERT_NE(tab, nullptr);
        ASSERT_EQ(tab->List()->GetRecords()->GetCount(), 1);
        EXPECT_EQ(Cell(tab->List()->GetRecords()->GetAt(0), 7), received);
        EXPECT_EQ(tab->StatusText(), u"总金额: %1, 已收金额: %2, 未收金额: %3"_s.arg(done, received, owed));

        // The receipt editor's proposal: what the order owes as its row shows it.
        double total = 0, shownReceived = 0, outstanding = 0;
        GetTransactionAmounts(id, &total, &shownReceived, &outstanding);
        EXPECT_EQ(TransactionLeftToReceive(total, shownReceived).Text(), QString::fromUtf16(c.proposed));

        // The order editor shows it and, confirmed untouched, writes nothing.
        const QStringList before = stored_rows::StoredRows();
        OrderEditRequest request;
        request.order = LoadTransaction(id);
        request.lines = LoadTransactionProducts(id);
        request.modify = true;
        QString shown;
        script.Next<CDialogTransaction>([&shown](CDialogTransaction* d) {
            shown = d->receivedEdit->text();
            d->OnOK();
            return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
        EXPECT_TRUE(RunOrderEditor(nullptr, request));
        EXPECT_EQ(shown, received);
        EXPECT_EQ(stored_rows::Moved(before, stored_rows::StoredRows()), "");
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Last().toStdString();
    }
    EXPECT_TRUE(script.Unhandled().isEmpty()) << script.Unhandled().join(u", "_s).toStdString();
}

// Paying what the proposal asks leaves the order owing 0.00 and paid; the stored figures follow
// what the receipts show.
TEST_F(ReceivedFromReceiptsTest, PayingTheProposalLeavesNothingOwed)
{
    for (const ReceivedCase& c : kReceivedCases) {
        // Without a receipt the first one decides what was received, whatever was typed.
        if (c.paid.empty())
            continue;
        SCOPED_TRACE(c.what);
        const int id = Seed(c);
        double total = 0, shownReceived = 0, outstanding = 0;
        GetTransactionAmounts(id, &total, &shownReceived, &outstanding);
        const MoneySum proposal = TransactionLeftToReceive(total, shownReceived);
        if (proposal > MoneySum()) {
            ASSERT_TRUE(g_localDb.Execute(u"insert into yingshourecord (customerid, tradeid, inmoneyrecord, "
                                          u"type, yewutype) values(7, ?, ?, 0, 0)"_s,
                                          {id, proposal.ToDouble()}));
        }
        ASSERT_TRUE(UpdateTransactionPaidState(id));
        const TransactionInfo paid = LoadTransaction(id);
        EXPECT_EQ(paid.ispaid, 1);
        GetTransactionAmounts(id, &total, &shownReceived, &outstanding);
        EXPECT_EQ(AmountText(shownReceived), AmountText(c.doneprice));
        EXPECT_EQ(TransactionLeftToReceive(total, shownReceived).Text(), u"0.00"_s);
    }
}

} // namespace
