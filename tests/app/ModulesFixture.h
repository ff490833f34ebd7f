#pragma once

#include "app/AppModules.h"
#include "data/CurrentUser.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QDateTime>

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
