#pragma once

#include "InventoryFixture.h"

#include "data/Loaders.h"
#include "inventory/DialogInStorageBill.h"
#include "sales/DialogReturnGoods.h"
#include "sales/ReturnEditing.h"

#include <QPushButton>
#include <QTest>

#include <functional>

// The inventory fixture with a stored return of a product and the return editor run on it through
// the real in-storage bill editor.
class ReturnStockInTest : public InventoryTest
{
protected:
    // A stored return of `num` of the product, in a unit of `unitpercent` base units, at 10.00.
    static ReturnEditRequest StoredReturn(int productid, double num = 3.0, double unitpercent = 1.0)
    {
        ReturnEditRequest request;
        request.bill.compname = QStringLiteral("甲公司");
        request.bill.returnno = QStringLiteral("TH: 1");
        request.bill.addperson = g_currentUser.name;
        ReturnProductInfo line;
        line.productid = productid;
        line.productname = LoadProduct(productid).productname;
        line.unit = QStringLiteral("个");
        line.perprice = 10;
        line.num = num;
        line.discount = 10;
        line.totalprice = 10 * num * unitpercent;
        line.unitpercent = unitpercent;
        request.lines = {line};
        EXPECT_TRUE(StoreReturnBill(request.bill, request.lines));
        return request;
    }

    // The return editor, shown on the stored bill: the user's steps, then 确定.
    void EditReturn(ReturnEditRequest& request, std::function<void(CDialogReturnGoods*)> steps)
    {
        script.Next<CDialogReturnGoods>([steps](CDialogReturnGoods* r) {
            r->show();
            steps(r);
            r->OnOK();
            return r->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        RunReturnEditor(nullptr, request);
    }

    // 退货入库 clicked, the in-storage bill editor ended with 直接入库 after `typed`.
    void StockIn(CDialogReturnGoods* r, std::function<void(CDialogInStorageBill*)> typed = {})
    {
        script.Next<CDialogInStorageBill>([typed](CDialogInStorageBill* d) {
            if (typed)
                typed(d);
            d->OnBookNow();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        ASSERT_FALSE(r->stockInButton->isHidden());
        QTest::mouseClick(r->stockInButton, Qt::LeftButton);
    }
};
