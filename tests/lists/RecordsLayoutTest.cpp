// The layout contract of the row records: cell counts, the customer cells against the customer
// column catalogue, in-cell buttons, colours and rows that come back as they went in.
#include "RecordsSupport.h"
#include "data/Catalogues.h"
#include "lists/MessageRecordAnalysis.h"
#include "lists/MessageRecordColumn.h"
#include "lists/MessageRecordContact.h"
#include "lists/MessageRecordCustomer.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MessageRecordDelivery.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MessageRecordTransaction.h"
#include "lists/MessageRecordWorkReport.h"
#include "lists/RecordRegistry.h"
#include "platform/report/ReportColumn.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Later tests address cells by fixed index (24 and 44 for a customer, 49 for a delivery detail),
// so a cell added or dropped in the middle changes what those numbers mean. A count that fails
// here is a sign that such indices need checking.
TEST(RecordLayoutTest, CellCounts)
{
    EXPECT_EQ(CMessageRecordCustomer::CellCount(), 45);
    EXPECT_EQ(CMessageRecordContactRecord::CellCount(), 29);
    EXPECT_EQ(CMessageRecordTimeSchedule::CellCount(), 12);
    EXPECT_EQ(CMessageRecordColumn::CellCount(), 11);
    EXPECT_EQ(CMessageRecordTradeProductColumn::CellCount(), 5);
    EXPECT_EQ(CMessageRecordProduct::CellCount(), 34);
    EXPECT_EQ(CMessageRecordMultUnitProduct::CellCount(), 7);
    EXPECT_EQ(CMessageRecordTransaction::CellCount(), 32);
    EXPECT_EQ(CMessageRecordTradeProduct::CellCount(), 58);
    EXPECT_EQ(CMessageRecordTradeProductDetail::CellCount(), 38);
    EXPECT_EQ(CMessageRecordDelivery::CellCount(), 24);
    EXPECT_EQ(CMessageRecordDeliveryProduct::CellCount(), 50);
    EXPECT_EQ(CMessageRecordDeliveryProductDetail::CellCount(), 50);
    EXPECT_EQ(CMessageRecordCustomerQuerySet::CellCount(), 4);
    EXPECT_EQ(CMessageRecordDeclare::CellCount(), 14);
    EXPECT_EQ(CMessageRecordDelareProduct::CellCount(), 38);
    EXPECT_EQ(CMessageRecordDelareProductDetail::CellCount(), 38);
    EXPECT_EQ(CMessageRecordMemberReport::CellCount(), 14);
    EXPECT_EQ(CMessageRecordDoneCustomerAnalysis::CellCount(), 2 + CMessageRecordCustomer::CellCount());
}

// The customer's text fields by column name, written here independently of the record.
std::map<QString, QString CustomerInfo::*> CustomerTextFields()
{
    using C = CustomerInfo;
    // Each name maps to a pointer to member, so one loop can fill, compare and read back 37 fields
    // on different CustomerInfo objects. A new customer text field has to be added here by hand,
    // because the catalogue loop below passes over a column that this map lacks.
    return {{"contactor", &C::contactor},
            {"companyname", &C::companyname},
            {"protectkeywords", &C::protectkeywords},
            {"hotcustomer", &C::hotcustomer},
            {"customertype", &C::customertype},
            {"customerstate", &C::customerstate},
            {"fromwhere", &C::fromwhere},
            {"totalinteg", &C::totalinteg},
            {"valueeval", &C::valueeval},
            {"isshare", &C::isshare},
            {"processor", &C::processor},
            {"seller", &C::seller},
            {"phone", &C::phone},
            {"fax", &C::fax},
            {"email", &C::email},
            {"address", &C::address},
            {"zip", &C::zip},
            {"industry", &C::industry},
            {"area", &C::area},
            {"netaddr", &C::netaddr},
            {"bank", &C::bank},
            {"bankaccount", &C::bankaccount},
            {"summary", &C::summary},
            {"selfdef0", &C::selfdef0},
            {"selfdef1", &C::selfdef1},
            {"selfdef2", &C::selfdef2},
            {"selfdef3", &C::selfdef3},
            {"selfdef4", &C::selfdef4},
            {"selfdef5", &C::selfdef5},
            {"selfdef6", &C::selfdef6},
            {"selfdef7", &C::selfdef7},
            {"selfdefcombox0", &C::selfdefcombox0},
            {"selfdefcombox1", &C::selfdefcombox1},
            {"selfdefcombox2", &C::selfdefcombox2},
            {"selfdefcombox3", &C::selfdefcombox3},
            {"selfdefcombox4", &C::selfdefcombox4},
            {"selfdefcombox5", &C::selfdefcombox5}};
}

