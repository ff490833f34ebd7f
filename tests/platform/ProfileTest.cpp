/*
 * Tests reading and writing of ini files through the profile functions, on files in the program
 * folder of the fixture. Some tests write raw bytes first and then look at them through the
 * functions; another compares the raw text after a write, to show what happened to the lines
 * around it. The functions take the path on each call, so a write must be visible to the next
 * read.
 */
#include "platform/Profile.h"
#include "platform/AppPaths.h"
#include "support/Fixtures.h"

#include <QFile>

class ProfileTest : public TempAppDirTest
{
protected:
    QString ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Returns void because ASSERT_TRUE leaves by a plain return; a failed open ends this helper
    // only, not the calling test.
    void WriteFile(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
};

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesDefault)
{
    const QString ini = ConfigPath(QStringLiteral("none.ini"));
    EXPECT_EQ(GetProfileString(ini, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("A"), QStringLiteral("k"), 7), 7);
    EXPECT_FALSE(QFile::exists(ini)); // reading never creates the file
    WriteProfileString(ini, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(GetProfileString(ini, QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(GetProfileString(ini, QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(ProfileTest, SectionsAndKeysIgnoreCase)
{
    const QString ini = ConfigPath(QStringLiteral("case.ini"));
    // The spaces around the = and after admin must not reach the key or the value.
    WriteFile(ini, "[BaseInfo]\r\nAccount = admin \r\nexitmode=2\r\n");
    EXPECT_EQ(GetProfileString(ini, QStringLiteral("baseinfo"), QStringLiteral("ACCOUNT")),
              QStringLiteral("admin"));
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("BASEINFO"), QStringLiteral("ExitMode")), 2);
    // Written with other capitals, the key must change the existing line: the list below still has
    // two keys, with Account spelled as in the file.
    WriteProfileString(ini, QStringLiteral("baseinfo"), QStringLiteral("account"), QStringLiteral("李四"));
    EXPECT_EQ(GetProfileKeys(ini, QStringLiteral("BaseInfo")),
              (QStringList{QStringLiteral("Account"), QStringLiteral("exitmode")}));
    EXPECT_EQ(GetProfileString(ini, QStringLiteral("BaseInfo"), QStringLiteral("Account")),
              QStringLiteral("李四"));
}

TEST_F(ProfileTest, WriteKeepsOtherLinesAndCreatesFolder)
{
    // The folders new and sub do not exist; the write further down has to make them.
    const QString ini = AppDir() + QStringLiteral("/new/sub/list.ini");
    WriteFile(AppDir() + QStringLiteral("/keep.ini"), "; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    const QString keep = AppDir() + QStringLiteral("/keep.ini");
    ASSERT_TRUE(WriteProfileString(keep, QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3")));
    ASSERT_TRUE(WriteProfileString(keep, QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("4")));
    // z lands after the last key of A and before the blank line, and the new section C goes to the
    // end.
    EXPECT_EQ(ReadFile(keep),
              QStringLiteral("; comment\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n"));
    ASSERT_TRUE(WriteProfileInt(ini, QStringLiteral("PrintNo"), QStringLiteral("curcount"), 12));
    EXPECT_EQ(GetProfileInt(ini, QStringLiteral("PrintNo"), QStringLiteral("curcount")), 12);
    ASSERT_TRUE(DeleteProfileSection(keep, QStringLiteral("b")));
    EXPECT_EQ(GetProfileSections(keep), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}

TEST_F(ProfileTest, IntegerValues)
{
    const QString ini = ConfigPath(QStringLiteral("int.ini"));
    // The default 99 appears in no row: a key that exists but holds no number gives 0 instead.
    // 12abc gives its leading 12, and the quotes around 9 are dropped.
    struct Case
    {
        const char* value;
        int expected;
    } cases[] = {
        {"42", 42}, {"-1", -1}, {"+5", 5}, {"12abc", 12}, {"abc", 0}, {"", 0}, {" 7 ", 7}, {"\"9\"", 9},
    };
    for (const Case& c : cases) {
        WriteProfileString(ini, QStringLiteral("S"), QStringLiteral("k"), QString::fromUtf8(c.value));
        EXPECT_EQ(GetProfileInt(ini, QStringLiteral("S"), QStringLiteral("k"), 99), c.expected) << c.value;
    }
}

TEST_F(ProfileTest, ValuesRoundTrip)
{
    const QString ini = ConfigPath(QStringLiteral("values.ini"));
    // A value may hold = itself, so a line has to split at its first one; a semicolon starts no
    // comment inside a value, and 2000 characters must come back uncut.
    const QString values[] = {QStringLiteral("含=号的值"), QStringLiteral("a;b;c"),
                              QString(QStringLiteral("中")).repeated(2000)};
    for (const QString& v : values) {
        WriteProfileString(ini, QStringLiteral("S"), QStringLiteral("k"), v);
        EXPECT_EQ(GetProfileString(ini, QStringLiteral("S"), QStringLiteral("k")), v);
    }
}
