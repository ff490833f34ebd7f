/*
 * Shared ground for the delivery tests: it prepares a database and a logged-in user, builds orders
 * and bills, and reads results back. OrderLine and DeliveryLine only make structs in memory, while
 * StoreOrder and StoreBill write them and link the lines to their parent row. The current user is
 * a global that decides rights and authorship, so LogIn must come before whatever depends on it,
 * StoreBill included.
 */
#pragma once

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "data/SalesHelpers.h"
#include "delivery/DeliveryModule.h"
#include "delivery/DeliveryStore.h"
#include "delivery/DeliveryViews.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "support/Fixtures.h"

#include <QItemSelectionModel>

#include <functional>

using namespace Qt::Literals::StringLiterals;

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

// A database with the delivery module registered, the administrator logged in and the message
// and dialog hooks installed.
class DeliveryTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base sets up first and, in TearDown, cleans up last, so the delivery module has the
        // database around it for the whole test.
        DbTest::SetUp();
        RegisterDeliveryModule();
        LogIn(-1);
    }
    void TearDown() override
    {
        // The user is a global; without this reset the last login of one test would carry over
        // into the next.
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // rightId -1 is the administrator ("admin"); any other a member "李四" with the rights given.
    static void LogIn(int rightId, RightsInfo rights = {})
    {
        // Starts from an empty record so that nothing of an earlier login, its rights above all,
        // survives a second call within a test.
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.account = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("li");
        g_currentUser.name = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("李四");
        g_currentUser.rightId = rightId;
        g_currentUser.rights = rights;
    }

    // Reads the single number of a query that must name its column n. A failed query or an empty
    // result gives -1, so it cannot pass for an expected count of 0.
    static int Count(const QString& sql, const QVariantList& params = {})
    {
        if (!g_localDb.ExecQuery(sql, params) || g_localDb.GetRowCount() == 0)
            return -1;
        int n = 0;
        g_localDb.GetIntField(QStringLiteral("n"), &n);
        return n;
    }

    // An order of the customer with its lines stored; ispaid as given.
    static TransactionInfo StoreOrder(const std::vector<TransactionProductInfo>& lines, int ispaid = 0,
                                      int customerid = 0)
    {
        TransactionInfo o;
        o.customerid = customerid;
        o.sellno = QStringLiteral("NO: 20260305-001");
        o.compname = QStringLiteral("甲公司");
        o.contactorname = QStringLiteral("李四");
        o.compphone = QStringLiteral("010-1234");
        o.addr = QStringLiteral("北京路1号");
        o.ispaid = ispaid;
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
        EXPECT_EQ(InsertRowReturningCount(o), 1);
        // Taken before the lines are inserted, since each further insert would replace the last
        // id.
        o.transactionid = static_cast<int>(GetLastInsertId());
        // Writes ispaid directly, so the stored column has the given value whatever the insert did
        // with it.
        EXPECT_TRUE(
            g_localDb.Execute(QStringLiteral("update transactionlog set ispaid = ? where transactionid = ?"),
                              {ispaid, o.transactionid}));
        // Works on copies, as the caller's lines are const and get the order's id and customer
        // here.
        for (TransactionProductInfo l : lines) {
            l.tradeid = o.transactionid;
            l.customerid = customerid;
            EXPECT_EQ(InsertRowReturningCount(l), 1);
        }
        return o;
    }

    // The discount is a percentage with 100 as full price, and unitpercent is the number of base
    // units in the chosen unit: 2 pieces at 10 with a discount of 90 make 18.
    static TransactionProductInfo OrderLine(int productid, double num, double price = 10,
                                            double unitpercent = 1, double discount = 100)
    {
        TransactionProductInfo l;
        l.productid = productid;
        l.productname = QStringLiteral("产品%1").arg(productid);
        l.unit = QStringLiteral("个");
        l.num = num;
        l.perprice = price;
        l.discount = discount;
        l.unitpercent = unitpercent;
        l.totalprice = num * price * unitpercent * discount / 100;
        return l;
    }

    static DeliveryProductInfo DeliveryLine(int productid, double num, double unitpercent = 1)
    {
        DeliveryProductInfo l;
        l.productid = productid;
        l.productname = QStringLiteral("产品%1").arg(productid);
        l.num = num;
        l.perprice = 10;
        l.discount = 100;
        l.unitpercent = unitpercent;
        // Uses the module's own formula, so prepared bills agree with what the editor calculates;
        // 4 pieces at the fixed price of 10 give 40.
        l.totalprice = DeliveryLineTotal(l).value().ToDouble();
        return l;
    }

    // A bill of the order stored with its lines; delivered on the day given, pending when empty.
    static DeliveryInfo StoreBill(int tradeid, std::vector<DeliveryProductInfo> lines,
                                  const QString& day = QStringLiteral("2026-03-05"))
    {
        DeliveryInfo d;
        d.tradeid = tradeid;
        d.deliverytime = day;
        d.recvname = QStringLiteral("甲公司");
        d.recvaddr = QStringLiteral("北京路1号");
        d.contactorname = QStringLiteral("李四");
        d.addpersion = g_currentUser.name;
        // Takes the lines by value and stamps the day on each as well as on the bill, since both
        // carry their own deliverytime, and sums up the bill's totals on the way.
        for (DeliveryProductInfo& l : lines) {
            l.tradeid = tradeid;
            l.deliverytime = day;
            d.deliveryproductnum += l.num;
            d.deliveryproductvalue += l.totalprice;
        }
        EXPECT_TRUE(StoreDeliveryBill(d, lines, 0));
        return d;
    }

    // Reads the order's row afresh, to tell the stored state from that of a struct a test still
    // holds.
    static TransactionInfo Order(int id) { return LoadRowById<TransactionInfo>(id); }

    // The delivery list in a mode (-1 all, 0 delivered, 1 pending) with every filter off.
    static std::unique_ptr<CDeliveryView> OpenView(int mode)
    {
        auto view = std::make_unique<CDeliveryView>();
        view->OnInitialUpdate();
        // Filters switched on by default would hide rows by date or state; with them off, the mode
        // alone decides what is listed.
        for (int id : {CDeliveryView::kDeliveryTimeFilter, CDeliveryView::kArrivalFilter,
                       CDeliveryView::kExpectedFilter, CDeliveryView::kOtherFilter})
            view->Filter(id)->SetOn(false);
        NavigationEntry entry;
        entry.filter = mode;
        view->ApplyNavigation(entry);
        return view;
    }

    // Selects exactly those displayed rows.
    static void Select(ReportControl* list, const std::vector<int>& rows)
    {
        // Row numbers refer to the displayed model, so they follow its current sorting and
        // filtering. Clearing first keeps an earlier selection from adding to this one.
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(list->GetModel()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Members of the fixture exist before SetUp runs and outlive TearDown, so messages and dialogs
    // are caught during those too.
    MessageLog log;
    DialogScript script;
};
