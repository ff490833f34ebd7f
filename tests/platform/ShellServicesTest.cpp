#include "platform/ShellServices.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Puts a folder alone on PATH for the life of the object.
class PathGuard
{
public:
    explicit PathGuard(const QString& folder) : m_saved(qgetenv("PATH")) { qputenv("PATH", folder.toUtf8()); }
    ~PathGuard() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

void WriteScript(const QString& path, const QByteArray& body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

// A document the desktop has no program for is not "opened": the caller hears so and can tell
// the user where the file lies. Where the desktop names a program, or there is nothing to ask,
// the desktop decides.
TEST(ShellServices, DesktopHandlerIsAskedForLocalFiles)
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("chart.docx"));
    QFile(document).open(QIODevice::WriteOnly);
    const struct
    {
        const char* script; // the fake xdg-mime; null: none on PATH
        bool handled;
    } cases[] = {
        {"exit 0\n", false},
        {"echo\nexit 4\n", false},
        {"echo libreoffice-writer.desktop\n", true},
        {nullptr, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir bin;
        if (c.script)
            WriteScript(bin.filePath(QStringLiteral("xdg-mime")), c.script);
        PathGuard path(bin.path());
        EXPECT_EQ(DesktopHasHandlerFor(document), c.handled) << (c.script ? c.script : "none");
        if (!c.handled) {
            EXPECT_FALSE(ShellOpenUrl(QUrl::fromLocalFile(document).toString())) << c.script;
        }
    }
}
