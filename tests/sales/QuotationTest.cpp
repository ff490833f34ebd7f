/*
 * Exercises quotations end to end: storing, changing and deleting them, typing into the editor,
 * listing them with rights applied, printing one and turning one into an order. Most tests put
 * products and quotations into the local database through the helpers, act through a dialog or
 * list page, then compare the captions and status text with what the tables hold. A dialog opened
 * by a command is answered by a handler queued in a DialogScript beforehand, and message texts are
 * read back from a MessageLog. Tests that depend on rights change g_currentUser, which pages and
 * commands consult when they load or run.
 */
#include "QuoteReturnFixture.h"

#include "common/CustomerTabPages.h"
#include "common/DialogContactColumn.h"
#include "common/ViewRegistry.h"
#include "common/WorkingPane.h"
#include "data/Loaders.h"
#include "data/RowTables.h"
#include "lists/BillLineNumberItem.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecords.h"
#include "sales/DelarePriceView.h"
#include "sales/DialogDeclarePrice.h"
#include "sales/DialogDeclareProductList.h"
#include "sales/DialogTransaction.h"
#include "sales/PageDialogDeclarePrice.h"
#include "sales/QuotationStore.h"
#include "sales/SalesModule.h"
#include "support/PdfText.h"
#include "support/RowClicks.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>

