#include "InventoryFixture.h"

#include "common/BillPrinting.h"
#include "common/listpage/FilterStrip.h"
#include "data/Loaders.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogInstorageFill.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/InventoryBillKinds.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/report/ReportRecords.h"
#include "support/PdfText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

class InStorageBillTest : public InventoryTest
{
protected:
    // Adds a bill through the list, its editor ended by `end` with the lines given.
    void AddThroughList(CInStorageBill& view, std::vector<InStorageInfo> lines,
                        void (CStockBillEditor::*end)())
    {
        script.Next<CDialogInStorageBill>([lines, end](CDialogInStorageBill* d) {
            d->titleEdit->setText(QStringLiteral("到货"));
            d->lines = lines;
            d->FillLineList();
            (d->*end)();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        view.OnAdd();
    }
    // Opens the first bill of the list and ends its editor with `end` after `change`.
    void ModifyFirst(CInStorageBill& view, std::function<void(CDialogInStorageBill*)> change,
                     void (CStockBillEditor::*end)())
    {
        view.OnRowClick(view.List()->GetRecords()->GetAt(0));
        script.Next<CDialogInStorageBill>([change, end](CDialogInStorageBill* d) {
            change(d);
            (d->*end)();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        view.OnModify();
    }
};

} // namespace

TEST_F(InStorageBillTest, EndingsDecideWhetherStockMovesAndTheCounterIsUsedOnlyWhenStored)
{
    struct Case
    {
        const char* what;
        void (CStockBillEditor::*end)();
        int status;
        double stock;
    };
    const Case cases[] = {{"直接入库", &CStockBillEditor::OnBookNow, 1, 6.0},
                          {"提交库管入库", &CStockBillEditor::OnSubmit, 0, 0.0}};
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int p = AddProduct(QString::fromUtf8(c.what));
        CInStorageBill view;
        view.OnInitialUpdate();
        AddThroughList(view, {Line(p, 3.0, 2.0)}, c.end); // three pairs
        ++count;
        ASSERT_EQ(view.Bills().size(), static_cast<size_t>(count)); // the bills of the period and the new one
        const InStorageBillInfo bill = view.Bills().back();
        EXPECT_EQ(bill.instoragestatus, c.status);
        EXPECT_EQ(bill.instorageno, QStringLiteral("RK: 20261213-%1").arg(count, 3, 10, QChar('0')));
        EXPECT_DOUBLE_EQ(Stock(p), c.stock);
        const std::vector<InStorageInfo> lines = LoadInStorageLines(bill.instoragebillid, StockIn);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].isproc, c.status);
        EXPECT_EQ(lines[0].storagename, QStringLiteral("一号库"));
        EXPECT_EQ(GetProfileInt(ConfigPath(QStringLiteral("dlginbill.ini")), QStringLiteral("PrintNo"),
                                QStringLiteral("curcount")),
                  count);
        // Cancelled: nothing stored, the number is drawn again.
        script.Next<CDialogInStorageBill>([](CDialogInStorageBill*) { return IDCANCEL; });
        view.OnAdd();
        EXPECT_EQ(view.Bills().size(), static_cast<size_t>(count));
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instoragebill")), 2);
}

TEST_F(InStorageBillTest, ASubmittedBillBookedLaterModifiedAndDeletedMovesStockOnce)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    const int q = AddProduct(QStringLiteral("螺母"));
    CInStorageBill view;
    view.OnInitialUpdate();
    AddThroughList(view, {Line(p, 5.0), Line(q, 2.0, 12.0)}, &CStockBillEditor::OnSubmit);
    EXPECT_DOUBLE_EQ(Stock(p), 0.0);
    // Booked by the keeper.
    ModifyFirst(
        view, [](CDialogInStorageBill*) {}, &CStockBillEditor::OnBookNow);
    EXPECT_DOUBLE_EQ(Stock(p), 5.0);
    EXPECT_DOUBLE_EQ(Stock(q), 24.0);
    // 5 lowered to 3, the nuts removed: the stock follows, nothing twice.
    ModifyFirst(
        view,
        [](CDialogInStorageBill* d) {
            ASSERT_TRUE(d->grid->EndCellEdit(0, 5, QStringLiteral("3")));
            d->OnLineClick(1);
            d->OnDeleteProduct();
        },
        &CStockBillEditor::OnModify);
    EXPECT_DOUBLE_EQ(Stock(p), 3.0);
    EXPECT_DOUBLE_EQ(Stock(q), 0.0);
    EXPECT_EQ(LoadInStorageBill(view.Bills().front().instoragebillid).instoragestatus, 1);
    // Booked again: refused, nothing written.
    ModifyFirst(
        view, [](CDialogInStorageBill*) {}, &CStockBillEditor::OnBookNow);
    EXPECT_EQ(log.Last(), QStringLiteral("进仓已完成, 不能重复入库"));
    EXPECT_DOUBLE_EQ(Stock(p), 3.0);
    // Deleted: the stock goes back.
    view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(0));
    view.OnDeleteSelected();
    EXPECT_DOUBLE_EQ(Stock(p), 0.0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instorage")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instoragebill")), 0);
}

