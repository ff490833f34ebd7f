/*
 * Runs the modify commands of the stock lists through their dialogs and then reads the database to
 * see that a column the command had no business with is unchanged. A case stores its rows, opens
 * the list, selects a row, queues a handler that plays the user in the dialog, and starts the
 * command; the handler must be queued first because the dialog runs inside the command. The cases
 * share one database and run in order, so some depend on what earlier ones left behind.
 */
#include "InventoryFixture.h"

#include "data/Loaders.h"
#include "data/RowTables.h"
#include "inventory/DialogInStorageBill.h"
#include "inventory/DialogInStorageBillList.h"
#include "inventory/DialogOutStorageBill.h"
#include "inventory/DialogStorageCheck.h"
#include "inventory/DialogStorageName.h"
#include "inventory/InventoryViews.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <QLineEdit>

#include <functional>

// 修改 on a row of a stock list starts from the bill as stored when the command starts: the row
// shows the day its bill was filled in, not the time, and may be older than the table. Each
// command changes the bill's title (or a warehouse's name); the column the case looks at keeps
// what is stored.
TEST_F(InventoryTest, AModifiedStockRowKeepsWhatTheCommandDidNotChange)
{
    // One product serves all the cases that need lines; the lambdas copy its id.
    const int product = AddProduct(QStringLiteral("螺丝"));
    struct Case
    {
        const char* name;
        std::function<void()> run;
        QString row; // the query of the row afterwards
        QString column;
        QString expected;
        // The messages the case must produce, in order; left out, it means that none may appear.
        QStringList messages = {};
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
             // The purchase's lines refer to it by this id, so it has to be known before they are
             // built.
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
             // The handler's return value stands for the dialog's outcome. It gives IDOK just when
             // the dialog accepted the command, so a refused submit reaches the list as a cancel.
             script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
                 d->OnSubmit();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             // The bill is filled in while the fixed clock stands at 10:00, which is where the
             // expected 2026-12-13 10:00:00 comes from.
             dialog.OnAddBill();
             ASSERT_EQ(dialog.list->GetRecords()->GetCount(), 1);
             dialog.OnBillClick(dialog.list->GetRecords()->GetAt(0));
             // Only the title is edited. A bill rebuilt from the row, which shows the day alone,
             // would lose the 10:00:00.
             script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
                 d->titleEdit->setText(QStringLiteral("第一批"));
                 d->OnModify();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             dialog.OnModifyBill();
         },
         QStringLiteral("select * from instoragebill"), QStringLiteral("addtime"),
         QStringLiteral("2026-12-13 10:00:00")},
        {"in-storage list: 填单时间",
         [this, product] {
             // The purchase case left a bill and its movement. With them still there the list
             // would hold two rows, and the closing query would return two values of addtime
             // instead of one.
             for (const char* table : {"instoragebill", "instorage"})
                 ASSERT_TRUE(g_localDb.Execute(QStringLiteral("delete from ") + QLatin1String(table)));
             InStorageBillInfo bill;
             bill.instoragetitle = QStringLiteral("到货");
             bill.storagename = QStringLiteral("一号库");
             bill.intime = QStringLiteral("2026-12-13");
             // Differs from the fixed clock in both day and time, so an addtime stamped anew by
             // the modify is caught as well as one cut down to its day.
             bill.addtime = QStringLiteral("2026-12-12 16:45:30");
             std::vector<InStorageInfo> lines{Line(product, 2.0)};
             ASSERT_TRUE(StoreInStorageBill(bill, lines));
             CInStorageBill view;
             view.OnInitialUpdate();
             ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
             view.OnRowClick(view.List()->GetRecords()->GetAt(0));
             script.Next<CDialogInStorageBill>([](CDialogInStorageBill* d) {
                 d->titleEdit->setText(QStringLiteral("第二批"));
                 d->OnModify();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnModify();
         },
         QStringLiteral("select * from instoragebill"), QStringLiteral("addtime"),
         QStringLiteral("2026-12-12 16:45:30")},
        {"out-storage list: 填单时间",
         [this, product] {
             // No earlier case stores an out-storage bill, so this table needs no clearing first.
             OutStorageBillInfo bill;
             bill.outstoragetitle = QStringLiteral("领料");
             bill.storagename = QStringLiteral("一号库");
             bill.outtime = QStringLiteral("2026-12-13");
             bill.addtime = QStringLiteral("2026-12-12 16:45:30");
             std::vector<InStorageInfo> lines{Line(product, 1.0)};
             ASSERT_TRUE(StoreOutStorageBill(bill, lines));
             COutStorageBillView view;
             view.OnInitialUpdate();
             ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
             view.OnRowClick(view.List()->GetRecords()->GetAt(0));
             script.Next<CDialogOutStorageBill>([](CDialogOutStorageBill* d) {
                 d->titleEdit->setText(QStringLiteral("再领料"));
                 d->OnModify();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnModifyBill();
         },
         QStringLiteral("select * from outstoragebill"), QStringLiteral("addtime"),
         QStringLiteral("2026-12-12 16:45:30")},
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
             // The difference is the counted quantity less the one on the books: 1 - 0 = 1.
             line.disnum = 1;
             std::vector<ProductCheckInfo> lines{line};
             ASSERT_TRUE(StoreStockCheck(check, lines));
             CStorageCheckView view;
             view.OnInitialUpdate();
             ASSERT_EQ(view.List()->GetRecords()->GetCount(), 1);
             // Written past the view, whose row was read before the summary existed. The text
             // survives the modify only if the command loads the stored check again.
             ASSERT_TRUE(g_localDb.Execute(QStringLiteral("update storagecheck set summary = '复盘'")));
             view.OnRowClick(view.List()->GetRecords()->GetAt(0));
             script.Next<CDialogStorageCheck>([](CDialogStorageCheck* d) {
                 d->titleEdit->setText(QStringLiteral("年末盘点"));
                 d->OnOK();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnModifyCheck();
         },
         QStringLiteral("select * from storagecheck"), QStringLiteral("summary"), QStringLiteral("复盘")},
        {"warehouse: 修改 of a warehouse renamed and used elsewhere",
         [this] {
             CStorageContentView view;
             view.OnInitialUpdate();
             // The two warehouses of SetUp, in the order they were inserted.
             ASSERT_EQ(view.List()->GetRecords()->GetCount(), 2);
             // renamed after the list was read, and a movement names it by its new name
             ASSERT_TRUE(g_localDb.Execute(
                 QStringLiteral("update storage set storagename = '二号库' where storagename = '一号库东'")));
             // The warehouse name alone is enough to make the warehouse count as used.
             InStorageInfo move;
             move.storagename = QStringLiteral("二号库");
             ASSERT_EQ(InsertInStorage(move), 1);
             // This row still says 一号库东, a name no movement carries. A check for use by the row's
             // name would find nothing and let the modify through; the stored name 二号库 finds the
             // movement.
             view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(1));
             view.OnModifyStorage(); // refused before its dialog opens
         },
         QStringLiteral("select * from storage where storagename like '二号库%'"),
         QStringLiteral("storagename"), QStringLiteral("二号库"),
         QStringList{QStringLiteral("该仓库已经有产品进出仓不能修改")}},
        {"warehouse: 修改 keeps who may handle it",
         [this] {
             // No movement names 三号库, so unlike the case before, this modify is allowed.
             ASSERT_TRUE(g_localDb.Execute(QStringLiteral(
                 "insert into storage (storagename, canprocpersion) values ('三号库', '张三')")));
             CStorageContentView view;
             view.OnInitialUpdate();
             ASSERT_EQ(view.List()->GetRecords()->GetCount(), 3);
             // The two warehouses of SetUp, one of them renamed by now, come first, so the new one
             // is at index 2.
             view.List()->SetFocusedRecord(view.List()->GetRecords()->GetAt(2));
             // The handler touches the name and nothing else, so 张三 can only come through from the
             // stored row.
             script.Next<CDialogStorageName>([](CDialogStorageName* d) {
                 d->nameEdit->setText(QStringLiteral("四号库"));
                 d->OnOK();
                 return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
             });
             view.OnModifyStorage();
         },
         QStringLiteral("select * from storage where storagename = '四号库'"),
         QStringLiteral("canprocpersion"), QStringLiteral("张三")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages of the case before must not count against this one.
        log.Clear();
        // An ASSERT that fails inside a case returns from its lambda only, so the checks below and
        // the remaining cases still run.
        c.run();
        EXPECT_TRUE(script.Unhandled().isEmpty());
        EXPECT_EQ(log.Texts(), c.messages);
        // Compares the column over all rows the query returns with a list of one, so a missing or
        // doubled row fails too.
        EXPECT_EQ(ColumnTexts(c.row, c.column), QStringList{c.expected});
    }
}