namespace {

// Line and StoreQuotation go straight to the store, so a test can begin with known rows without
// the editor. Type works the other way round, through a cell's own edit handler, so that the
// editor's recalculation runs.
class QuotationTest : public QuoteReturnTest
{
protected:
    // Builds a line at full price: discount 100 and unit factor 1 make the total simply quantity
    // times declareprice, so a desk at 300 with num 2 gives 600. The total is worked out once
    // here; a caller that changes num afterwards keeps the old totalprice.
    static DeclareProductInfo Line(const ProductInfo& p, double num)
    {
        DeclareProductInfo l;
        l.productid = p.productid;
        l.productname = p.productname;
        l.perprice = p.declareprice;
        l.num = num;
        l.discount = 100;
        l.unitpercent = 1;
        l.costprice = p.costprice;
        l.totalprice = num * p.declareprice;
        return l;
    }
    // The total is stored as passed, not summed from the lines, so a caller that checks amounts
    // must pass a matching one. The returned quotation carries the declarepriceid given by the
    // store, which the tests use to load, change or delete it.
    static DeclarePriceInfo StoreQuotation(int customerid, const QString& addpersion,
                                           std::vector<DeclareProductInfo> lines, double total)
    {
        DeclarePriceInfo q;
        q.customerid = customerid;
        q.addpersion = addpersion;
        q.contactorname = QStringLiteral("李四");
        q.declaretime = QStringLiteral("2026-03-01");
        q.declaretotalprice = total;
        DeclareContactInfo contract;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(StoreNewQuotation(q, lines, contract));
        return q;
    }
    // Types a number into a line cell of the editor as a user does.
    static void Type(CDialogDeclarePrice& d, int row, int cell, const QString& text)
    {
        ReportRecord* r = d.lineList->GetRecords()->GetAt(row);
        auto* item = dynamic_cast<CBillLineNumberItem*>(r->GetItem(cell));
        // A failed ASSERT leaves only this helper. The calling test runs on, and its next total
        // check then fails as well.
        ASSERT_NE(item, nullptr);
        item->OnEditChanged({d.lineList, r, nullptr, item}, text);
    }
};

TEST_F(QuotationTest, ContractFieldsAreStoredLoadedAndDeletedWithTheQuotation)
{
    // The count of 1 proves that the column row exists already. Were it missing, the update would
    // change nothing and the later checks on the field would fail for an unclear reason.
    ASSERT_EQ(g_localDb.ExecSql(
                  QStringLiteral("update declarecontactcolumn set isshow = 1, "
                                 "listctrlcolumnname = '付款方式' where databasecolumnname = 'selfdef2'")),
              1);
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    DialogScript script;
    // The handler has to be queued before the call that opens the editor. Index 0 of contractEdits
    // is the contract number and the free fields follow one place later, so selfdef2 is found at
    // index 3.
    script.Next<CDialogDeclarePrice>([&](CDialogDeclarePrice* d) {
        // Only the named contract field shows beside the contract number.
        EXPECT_FALSE(d->contractEdits[3]->isHidden());
        EXPECT_EQ(d->contractLabels[3]->text(), QStringLiteral("付款方式"));
        EXPECT_TRUE(d->contractEdits[1]->isHidden());
        d->contactEdit->setText(QStringLiteral("李四"));
        d->contractEdits[0]->setText(QStringLiteral("HT-001"));
        d->contractEdits[3]->setText(QStringLiteral("月结"));
        d->AddProducts({desk});
        d->OnOK();
        // OnOK can refuse and leave the dialog unaccepted, so the answer is taken from result(); a
        // refused save then reaches the caller as a cancel.
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    DeclarePriceInfo stored;
    ASSERT_TRUE(AddQuotationWithEditor(nullptr, DeclarePriceInfo(), &stored));
    DeclareContactInfo contract = LoadQuotationContract(stored.declarepriceid);
    EXPECT_EQ(contract.contactno, QStringLiteral("HT-001"));
    EXPECT_EQ(contract.selfdef2, QStringLiteral("月结"));

    script.Next<CDialogDeclarePrice>([&](CDialogDeclarePrice* d) {
        EXPECT_EQ(d->contractEdits[0]->text(), QStringLiteral("HT-001"));
        EXPECT_EQ(d->contractEdits[3]->text(), QStringLiteral("月结"));
        d->contractEdits[0]->setText(QStringLiteral("HT-002"));
        d->OnOK();
        return IDOK;
    });
    ASSERT_TRUE(ModifyQuotationWithEditor(nullptr, stored));
    EXPECT_EQ(LoadQuotationContract(stored.declarepriceid).contactno, QStringLiteral("HT-002"));
    // Still one row: saving the changed contract number rewrote the quotation's contract row
    // instead of adding a second.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declarecontact")), 1);

    ASSERT_TRUE(DeleteQuotations({stored.declarepriceid}));
    for (const char* table : {"declareprice", "declareproduct", "declarecontact"})
        EXPECT_EQ(Count(QStringLiteral("select count(*) as n from %1").arg(QLatin1String(table))), 0)
            << table;
}

TEST_F(QuotationTest, EditorLinesTotalsAndTheCounterDrawnOnce)
{
    MessageLog messages;
    // The number contains the day, so the clock is fixed to make 20260305 predictable.
    FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 12.5, 8);
    const ProductInfo chair = StoreProduct(QStringLiteral("椅子"), 10, 6);
    {
        // This editor is opened and dropped without saving. The next one must show 001 again,
        // since merely showing a number does not use it up.
        CDialogDeclarePrice cancelled;
        cancelled.OnInitDialog();
        EXPECT_EQ(cancelled.numberEdit->text(), QStringLiteral("BaoJia: 20260305-001"));
    }
    CDialogDeclarePrice d;
    d.OnInitDialog();
    EXPECT_EQ(d.numberEdit->text(), QStringLiteral("BaoJia: 20260305-001"));
    // The desk is offered three times over two calls but makes one line, and its quantity stays 1:
    // the total is 12.50 + 10.00 = 22.50, not 47.50.
    d.AddProducts({desk, desk, chair});
    d.AddProducts({desk});
    ASSERT_EQ(d.lineList->GetRecords()->GetCount(), 2);
    EXPECT_EQ(d.totalEdit->text(), QStringLiteral("22.50"));
    // Cell 5 is the quantity and cell 7 the discount in percent: 3 × 12.50 = 37.50, and 80 percent
    // of that is 30.00.
    Type(d, 0, 5, QStringLiteral("3"));
    Type(d, 0, 7, QStringLiteral("80"));
    EXPECT_EQ(d.totalEdit->text(), QStringLiteral("40.00")); // 30.00 + 10.00
    Type(d, 1, 8, QStringLiteral("99"));                     // a typed total is replaced by the computed one
    EXPECT_EQ(d.totalEdit->text(), QStringLiteral("40.00"));

    d.OnOK();
    EXPECT_EQ(messages.Last(), QStringLiteral("客户联系人不能为空"));
    // A typed-over total that is no number is refused, never stored as 0.
    d.contactEdit->setText(QStringLiteral("王经理"));
    // Qt's own number conversion accepts "inf" as a valid double, so a check that only asks
    // whether the text converts would let it through.
    d.totalEdit->setText(QStringLiteral("inf"));
    d.OnOK();
    EXPECT_EQ(messages.Last(), QStringLiteral("报价总额：“inf”不是有效的数字"));
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareprice")), 0);
    // Puts the computed 40.00 back over the typed "inf"; without it the next OnOK would be refused
    // again.
    d.RecalcTotals();
    // Two refused saves have gone by and the counter file still holds no count, so a refusal
    // leaves no gap in the numbers.
    EXPECT_TRUE(GetProfileString(ConfigPath(QStringLiteral("dlgDeclare.ini")), QStringLiteral("PrintNo"),
                                 QStringLiteral("curcount"))
                    .isEmpty());
    d.OnOK(); // stores the quotation
    ASSERT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(d.lines.size(), 2u);
    // After the save the editor's own lines hold their new row ids and the quotation number, so
    // they can be used without loading them again.
    EXPECT_GT(d.lines[0].declareproductid, 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareprice where declaretotalprice = 40")),
              1);
    EXPECT_DOUBLE_EQ(d.lines[0].totalprice, 30.0);
    EXPECT_EQ(d.lines[0].declareno, QStringLiteral("BaoJia: 20260305-001"));
    EXPECT_DOUBLE_EQ(d.quotation.declaretotalprice, 40.0);

    CDialogDeclarePrice next;
    next.OnInitDialog();
    EXPECT_EQ(next.numberEdit->text(), QStringLiteral("BaoJia: 20260305-002"));
    CDialogDeclarePrice modify;
    // The mode and the number must be set before OnInitDialog, which otherwise shows a new number
    // from the counter. In modify mode the stored number stays and the counter is not drawn.
    modify.modifyMode = 1;
    modify.quotation.declarepriceno = QStringLiteral("BaoJia: 20260101-009");
    modify.OnInitDialog();
    EXPECT_EQ(modify.numberEdit->text(), QStringLiteral("BaoJia: 20260101-009"));
    EXPECT_FALSE(modify.counter.IsDrawn());
}

// Stored lines are matched by declareproductid. The product id cannot serve as the key, because
// the desk stands in two lines and a change to one could land on the other.
TEST_F(QuotationTest, ModifyReconcilesLinesByIdAlsoWithAProductTwice)
{
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    const ProductInfo chair = StoreProduct(QStringLiteral("椅子"), 100, 60);
    DeclarePriceInfo q =
        StoreQuotation(0, QStringLiteral("张三"), {Line(desk, 1), Line(desk, 2), Line(chair, 1)}, 1000);
    std::vector<DeclareProductInfo> loaded = LoadDeclareProducts(q.declarepriceid);
    ASSERT_EQ(loaded.size(), 3u);

    // The second desk line changes, the chair goes, a new chair line comes.
    std::vector<DeclareProductInfo> edited{loaded[0], loaded[1], Line(chair, 5)};
    // Only the second desk line is touched; the first must come back with quantity 1, which shows
    // that the two were kept apart.
    edited[1].num = 7;
    DeclareContactInfo contract;
    ASSERT_TRUE(StoreChangedQuotation(q, edited, contract));
    const std::vector<DeclareProductInfo> now = LoadDeclareProducts(q.declarepriceid);
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0].declareproductid, loaded[0].declareproductid);
    EXPECT_DOUBLE_EQ(now[0].num, 1);
    EXPECT_EQ(now[1].declareproductid, loaded[1].declareproductid);
    EXPECT_DOUBLE_EQ(now[1].num, 7);
    // The new line is for the same product as the removed one, yet it gets an id of its own: the
    // old chair row is not reused.
    EXPECT_NE(now[2].declareproductid, loaded[2].declareproductid);
    EXPECT_DOUBLE_EQ(now[2].num, 5);
}