TEST(RecordLayoutTest, CustomerCellsFollowTheColumnCatalogue)
{
    const std::vector<CustomerColumnInfo> catalogue = BuildCustomerColumns();
    // One cell per catalogue column, then the hidden id.
    ASSERT_EQ(CMessageRecordCustomer::CellCount(), int(catalogue.size()) + 1);
    const auto fields = CustomerTextFields();
    CustomerInfo info;
    // Each value carries its own column name, such as v-seller, so no two text fields are equal
    // and a swapped pair of cells fails instead of passing unnoticed.
    for (const auto& [column, field] : fields)
        info.*field = QStringLiteral("v-") + column;
    info.accbalance = 12.5;
    info.customerid = 77;
    RecordList list;
    auto* r = list.Add<CMessageRecordCustomer>(info);
    int checked = 0;
    for (const CustomerColumnInfo& column : catalogue) {
        // Columns that are not among the text fields are skipped, which would also hide a text
        // field whose name has gone from the catalogue. The checked counter closes that gap: it
        // has to reach 37 by the end of the loop.
        const auto it = fields.find(column.databasecolumnname);
        if (it == fields.end())
            continue;
        EXPECT_EQ(Shown(r, column.itemIndex), info.*(it->second)) << column.databasecolumnname.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, int(fields.size()));
    // The balance and the id are not in the text map and are checked by index: 12.5 shows with two
    // decimals in cell 24, and the id sits in the last cell, 45 - 1 = 44.
    EXPECT_EQ(Shown(r, 24), "12.50");
    EXPECT_EQ(r->CellNumber(44), 77);

    CustomerInfo back;
    // The first argument is the record's position in the list, here 0 for the only record; other
    // tests pass higher numbers because records were added before.
    r->GetInfo(0, &back);
    for (const auto& [column, field] : fields)
        EXPECT_EQ(back.*field, info.*field) << column.toStdString();
    EXPECT_EQ(back.accbalance, 12.5);
    EXPECT_EQ(back.customerid, 77);
}

TEST(RecordLayoutTest, CustomerCellByColumnIgnoresCaseAndUnknownColumns)
{
    RecordList list;
    list.Add<CMessageRecordCustomer>(CustomerInfo{});
    auto* r = list.Add<CMessageRecordCustomer>(CustomerInfo{});
    r->SetCustomerCellByColumn(1, QStringLiteral("王五"), QStringLiteral("SELLER"));
    EXPECT_EQ(Shown(r, 11), "王五");
    // An unknown column name has to be ignored, not land in some default cell. The loop looks for
    // a stray x in the cells other than 9 and 11.
    r->SetCustomerCellByColumn(1, QStringLiteral("x"), QStringLiteral("nosuchcolumn"));
    for (int i = 0; i < r->GetItemCount(); ++i)
        if (i != 11 && i != 9) {
            EXPECT_NE(Shown(r, i), "x") << i;
        }

    // The deal drill-down's customer cells start after its amount and count.
    CustomerDealInfo deal;
    // Cells 0 and 1 hold the amount and the count, so contactor, cell 0 of a plain customer, is
    // cell 2 here. A write that left out this shift of two would overwrite the amount, which is
    // why cells 0 and 1 are checked after it.
    deal.dealAmount = Money::FromDouble(99);
    deal.dealCount = 3;
    auto* d = list.Add<CMessageRecordDoneCustomerAnalysis>(deal);
    d->SetCustomerCellByColumn(2, QStringLiteral("赵六"), QStringLiteral("contactor"));
    EXPECT_EQ(Shown(d, 2), "赵六");
    EXPECT_EQ(Shown(d, 0), "99.00");
    EXPECT_EQ(Shown(d, 1), "3");
    CustomerDealInfo back;
    d->GetInfo(2, &back);
    EXPECT_EQ(back.customer.contactor, "赵六");
    EXPECT_EQ(back.dealCount, 3);
}

