#pragma once

#include "app/AppModules.h"
#include "common/CustomerTabPages.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

// A logged-in administrator with every module registered, on a fixed day: the fixture of the
// tests that walk every registered view or tab.
class ModulesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.rightId = -1;
        g_currentUser.account = QStringLiteral("admin");
        g_currentUser.name = QStringLiteral("admin");
        RegisterAllModules();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    FixedClock m_clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
};

// The customer editor a customer tab belongs to: customer 1, 甲.
class CustomerOneEditor final : public ICustomerEditorContext
{
public:
    int CustomerId() const final override { return 1; }
    CustomerInfo CurrentCustomer() final override
    {
        CustomerInfo c;
        c.customerid = 1;
        c.companyname = QStringLiteral("甲");
        return c;
    }
    bool SaveCustomer() final override { return true; }
    bool IsReadOnly() const final override { return false; }
};

// The figures of one row of a query, each as the row holds it ("1220.245|0|1"): every digit of a
// REAL.
inline QString RowFigures(const QString& sql, const QVariantList& params = {})
{
    QString figures = QStringLiteral("no row");
    EXPECT_TRUE(g_localDb.StepQuery(sql, params, [&](const CSqliteRowView& row) {
        QStringList cells;
        for (int c = 0; c < row.ColumnCount(); ++c) {
            const SqliteCell cell = row.Cell(c);
            cells << (cell.type == SqliteType::Float
                          ? QString::number(cell.real, 'g', QLocale::FloatingPointShortest)
                          : row.Text(c));
        }
        figures = cells.join(u'|');
    }));
    return figures;
}

// Every row of every table, each cell with its storage class and every digit of a REAL: equal only
// when data.db holds the same values byte for byte.
inline QStringList EveryStoredRow()
{
    QStringList tables;
    EXPECT_TRUE(g_localDb.StepQuery(
        QStringLiteral("select name from sqlite_master where type = 'table' order by name"), {},
        [&](const CSqliteRowView& row) { tables << row.Text(0); }));
    QStringList rows;
    for (const QString& table : tables)
        EXPECT_TRUE(g_localDb.StepQuery(QStringLiteral("select * from \"%1\" order by rowid").arg(table), {},
                                        [&](const CSqliteRowView& row) {
                                            QString text = table;
                                            for (int c = 0; c < row.ColumnCount(); ++c) {
                                                const SqliteCell cell = row.Cell(c);
                                                text += u' ' + QString::number(int(cell.type)) + u':' +
                                                        (cell.type == SqliteType::Float
                                                             ? QString::number(cell.real, 'g', 17)
                                                             : row.Text(c));
                                            }
                                            rows << text;
                                        }));
    return rows;
}