TEST_F(QuotationTest, TheListShowsWhatTheMemberMaySeeAndDeletesSelectedRows)
{
    MessageLog messages;
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    StoreQuotation(1, QStringLiteral("张三"), {Line(desk, 1)}, 300);
    StoreQuotation(1, QStringLiteral("李四"), {Line(desk, 2)}, 600);
    StoreQuotation(2, QStringLiteral("张三"), {Line(desk, 3)}, 900);

    CDelarePriceView admin;
    // 300 + 600 + 900 = 1800, whoever added the quotation.
    admin.OnInitialUpdate();
    EXPECT_EQ(admin.StatusText(), QStringLiteral("数目: 3, 总金额: 1800.00"));
    // Amounts show with two decimals.
    EXPECT_EQ(admin.List()->GetRecords()->GetAt(0)->GetItem(4)->GetCaption(), QStringLiteral("300.00"));

    // The quotation rights decide, not the order rights.
    g_currentUser.rightId = 5;
    g_currentUser.rights.viewAllTransactions = 1;
    g_currentUser.rights.viewDeptTransactions = 1;
    {
        // A new view is opened after each change of rights, because the rows are chosen when the
        // view loads. With order rights alone only the two quotations added by 张三 remain, 300 +
        // 900 = 1200.
        CDelarePriceView orderRights;
        orderRights.OnInitialUpdate();
        EXPECT_EQ(orderRights.StatusText(), QStringLiteral("数目: 2, 总金额: 1200.00"));
    }
    g_currentUser.rights = RightsInfo{};
    g_currentUser.rights.viewAllQuotations = 1;
    {
        CDelarePriceView quotationRights;
        quotationRights.OnInitialUpdate();
        EXPECT_EQ(quotationRights.StatusText(), QStringLiteral("数目: 3, 总金额: 1800.00"));
    }
    g_currentUser.rights = RightsInfo{};
    CDelarePriceView member;
    member.OnInitialUpdate();
    EXPECT_EQ(member.StatusText(), QStringLiteral("数目: 2, 总金额: 1200.00"));

    // The refused delete leaves the selection as it was, so the second Delete below works on the
    // same rows. The right is checked when the command runs, which is why granting it takes effect
    // in a view that is already open.
    member.List()->SelectAllRows();
    member.RunCommand(ListCommand::Delete);
    EXPECT_EQ(messages.Last(), QStringLiteral("您没有删除报价的权限"));
    g_currentUser.rights.deleteQuotation = 1;
    member.RunCommand(ListCommand::Delete);
    EXPECT_EQ(member.StatusText(), QStringLiteral("数目: 0, 总金额: 0.00"));
    // The quotation left is the one by 李四, which this member's list never showed: selecting all
    // rows reaches only the listed ones.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareprice")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareproduct")), 1);

    // The list is empty now, so both commands find nothing selected and must answer with a message
    // instead of opening an editor.
    member.OnModify();
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择修改的报价"));
    member.CreateOrderFromQuotation();
    EXPECT_EQ(messages.Last(), QStringLiteral("请选择"));
}

