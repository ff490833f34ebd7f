#include "FinanceFixture.h"
#include "support/StoredRows.h"

#include "data/Loaders.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/Seeding.h"
#include "delivery/DeliveryModule.h"
#include "delivery/DeliveryRecords.h"
#include "delivery/DeliveryStore.h"
#include "delivery/DialogDelivery.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/ReceiptStore.h"
#include "lists/MyReport.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "purchase/DialogPruchase.h"
#include "purchase/PurchaseModule.h"
#include "purchase/PurchaseStore.h"
#include "purchase/PurchaseView.h"
#include "purchase/SupplierView.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <array>
#include <functional>

// The bill editors opened on records as earlier builds and other programs stored them, and saved
// with nothing changed: every row of every table stays as it was, empty fields, dates and amounts
// finer than a cent alike. A line changed makes the bill's figure follow its lines.

namespace {

using namespace Qt::StringLiterals;

using stored_rows::Moved;
using stored_rows::StoredRows;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void Sql(const QString& sql, const QVariantList& params = {})
{
    ASSERT_TRUE(g_localDb.Execute(sql, params)) << g_localDb.LastError().toStdString();
}

QString Figures(const QString& sql)
{
    QStringList cells;
    EXPECT_TRUE(g_localDb.StepQuery(sql, {}, [&](const CSqliteRowView& row) {
        for (int c = 0; c < row.ColumnCount(); ++c)
            cells << row.Text(c);
    }));
    return cells.join(u'|');
}

// The column of a bill grid whose caption is `caption`, -1 when there is none.
int ColumnOf(CMyReport* grid, const QString& caption)
{
    for (int c = 0; c < grid->GetColumns()->GetCount(); ++c)
        if (grid->GetColumns()->GetAt(c)->GetCaption() == caption)
            return c;
    return -1;
}

// Types `text` into a cell of a bill grid's row as the user does (the grid's own edit).
void TypeIntoCell(CMyReport* grid, int row, const QString& caption, const QString& text)
{
    const int column = ColumnOf(grid, caption);
    ASSERT_GE(column, 0) << caption.toStdString();
    ASSERT_TRUE(grid->model()->setData(grid->model()->index(row, column), text, Qt::EditRole));
}

// Gives three stored lines the totals (and prices, one of each) as another program wrote them.
void UnroundedLines(const QString& table, const QString& key, const QString& bill, int billId,
                    const std::array<double, 3>& totals)
{
    std::vector<int> ids;
    EXPECT_TRUE(g_localDb.StepQuery(u"select %1 from %2 where %3 = ? order by %1"_s.arg(key, table, bill),
                                    {billId}, [&](const CSqliteRowView& row) { ids.push_back(row.Int(0)); }));
    ASSERT_EQ(ids.size(), totals.size());
    for (size_t i = 0; i < ids.size(); ++i)
        Sql(u"update %1 set perprice = ?, totalprice = ?, num = 1, discount = 100, unitpercent = 1 "
            "where %2 = ?"_s.arg(table, key),
            {totals[i], totals[i], ids[i]});
}

class UntouchedSavesTest : public FinanceTest
{
public:
    void SetUp() override
    {
        FinanceTest::SetUp();
        ASSERT_GT(SeedConfigTables(), 0); // pay methods and invoice states to choose from
        RegisterPurchaseModule();
        RegisterDeliveryModule();
        Account(u"基本户"_s); // an account the editors would choose for a record that names none
        SupplierInfo s;
        s.suppliercomp = u"乙供应"_s;
        s.addpersion = s.ownpersion = u"张三"_s;
        ASSERT_EQ(InsertRowReturningCount(s), 1);
        supplier = static_cast<int>(GetLastInsertId());
    }