AnalysisResultInfo Figure(const QString& group, double num, double price)
{
    AnalysisResultInfo f;
    f.content = group;
    f.count = num;
    f.amount = Money::FromDouble(price);
    return f;
}

// Collects the indices in ascending order, once per matching button, so the result can be compared
// with a whole expected list: a button in an extra cell fails the test just as a missing one does.
std::vector<int> CellsWithButtons(const ReportRecord* r, const QString& caption)
{
    std::vector<int> cells;
    for (int i = 0; i < r->GetItemCount(); ++i)
        for (int b = 0; b < r->GetItem(i)->GetButtonCount(); ++b)
            if (r->GetItem(i)->GetButton(b).caption == caption)
                cells.push_back(i);
    return cells;
}

TEST(RecordLayoutTest, InCellButtons)
{
    RecordList list;
    // The column type decides about cell 3: type 1 gets a button there and in cell 7, type 2 only
    // in cell 7.
    ColumnFieldInfo choice;
    choice.columntype = 1;
    ColumnFieldInfo date;
    date.columntype = 2;
    EXPECT_EQ(CellsWithButtons(list.Add<CMessageRecordColumn>(choice), "..."), (std::vector<int>{3, 7}));
    EXPECT_EQ(CellsWithButtons(list.Add<CMessageRecordColumn>(date), "..."), (std::vector<int>{7}));

    // The buttons depend on the product as well as on the column flags. With multspecs set and the
    // flags on for productno and selfdef9, cells 4 and 23 have one; with multprice set instead,
    // the same flags leave only cell 8.
    ProductInfo p;
    p.multspecs = 1;
    ProductColumnFlags flags;
    flags.productno = 1;
    flags.selfdef9 = 1;
    EXPECT_EQ(CellsWithButtons(list.Add<CMessageRecordProduct>(p, flags), "多"), (std::vector<int>{4, 23}));
    p.multspecs = 0;
    p.multprice = 1;
    EXPECT_EQ(CellsWithButtons(list.Add<CMessageRecordProduct>(p, flags), "多"), (std::vector<int>{8}));

    TransactionProductInfo t;
    t.multunit = 1;
    // Cell 4 has its button only while multunit is set, whereas cells 22 to 33 have theirs either
    // way. That makes 1 + 12 = 13 entries at first and 12 once the leading 4 is erased; 4 must
    // come first because the helper returns ascending indices.
    std::vector<int> expected{4};
    for (int i = 22; i <= 33; ++i)
        expected.push_back(i);
    EXPECT_EQ(CellsWithButtons(list.Add<CMessageRecordTradeProduct>(t), "..."), expected);
    t.multunit = 0;
    expected.erase(expected.begin());
    EXPECT_EQ(CellsWithButtons(list.Add<CMessageRecordTradeProduct>(t), "..."), expected);

    DeliveryProductInfo d;
    EXPECT_TRUE(CellsWithButtons(list.Add<CMessageRecordDeliveryProduct>(d), "...").empty());
    d.multunit = 1;
    EXPECT_EQ(CellsWithButtons(list.Add<CMessageRecordDeliveryProduct>(d), "..."), (std::vector<int>{4}));
    DeclareProductInfo q;
    q.multunit = 1;
    EXPECT_EQ(CellsWithButtons(list.Add<CMessageRecordDelareProduct>(q), "..."), (std::vector<int>{4}));
}

