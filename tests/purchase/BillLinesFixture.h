#pragma once

#include "PurchaseFixture.h"

#include "data/DefaultRows.h"
#include "data/Loaders.h"
#include "data/ProductHelpers.h"
#include "data/StockHelpers.h"
#include "delivery/DialogDelivery.h"
#include "inventory/InventoryModule.h"
#include "lists/MyReport.h"
#include "lists/SheetListCtrl.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecords.h"
#include "purchase/DialogPruchase.h"
#include "purchase/DialogSupplierQuery.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <vector>

// The bill editors whose lines are typed into (order, quotation, delivery, purchase, return), over
// a database with the product catalogue, one storage, the supplier 甲 and two products: 螺丝
// counts in 个 and sells by the 箱 of 20; 垫片 has the one unit 个.
class BillLinesTest : public PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        ASSERT_GT(SeedProductColumns(), 0);
        ASSERT_GT(SeedTradeColumns(), 0);
        RegisterInventoryModule();
        ASSERT_EQ(g_localDb.ExecSql(u"insert into storage (storagename) values ('一号库')"_s), 1);
        std::vector<ProductUnitInfo> units(2);
        units[0].unit = u"个"_s;
        units[0].unitpercent = 1;
        units[0].isbaseunit = 1;
        units[1].unit = u"箱"_s;
        units[1].unitpercent = 20;
        ASSERT_TRUE(SaveUnitGroup(0, &units, &screwUnits));
        screws = StoreProduct(u"螺丝"_s, 1, screwUnits);
        washers = StoreProduct(u"垫片"_s, 0, 0);
        AddSupplier(u"甲"_s);
    }

    static int StoreProduct(const QString& name, int multunit, int unitid)
    {
        ProductInfo p;
        p.productname = name;
        p.unit = u"个"_s;
        p.multunit = multunit;
        p.unitid = unitid;
        EXPECT_EQ(InsertProduct(p), 1);
        return static_cast<int>(GetLastInsertId());
    }

    // One line of the product (0: typed by hand) in `unit` of `ratio` base units, at 50.00 a base
    // unit, as the editors' lines start.
    template <class Line> static Line LineOf(int productid, const QString& unit, double ratio)
    {
        Line l;
        l.productid = productid;
        l.productname = productid > 0 ? LoadProduct(productid).productname : u"安装服务"_s;
        l.unit = unit;
        l.unitpercent = ratio;
        l.num = 1;
        l.perprice = 50;
        l.discount = 100;
        l.totalprice = 50 * ratio;
        if constexpr (requires { l.unitid; }) {
            l.multunit = productid > 0 ? LoadProduct(productid).multunit : 0;
            l.unitid = productid > 0 ? LoadProduct(productid).unitid : 0;
        }
        return l;
    }

    // A line of 螺丝 (or of a product of its name) in a unit of 螺丝's group, full price.
    template <class Line>
    Line ScrewLine(int productid, const QString& unit, double ratio, double perprice, double num,
                   double total) const
    {
        Line l;
        l.productid = productid;
        l.productname = u"螺丝"_s;
        l.unit = unit;
        l.unitpercent = ratio;
        l.num = num;
        l.perprice = perprice;
        l.discount = 100;
        l.totalprice = total;
        if constexpr (requires { l.unitid; }) {
            l.multunit = 1;
            l.unitid = screwUnits;
        }
        return l;
    }

    // Types into the cell of line `row` that shows item `itemIndex`, as the in-place editor does.
    static bool TypeInto(CMyReport* grid, int row, int itemIndex, const QString& text)
    {
        ReportRecord* record = grid->GetRecords()->GetAt(row);
        ReportModel* model = grid->GetModel();
        for (int c = 0; c < grid->GetColumns()->GetCount(); ++c)
            if (grid->GetColumns()->GetAt(c)->GetItemIndex() == itemIndex)
                return model->setData(model->IndexOf(ReportModel::RowOfRecord(record), c), text,
                                      Qt::EditRole);
        return false;
    }

    // The window shown and active, as the user has it: its controls take and leave the focus.
    static void ShowActive(QWidget* window)
    {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The user's way of typing into a cell: its in-place editor opens on it (a double-click), takes
    // the text and is left for the control `away`, which commits what it holds.
    static void CommitInPlace(CMyReport* grid, int row, int itemIndex, const QString& text, QWidget* away)
    {
        ReportColumn* column = nullptr;
        for (int c = 0; c < grid->GetColumns()->GetCount(); ++c)
            if (grid->GetColumns()->GetAt(c)->GetItemIndex() == itemIndex)
                column = grid->GetColumns()->GetAt(c);
        ASSERT_TRUE(grid->EditItem(grid->GetRecords()->GetAt(row), column));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        away->setFocus();
        EXPECT_FALSE(grid->IsEditing());
    }
    static void CommitInPlace(CSheetListCtrl* grid, int row, int column, const QString& text, QWidget* away)
    {
        auto* editor = qobject_cast<QLineEdit*>(grid->BeginCellEdit(row, column));
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), editor);
        editor->setText(text);
        away->setFocus();
        EXPECT_EQ(grid->ActiveEditor(), nullptr);
    }

    // 采购信息 with its supplier chosen and the lines given.
    void OpenPurchase(CDialogPruchase& d, std::vector<PurchaseProductInfo> lines)
    {
        d.OnInitDialog();
        script.Next<CDialogSupplierQuery>([](CDialogSupplierQuery* q) {
            q->OnQuery();
            q->OnListDblClick(0);
            return IDOK;
        });
        d.OnChooseSupplier();
        d.lines = std::move(lines);
        d.FillLines();
        d.RecalcTotals();
    }

    // 发货单 with the lines given, its address and contact filled in.
    static void OpenDelivery(CDialogDelivery& d, std::vector<DeliveryProductInfo> lines)
    {
        d.lines = std::move(lines);
        d.OnInitDialog();
        d.addressEdit->setText(u"北京路1号"_s);
        d.contactEdit->setText(u"李四"_s);
    }

    int screwUnits = 0;
    int screws = 0;
    int washers = 0;
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};
