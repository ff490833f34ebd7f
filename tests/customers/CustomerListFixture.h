/*
 * Gives the customer list tests a database with a logged-in user and a CCustomerView, and short
 * calls to fill the tables and read the view. A test adds its rows, calls OpenView, runs one of
 * the view's queries and then FillReport. The query changes loadedRows, which Loaded reads, while
 * Shown and Select work on the displayed records, which follow at the fill. The current user is a
 * global shared with the code under test, so TearDown clears it.
 */
#pragma once

#include "common/hooks/CustomerDialogs.h"
#include "common/hooks/MessagingDialogs.h"
#include "customers/CustomerList.h"
#include "customers/CustomerView.h"
#include "customers/DialogExportImportType.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/MessageRecordCustomer.h"
#include "platform/report/ReportModel.h"
#include "support/Fixtures.h"

#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Runs the view's Excel import of the kind (0 customers, 1 contact persons) on the file.
inline void ImportThroughView(CCustomerView& view, int kind, const QString& path)
{
    // Both answers are queued before OnImportExcel, which asks for the kind and the file while it
    // runs; script and picker live until the import returns.
    DialogScript script;
    script.Next<CDialogExportImportType>([kind](CDialogExportImportType* d) {
        d->kind = kind;
        return IDOK;
    });
    PickerStub picker;
    picker.Push(path);
    view.OnImportExcel();
}

// A real data.db with members and customers, a logged-in user and a customer view over them.
class CustomerListTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        LoginAs(u"管理员"_s, -1);
    }

    void TearDown() override
    {
        // The view goes first, while the user and the database it works on are still there.
        view.reset();
        g_currentUser = CurrentUserInfo();
        DbTest::TearDown();
    }

    // Designated initialisers must name the fields in this order, and a test leaves out those it
    // does not care about. Without an addtime a customer dates from 2026-12-01.
    struct Customer
    {
        QString company;
        QString seller;
        QString isshare;
        QString customertype;
        QString customerstate;
        QString processor;
        QString addtime = u"2026-12-01 10:00:00"_s;
        QString contactor;
    };

    static int AddCustomer(const Customer& c)
    {
        EXPECT_EQ(g_localDb.ExecSql(
                      u"insert into customers (companyname, seller, isshare, customertype, "
                      u"customerstate, processor, addtime, contactor) values (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                      {c.company, c.seller, c.isshare, c.customertype, c.customerstate, c.processor,
                       c.addtime, c.contactor}),
                  1);
        return static_cast<int>(GetLastInsertId());
    }

    static void AddContactor(int customerid, const QString& name, const QString& mobile)
    {
        EXPECT_EQ(g_localDb.ExecSql(
                      u"insert into contactor (customerid, contactorname, mobilephone) values (?, ?, ?)"_s,
                      {customerid, name, mobile}),
                  1);
    }

    static void AddMember(const QString& name, int right)
    {
        EXPECT_EQ(
            g_localDb.ExecSql(u"insert into members (name, memberright) values (?, ?)"_s, {name, right}), 1);
    }

public:
    // Logs in a member; rightId -1 is the administrator, who may do and see everything.
    static void LoginAs(const QString& name, int rightId)
    {
        // Starting from a blank user drops the members, rights and department of an earlier login,
        // so a test that needs them sets them after this call.
        g_currentUser = CurrentUserInfo();
        g_currentUser.loggedIn = 1;
        g_currentUser.name = name;
        g_currentUser.rightId = rightId;
    }

protected:
    // A column of the database for a customer of that company.
    static QString Column(const QString& company, const QString& column)
    {
        // A column name cannot be a bound parameter, so it is put into the SQL text; v is the name
        // the value is read by. With no matching row the result is a null string.
        EXPECT_TRUE(g_localDb.ExecQuery(u"select %1 as v from customers where companyname = ?"_s.arg(column),
                                        {company}));
        QString v;
        if (g_localDb.GetRowCount() > 0)
            g_localDb.GetStringField(u"v"_s, &v);
        return v;
    }

    static int Count(const QString& sql, const QVariantList& params = {})
    {
        // The SQL has to name its number n, as in "select count(*) as n"; without a row the result
        // is 0.
        EXPECT_TRUE(g_localDb.ExecQuery(sql, params));
        int n = 0;
        if (g_localDb.GetRowCount() > 0)
            g_localDb.GetIntField(u"n"_s, &n);
        return n;
    }

    CCustomerView* OpenView()
    {
        // A second call replaces the earlier view, and pointers to that view end there. No query
        // is run here.
        view = std::make_unique<CCustomerView>();
        view->resize(1200, 700);
        return view.get();
    }

    // The company names the list shows, in display order.
    QStringList Shown() const
    {
        QStringList names;
        for (ReportRecord* r : view->Customers()->GetDisplayedRecords())
            names << CCustomerList::CheckedInfoOf(r).companyname;
        return names;
    }

    // The company names of the loaded rows, sorted.
    QStringList Loaded() const
    {
        QStringList names;
        for (const CustomerInfo& c : view->Customers()->loadedRows)
            names << c.companyname;
        names.sort();
        return names;
    }

    // Selects the shown rows of these companies, in the order given.
    void Select(const QStringList& companies)
    {
        view->Customers()->clearSelection();
        const std::vector<ReportRecord*> shown = view->Customers()->GetDisplayedRecords();
        for (const QString& company : companies) {
            // The position among the displayed records serves as the model row. The loop runs on
            // after a match, so rows sharing a company name are all selected, and a name that is
            // not shown selects nothing.
            for (size_t i = 0; i < shown.size(); ++i) {
                if (CCustomerList::CheckedInfoOf(shown[i]).companyname == company)
                    view->Customers()->selectionModel()->select(
                        view->Customers()->GetModel()->index(static_cast<int>(i), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    }

    QString CountLine() const { return view->StatusText(); }

    std::unique_ptr<CCustomerView> view;
};