// GetCheckedInfo tells through its return value whether the row was ticked: 0 when it was not, and
// the cell count, 34, when it was and the product was read.
TEST(RecordLayoutTest, ProductCheckedRowsOnly)
{
    RecordList list;
    ProductInfo p;
    p.productname = QStringLiteral("显示器");
    p.selected = 0;
    auto* r = list.Add<CMessageRecordProduct>(p, ProductColumnFlags{});
    // The output starts with values the record does not hold, so a field that was written can be
    // told from one left alone. For an unticked row selected is set to 0, yet productname keeps
    // what the caller had.
    ProductInfo out;
    out.productname = QStringLiteral("原值");
    out.selected = 1;
    EXPECT_EQ(r->GetCheckedInfo(0, &out), 0);
    EXPECT_EQ(out.selected, 0);
    EXPECT_EQ(out.productname, "原值");
    r->SetCellCheck(0, 1);
    EXPECT_EQ(r->GetCheckedInfo(0, &out), 34);
    EXPECT_EQ(out.productname, "显示器");
}

TEST(RecordLayoutTest, Colours)
{
    RecordList list;
    auto* schedule = list.Add<CMessageRecordTimeSchedule>(TimeScheduleInfo{});
    ReportItemMetrics m;
    schedule->GetItemMetrics({}, &m);
    EXPECT_EQ(m.background, QColor(0xEC, 0xEF, 0xF4));

    auto* column = list.Add<CMessageRecordColumn>(ColumnFieldInfo{});
    // This record colours by column: the same row gives pale yellow for the column whose caption
    // says the name may be changed, and leaves the background unset, an invalid QColor, for its
    // neighbour.
    ReportColumn editable(2, QStringLiteral("显示名称(可自行更改)"), 100);
    ReportColumn other(1, QStringLiteral("列名称"), 100);
    ReportItemMetrics a;
    ReportDrawArgs args;
    args.column = &editable;
    column->GetItemMetrics(args, &a);
    EXPECT_EQ(a.background, QColor(0xFF, 0xFF, 0xCC));
    ReportItemMetrics b;
    args.column = &other;
    column->GetItemMetrics(args, &b);
    EXPECT_FALSE(b.background.isValid());
}

TEST(RecordLayoutTest, TransactionOutstandingCell)
{
    RecordList list;
    TransactionInfo t;
    t.doneprice = 1390;
    t.received = 1000;        // what the order received as its row shows it (its receipts' sum)
    t.areadyrecvprice = 1200; // a stored 回款金额 never shows beside receipts
    auto* r = list.Add<CMessageRecordTransaction>(t);
    // 1390 - 1000 = 390. Had the stored 1200 been used, the cell would show 190.00.
    EXPECT_EQ(Shown(r, 8), "390.00");
    // A stored copy of the outstanding amount never shows: it is always the total less what was
    // received.
    t.yingshouprice = 1390;
    r->SetInfo(0, t);
    EXPECT_EQ(Shown(r, 8), "390.00");
    t.received = 0;
    r->SetInfo(0, t);
    EXPECT_EQ(Shown(r, 8), "1390.00");
    EXPECT_EQ(Shown(r, 5), "未提交审核");
    TransactionInfo back;
    r->GetInfo(0, &back);
    EXPECT_EQ(back.yingshouprice, 1390);
}

