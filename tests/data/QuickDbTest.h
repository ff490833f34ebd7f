#pragma once

#include "data/LocalDatabase.h"
#include "support/Fixtures.h"

// DbTest without waiting for the disk on every statement: these tests write many small rows
// and only ever read them back through the same connection.
class QuickDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        g_localDb.Connection().ExecDml(QStringLiteral("pragma synchronous = off"));
    }
};