// A bill booked in another window after this list was filled still shows "未完成" here: 修改 starts
// from the bill as stored, so it is not booked a second time.
TEST_F(InStorageBillTest, ABillBookedSinceTheListWasFilledIsNotBookedAgainFromItsOldRow)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    CInStorageBill stale;
    stale.OnInitialUpdate();
    AddThroughList(stale, {Line(p, 5.0)}, &CStockBillEditor::OnSubmit);
    CInStorageBill keepers;
    keepers.OnInitialUpdate();
    ModifyFirst(
        keepers, [](CDialogInStorageBill*) {}, &CStockBillEditor::OnBookNow);
    ASSERT_DOUBLE_EQ(Stock(p), 5.0);
    ASSERT_EQ(stale.Bills().front().instoragestatus, 0);
    log.Clear();
    ModifyFirst(
        stale, [](CDialogInStorageBill*) {}, &CStockBillEditor::OnBookNow);
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("进仓已完成, 不能重复入库")});
    EXPECT_DOUBLE_EQ(Stock(p), 5.0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instorage where isproc = 1")), 1);
}

// The per-unit fill entries are typed against the stored lines of a bill that may be changed, and
// go with their line and with their bill, in the same write: a refused write keeps them all.
TEST_F(InStorageBillTest, FillEntriesBelongToTheStoredLinesOfABillThatMayChange)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    const int q = AddProduct(QStringLiteral("螺母"));
    CInStorageBill view;
    view.OnInitialUpdate();
    AddThroughList(view, {Line(p, 2.0), Line(q, 1.0)}, &CStockBillEditor::OnSubmit);
    const int id = view.Bills().front().instoragebillid;
    const auto entries = [this, id] {
        return Count(QStringLiteral("select count(*) as n from serialinput where instoragebillid = ?"), {id});
    };
    int fillOpened = 0;
    script.Always<CDialogInstorageFill>([&fillOpened](CDialogInstorageFill* d) {
        ++fillOpened;
        for (int row = 0; row < static_cast<int>(d->rows.size()); ++row)
            EXPECT_TRUE(d->grid->EndCellEdit(row, 4, QStringLiteral("1")));
        d->OnOK();
        return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    const auto open = [id](bool readOnly) {
        auto d = std::make_unique<CDialogInStorageBill>();
        d->isModify = 1;
        d->isReadOnly = readOnly ? 1 : 0;
        d->billInfo = LoadInStorageBill(id);
        d->lines = LoadInStorageLines(id, StockIn);
        d->OnInitDialog();
        return d;
    };

    // A new bill has no stored line to type into, a bill only shown may not change.
    CDialogInStorageBill fresh;
    fresh.lines = {Line(p, 2.0)};
    fresh.OnInitDialog();
    const auto shown = open(true);
    for (CDialogInStorageBill* d : {&fresh, shown.get()}) {
        EXPECT_FALSE(d->fillExtraButton->isEnabled());
        d->OnLineClick(0);
        d->OnFillExtra();
    }
    EXPECT_EQ(fillOpened, 0);
    EXPECT_EQ(entries(), 0);

    // A stored bill: an entry per unit of each stored line; a line added since is not stored yet.
    const auto editor = open(false);
    EXPECT_TRUE(editor->fillExtraButton->isEnabled());
    for (int row : {0, 1}) {
        editor->OnLineClick(row);
        editor->OnFillExtra();
    }
    EXPECT_EQ(fillOpened, 2);
    EXPECT_EQ(entries(), 3);
    editor->lines.push_back(Line(AddProduct(QStringLiteral("垫圈")), 1.0));
    editor->FillLineList();
    editor->OnLineClick(2);
    editor->OnFillExtra();
    EXPECT_EQ(log.Last(), QStringLiteral("请先保存"));
    EXPECT_EQ(fillOpened, 2);

    // The nuts' line removed: its entry goes when the bill is stored, not before.
    const auto dropNuts = [](CDialogInStorageBill* d) {
        d->OnLineClick(1);
        d->OnDeleteProduct();
    };
    {
        RefusingTrigger refuse(QStringLiteral("before delete on serialinput"));
        ModifyFirst(view, dropNuts, &CStockBillEditor::OnSubmit);
    }
    EXPECT_EQ(LoadInStorageLines(id, StockIn).size(), 2u);
    EXPECT_EQ(entries(), 3);
    ModifyFirst(view, dropNuts, &CStockBillEditor::OnSubmit);
    EXPECT_EQ(LoadInStorageLines(id, StockIn).size(), 1u);
    EXPECT_EQ(entries(), 2);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from serialinput where productid = ?"), {q}), 0);

    // The bill deleted: its entries go with it.
    view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(0));
    {
        RefusingTrigger refuse(QStringLiteral("before delete on serialinput"));
        view.OnDeleteSelected();
    }
    EXPECT_EQ(LoadInStorageBill(id).instoragebillid, id);
    EXPECT_EQ(entries(), 2);
    view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(0));
    view.OnDeleteSelected();
    EXPECT_EQ(LoadInStorageBill(id).instoragebillid, 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from serialinput")), 0);
}