    // A purchase of three lines of 螺丝 from 乙供应, as every earlier build stored it: its lines at
    // 0.333 each (another program's), its amount the 1.00 those builds wrote, and, unless
    // `paid` is 0, a payment of that much.
    int ThreeLinePurchase(double paid)
    {
        PurchaseInfo p;
        p.customerid = supplier;
        p.supplier = u"乙供应"_s;
        p.purchaseno = u"CG-1"_s;
        p.purchasetilte = u"螺丝"_s;
        p.addpersion = p.purchasepersion = u"张三"_s;
        p.purchasetime = u"2026-03-05 10:00:00"_s;
        p.donetime = u"2026-03-15 10:00:00"_s;
        std::vector<PurchaseProductInfo> lines(3);
        for (PurchaseProductInfo& l : lines) {
            l.productid = 1;
            l.productname = u"螺丝"_s;
            l.num = 1;
            l.discount = 100;
            l.unitpercent = 1;
        }
        EXPECT_TRUE(StorePurchase(&p, &lines));
        UnroundedLines(u"purchaseproduct"_s, u"purchaseproductid"_s, u"purchaseid"_s, p.purchaseid,
                       {0.333, 0.333, 0.333});
        Sql(u"update purchase set purchaseacc = 1.0, purchasenum = 3, haspaid = ?, needpay = ?, "
            "purchasestatus = ? where purchaseid = ?"_s,
            {paid > 0 ? 1 : 0, paid > 0 ? 0.0 : 1.0, paid > 0 ? 2 : 0, p.purchaseid});
        if (paid > 0)
            Sql(u"insert into yingshourecord (type, yewutype, customerid, compname, tradeid, sellno, "
                "outmoneyrecord, outbankmoney, yingshoutype) values (1, 1, ?, '乙供应', ?, 'CG-1', ?, ?, '货款')"_s,
                {supplier, p.purchaseid, paid, paid});
        return p.purchaseid;
    }

    // A delivery of three lines to 甲公司 whose lines show `totals` and whose value is stored as
    // `value`; a plan (no send time) when `plan`.
    int Delivery(const std::array<double, 3>& totals, double value, bool plan)
    {
        DeliveryInfo bill;
        bill.customerid = 5;
        bill.recvname = u"甲公司"_s;
        bill.recvaddr = u"杭州市"_s;
        bill.contactorname = u"老李"_s;
        bill.addpersion = u"张三"_s;
        bill.sendno = u"FH-1"_s;
        bill.deliverytime = plan ? QString() : u"2026-03-01 10:00:00"_s;
        bill.expectdeliverytime = u"2026-03-01"_s;
        std::vector<DeliveryProductInfo> lines(3);
        for (DeliveryProductInfo& l : lines) {
            l.productid = 1;
            l.productname = u"螺丝"_s;
            l.num = 1;
            l.unitpercent = 1;
        }
        EXPECT_TRUE(StoreDeliveryBill(bill, lines, 0, 0));
        UnroundedLines(u"deliveryproduct"_s, u"deliveryproductid"_s, u"deliveryid"_s, bill.deliveryid,
                       totals);
        Sql(u"update delivery set deliveryproductvalue = ?, deliveryproductnum = 3 where deliveryid = ?"_s,
            {value, bill.deliveryid});
        return bill.deliveryid;
    }

    // A receipt (type 0) or payment (type 1) of 12.5 with no account, no invoice state, pay method,
    // handler or date, as earlier builds let them be stored.
    static int EmptyFieldsRecord(int type)
    {
        Sql(u"insert into yingshourecord (type, yewutype, customerid, compname, tradeid, sellno, "
            "inmoneyrecord, outmoneyrecord, inbankmoney, outbankmoney, yingshoutype, recvbankid, "
            "recvbankacc, checkstatus, paymethod, responspersion, owetime, recvno) values (?, ?, 5, "
            "'甲公司', 0, '', ?, ?, ?, ?, ?, 0, '', '', '', '', '', 'SK-1')"_s,
            {type, type == 1 ? 1 : 0, type == 1 ? 0.0 : 12.5, type == 1 ? 12.5 : 0.0, type == 1 ? 0.0 : 12.5,
             type == 1 ? 12.5 : 0.0, type == 1 ? u"货款"_s : u"销售收入"_s});
        return static_cast<int>(GetLastInsertId());
    }

