#include "InventoryFixture.h"

#include "common/BillPrinting.h"
#include "data/Loaders.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/report/ReportRecords.h"
#include "support/PdfText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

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