TEST_F(InStorageBillTest, RefusalsKeepTheEditorOpenAndWriteNothing)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    struct Case
    {
        const char* message;
        std::function<void(CDialogInStorageBill*)> act;
    };
    const std::vector<Case> cases = {
        {"初次添加，不能修改", [](CDialogInStorageBill* d) { d->OnModify(); }},
        {"产品为空不能入库",
         [](CDialogInStorageBill* d) {
             d->lines.clear();
             d->OnSubmit();
         }},
        {"仓库不能为空",
         [](CDialogInStorageBill* d) {
             d->storageCombo->setCurrentIndex(-1);
             d->OnSubmit();
         }},
        {"您没有入库的权限， 请提交给库管进行入库",
         [](CDialogInStorageBill* d) {
             LogIn(3);
             d->OnBookNow();
         }},
        {"请选择", [](CDialogInStorageBill* d) { d->OnDeleteProduct(); }},
        {"入库数目：“1e”不是有效的数字",
         [](CDialogInStorageBill* d) { EXPECT_FALSE(d->grid->EndCellEdit(0, 5, QStringLiteral("1e"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LogIn(-1);
        CDialogInStorageBill dialog;
        dialog.lines = {Line(p, 2.0)};
        dialog.OnInitDialog();
        c.act(&dialog);
        EXPECT_EQ(log.Last(), QString::fromUtf8(c.message));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.billInfo.instoragestatus, 0);
        EXPECT_DOUBLE_EQ(dialog.lines.empty() ? 2.0 : dialog.lines[0].innum, 2.0);
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from instoragebill")), 0);
    EXPECT_EQ(GetProfileInt(ConfigPath(QStringLiteral("dlginbill.ini")), QStringLiteral("PrintNo"),
                            QStringLiteral("curcount")),
              0);
}

TEST_F(InStorageBillTest, AStoredWarehouseIsMatchedByItsExactNameAndKept)
{
    struct Case
    {
        const char* stored;
        const char* shown;
        int count;
    };
    const Case cases[] = {{"一号库东", "一号库东", 2}, {"一号库", "一号库", 2}, {"一号", "一号", 3}};
    for (const Case& c : cases) {
        CDialogInStorageBill dialog;
        dialog.isModify = 1;
        dialog.billInfo.storagename = QString::fromUtf8(c.stored);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.SelectedStorage(), QString::fromUtf8(c.shown));
        EXPECT_EQ(dialog.storageCombo->count(), c.count);
    }
}

TEST_F(InStorageBillTest, PrintsTheBillAsTheFormShowsIt)
{
    const int p = AddProduct(QStringLiteral("不锈钢螺丝"));
    CDialogInStorageBill dialog;
    dialog.lines = {Line(p, 1.0)};
    dialog.OnInitDialog();
    dialog.titleEdit->setText(QStringLiteral("十二月到货"));
    ASSERT_TRUE(dialog.grid->EndCellEdit(0, 5, QStringLiteral("7.5")));
    BillPrintRequest request = dialog.MakePrintRequest(BillOutput::Pdf);
    request.pdfPath = AppDir() + QStringLiteral("/instorage.pdf");
    ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << log.Last().toStdString();
    const QString text = PdfText(request.pdfPath).remove(QChar(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("十二月到货")));
    EXPECT_TRUE(text.contains(QStringLiteral("不锈钢螺丝")));
    EXPECT_TRUE(text.contains(QStringLiteral("7.5")));
    EXPECT_TRUE(text.contains(QStringLiteral("一号库")));
}

TEST_F(InStorageBillTest, QuantitiesOfZeroOrLessAreRefusedInBothDirections)
{
    const int p = AddProduct(QStringLiteral("螺丝"), 10.0);
    InStorageBillInfo stocked;
    stocked.storagename = QStringLiteral("一号库");
    stocked.instoragestatus = 1;
    std::vector<InStorageInfo> stockLines = {Line(p, 10.0)};
    stockLines[0].outnum = 0.0;
    stockLines[0].isproc = 1;
    stockLines[0].storagename = stocked.storagename;
    ASSERT_TRUE(StoreInStorageBill(stocked, stockLines));
    ASSERT_DOUBLE_EQ(Stock(p), 20.0);

    struct Case
    {
        const char* what;
        bool outgoing;
        bool typed; // typed into the cell, else already in the line when booked
        const char* quantity;
        const char* message;
    };
    const Case cases[] = {
        {"in typed -5", false, true, "-5", "入库数目应该大于0"},
        {"in typed 0", false, true, "0", "入库数目应该大于0"},
        {"in booked -5", false, false, "-5", "螺丝: 入库数目应该大于0"},
        {"out typed -5", true, true, "-5", "出库数目应该大于0"},
        {"out booked -5", true, false, "-5", "螺丝: 出库数目应该大于0"},
        {"out booked 0", true, false, "0", "螺丝: 出库数目应该大于0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        std::unique_ptr<CStockBillEditor> dialog;
        if (c.outgoing)
            dialog = std::make_unique<CDialogOutStorageBill>();
        else
            dialog = std::make_unique<CDialogInStorageBill>();
        dialog->lines = {Line(p, 2.0)};
        if (c.outgoing)
            static_cast<CDialogOutStorageBill*>(dialog.get())->OnInitDialog();
        else
            static_cast<CDialogInStorageBill*>(dialog.get())->OnInitDialog();
        const double quantity = QString::fromUtf8(c.quantity).toDouble();
        if (c.typed) {
            EXPECT_FALSE(dialog->grid->EndCellEdit(0, 5, QString::fromUtf8(c.quantity)));
            EXPECT_DOUBLE_EQ(dialog->Quantity(dialog->lines[0]), 2.0);
        } else {
            dialog->Quantity(dialog->lines[0]) = quantity;
            dialog->FillLineList();
        }
        dialog->OnBookNow();
        EXPECT_EQ(log.Texts().value(0), QString::fromUtf8(c.message));
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.typed); // a typed refusal keeps the 2
        EXPECT_DOUBLE_EQ(Stock(p), 20.0);
    }
}

TEST_F(InStorageBillTest, AKeeperSeesTheBillsHandedToHimAndBooksThem)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    // A member without rights handed a bill to the keeper (from a purchase or a return).
    InStorageBillInfo handed;
    handed.storagename = QStringLiteral("一号库");
    handed.addpersion = QStringLiteral("李四");
    handed.intime = QStringLiteral("2026-12-13");
    std::vector<InStorageInfo> lines = {Line(p, 4.0)};
    lines[0].outnum = 0.0;
    ASSERT_TRUE(StoreInStorageBill(handed, lines));

    struct Case
    {
        const char* what;
        RightsInfo rights;
        size_t seen;
    };
    RightsInfo keeper;
    keeper.editProductsAndStorages = 1;
    RightsInfo viewer;
    viewer.viewAllStorageBills = 1;
    const Case cases[] = {{"keeper", keeper, 1}, {"viewer", viewer, 1}, {"nobody", RightsInfo{}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogIn(4, c.rights);
        g_currentUser.name = QStringLiteral("王五");
        CInStorageBill view;
        view.OnInitialUpdate();
        EXPECT_EQ(view.Bills().size(), c.seen);
    }
    // The keeper books it.
    LogIn(4, keeper);
    g_currentUser.name = QStringLiteral("王五");
    CInStorageBill view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.Bills().size(), 1u);
    ModifyFirst(
        view, [](CDialogInStorageBill*) {}, &CStockBillEditor::OnBookNow);
    EXPECT_DOUBLE_EQ(Stock(p), 4.0);
    ASSERT_EQ(view.Bills().size(), 1u);
    EXPECT_EQ(view.Bills().front().inpersion, QStringLiteral("王五"));
}

TEST_F(InStorageBillTest, AReturnsLinesKeepTheirWarehousesWhenTheBillIsBooked)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    const int q = AddProduct(QStringLiteral("螺母"));
    InStorageBillInfo bill;
    bill.storagename = QStringLiteral("一号库");
    bill.assreturngoodsid = 7;
    bill.assreturngoods = QStringLiteral("TH: 7");
    bill.intime = QStringLiteral("2026-12-13");
    std::vector<InStorageInfo> lines = {Line(p, 1.0), Line(q, 2.0)};
    lines[0].storagename = QStringLiteral("一号库东");
    lines[1].storagename = QStringLiteral("一号库");
    for (InStorageInfo& l : lines)
        l.outnum = 0.0;
    ASSERT_TRUE(StoreInStorageBill(bill, lines));
    CInStorageBill view;
    view.OnInitialUpdate();
    ModifyFirst(
        view, [](CDialogInStorageBill*) {}, &CStockBillEditor::OnBookNow);
    const std::vector<InStorageInfo> stored = LoadInStorageLines(bill.instoragebillid, StockIn);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].storagename, QStringLiteral("一号库东"));
    EXPECT_EQ(stored[1].storagename, QStringLiteral("一号库"));
    EXPECT_DOUBLE_EQ(GetStockTotals(p, QStringLiteral("一号库东")), 1.0);
}