// 修改 opens the quotation the list has selected, whichever row was clicked and however the list
// was sorted since.
TEST_F(QuotationTest, ModifyOpensTheSelectedQuotationAfterASort)
{
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    StoreQuotation(1, QStringLiteral("张三"), {Line(desk, 1)}, 300);
    const DeclarePriceInfo second = StoreQuotation(1, QStringLiteral("张三"), {Line(desk, 3)}, 900);
    CDelarePriceView view;
    // The clicks below land on real positions, so the view needs a size before its rows and header
    // can be hit.
    view.resize(1200, 600);
    view.OnInitialUpdate();
    ASSERT_EQ(view.List()->GetRowCount(), 2);
    // Clicks the first row and moves down by key, so the selected row, 900.00, is not the one
    // clicked.
    ClickFirstRowThenKeyDown(view.List(), view.List()->header());
    // The amount twice: the larger first.
    const int amount = view.List()->GetColumns()->Find(4)->GetIndex();
    // The first click sorts ascending and the second descending. The selected quotation thereby
    // moves from the second row to the first, so a command that remembered a row position would
    // open the wrong one.
    ClickHeader(view.List()->header(), amount);
    ClickHeader(view.List()->header(), amount);
    ASSERT_EQ(view.List()->GetDisplayedRecords().front()->GetItem(4)->GetCaption(), QStringLiteral("900.00"));
    DialogScript script;
    int opened = 0;
    // Records which quotation the editor was given and cancels, so nothing is stored. If no editor
    // opened, the value would stay 0 and the comparison would fail.
    script.Next<CDialogDeclarePrice>([&opened](CDialogDeclarePrice* d) {
        opened = d->quotation.declarepriceid;
        return int(IDCANCEL);
    });
    view.RunCommand(ListCommand::Modify);
    EXPECT_EQ(opened, second.declarepriceid);
}

