/*
 * Checks the Blowfish cipher, the Base64 codec and the settings encipherment built on the two,
 * from the lowest layer up. The cipher cases go through a helper that enciphers, deciphers back
 * and returns hex to compare with known answers. The settings cases run on the application folder
 * fixture, because both the key and the stored secrets can live in ini files there. A setting
 * travels from text to a fixed block of bytes to 96 Base64 characters, and back the same way.
 */
#include "data/Base64.h"
#include "data/Blowfish.h"
#include "data/SettingsCipher.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "support/Fixtures.h"

#include <QByteArray>

namespace {

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The plain data must be a non-empty multiple of the 8-byte block, or Encrypt throws. A chain is
// handed over as a bare pointer without a length, so it has to hold a full 8 bytes; leaving it out
// passes null. A failed round trip is recorded here, and the ciphertext is still returned for the
// caller's own comparison.
QByteArray EncryptHex(const QByteArray& key, const QByteArray& plain, int mode = CBlowfishCipher::ECB,
                      const QByteArray& chain = {})
{
    const CBlowfishCipher cipher(key.constData(), size_t(key.size()),
                                 chain.isEmpty() ? nullptr
                                                 : reinterpret_cast<const uint8_t*>(chain.constData()));
    QByteArray out(plain.size(), '\0');
    cipher.Encrypt(plain.constData(), out.data(), size_t(plain.size()), mode);
    QByteArray back(out.size(), '\0');
    // Uses the same object as Encrypt, which works for CBC and CFB only because the chain restarts
    // with each call.
    cipher.Decrypt(out.constData(), back.data(), size_t(out.size()), mode);
    EXPECT_EQ(back, plain);
    return out.toHex().toUpper();
}

} // namespace

