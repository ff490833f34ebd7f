/*
 * Known digests pin the MD5 code from three sides: raw bytes through Update and HexDigest, text
 * through HexDigestOf, and files through GetFileMd5. Digest hashes a block of bytes in one step
 * and serves as the yardstick for messages fed in parts and for files. The 1025-byte pattern has
 * the same fixed digest in both of those tests, which ties the two paths together.
 */
#include "data/Md5.h"
#include "support/Fixtures.h"

#include <QFile>

namespace {

QByteArray Digest(const QByteArray& bytes)
{
    CMd5 md5;
    md5.Update(bytes);
    return md5.HexDigest();
}

// Byte i is (7i + 3) mod 256: 3, 10, 17 and so on, with 255 at i = 36 and 6 at i = 37. As 7 is
// odd, each value occurs once in 256 bytes, zero included, so code that stops at a zero byte or
// mixes up neighbouring blocks gives another digest.
QByteArray Pattern(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + 3) & 0xFF);
    return bytes;
}

} // namespace

TEST(Md5Test, Rfc1321SuiteAndBlockBoundaries)
{
    // A block has 64 bytes, and padding needs one marker byte and eight for the length. 55 + 1 + 8
    // = 64 just fits, while 56 bytes force a second block.
    const struct
    {
        QByteArray text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {QByteArray("1234567890").repeated(8), "57edf4a22be3c955ac49da2e2107b67a"},
        // Padding that fits the last block, that just fails to, and whole blocks.
        {QByteArray(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {QByteArray(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {QByteArray(63, 'a'), "b06521f39153d618550606be297466d5"},
        {QByteArray(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {QByteArray(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Digest(c.text), QByteArray(c.digest)) << c.text.size() << " bytes";
}

TEST(Md5Test, UpdatesInPartsAndRepeatedDigestsAgree)
{
    const QByteArray bytes = Pattern(1025);
    CMd5 md5;
    md5.Update(bytes.left(1));
    md5.Update(bytes.mid(1, 62));
    // Taken one byte short of a full block (1 + 62 = 63). HexDigest must leave the running state
    // untouched, or the second call and the bytes added afterwards would give a different result.
    const QByteArray early = md5.HexDigest();
    EXPECT_EQ(early, Digest(bytes.left(63)));
    EXPECT_EQ(md5.HexDigest(), early);
    md5.Update(bytes.mid(63)); // the message goes on after a digest was taken
    EXPECT_EQ(md5.HexDigest(), QByteArray("ee57403eb3428e1a0be41fad4a70b174"));
}

// The digest depends on how the text is turned into bytes, so another encoding would stop stored
// digests of Chinese text from matching. Digits have the same bytes in GBK and UTF-8; the Chinese
// cases are what pin the code page.
TEST(Md5Test, TextIsDigestedInItsCodePageBytes)
{
    // The digest the first administrator's password is stored with.
    EXPECT_EQ(CMd5::HexDigestOf(QStringLiteral("907381")),
              QStringLiteral("f5a8dadd2939687c8cebc7c4f76b191f"));
    // Chinese text digests its GBK bytes, as the stored passwords always were.
    EXPECT_EQ(CMd5::HexDigestOf(QStringLiteral("密码张三")),
              QStringLiteral("dbe5e4d86d03cf005885b04e575712fc"));
    // A character GBK lacks keeps its own bytes, so it cannot collide with '?'.
    EXPECT_EQ(CMd5::HexDigestOf(QStringLiteral("密码😀")), QStringLiteral("4ff260cb77910a80bba14f128d6c5a21"));
    EXPECT_NE(CMd5::HexDigestOf(QStringLiteral("密码😀")), CMd5::HexDigestOf(QStringLiteral("密码?")));
}

using FileMd5Test = TempAppDirTest;

TEST_F(FileMd5Test, FileDigestEqualsDigestOfItsBytes)
{
    const struct
    {
        int length;
        const char* digest;
    } cases[] = {
        {0, "d41d8cd98f00b204e9800998ecf8427e"},
        {1024, "a66351d9c8f941b70a02eaf9c41e69c3"},
        {1025, "ee57403eb3428e1a0be41fad4a70b174"},
    };
    for (const auto& c : cases) {
        const QString path = AppDir() + QStringLiteral("/文件%1.bin").arg(c.length);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Pattern(c.length));
        // Closing writes out the buffered bytes; GetFileMd5 opens the file by its path and could
        // otherwise see a shorter one.
        file.close();
        EXPECT_EQ(GetFileMd5(path), QString::fromLatin1(c.digest));
        EXPECT_EQ(GetFileMd5(path).toLatin1(), Digest(Pattern(c.length)));
    }
    // Failure is an empty string, which stays distinct from an empty file: that one has a real
    // digest, as the case of length 0 shows.
    EXPECT_EQ(GetFileMd5(AppDir() + QStringLiteral("/missing.bin")), QString());
    EXPECT_EQ(GetFileMd5(AppDir()), QString()); // a folder is not a file
    EXPECT_EQ(GetFileMd5(QString()), QString());
}