// Plays the customer editor for the quotation tab. A test that sets customerid acts as an already
// stored customer; one that leaves it unset drives the path where the customer must be saved
// first.
class FakeQuoteEditor : public ICustomerEditorContext
{
public:
    int CustomerId() const override { return customer.customerid; }
    CustomerInfo CurrentCustomer() override { return customer; }
    bool SaveCustomer() override
    {
        if (g_localDb.ExecSql(QStringLiteral("insert into customers (companyname, contactor) values(?, ?)"),
                              {customer.companyname, customer.contactor}) != 1)
            return false;
        // The id has to be read right after the insert, before another insert replaces it. When
        // the insert fails the function has returned already and the customer keeps its old id.
        customer.customerid = static_cast<int>(GetLastInsertId());
        return true;
    }
    bool IsReadOnly() const override { return false; }
    CustomerInfo customer;
};

// The two windows that list quotations: the quotation list, and the tab of customer 1's editor.
std::vector<std::pair<const char*, std::function<std::unique_ptr<CListPage>()>>>
QuotationWindows(FakeQuoteEditor& editor)
{
    // Each entry is a factory, so every use gets a fresh page. The tab is built on the caller's
    // editor by reference, so the editor must outlive both this list and the pages made from it.
    return {{"the list", [] { return std::unique_ptr<CListPage>(std::make_unique<CDelarePriceView>()); }},
            {"the tab", [&editor] {
                 return std::unique_ptr<CListPage>(std::make_unique<CPageDialogDeclarePrice>(editor));
             }}};
}

// Several selected quotations go together or not at all, in the list and in the customer's tab:
// a failure on the last of them leaves every one stored and listed, with one message.
TEST_F(QuotationTest, SelectedQuotationsAreDeletedAllOrNone)
{
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    FakeQuoteEditor editor;
    editor.customer.customerid = 1;
    for (const auto& [name, open] : QuotationWindows(editor)) {
        SCOPED_TRACE(name);
        // Both windows run against the same database within one test, so the tables are emptied
        // for each round; otherwise the counts would include rows from the round before.
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from declareprice")));
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from declareproduct")));
        StoreQuotation(1, QStringLiteral("张三"), {Line(desk, 1)}, 300);
        StoreQuotation(1, QStringLiteral("张三"), {Line(desk, 2)}, 600);
        const DeclarePriceInfo last = StoreQuotation(1, QStringLiteral("张三"), {Line(desk, 3)}, 900);
        std::unique_ptr<CListPage> page = open();
        page->OnInitialUpdate();
        ASSERT_EQ(page->List()->GetRecords()->GetCount(), 3);
        // Created anew in each round, after the page has loaded, so the exact comparison of texts
        // below sees only this round's messages.
        MessageLog messages;
        page->List()->SelectAllRows();
        {
            // The trigger refuses only the quotation stored last, so the deletes of the others can
            // succeed and then have to be undone. The block ends its life before the second
            // attempt, which must go through.
            RefusingTrigger refuse(
                QStringLiteral("before delete on declareprice when old.declarepriceid = %1")
                    .arg(last.declarepriceid));
            page->RunCommand(ListCommand::Delete);
        }
        EXPECT_EQ(messages.Texts(),
                  (QStringList{QStringLiteral("您确定要删除？"), QStringLiteral("删除报价记录失败")}));
        EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareprice")), 3);
        // The lines are counted too: a quotation that survives without its product lines would be
        // just as broken as one that is lost.
        EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareproduct")), 3);
        EXPECT_EQ(page->List()->GetRecords()->GetCount(), 3);

        page->List()->SelectAllRows();
        page->RunCommand(ListCommand::Delete);
        EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareprice")), 0);
        EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareproduct")), 0);
        EXPECT_EQ(page->List()->GetRecords()->GetCount(), 0);
    }
}

