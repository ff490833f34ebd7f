// What the file-server tests stand on: the server found from wherever a test is run, and waits that
// give the answer of the call that held.
#include "support/FileServerPeer.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Restores an environment variable and the working folder when it goes.
class RunElsewhere
{
public:
    explicit RunElsewhere(const QString& folder)
        : m_folder(QDir::currentPath()), m_binaryDir(qgetenv("PELTO_BINARY_DIR"))
    {
        qunsetenv("PELTO_BINARY_DIR");
        QDir::setCurrent(folder);
    }
    ~RunElsewhere()
    {
        QDir::setCurrent(m_folder);
        if (!m_binaryDir.isNull())
            qputenv("PELTO_BINARY_DIR", m_binaryDir);
    }

private:
    QString m_folder;
    QByteArray m_binaryDir;
};

} // namespace

// A test run by hand from any folder, without the variables ctest sets, finds the server of its build.
TEST(FileServerProcessTest, TheServerIsFoundWithoutTheBuildFolderNamed)
{
    QTemporaryDir elsewhere;
    RunElsewhere run(elsewhere.path());
    CFileServerProcess server;
    EXPECT_TRUE(server.Started()) << "looked for " << qPrintable(FileServerBinary());
}

// A condition that does work of its own (opens a window, connects) is not called again to learn the
// result once it held: the second call may find the world changed by the first.
TEST(FileServerProcessTest, AWaitGivesTheAnswerOfTheCallThatHeld)
{
    int calls = 0;
    EXPECT_TRUE(WaitUntil([&] { return ++calls == 3; }, 30000));
    EXPECT_EQ(calls, 3);
    calls = 0;
    EXPECT_FALSE(WaitUntil([&] { return ++calls < 0; }, 50));
    EXPECT_GE(calls, 1);
}
