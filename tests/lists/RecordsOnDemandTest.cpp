// Customer records make their cells when first needed: the cells must show, sort, filter and
// export exactly as cells built all at once, and a cell once made (edited) must stay.
#include "RecordsSupport.h"
#include "lists/MessageRecordCustomer.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MessageRecordTransaction.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecords.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

namespace {

// Every customer cell built at once, from the same table.
class CustomerCellsAtOnce : public CMessageRecord
{
public:
    explicit CustomerCellsAtOnce(const CustomerInfo& info)
    {
        for (const RecordCell<CustomerInfo>& cell : CustomerCells())
            cell.make(this, info);
    }
};

// Four rows chosen for awkward cells: row 0 has a real date with time, a date written with slashes
// and two texts where a date belongs; row 1 has 2013-02-30, a day that does not exist, and a
// negative balance; row 2 has a seller for the filter test to find; row 3 keeps its defaults.
std::vector<CustomerInfo> OnDemandSamples()
{
    std::vector<CustomerInfo> rows(4);
    rows[0].companyname = QStringLiteral("北京科技有限公司");
    rows[0].isshare = QStringLiteral("李四;王五;");
    rows[0].addtime = QStringLiteral("2013-04-11 09:30:05");
    rows[0].begowntime = QStringLiteral("下周一");
    rows[0].selfdeftime0 = QStringLiteral("2013/4/1");
    rows[0].selfdeftime1 = QStringLiteral("不是日期");
    rows[0].accbalance = 12.5;
    rows[0].customerid = 7;
    rows[1].companyname = QStringLiteral("安徽贸易");
    rows[1].addtime = QStringLiteral("2013-02-30");
    rows[1].accbalance = -3;
    rows[1].customerid = 8;
    rows[2].companyname = QStringLiteral("abc");
    rows[2].seller = QStringLiteral("张三");
    rows[2].customerid = 9;
    return rows; // the last one is empty
}

TEST(RecordOnDemandTest, CustomerCellsMadeOnDemandMatchCellsBuiltAtOnce)
{
    const std::vector<CustomerInfo> rows = OnDemandSamples();
    // The store is given a pointer to rows, so the vector has to outlive the store and its records
    // unless it is handed over with Keep.
    auto store = std::make_shared<const CustomerRowStore>(&rows);
    RecordList eager, onDemand;
    for (int r = 0; r < int(rows.size()); ++r) {
        eager.Add<CustomerCellsAtOnce>(rows[size_t(r)]);
        onDemand.Add<CMessageRecordCustomer>(store, r);
    }
    // The full count of 45 is reported although no cell has been asked for yet, so the count says
    // nothing about which cells exist; IsItemMade does.
    ASSERT_EQ(onDemand.report->GetRecords()->GetAt(0)->GetItemCount(), CMessageRecordCustomer::CellCount());
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto* a = static_cast<CMessageRecord*>(eager.report->GetRecords()->GetAt(r));
        const auto* b = static_cast<CMessageRecord*>(onDemand.report->GetRecords()->GetAt(r));
        for (int c = 0; c < CMessageRecordCustomer::CellCount(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " cell " << c);
            // Read without making the cell, then made for good: the same cell either way.
            EXPECT_EQ(b->CellText(c), a->CellText(c));
            // The order of the checks matters: CellText, CellNumber, GetRecordItemText and
            // PeekItem read a cell that is not yet made, while GetItem further down makes it for
            // good. Moving a GetItem call on this record up would leave the unmade path untested.
            EXPECT_EQ(b->CellNumber(c), a->CellNumber(c));
            EXPECT_EQ(b->GetRecordItemText(r, c), a->GetRecordItemText(r, c));
            // PeekItem can hand out a temporary cell that scratch then owns, so scratch has to
            // live as long as peeked is used.
            std::unique_ptr<ReportRecordItem> scratch;
            const ReportRecordItem* peeked = b->PeekItem(c, &scratch);
            ASSERT_NE(peeked, nullptr);
            EXPECT_EQ(typeid(*peeked), typeid(*a->GetItem(c)));
            EXPECT_EQ(peeked->GetCaption(), a->GetItem(c)->GetCaption());
            EXPECT_EQ(Shown(b, c), Shown(a, c));
            // Sort order against every row.
            for (int o = 0; o < int(rows.size()); ++o) {
                // The other side comes from the records built at once, and the loop includes the
                // row itself and the empty row. Both versions of the cell must answer these four
                // comparisons alike, ties included.
                const ReportRecordItem* other = eager.report->GetRecords()->GetAt(o)->GetItem(c);
                EXPECT_EQ(b->GetItem(c)->Compare(other), a->GetItem(c)->Compare(other)) << "against " << o;
            }
        }
        CustomerInfo back;
        static_cast<const CMessageRecordCustomer*>(b)->GetInfo(r, &back);
        EXPECT_EQ(back.companyname, rows[size_t(r)].companyname);
        EXPECT_EQ(back.isshare, rows[size_t(r)].isshare);
        EXPECT_EQ(back.customerid, rows[size_t(r)].customerid);
    }
}

