#include "OrderListFixture.h"

#include "data/Loaders.h"
#include "data/RowTable.h"
#include "data/RowTables.h"
#include "sales/DialogReturnGoods.h"
#include "sales/ReturnListViews.h"

#include <QPlainTextEdit>

#include <functional>

// 修改 and 退货详情 of the return list start from the bill as stored when the command starts, not
// from the list's copy, which is older than the table when another window changed the bill after
// the list was filled. The command changes the reason; the fax stored meanwhile stays.
TEST_F(OrderListTest, AModifiedReturnBillKeepsWhatTheCommandDidNotChange)
{
    struct Case
    {
        const char* command;
        std::function<void(CReturnGoodsView&)> run;
    };
    const Case cases[] = {
        {"修改", [](CReturnGoodsView& view) { view.RunCommand(ListCommand::Modify); }},
        {"退货详情", [](CReturnGoodsView& view) { view.OnReturnDetails(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(g_localDb.Execute(u"delete from returngoods"_s));
        ReturnGoodsInfo bill;
        bill.contactorname = u"甲"_s;
        bill.sellor = u"张三"_s;
        bill.returntime = u"2026-12-10"_s;
        bill.compfax = u"010-1"_s;
        ASSERT_EQ(InsertRowReturningCount(bill), 1);
        bill.returngoodsid = static_cast<int>(GetLastInsertId());
        CReturnGoodsView view;
        view.resize(1200, 700);
        view.OnInitialUpdate();
        ASSERT_EQ(view.PlainList()->GetItemCount(), 1);
        ASSERT_TRUE(g_localDb.Execute(u"update returngoods set compfax = '010-9'"_s));
        view.PlainList()->SelectOnly(0);
        view.PlainList()->SetFocusedRow(0);
        DialogScript script;
        MessageLog log;
        script.Next<CDialogReturnGoods>([](CDialogReturnGoods* d) {
            d->reasonEdit->setPlainText(u"破损"_s);
            d->OnOK();
            return d->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        });
        c.run(view);
        EXPECT_TRUE(script.Unhandled().isEmpty());
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'|').toStdString();
        const ReturnGoodsInfo stored = LoadReturnGoods(bill.returngoodsid);
        EXPECT_EQ(stored.returnreason, u"破损"_s);
        EXPECT_EQ(stored.compfax, u"010-9"_s);
    }
}