// 修改 in the list and in the customer's tab starts from the quotation as stored when the command
// starts, not from the row, which is older than the table when another window changed the
// quotation after the list was filled: what the user did not change keeps what is stored.
TEST_F(QuotationTest, ModifyKeepsWhatWasStoredAfterTheListWasFilled)
{
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    FakeQuoteEditor editor;
    editor.customer.customerid = 1;
    for (const auto& [name, open] : QuotationWindows(editor)) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from declareprice")));
        ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from declareproduct")));
        StoreQuotation(1, QStringLiteral("张三"), {Line(desk, 1)}, 300);
        std::unique_ptr<CListPage> page = open();
        page->OnInitialUpdate();
        ASSERT_EQ(page->List()->GetRecords()->GetCount(), 1);
        // Plays the other window's change. It must come after OnInitialUpdate, so that the listed
        // row still holds the empty phone and summary; no condition is needed with a single row.
        ASSERT_TRUE(
            g_localDb.Execute(QStringLiteral("update declareprice set phone = '021-1', summary = '加急'")));
        page->List()->SetFocusedRecord(page->List()->GetRecords()->GetAt(0));
        MessageLog messages;
        DialogScript script;
        script.Next<CDialogDeclarePrice>([](CDialogDeclarePrice* d) {
            // Only the title is edited. If the editor started from the stale row, saving would
            // write the old phone and summary back over '021-1' and '加急'.
            d->titleEdit->setText(QStringLiteral("办公桌报价"));
            d->OnOK();
            return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
        page->RunCommand(ListCommand::Modify);
        EXPECT_EQ(script.Count(), 1);
        // No message at all is expected, neither a refusal nor a question; the texts are printed
        // if there were some.
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join(u'|').toStdString();
        const std::vector<DeclarePriceInfo> stored =
            LoadRowsWhere<DeclarePriceInfo>(QStringLiteral("1 = 1"), {});
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].declaretitle, QStringLiteral("办公桌报价"));
        EXPECT_EQ(stored[0].phone, QStringLiteral("021-1"));
        EXPECT_EQ(stored[0].summary, QStringLiteral("加急"));
    }
}

TEST_F(QuotationTest, TheTabListsTheCustomersQuotationsAndKnowsTheIdAfterAnEarlySave)
{
    MessageLog messages;
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    FakeQuoteEditor editor;
    editor.customer.companyname = QStringLiteral("新公司");
    editor.customer.contactor = QStringLiteral("赵六");
    CPageDialogDeclarePrice page(editor);
    page.OnInitialUpdate();
    // A customer without an id has no quotations, so the tab starts empty with a total of 0.00.
    EXPECT_EQ(page.List()->GetRecords()->GetCount(), 0);
    EXPECT_EQ(page.StatusText(), QStringLiteral("总金额: 0.00"));

    DialogScript script;
    // The contact and company come from the unsaved customer data held by the editor, not from a
    // quotation.
    script.Next<CDialogDeclarePrice>([&](CDialogDeclarePrice* d) {
        EXPECT_EQ(d->contactEdit->text(), QStringLiteral("赵六"));
        EXPECT_EQ(d->companyEdit->text(), QStringLiteral("新公司"));
        d->AddProducts({desk});
        d->OnOK();
        return IDOK;
    });
    page.OnAddQuotation(); // asks to save the customer first: answered Yes
    EXPECT_TRUE(messages.Contains(QStringLiteral("客户信息没有保存请保存后再添加")));
    // The tab takes its id from the editor after the save, and the new quotation must be stored
    // under that id rather than under the empty one it started with.
    ASSERT_GT(page.CustomerId(), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareprice where customerid = ?"),
                    {page.CustomerId()}),
              1);
    EXPECT_EQ(page.StatusText(), QStringLiteral("总金额: 300.00"));

    StoreQuotation(page.CustomerId(), QStringLiteral("张三"), {Line(desk, 2)}, 600);
    // Belongs to another customer and must stay out. Its 900 equals the expected sum 300 + 600, so
    // the row count of 2 is what tells a right list from a wrong one.
    StoreQuotation(page.CustomerId() + 1, QStringLiteral("张三"), {Line(desk, 3)}, 900);
    page.OnQuery();
    EXPECT_EQ(page.List()->GetRecords()->GetCount(), 2);
    EXPECT_EQ(page.StatusText(), QStringLiteral("总金额: 900.00"));

    CDialogDeclareProductList products;
    // Must be set before OnInitDialog, which fills the list. The result is one line from each of
    // this customer's two quotations, without the other customer's line.
    products.customerId = page.CustomerId();
    products.OnInitDialog();
    EXPECT_EQ(products.list->GetRecords()->GetCount(), 2);
}