TEST(RecordOnDemandTest, ListSortsAndFiltersRecordsWithCellsOnDemand)
{
    const std::vector<CustomerInfo> rows = OnDemandSamples();
    auto store = std::make_shared<const CustomerRowStore>(&rows);
    auto report = MakeReport(CMessageRecordCustomer::CellCount());
    report->ApplyColumnLayout(MakeColumnInfos(CMessageRecordCustomer::CellCount()));
    for (int r = 0; r < int(rows.size()); ++r)
        report->AddRecord(new CMessageRecordCustomer(store, r));
    auto shownCompanies = [&report] {
        QStringList names;
        for (ReportRecord* r : report->GetDisplayedRecords())
            names << static_cast<CMessageRecord*>(r)->CellText(1);
        return names;
    };
    // Code-page order: 安 (an) before 北 (bei); the empty company first.
    report->SetSortColumn(report->GetColumns()->GetAt(1), true);
    report->Populate();
    EXPECT_EQ(shownCompanies(), (QStringList{"", "abc", "安徽贸易", "北京科技有限公司"}));
    // By date: cells without a date first, then the dates.
    report->SetSortColumn(report->GetColumns()->GetAt(15), false);
    report->Populate();
    EXPECT_EQ(shownCompanies().first(), "北京科技有限公司");
    report->SetSortColumn(nullptr, true);
    // The sort is cleared first so that only the filter is at work. The text is in the seller cell
    // of row 2 while the names compared are companies, so the match must come from a cell other
    // than the one listed.
    report->SetFilterText(QStringLiteral("张三"));
    report->Populate();
    EXPECT_EQ(shownCompanies(), (QStringList{"abc"}));
}

TEST(RecordOnDemandTest, TextCellsNotMadeSortAmongCellsOfOtherKinds)
{
    // Column 1: the customers' companies (text) beside a sample's date cell.
    const std::vector<CustomerInfo> rows = OnDemandSamples();
    // Builds the same list in two ways that differ only in how the customer cells come about. The
    // sorted order itself is not written down; what counts is that both ways give the same one.
    auto sortedFirstCells = [&rows](bool onDemand) {
        auto report = MakeReport(CMessageRecordCustomer::CellCount());
        report->ApplyColumnLayout(MakeColumnInfos(CMessageRecordCustomer::CellCount()));
        SampleInfo sample;
        sample.addtime = QStringLiteral("2013-04-11");
        report->AddRecord(new CSampleRecord(sample));
        for (int r = 0; r < int(rows.size()); ++r) {
            if (onDemand)
                report->AddRecord(
                    new CMessageRecordCustomer(std::make_shared<const CustomerRowStore>(&rows), r));
            else
                report->AddRecord(new CustomerCellsAtOnce(rows[size_t(r)]));
        }
        report->SetSortColumn(report->GetColumns()->GetAt(1), false);
        report->Populate();
        QStringList shown;
        for (ReportRecord* r : report->GetDisplayedRecords())
            shown << static_cast<CMessageRecord*>(r)->CellText(1);
        return shown;
    };
    EXPECT_EQ(sortedFirstCells(true), sortedFirstCells(false));
    // One sample plus four customers. Without this line two empty lists would also count as equal.
    EXPECT_EQ(sortedFirstCells(true).size(), 5);
}