TEST(RecordLayoutTest, LinesComeBackAsTheyWentIn)
{
    RecordList list;
    DeliveryProductInfo d;
    d.productname = QStringLiteral("硒鼓");
    d.num = 4;
    d.perprice = 25;
    d.totalprice = 100;
    d.reservedNum = 1;
    d.orderedNum = 6;
    d.unitpercent = 2;
    d.isarrived = 1;
    d.expressno = QStringLiteral("SF1");
    d.selfdef10 = QStringLiteral("2013-04-11");
    d.returntotalprice = 8;
    auto* line = list.Add<CMessageRecordDeliveryProduct>(d);
    auto* detail = list.Add<CMessageRecordDeliveryProductDetail>(d);
    DeliveryProductInfo fromLine;
    DeliveryProductInfo fromDetail;
    line->GetInfo(0, &fromLine);
    detail->GetInfo(1, &fromDetail);
    for (const DeliveryProductInfo& back : {fromLine, fromDetail}) {
        EXPECT_EQ(back.productname, d.productname);
        EXPECT_EQ(back.num, 4);
        EXPECT_EQ(back.perprice, 25);
        EXPECT_EQ(back.totalprice, 100);
        EXPECT_EQ(back.reservedNum, 1);
        EXPECT_EQ(back.orderedNum, 6);
        EXPECT_EQ(back.unitpercent, 2);
        EXPECT_EQ(back.isarrived, 1);
        EXPECT_EQ(back.expressno, "SF1");
        EXPECT_EQ(back.selfdef10, "2013-04-11");
        EXPECT_EQ(back.returntotalprice, 8);
    }
    EXPECT_EQ(Shown(detail, 49), "25.00");

    TransactionProductInfo t;
    t.sellno = QStringLiteral("NO-1");
    t.selfcost3 = 4;
    t.selfrecv5 = 6;
    t.returnnum = 2;
    t.type = 1;
    auto* trade = list.Add<CMessageRecordTradeProduct>(t);
    // Two fields change and the others keep their values, so the read-back shows that SetInfo
    // replaced the old contents without losing the rest. Position 2 follows from the two delivery
    // records added before.
    t.sellno = QStringLiteral("NO-2");
    t.selfcost3 = 9;
    trade->SetInfo(2, t);
    TransactionProductInfo back;
    trade->GetInfo(2, &back);
    EXPECT_EQ(back.sellno, "NO-2");
    EXPECT_EQ(back.selfcost3, 9);
    EXPECT_EQ(back.selfrecv5, 6);
    EXPECT_EQ(back.returnnum, 2);
    EXPECT_EQ(back.type, 1);
    // unitpercent was not set above, and it has to read back as 1, not 0.
    EXPECT_EQ(back.unitpercent, 1);
}

// The records share one list, so the positions passed to GetInfo, SetInfo and SetFigures count the
// records made before: the analysis group is third and uses 2, the idle customer is fifth and uses
// 4. A record added in between shifts the later numbers.
TEST(RecordLayoutTest, ReportAndAnalysisFigures)
{
    RecordList list;
    WorkFigureInfo f;
    f.label = QStringLiteral("本日统计");
    f.contactedCount = 5;
    f.dealAmount = Money::FromDouble(1234.5);
    auto* figure = list.Add<CMessageRecordFinishedAndPlan>(f);
    EXPECT_EQ(Shown(figure, 1), "5");
    EXPECT_EQ(Shown(figure, 4), "1234.50");
    // The same class also takes a rate, and the type of the argument decides the format: cell 4 is
    // then a percentage rounded to two decimals, 87.456 becoming 87.46%.
    WorkRateInfo rate;
    rate.dealAmountRate = 87.456;
    EXPECT_EQ(Shown(list.Add<CMessageRecordFinishedAndPlan>(rate), 4), "87.46%");
    WorkFigureInfo fback;
    figure->GetInfo(0, &fback);
    EXPECT_EQ(fback.label, "本日统计");
    EXPECT_EQ(fback.contactedCount, 5);

    AnalysisResultInfo a;
    a.count = 3;
    a.amountRatio = 40;
    a.amount = Money::FromDouble(500);
    // The two totals turn the group's own figures into shares: a count of 3 out of 12 is 25.00%.
    // An empty MoneySum means there is no amount to divide by, so the amount share falls back on
    // the 40 in amountRatio.
    auto* group = list.Add<CMessageRecordAnalysisResult>(a, 12.0, MoneySum());
    EXPECT_EQ(Shown(group, 1), "3.00");
    EXPECT_EQ(Shown(group, 2), "25.00%");
    EXPECT_EQ(Shown(group, 4), "40.00%"); // no total amount: the share as given
    // With a total the share is derived, 500 of 2000 = 25%, although amountRatio in the argument
    // still says 40. The derived value is also what GetInfo returns.
    group->SetInfo(2, a, 12.0, Money::FromDouble(2000));
    EXPECT_EQ(Shown(group, 4), "25.00%");
    AnalysisResultInfo groupBack;
    group->GetInfo(2, &groupBack);
    EXPECT_EQ(groupBack.amountRatio, 25);

    CustomerPurchaseInfo buy;
    buy.quantity = 3;
    EXPECT_EQ(Shown(list.Add<CMessageRecordBuyProductCustomerAnalysis>(buy), 1), "3.00");

    RecentUnContactInfo idle;
    idle.daysUncontacted = 45;
    idle.customer.companyname = QStringLiteral("甲公司");
    auto* idleRecord = list.Add<CMessageRecordRecentUnContactCustomer>(idle);
    RecentUnContactInfo idleBack;
    idleRecord->GetInfo(4, &idleBack);
    EXPECT_EQ(idleBack.daysUncontacted, 45);
    EXPECT_EQ(idleBack.customer.companyname, "甲公司");
    // The company is cell 1 of a plain customer and cell 2 here, which leaves one cell of the
    // record's own in front of the customer cells.
    EXPECT_EQ(Shown(idleRecord, 2), "甲公司");

    ProductAnalysisInfo pa;
    pa = {Figure("华东", 2, 200), Figure("华东", 5, 750)};
    auto* products = list.Add<CMessageRecordProductAnalysisResult>(pa);
    // Two figures give five cells: one cell, then an amount and a count for each figure. Cell 1 is
    // therefore the first amount, 200.00, and cell 4 the second count, 5.00. The assertion ends
    // the test before a missing cell is read.
    ASSERT_EQ(products->GetItemCount(), 5);
    EXPECT_EQ(Shown(products, 1), "200.00");
    EXPECT_EQ(Shown(products, 4), "5.00");
    products->SetFigures(5, {Figure("华东", 3, 300), Figure("华东", 6, 900)});
    ProductAnalysisInfo back;
    products->GetInfo(5, &back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].amount, Money::FromDouble(900));
    EXPECT_EQ(back[1].count, 6);
    EXPECT_EQ(back[0].content, "华东");
}