TEST(BlowfishTest, PublishedEcbVectors)
{
    const struct
    {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        // Keys of 1, 8, 16 and 24 bytes.
        {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
        {"F0E1D2C3B4A59687", "FEDCBA9876543210", "E87A244E2CC85E82"},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F", "FEDCBA9876543210", "93142887EE3BE15C"},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210", "05044B62FA52D080"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncryptHex(Hex(c.key), Hex(c.plain)), QByteArray(c.cipher)) << c.key;
}

TEST(BlowfishTest, PublishedChainedModeVectors)
{
    const QByteArray key = Hex("0123456789ABCDEFF0E1D2C3B4A59687");
    const QByteArray iv = Hex("FEDCBA9876543210");
    QByteArray data("7654321 Now is the time for ");
    // The text has 28 characters, so four zeros make 32 bytes, which is four whole blocks.
    data.append(4, '\0'); // its terminating zero, then zeros up to a whole block
    EXPECT_EQ(EncryptHex(key, data, CBlowfishCipher::CBC, iv),
              QByteArray("6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC"));
    // CFB's published output covers the 29 bytes of the text and its zero.
    EXPECT_EQ(EncryptHex(key, data, CBlowfishCipher::CFB, iv).left(58),
              QByteArray("E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200519D57A6C3"));
    // Every call starts from the chain given at construction.
    const CBlowfishCipher cipher(key.constData(), size_t(key.size()),
                                 reinterpret_cast<const uint8_t*>(iv.constData()));
    QByteArray a(32, '\0'), b(32, '\0');
    cipher.Encrypt(data.constData(), a.data(), 32, CBlowfishCipher::CBC);
    cipher.Encrypt(data.constData(), b.data(), 32, CBlowfishCipher::CBC);
    EXPECT_EQ(a, b);
}

TEST(BlowfishTest, KeyAndLengthErrors)
{
    const QByteArray key57(57, 'k');
    QByteArray key56 = key57.left(56);
    // The array is 57 bytes long again and differs from key57 only in its last byte. Equal output
    // for both, and for the bare 56 bytes, shows that the key is cut at 56 bytes, Blowfish's
    // maximum.
    key56.append('x');
    EXPECT_EQ(EncryptHex(key57, Hex("0011223344556677")),
              EncryptHex(key56.left(56), Hex("0011223344556677")));
    EXPECT_EQ(EncryptHex(key57, Hex("0011223344556677")), EncryptHex(key56, Hex("0011223344556677")));

    try {
        CBlowfishCipher cipher("", 0);
        FAIL() << "an empty key was taken";
    } catch (const CBlowfishError& e) {
        EXPECT_STREQ(e.what(), "Incorrect key length");
    }
    const CBlowfishCipher cipher("key", 3);
    // Zero is refused rather than treated as nothing to do, and 12 is refused because it is not a
    // multiple of 8. Both stay within the 16-byte buffers.
    for (const size_t length : {size_t(0), size_t(12)}) {
        QByteArray out(16, 'u');
        try {
            cipher.Encrypt(QByteArray(16, 'a').constData(), out.data(), length);
            FAIL() << "length " << length << " was taken";
        } catch (const CBlowfishError& e) {
            EXPECT_STREQ(e.what(), "Incorrect buffer length");
        }
        EXPECT_THROW(cipher.Decrypt(out.constData(), out.data(), length), CBlowfishError);
        // The fill pattern is intact only if both calls threw before writing; Decrypt is given the
        // same buffer as input and output.
        EXPECT_EQ(out, QByteArray(16, 'u'));
    }
}

TEST(Base64Test, EncodeAndDecode)
{
    // Plain lengths 0 to 6 pass through each padding form twice. The last row has zero bytes at
    // both ends, so a codec that treated its input as a C string would fail, and its bits also
    // reach the '/' of the alphabet.
    const struct
    {
        QByteArray plain;
        QByteArray text;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {Hex("00fbff00"), "APv/AA=="}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.plain), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.plain);
    }
    // Decoding stops at the first '=' or any character outside the alphabet.
    EXPECT_EQ(Base64Decode("Zm9v YmFy"), QByteArray("foo"));
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), QByteArray("foo"));
    // Three characters carry 18 bits, enough for the two bytes "fo"; the two spare bits are
    // dropped.
    EXPECT_EQ(Base64Decode("Zm9=vYmFy"), QByteArray("fo"));
    EXPECT_EQ(Base64Decode("Zm9vY"), QByteArray("foo")); // a single left-over character gives nothing
    EXPECT_EQ(QByteArray(g_base64Alphabet).size(), 64);
}

using SettingsCipherTest = TempAppDirTest;

// The 72 bytes are nine cipher blocks. Both texts fit in the first one (5 bytes, and 2+2+3 = 7
// bytes), so the other eight are all zero and encipher alike, which is why one pattern repeats
// through the expected strings.
TEST_F(SettingsCipherTest, StoredFormIsTheEncipheredCodePageBlock)
{
    // Made independently: the text's GBK bytes zero-filled to 72 bytes, Blowfish ECB under the
    // 16-character built-in key, Base64.
    EXPECT_EQ(EncipherSetting(QStringLiteral("admin")).value_or(QString()),
              QStringLiteral("m8BAIrK1O0dTh4/Vj7zZE1OHj9WPvNkTU4eP1Y+82RNTh4/Vj7zZE1OHj9WPvNkTU4eP1Y+82RNTh4/"
                             "Vj7zZE1OHj9WPvNkT"));
    EXPECT_EQ(EncipherSetting(QStringLiteral("张三abc")).value_or(QString()),
              QStringLiteral("b4pEAHB2j9RTh4/Vj7zZE1OHj9WPvNkTU4eP1Y+82RNTh4/Vj7zZE1OHj9WPvNkTU4eP1Y+82RNTh4/"
                             "Vj7zZE1OHj9WPvNkT"));
}