TEST_F(QuotationTest, PrintingAQuotationShowsItsLinesAsListed)
{
    MessageLog messages;
    const ProductInfo desk = StoreProduct(QStringLiteral("实木办公桌"), 300, 200);
    CDialogDeclarePrice d;
    d.OnInitDialog();
    d.companyEdit->setText(QStringLiteral("华联商贸"));
    d.AddProducts({desk});
    // Raises the line to 2 × 300 = 600.00, an amount that differs from the unit price, so finding
    // it in the PDF shows that the typed quantity was printed.
    Type(d, 0, 5, QStringLiteral("2"));
    // The request is made from the open editor without OnOK, so a quotation can be printed before
    // it is stored.
    BillPrintRequest request = d.MakePrintRequest(BillOutput::Pdf);
    request.pdfPath = AppDir() + QStringLiteral("/quote.pdf");
    ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << messages.Last().toStdString();
    const QString text = Squeezed(PdfText(request.pdfPath));
    EXPECT_TRUE(text.contains(QStringLiteral("实木办公桌")));
    EXPECT_TRUE(text.contains(QStringLiteral("600.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("华联商贸")));
}

} // namespace

namespace {

TEST_F(QuotationTest, TheNavigationItemAndTheCustomerTabOpenTheQuotationWindows)
{
    // The registration has to come first, since the view is looked up by its class name. Both
    // factories return a plain QWidget, so the casts prove the real type, and the test deletes
    // what it receives.
    RegisterSalesModule();
    QWidget* view = CreateViewByClass(QStringLiteral("CDelarePriceView"), QStringLiteral("销售管理"));
    EXPECT_NE(dynamic_cast<CDelarePriceView*>(view), nullptr);
    delete view;
    FakeQuoteEditor editor;
    QWidget* page = CreateCustomerTabPage(QStringLiteral("报价记录"), editor, nullptr);
    EXPECT_NE(dynamic_cast<CPageDialogDeclarePrice*>(page), nullptr);
    delete page;
}

TEST_F(QuotationTest, NamingAContractFieldShowsItAndDroppingOneEmptiesItsValues)
{
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    DeclarePriceInfo q = StoreQuotation(0, QStringLiteral("张三"), {Line(desk, 1)}, 300);
    DeclareContactInfo contract = LoadQuotationContract(q.declarepriceid);
    // Gives the first free field a stored value, so that dropping the field later has something to
    // empty.
    contract.selfdef0 = QStringLiteral("三十天");
    std::vector<DeclareProductInfo> lines = LoadDeclareProducts(q.declarepriceid);
    ASSERT_TRUE(StoreChangedQuotation(q, lines, contract));

    DialogScript script;
    script.Next<CDialogContactColumn>(NameDeliveryDropFirstContractField);
    CDialogDeclarePrice d;
    d.OnInitDialog();
    // Opens the column dialog answered by the queued handler. The editor already open must show
    // the newly named field at once, without being reopened.
    d.OnContractSettings();
    EXPECT_FALSE(d.contractEdits[2]->isHidden());
    EXPECT_EQ(d.contractLabels[2]->text(), QStringLiteral("交货期"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declarecontactcolumn where isshow = 1 "
                                   "and listctrlcolumnname = '交货期' and databasecolumnname = 'selfdef1'")),
              1);
    // The value is emptied in a quotation that is not the one in the open editor: dropping a field
    // reaches the stored contracts.
    EXPECT_TRUE(LoadQuotationContract(q.declarepriceid).selfdef0.isEmpty());
}

} // namespace

namespace {

TEST_F(QuotationTest, AQuotationBecomesAnOrderWithItsLinesTotalsAndReturnVisit)
{
    MessageLog messages;
    const CustomerInfo customer = StoreCustomer(QStringLiteral("甲公司"), QStringLiteral("李四"));
    const ProductInfo desk = StoreProduct(QStringLiteral("办公桌"), 300, 200);
    const ProductInfo chair = StoreProduct(QStringLiteral("椅子"), 100, 60);
    DeclarePriceInfo q =
        StoreQuotation(customer.customerid, QStringLiteral("张三"), {Line(desk, 2), Line(chair, 3)}, 900);
    QStringList selected;
    // Records which pane is asked for instead of switching one; returning null means there is no
    // pane to show.
    SetWorkingPaneSelector([&selected](const QString& caption) -> QWidget* {
        selected << caption;
        return nullptr;
    });

    DialogScript script;
    // The first run cancels, so the checks after it show that opening the order editor stores
    // nothing by itself.
    script.Next<CDialogTransaction>([](CDialogTransaction*) { return IDCANCEL; });
    EXPECT_FALSE(CreateOrderFromQuotation(nullptr, q, nullptr));
    EXPECT_EQ(selected, QStringList{QStringLiteral("成交记录")}); // also when cancelled
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from transactionlog")), 0);

    script.Next<CDialogTransaction>([&](CDialogTransaction* d) {
        // The customer's telephone and fax as stored now; 成交数目 sums the quantities.
        EXPECT_EQ(d->phoneEdit->text(), customer.phone);
        EXPECT_EQ(d->faxEdit->text(), customer.fax);
        EXPECT_EQ(d->totalNumEdit->text(), QStringLiteral("5.00"));
        EXPECT_EQ(d->totalPriceEdit->text(), QStringLiteral("900.00"));
        // The done time fixes the return visit: 2026-03-12 10:30 plus 5 days gives the plan time
        // 2026-03-17 10:30:00 checked below.
        d->doneTimeEdit->setDateTime(QDateTime(QDate(2026, 3, 12), QTime(10, 30)));
        d->afterSellCheck->setChecked(true);
        d->afterSellDaysEdit->setText(QStringLiteral("5"));
        d->OnOK();
        return d->result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    TransactionInfo order;
    ASSERT_TRUE(CreateOrderFromQuotation(nullptr, q, &order)) << messages.Last().toStdString();
    ASSERT_GT(order.transactionid, 0);
    const TransactionInfo stored = LoadTransaction(order.transactionid);
    EXPECT_EQ(stored.customerid, customer.customerid);
    EXPECT_DOUBLE_EQ(stored.doneprice, 900);
    EXPECT_DOUBLE_EQ(stored.productnum, 5);
    EXPECT_DOUBLE_EQ(stored.totalprofits, 320); // (600 - 2 × 200) + (300 - 3 × 60)
    const std::vector<TransactionProductInfo> lines = LoadTransactionProducts(order.transactionid);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].productid, desk.productid);
    // The unit cost is carried over from the quotation line and the profit is taken per line: 2 ×
    // 300 - 2 × 200 = 200 for the desk, 3 × 100 - 3 × 60 = 120 for the chair.
    EXPECT_DOUBLE_EQ(lines[0].basecost0, 200);
    EXPECT_DOUBLE_EQ(lines[0].profits, 200);
    EXPECT_DOUBLE_EQ(lines[1].profits, 120);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from aftersellreturnplan where tradeid = ? and "
                                   "plantime = '2026-03-17 10:30:00'"),
                    {order.transactionid}),
              1);
    // The quotation stays as it was.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from declareproduct where declarepriceid = ?"),
                    {q.declarepriceid}),
              2);
}

