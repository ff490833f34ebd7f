/*
 * Gives product tests a seeded database, a logged-in user and short helpers that build, store and
 * count rows. SetUp runs the base setup before it seeds the columns and logs in as the
 * administrator. The login lives in the global g_currentUser, so a test can change rights midway
 * with LogIn, and TearDown clears it so that it does not reach the next test.
 */
#pragma once

#include "data/CurrentUser.h"
#include "data/DefaultRows.h"
#include "data/LocalDatabase.h"
#include "data/ProductHelpers.h"
#include "support/FileServerPeer.h"
#include "support/Fixtures.h"

#include <functional>

// A database with the product column catalogue seeded and the administrator logged in, with the
// message, dialog and picker hooks installed.
class ProductTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(SeedProductColumns(), 1);
        LogIn(-1);
    }
    void TearDown() override
    {
        g_currentUser = CurrentUserInfo{};
        DbTest::TearDown();
    }

    // rightId -1 is the administrator; any other id a member with no rights but those given.
    static void LogIn(int rightId, RightsInfo rights = {})
    {
        // Starting from a blank record keeps rights of an earlier login from surviving into this
        // one.
        g_currentUser = CurrentUserInfo{};
        g_currentUser.loggedIn = 1;
        g_currentUser.account = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("li");
        g_currentUser.name = rightId == -1 ? QStringLiteral("admin") : QStringLiteral("李四");
        g_currentUser.rightId = rightId;
        g_currentUser.rights = rights;
    }

    static int AddFolder(const QString& name, const QString& parent = {})
    {
        ProductContentInfo f;
        f.contentname = name;
        f.parentname = parent;
        return static_cast<int>(InsertProductContent(f));
    }

    // Works on a copy, so the caller must store the returned id in its own record; 0 means the
    // insert failed.
    static int AddProduct(ProductInfo p)
    {
        if (InsertProduct(p) <= 0)
            return 0;
        return static_cast<int>(GetLastInsertId());
    }

    static ProductInfo Product(const QString& name, int folder, const QString& no = {})
    {
        ProductInfo p;
        p.productname = name;
        p.productno = no;
        p.productcontent = folder;
        p.isused = 1;
        return p;
    }

    // The query must name its number column n; -1 means that it failed or gave no row.
    static int Count(const QString& sql, const QVariantList& params = {})
    {
        if (!g_localDb.ExecQuery(sql, params) || g_localDb.GetRowCount() == 0)
            return -1;
        int n = 0;
        g_localDb.GetIntField(QStringLiteral("n"), &n);
        return n;
    }

    static void WaitFor(const std::function<bool()>& done, int ms = 20000) { WaitUntil(done, ms); }

    MessageLog log;
    DialogScript script;
    PickerStub picker;
};