TEST_F(InStorageBillTest, ThePrintedTotalAddsOnlyQuantitiesOfOneUnit)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    struct Case
    {
        const char* what;
        const char* secondUnit;
        const char* total;
    };
    const Case cases[] = {{"one unit", "个", "7.00"}, {"boxes and pieces", "箱", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<InStorageInfo> lines = {Line(p, 2.0), Line(p, 5.0, 12.0)};
        lines[1].productunit = QString::fromUtf8(c.secondUnit);
        EXPECT_EQ(StockQuantityTotalText(lines, false), QString::fromUtf8(c.total));
        CDialogInStorageBill dialog;
        dialog.lines = lines;
        dialog.OnInitDialog();
        BillPrintRequest request = dialog.MakePrintRequest(BillOutput::Pdf);
        request.pdfPath = AppDir() + QStringLiteral("/total.pdf");
        ASSERT_TRUE(PrintBillFromTemplate(request, QString())) << log.Last().toStdString();
        const QString text = PdfText(request.pdfPath).remove(QChar(' '));
        EXPECT_EQ(text.contains(QStringLiteral("7.00")), *c.total != '\0');
    }
}

TEST_F(InStorageBillTest, TheFillDialogStoresTheTypedEntriesOrNoneAndSaysSo)
{
    const int p = AddProduct(QStringLiteral("螺丝"));
    CDialogInstorageFill dialog;
    dialog.billId = 1;
    dialog.productId = p;
    dialog.expectedCount = 2;
    dialog.line = Line(p, 2.0);
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.rows.size(), 2u);
    ASSERT_TRUE(dialog.grid->EndCellEdit(0, 4, QStringLiteral("1")));
    ASSERT_TRUE(dialog.grid->EndCellEdit(1, 4, QStringLiteral("3")));
    {
        // The second entry cannot be written: neither is, and the dialog stays open.
        RefusingTrigger refuse(QStringLiteral("before insert on serialinput when new.innum = 3"));
        dialog.OnOK();
        EXPECT_EQ(log.Last(), QStringLiteral("保存录入信息失败"));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from serialinput")), 0);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from serialinput where productid = ?"), {p}), 2);
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("应该录入: 2, 已经录入: 2, 还应录入: 0"));
}