TEST(RecordOnDemandTest, ACellOnceChangedKeepsTheChange)
{
    const std::vector<CustomerInfo> rows = OnDemandSamples();
    auto store = std::make_shared<const CustomerRowStore>(&rows);
    RecordList list;
    auto* r = list.Add<CMessageRecordCustomer>(store, 0);
    // One change goes in by column name and one through the cell that GetItem returns. The second
    // holds only if the record keeps that cell and does not make a new one from the stored row at
    // the next read.
    r->SetCustomerCellByColumn(0, QStringLiteral("王五"), QStringLiteral("seller"));
    r->GetItem(1)->OnEditChanged({}, QStringLiteral("改名公司"));
    CustomerInfo back;
    r->GetInfo(0, &back);
    EXPECT_EQ(back.seller, "王五");
    EXPECT_EQ(back.companyname, "改名公司");
    EXPECT_EQ(back.isshare, rows[0].isshare);

    CustomerInfo other = rows[1];
    other.companyname = QStringLiteral("新公司");
    // SetInfo replaces the whole customer, earlier edits included: the new data has no seller, so
    // 王五 must be gone and not linger in a cell that was already made.
    r->SetInfo(0, other);
    r->GetInfo(0, &back);
    EXPECT_EQ(back.companyname, "新公司");
    EXPECT_EQ(back.seller, "");
    EXPECT_EQ(back.customerid, 8);
    // The rows themselves never change through a record.
    EXPECT_EQ(rows[0].companyname, "北京科技有限公司");
}

TEST(RecordOnDemandTest, RowsHandedOverStayWithTheRecords)
{
    std::vector<CustomerInfo> rows = OnDemandSamples();
    auto store = std::make_shared<CustomerRowStore>(&rows);
    RecordList list;
    auto* r = list.Add<CMessageRecordCustomer>(store, 1);
    store->Keep(std::move(rows));
    // Gives the old vector one empty customer, so a record that still read from it would not find
    // 安徽贸易 there. The name can only come from the rows the store now keeps.
    rows.assign(1, CustomerInfo{});
    EXPECT_EQ(r->CellText(1), "安徽贸易");
    // A row the store does not have shows empty cells.
    auto* beyond = list.Add<CMessageRecordCustomer>(store, 9);
    EXPECT_EQ(beyond->CellText(1), "");
    EXPECT_EQ(beyond->GetItemCount(), CMessageRecordCustomer::CellCount());
}

TEST(RecordOnDemandTest, AShownSortedListMakesCellsOnlyForTheRowsItDraws)
{
    std::vector<CustomerInfo> rows(3000);
    for (int r = 0; r < int(rows.size()); ++r) {
        // 7919 and 3000 have no common factor, so the numbers 0 to 2999 each come up once, in
        // scattered order: r = 1 gives 1919, r = 2 gives 15838 % 3000 = 838. The list therefore
        // needs real sorting, and 公司0 belongs to row 0 alone.
        rows[size_t(r)].companyname = QStringLiteral("公司%1").arg((r * 7919) % 3000);
        rows[size_t(r)].addtime = QStringLiteral("2013-04-11 09:30:05");
        rows[size_t(r)].customerid = r + 1;
    }
    auto store = std::make_shared<const CustomerRowStore>(&rows);
    auto report = MakeReport(CMessageRecordCustomer::CellCount());
    report->ApplyColumnLayout(MakeColumnInfos(CMessageRecordCustomer::CellCount()));
    for (int r = 0; r < int(rows.size()); ++r)
        report->AddRecord(new CMessageRecordCustomer(store, r));
    report->resize(900, 300);
    report->show();
    report->SetSortColumn(report->GetColumns()->GetAt(1), true);
    report->Populate();
    // Painting happens when events are handled, so without this call the count below could be
    // taken before the rows were drawn.
    QCoreApplication::processEvents();
    EXPECT_EQ(static_cast<CMessageRecord*>(report->GetDisplayedRecords().front())->CellText(1), "公司0");
    int withCells = 0;
    for (int r = 0; r < report->GetRecords()->GetCount(); ++r) {
        const ReportRecord* record = report->GetRecords()->GetAt(r);
        for (int c = 0; c < record->GetItemCount(); ++c)
            if (record->IsItemMade(c)) {
                ++withCells;
                break;
            }
    }
    EXPECT_LT(withCells, 100) << "laying out and sorting the rows made their cells";

    // The flags of a cell not made yet are those of the cell once made.
    for (const bool edit : {false, true}) {
        report->AllowEdit(edit);
        for (int c = 0; c < CMessageRecordCustomer::CellCount(); ++c) {
            // Row 2000 lies far outside what a list 300 pixels high can draw. ItemAt makes the
            // cell, so the first flags have to be read before it.
            const QModelIndex index = report->GetModel()->index(2000, c);
            const Qt::ItemFlags before = report->GetModel()->flags(index);
            ASSERT_NE(report->GetModel()->ItemAt(index), nullptr);
            EXPECT_EQ(before, report->GetModel()->flags(index))
                << "cell " << c << (edit ? " editable list" : "");
        }
    }
}