TEST(RecordLayoutTest, FileRecords)
{
    RecordList list;
    auto* status = list.Add<CMessageRecordFileUpDownStatus>(FileUpStatusInfo{QStringLiteral("合同.doc")});
    EXPECT_EQ(Shown(status, 0), "合同.doc");
    EXPECT_EQ(Shown(status, 1), "");
    auto* file = list.Add<CMessageRecordFileName>(QStringLiteral("报价.xls"));
    QString name;
    file->GetInfo(1, &name);
    EXPECT_EQ(name, "报价.xls");
}

} // namespace

namespace {

TEST(RecordLayoutTest, EveryRecordClassIsMadeByNameWithoutCells)
{
    // The names are strings, so the compiler does not notice when a class is renamed or not
    // registered; this list has to follow the classes by hand, including the spelling Delare.
    for (const char* name : {"CMessageRecordCustomer",
                             "CMessageRecordContactRecord",
                             "CMessageRecordTimeSchedule",
                             "CMessageRecordContactPlan",
                             "CMessageRecordColumn",
                             "CMessageRecordTradeProductColumn",
                             "CMessageRecordProduct",
                             "CMessageRecordMultUnitProduct",
                             "CMessageRecordSelectProduct",
                             "CMessageRecordSelectProductDetail",
                             "CMessageRecordTransaction",
                             "CMessageRecordTradeProduct",
                             "CMessageRecordTradeProductDetail",
                             "CMessageRecordDelivery",
                             "CMessageRecordDeliveryProduct",
                             "CMessageRecordDeliveryProductDetail",
                             "CMessageRecordFileUpDownStatus",
                             "CMessageRecordFileName",
                             "CMessageRecordCustomerQuerySet",
                             "CMessageRecordDeclare",
                             "CMessageRecordDelareProduct",
                             "CMessageRecordDelareProductDetail",
                             "CMessageRecordFinishedAndPlan",
                             "CMessageRecordMemberReport",
                             "CMessageRecordAreadyFinishThings",
                             "CMessageRecordAnalysisResult",
                             "CMessageRecordDoneCustomerAnalysis",
                             "CMessageRecordBuyProductCustomerAnalysis",
                             "CMessageRecordRecentUnContactCustomer",
                             "CMessageRecordProductAnalysisResult"}) {
        const std::unique_ptr<ReportRecord> record = CreateRecordByName(QString::fromLatin1(name));
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->GetItemCount(), 0) << name;
    }
}

} // namespace