// The links to a purchase, a return or an order are set by the window that made the bill: the
// editors show them and take no typing. Their print gives the time the bill was filled in whole.
TEST_F(InStorageBillTest, StockEditorsShowTheirLinksReadOnlyAndPrintTheWholeFillTime)
{
    CDialogInStorageBill in;
    in.assPurchaseText = QStringLiteral("CG: 20261213-001");
    in.assReturnText = QStringLiteral("TH: 20261213-001");
    in.OnInitDialog();
    CDialogOutStorageBill out;
    out.assTradeText = QStringLiteral("NO: 20261213-001");
    out.OnInitDialog();
    struct Case
    {
        const char* what;
        QLineEdit* field;
        QString shown;
        CStockBillEditor* editor;
    };
    const Case cases[] = {
        {"关联采购", in.purchaseEdit, in.assPurchaseText, &in},
        {"关联退货", in.returnEdit, in.assReturnText, &in},
        {"关联客户", out.tradeEdit, out.assTradeText, &out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.field->text(), c.shown);
        EXPECT_TRUE(c.field->isReadOnly());
        const BillPrintRequest request = c.editor->MakePrintRequest(BillOutput::Pdf);
        const QString* filled = request.fields.Find(QStringLiteral("addtime"));
        ASSERT_NE(filled, nullptr);
        EXPECT_EQ(*filled, QStringLiteral("2026-12-13 10:00:00"));
    }
}

// A warehouse list that cannot be read is told by each window that offers the warehouses; the
// window then offers none (the lists: only "全部仓库").
TEST_F(InStorageBillTest, AFailedWarehouseQueryIsToldWhereverWarehousesAreOffered)
{
    ASSERT_TRUE(g_localDb.Execute(QStringLiteral("alter table storage rename to storage_gone")));
    struct Case
    {
        const char* what;
        std::function<int()> offered;
    };
    const Case cases[] = {
        {"in-storage bill",
         [] {
             CDialogInStorageBill d;
             d.OnInitDialog();
             return d.storageCombo->count();
         }},
        {"out-storage bill",
         [] {
             CDialogOutStorageBill d;
             d.OnInitDialog();
             return d.storageCombo->count();
         }},
        {"stock ledger",
         [] {
             CStorageView v;
             v.OnInitialUpdate();
             return v.Filter(CStorageView::kStorageFilter)->EntryCount() - 1;
         }},
        {"stock checks",
         [] {
             CStorageCheckView v;
             v.OnInitialUpdate();
             return v.Filter(CStorageCheckView::kStorageFilter)->EntryCount() - 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        EXPECT_EQ(c.offered(), 0);
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("查询数据库 storage失败")});
    }
}
