#include "InventoryFixture.h"

#include "data/Loaders.h"
#include "data/RowTables.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogInStorageBillList.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <QLineEdit>

#include <functional>

namespace {

// One text column of the only row of a table.
QString OnlyRow(const QString& table, const QString& column)
{
    QString value;
    if (g_localDb.ExecQuery(QStringLiteral("select * from ") + table) && g_localDb.GetRowCount() == 1)
        g_localDb.GetStringField(column, &value);
    return value;
}

} // namespace

// 修改 on a row of a stock list starts from the bill as stored when the command starts: the row
// shows the day its bill was filled in, not the time, and may be older than the table. Each
// command changes the bill's title; the column the case looks at keeps what is stored.
TEST_F(InventoryTest, AModifiedStockRowKeepsWhatTheCommandDidNotChange)
{
    const int product = AddProduct(QStringLiteral("螺丝"));
    struct Case
    {
        const char* name;
        std::function<void()> run;
        QString table;
        QString column;
        QString expected;
    };
    const Case cases[] = {
        {"in-storage bill of a purchase: 填单时间",
         [this, product] {
             PurchaseInfo p;
             p.purchaseno = QStringLiteral("CG: 1");
             p.supplier = QStringLiteral("乙厂");
             p.customerid = 9;
             p.needinstorage = 1;
             ASSERT_EQ(InsertRowReturningCount(p), 1);
             p.purchaseid = static_cast<int>(GetLastInsertId());
             PurchaseProductInfo l;
             l.purchaseid = p.purchaseid;
             l.productid = product;
             l.productname = QStringLiteral("螺丝");
             l.num = 10;
             ASSERT_EQ(InsertRowReturningCount(l), 1);
             CDialogInStorageBillList dialog;
             dialog.purchase = p;
             dialog.OnInitDialog();
             script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
                 d->OnSubmit();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             dialog.OnAddBill();
             ASSERT_EQ(dialog.list->GetRecords()->GetCount(), 1);
             dialog.OnBillClick(dialog.list->GetRecords()->GetAt(0));
             script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
                 d->titleEdit->setText(QStringLiteral("第一批"));
                 d->OnModify();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             dialog.OnModifyBill();
         },
         QStringLiteral("instoragebill"), QStringLiteral("addtime"), QStringLiteral("2026-12-13 10:00:00")},
        {"stock check: a summary stored after the list was filled",
         [this, product] {
             StorageCheckInfo check;
             check.checktitle = QStringLiteral("月末盘点");
             check.checktime = QStringLiteral("2026-12-13");
             check.storagename = QStringLiteral("一号库");
             check.checkpersion = QStringLiteral("admin");
             ProductCheckInfo line;
             line.productid = product;
             line.productinfo = QStringLiteral("螺丝");
             line.accnum = 0;
             line.actualnum = 1;
             line.disnum = 1;
             std::vector<ProductCheckInfo> lines{line};
             ASSERT_TRUE(StoreStockCheck(check, lines));
             CStorageCheckView view;
             view.OnInitialUpdate();
             ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
             ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update storagecheck set summary = '复盘'")));
             view.OnRowClick(view.List()->GetRecords()->GetAt(0));
             script.Next<CDialogStorageCheck>([](CDialogStorageCheck* d) {
                 d->titleEdit->setText(QStringLiteral("年末盘点"));
                 d->OnOK();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnModifyCheck();
         },
         QStringLiteral("storagecheck"), QStringLiteral("summary"), QStringLiteral("复盘")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        c.run();
        EXPECT_TRUE(script.Unhandled().isEmpty());
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'|').toStdString();
        EXPECT_EQ(OnlyRow(c.table, c.column), c.expected);
    }
}