    // The purchase's editor as the purchase list opens it, a line's price typed when `price` is
    // not empty, 确定.
    static void SavePurchase(int id, const QString& price = {})
    {
        CDialogPruchase editor;
        editor.modifyMode = 1;
        editor.purchase = LoadPurchase(id);
        editor.lines = LoadPurchaseProducts(id);
        editor.OnInitDialog();
        if (!price.isEmpty())
            TypeIntoCell(editor.lineGrid, 0, u"单价"_s, price);
        editor.OnOK();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    }

    // The delivery's editor as the delivery list opens it (ModifyDeliveryBill), a line's price typed
    // when `price` is not empty, then 确定, or 确认发货 on a plan when `confirm`.
    void SaveDelivery(int id, bool confirm, const QString& price = {})
    {
        script.Next<CDialogDelivery>([this, confirm, price](CDialogDelivery* d) {
            if (!price.isEmpty())
                TypeIntoCell(d->lineGrid, 0, u"单价"_s, price);
            if (!confirm) {
                d->OnOK();
            } else {
                script.Next<CDialogDeliveryTime>([](CDialogDeliveryTime* asked) {
                    asked->OnConfirm();
                    return IDOK;
                });
                d->OnConfirmDelivery();
            }
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        DeliveryInfo bill;
        bill.deliveryid = id;
        EXPECT_TRUE(ModifyDeliveryBill(nullptr, bill));
    }

    template <class Editor> static void SaveRecord(int id)
    {
        Editor dlg;
        dlg.isModify = 1;
        dlg.record = LoadRowById<YingShouRecordInfo>(id);
        dlg.OnInitDialog();
        dlg.okButton->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }

    int supplier = 0;
    DialogScript script;
    MessageLog log;
};

// One editor on records stored as earlier builds stored them, saved with nothing changed: no row
// of any table moves but the columns of `moves`, which the command itself changes; without such
// columns data.db keeps every byte.
struct UntouchedCase
{
    const char* editor;
    QStringList moves;
    std::function<int(UntouchedSavesTest&)> seed;
    std::function<void(UntouchedSavesTest&, int id)> save;
};

} // namespace

TEST_F(UntouchedSavesTest, ASaveThatChangesNothingWritesNothing)
{
    const std::vector<UntouchedCase> cases = {
        {"采购：三行 0.333，金额 1.00，已付 1.00",
         {},
         [](UntouchedSavesTest& t) { return t.ThreeLinePurchase(1.0); },
         [](UntouchedSavesTest&, int id) { SavePurchase(id); }},
        {"采购：日期为空，应付照存",
         {},
         [](UntouchedSavesTest& t) {
             const int id = t.ThreeLinePurchase(0);
             // no dates, and what is still to pay as an earlier build left it after an edit of a
             // line in place (it follows the lines only when they are listed again)
             Sql(u"update purchase set purchasetime = '', donetime = '', needpay = 0.8 where purchaseid = ?"_s,
                 {id});
             Sql(u"update purchaseproduct set purchasetime = '' where purchaseid = ?"_s, {id});
             return id;
         },
         [](UntouchedSavesTest&, int id) { SavePurchase(id); }},
        {"发货：三行 0.333，金额 1.00",
         {},
         [](UntouchedSavesTest& t) {
             return t.Delivery({0.333, 0.333, 0.333}, 1.0, false);
         },
         [](UntouchedSavesTest& t, int id) { t.SaveDelivery(id, false); }},
        {"确认发货：金额 61.025",
         {u"delivery.deliverytime"_s, u"deliveryproduct.deliverytime"_s},
         [](UntouchedSavesTest& t) {
             return t.Delivery({20.01, 20.01, 21.01}, 61.025, true);
         },
         [](UntouchedSavesTest& t, int id) { t.SaveDelivery(id, true); }},
        {"收款：账户、开票为空",
         {},
         [](UntouchedSavesTest&) { return EmptyFieldsRecord(0); },
         [](UntouchedSavesTest&, int id) { SaveRecord<CDialogYingShouRecord>(id); }},
        {"付款：账户、收票为空",
         {},
         [](UntouchedSavesTest&) { return EmptyFieldsRecord(1); },
         [](UntouchedSavesTest&, int id) { SaveRecord<CDialogPayRecord>(id); }},
    };
    for (const UntouchedCase& c : cases) {
        SCOPED_TRACE(c.editor);
        const int id = c.seed(*this);
        const QStringList before = StoredRows(c.moves);
        const QByteArray bytes = FileBytes(AppDir() + u"/data.db"_s);
        c.save(*this, id);
        // nothing written at all: the file keeps every byte
        if (c.moves.isEmpty()) {
            EXPECT_TRUE(FileBytes(AppDir() + u"/data.db"_s) == bytes);
        }
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
        log.Clear();
        const QStringList after = StoredRows(c.moves);
        EXPECT_EQ(Moved(before, after), "");
    }
    EXPECT_TRUE(script.Unhandled().isEmpty());
    // 确认发货 did confirm: the plan has its send day.
    EXPECT_EQ(Figures(u"select count(*) from delivery where deliverytime = '2026-03-20'"_s), u"1"_s);
}

// Left untouched, a purchase paid what it shows owes nothing in 采购单 and 供应商管理.
TEST_F(UntouchedSavesTest, APaidPurchaseSavedUntouchedOwesNothingInItsLists)
{
    const int id = ThreeLinePurchase(1.0);
    SavePurchase(id);
    CPurchaseView purchases;
    purchases.OnInitialUpdate();
    ASSERT_EQ(purchases.Purchases().size(), 1u);
    EXPECT_EQ(QString::asprintf("%.2f", purchases.Purchases()[0].purchaseacc), u"1.00"_s);
    EXPECT_EQ(QString::asprintf("%.2f", purchases.Purchases()[0].needpay), u"0.00"_s);
    EXPECT_TRUE(purchases.StatusText().endsWith(u"应付金额: 0.00"_s)) << purchases.StatusText().toStdString();
    CSupplierView suppliers;
    suppliers.OnInitialUpdate();
    ASSERT_EQ(suppliers.Suppliers().size(), 1u);
    EXPECT_EQ(QString::asprintf("%.2f", suppliers.Suppliers()[0].totalneedpay), u"0.00"_s);
    EXPECT_EQ(QString::asprintf("%.2f", suppliers.Suppliers()[0].totalacc), u"1.00"_s);
}

// A line changed: the bill's figure is the sum of the line totals it shows (0.50 + 0.33 + 0.33).
TEST_F(UntouchedSavesTest, AChangedLineMakesTheFigureFollowTheLines)
{
    const int purchase = ThreeLinePurchase(0);
    SavePurchase(purchase, u"0.5"_s);
    EXPECT_EQ(Figures(u"select purchaseacc, needpay, purchasenum from purchase"_s), u"1.16|1.16|3"_s);
    const int delivery = Delivery({0.333, 0.333, 0.333}, 1.0, false);
    SaveDelivery(delivery, false, u"0.5"_s);
    EXPECT_EQ(Figures(u"select deliveryproductvalue, deliveryproductnum from delivery"_s), u"1.16|3.0"_s);
    const int plan = Delivery({20.01, 20.01, 21.01}, 61.025, true);
    SaveDelivery(plan, true, u"20"_s);
    EXPECT_EQ(Figures(u"select deliveryproductvalue from delivery where deliveryid = %1"_s.arg(plan)),
              u"61.02"_s);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
}