// Goods whose cost at the quoted quantity leaves a profit beyond what an amount keeps make no
// order line: the message names that profit, not the quantity.
TEST_F(QuotationTest, AQuotationWhoseLineProfitIsBeyondTheCentsMakesNoOrder)
{
    MessageLog messages;
    SetWorkingPaneSelector([](const QString&) -> QWidget* { return nullptr; });
    // Offered at 0 with a cost of 5e16, which by itself is still within the range. Only the
    // quantity of 2 takes the profit to 0 - 1e17, past the largest amount, which is 2^63 - 1
    // cents.
    const ProductInfo gold = StoreProduct(QStringLiteral("金条"), 0, 5e16);
    const DeclarePriceInfo q = StoreQuotation(1, QStringLiteral("张三"), {Line(gold, 2)}, 0);
    DialogScript script;
    EXPECT_FALSE(CreateOrderFromQuotation(nullptr, q, nullptr));
    EXPECT_EQ(
        messages.Last(),
        QStringLiteral("利润：“-100000000000000000.00”超出了金额的范围，金额最大为92233720368547758.07"));
    // No dialog was opened: the line is refused before the order editor appears, so the user does
    // not fill in an order that could not be stored.
    EXPECT_EQ(script.Count(), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from transactionlog")), 0);
}

} // namespace