TEST_F(SettingsCipherTest, RoundTripsAndLimits)
{
    // The limit is 71 bytes in the code page, not 71 characters: 35 Chinese characters at two
    // bytes each plus one letter make exactly 71, while 36 of them make 72 and are refused further
    // down.
    const QString texts[] = {QString(), QStringLiteral("a"), QString(71, QLatin1Char('x')),
                             QString(35, QChar(0x5F20)) + QLatin1Char('1'), QStringLiteral("密码😀")};
    for (const QString& text : texts) {
        const std::optional<QString> stored = EncipherSetting(text);
        ASSERT_TRUE(stored.has_value()) << text.toStdString();
        // 72 bytes are 24 groups of three, giving 24 * 4 = 96 characters and no '=' padding.
        EXPECT_EQ(stored->size(), 96);
        EXPECT_FALSE(stored->contains(QLatin1Char('=')));
        EXPECT_EQ(DecipherSetting(*stored), text);
    }
    // An empty setting is still stored in the full form; an empty value reads as empty.
    EXPECT_FALSE(EncipherSetting(QString())->isEmpty());
    EXPECT_EQ(DecipherSetting(QString()), QString());

    // Too long: refused, nothing cut, nothing written.
    for (const QString& text :
         {QString(72, QLatin1Char('x')), QString(36, QChar(0x5F20)), QString(500, QLatin1Char('y'))}) {
        EXPECT_FALSE(SecretFits(text));
        EXPECT_FALSE(EncipherSetting(text).has_value());
    }
    const QString ini = ConfigPath(QStringLiteral("base.ini"));
    QString error;
    // Reading the entry back with a default of "none" proves that the refused write did not even
    // create it.
    EXPECT_FALSE(WriteSecretProfileString(ini, QStringLiteral("BaseInfo"), QStringLiteral("psw"),
                                          QString(72, QLatin1Char('x')), &error));
    EXPECT_EQ(error, SecretTooLongMessage());
    EXPECT_EQ(
        GetProfileString(ini, QStringLiteral("BaseInfo"), QStringLiteral("psw"), QStringLiteral("none")),
        QStringLiteral("none"));

    ASSERT_TRUE(WriteSecretProfileString(ini, QStringLiteral("BaseInfo"), QStringLiteral("psw"),
                                         QStringLiteral("秘密1")));
    const QString raw = GetProfileString(ini, QStringLiteral("BaseInfo"), QStringLiteral("psw"));
    EXPECT_EQ(raw.size(), 96);
    EXPECT_FALSE(raw.contains(QStringLiteral("秘密")));
    EXPECT_EQ(GetSecretProfileString(ini, QStringLiteral("BaseInfo"), QStringLiteral("psw")),
              QStringLiteral("秘密1"));
}

TEST_F(SettingsCipherTest, KeyIsASettingAndForeignValuesNeverOverflow)
{
    EXPECT_EQ(SettingsCipherKey(), QByteArray("7E1C93A05FB2D864"));
    const QString stored = EncipherSetting(QStringLiteral("account")).value();
    ASSERT_TRUE(WriteProfileString(ConfigPath(QStringLiteral("security.ini")), QStringLiteral("Cipher"),
                                   QStringLiteral("SettingsKey"), QStringLiteral("another key")));
    // The new key counts from the next call on, with no restart; values stored under the old key
    // no longer read back as their text.
    EXPECT_EQ(SettingsCipherKey(), QByteArray("another key"));
    EXPECT_NE(EncipherSetting(QStringLiteral("account")).value(), stored);
    EXPECT_NE(DecipherSetting(stored), QStringLiteral("account"));
    EXPECT_EQ(DecipherSetting(EncipherSetting(QStringLiteral("account")).value()), QStringLiteral("account"));

    // Hand-edited values: longer than the buffer, not Base64 at all, or of odd length.
    const QString edited[] = {QString(1023, QLatin1Char('A')), QStringLiteral("!!!"), QStringLiteral("abc"),
                              stored.left(50), stored + stored};
    // Only the size of the result is promised for such values, not its content. For example, 1023
    // characters decode to 767 bytes, 50 characters to 37, which is no whole number of blocks, and
    // the doubled value to 144, twice the normal block.
    for (const QString& value : edited)
        EXPECT_LE(DecipherSetting(value).size(), 128);
}
