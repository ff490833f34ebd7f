#include "ProductFixture.h"

#include "common/ProductTabPages.h"
#include "common/hooks/PurchaseDialogs.h"
#include "data/PurchaseFinanceHelpers.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProduct.h"
#include "products/DialogSelectProduct.h"
#include "products/PageProductSupplyInfo.h"

#include <QLineEdit>

#include <functional>

// 修改 on a row of a product list starts from the row as stored when the command starts, not from
// the list's copy of it, which is older than the table when another window changed the row after
// the list was filled. Each command changes a name; the column the case looks at keeps what is
// stored.
TEST_F(ProductTest, AModifiedProductRowKeepsWhatTheCommandDidNotChange)
{
    ProductInfo hammer = Product("锤子", AddFolder("工具"), "T-1");
    hammer.selfdef3 = "红";
    hammer.productid = AddProduct(hammer);
    struct Case
    {
        const char* name;
        std::function<void()> run;
        QString row; // the row afterwards
        QString column;
        QString expected;
    };
    const Case cases[] = {
        {"product chooser: 修改",
         [this] {
             CDialogSelectProduct chooser;
             chooser.OnInitDialog();
             chooser.m_tree->setCurrentItem(chooser.m_tree->FindItemByText("工具", false));
             ASSERT_EQ(chooser.m_list->GetRecords()->GetCount(), 1);
             ASSERT_GT(g_localDb.ExecSql("update product set selfdef3 = '蓝'"), 0);
             chooser.m_list->SetFocusedRecord(chooser.m_list->GetRecords()->GetAt(0));
             script.Next<CDialogProduct>([](CDialogProduct* e) {
                 e->OnInitDialog();
                 qobject_cast<QLineEdit*>(e->ValueControl("productname"))->setText("大锤子");
                 e->OnOK();
                 return static_cast<int>(IDOK);
             });
             chooser.OnModifyProduct();
         },
         "select * from product where productname = '大锤子'", "selfdef3", "蓝"},
        {"product editor's suppliers: 修改",
         [this, hammer] {
             SupplyProductInfo s;
             s.productid = hammer.productid;
             s.supplyerid = 1;
             s.supplyer = "甲厂";
             ASSERT_GT(InsertSupplyProduct(s), 0);
             CProductOnly host(hammer);
             CPageProductSupplyInfo page(host);
             page.OnInitialUpdate();
             ASSERT_EQ(page.List()->GetRecords()->GetCount(), 1);
             ASSERT_GT(g_localDb.ExecSql("update supplyproduct set sellprice = 12.5"), 0);
             SupplyProductEntryDialog().Install([](SupplyProductInfo& entry, bool) {
                 entry.supplyer = "甲厂二部";
                 return true;
             });
             page.List()->SetFocusedRecord(page.List()->GetRecords()->GetAt(0));
             page.OnSupplyDblClk(0);
             SupplyProductEntryDialog().Install({});
         },
         "select * from supplyproduct where supplyer = '甲厂二部'", "sellprice", "12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        c.run();
        EXPECT_TRUE(script.Unhandled().isEmpty());
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'|').toStdString();
        QStringList stored;
        if (g_localDb.ExecQuery(c.row)) {
            while (!g_localDb.IsEof()) {
                QString value;
                g_localDb.GetStringField(c.column, &value);
                stored << value;
                g_localDb.NextRow();
            }
        }
        EXPECT_EQ(stored, QStringList{c.expected});
    }
}