// What a list reads of a cell not made yet (its flags, editable list or not, and its number) is
// what it reads of the cell once made. `add` adds record `r` of `rows` records to the list.
void ExpectUnmadeCellsReadAsMade(int rows, int cells, const std::function<void(CMyReport*, int)>& add)
{
    // Each setting gets a new list, because one pass makes the cells of its records and the next
    // needs them unmade.
    for (const bool edit : {false, true}) {
        auto report = MakeReport(cells);
        report->ApplyColumnLayout(MakeColumnInfos(cells));
        report->AllowEdit(edit);
        for (int r = 0; r < rows; ++r)
            add(report.get(), r);
        report->Populate();
        for (int r = 0; r < rows; ++r) {
            auto* record = static_cast<CMessageRecord*>(report->GetRecords()->GetAt(r));
            for (int c = 0; c < cells; ++c) {
                SCOPED_TRACE(testing::Message()
                             << "row " << r << " cell " << c << (edit ? " editable list" : ""));
                const QModelIndex index = report->GetModel()->index(r, c);
                // A cell already made would only be compared with itself, so the helper ends here
                // if adding or populating made one. The assertion returns from the helper, not
                // from the calling test.
                ASSERT_FALSE(record->IsItemMade(c));
                const Qt::ItemFlags flags = report->GetModel()->flags(index);
                const double number = record->CellNumber(c);
                ASSERT_NE(record->GetItem(c), nullptr);
                EXPECT_EQ(flags, report->GetModel()->flags(index));
                EXPECT_EQ(number, record->CellNumber(c));
            }
        }
    }
}

TEST(RecordOnDemandTest, CellsNotMadeReadAsMadeInEveryKind)
{
    // Products: ticks, amounts, ids, labels and dates.
    std::vector<ProductInfo> products(2);
    products[0].selected = 1;
    products[0].remindmin = 1;
    products[0].curstoragenum = 12.5;
    products[0].declareprice = 0.125;
    products[0].productid = 7;
    products[0].isused = 1;
    products[0].selfdef9 = QStringLiteral("2013-04-11");
    products[0].multunit = 1;
    products[1].maxnum = -3;
    products[1].selfdef10 = QStringLiteral("不是日期");
    ExpectUnmadeCellsReadAsMade(int(products.size()), CMessageRecordProduct::CellCount(),
                                [&products](CMyReport* list, int r) {
                                    list->AddRecord(new CMessageRecordProduct(products[size_t(r)], {}));
                                });
    // Orders, their state cells as links.
    std::vector<TransactionInfo> orders(2);
    orders[0].donetime = QStringLiteral("2026-03-04 10:20:30");
    orders[0].doneprice = 1800;
    orders[0].received = 220.5;
    orders[0].isdelivery = 1;
    orders[0].transactionid = 3;
    orders[1].productnum = 2.5;
    orders[1].tradestatus = 2;
    auto store = std::make_shared<const TransactionRowStore>(&orders);
    ExpectUnmadeCellsReadAsMade(
        int(orders.size()), CMessageRecordTransaction::CellCount(), [&store](CMyReport* list, int r) {
            // The links are switched on as soon as the record is added, before the helper reads
            // it, so the flags of an unmade state cell are compared in that mode too.
            list->AddRecord(new CMessageRecordTransaction(store, r))->ShowStateLinks();
        });
}

} // namespace
