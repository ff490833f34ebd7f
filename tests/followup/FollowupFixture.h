/*
 * Gives the follow-up tests a known user, clock and database, together with helpers that write
 * rows by SQL and read them back. The state is shared through the globals g_currentUser and
 * g_localDb, so a test arranges its rows and its login before it opens the window that reads them.
 * The insert helpers go past the editors and their checks.
 */
#pragma once

#include "data/CurrentUser.h"
#include "data/FollowupRows.h"
#include "data/LocalDatabase.h"
#include "support/Fixtures.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// A data.db in a temporary folder, the clock on 2026-12-16 (a Wednesday) 10:00 and "张三"
// logged in as the administrator; the members 张三, 李四 and 王五.
class FollowupTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A full reset first, so that rights and members of an earlier test do not leak into this
        // one.
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.rightId = -1;
        g_currentUser.name = u"张三"_s;
        g_currentUser.memberId = 1;
        int id = 1;
        for (const QString& name : {u"张三"_s, u"李四"_s, u"王五"_s}) {
            DeptMemberInfo m;
            m.name = name;
            // Ids follow the list order: 张三 is 1, which matches memberId above, 李四 is 2 and 王五 is
            // 3.
            m.memberid = id++;
            g_currentUser.allMembers.push_back(m);
        }
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // A user without the administrator's right and with the given flags.
    static void LogInAsClerk(const QString& name, RightsInfo rights = {})
    {
        // Any value but the administrator's -1 set in SetUp. The member list and memberId stay as
        // they were.
        g_currentUser.rightId = 3;
        g_currentUser.name = name;
        g_currentUser.rights = rights;
    }

    static int InsertSchedule(const QString& executor, const QString& time, const QString& content,
                              int finished = 0, int customerid = 0)
    {
        // EXPECT and not ASSERT, because a fatal gtest check cannot be used in a function that
        // returns a value. The executor is bound twice, as he also counts as the one who added the
        // schedule.
        EXPECT_TRUE(
            g_localDb.ExecSql(u"insert into timeschedule (procpersion, scheduletime, content, finishstatus, "
                              "customerid, scheduletitle, addpersion) values(?, ?, ?, ?, ?, '定期回访', ?)"_s,
                              {executor, time, content, finished, customerid, executor}));
        return static_cast<int>(GetLastInsertId());
    }

    static int InsertCustomer(const QString& company, const QString& seller)
    {
        // The contact person is derived from the company, 甲公司 giving 甲公司联系人, so tests can predict
        // the name.
        EXPECT_TRUE(
            g_localDb.ExecSql(u"insert into customers (companyname, seller, contactor) values(?, ?, ?)"_s,
                              {company, seller, QString(company + u"联系人"_s)}));
        return static_cast<int>(GetLastInsertId());
    }

    static void InsertContact(int customerid, const QString& contacttime, const QString& member = u"张三"_s)
    {
        EXPECT_TRUE(g_localDb.ExecSql(
            u"insert into contactrecord (customerid, contacttime, member, contactcontent) values(?, ?, ?, '电话')"_s,
            {customerid, contacttime, member}));
    }

    // One text column of a table, in row order.
    static QStringList Column(const QString& sql, const QString& column, const QVariantList& params = {})
    {
        QStringList out;
        // A failed query gives the same empty list as a query without rows; comparing with a
        // non-empty list catches both.
        if (!g_localDb.ExecQuery(sql, params) || g_localDb.GetRowCount() == 0)
            return out;
        while (!g_localDb.IsEof()) {
            QString v;
            g_localDb.GetStringField(column, &v);
            out << v;
            g_localDb.NextRow();
        }
        return out;
    }

    // A member, so the time is fixed before SetUp runs and stays fixed through TearDown.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0))};
};
