#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

TEST(TextCodec, GbkByteLength)
{
    struct Case
    {
        const char* text;
        int bytes;
    } cases[] = {
        {"", 0}, {"abc", 3}, {"中文", 4}, {"客户A1", 6}, {"，。", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GbkByteLength(QString::fromUtf8(c.text)), c.bytes) << c.text;
}

TEST(TextCodec, GbkRoundTrip)
{
    const QString text = QStringLiteral("北京Pelto客户管理，数量12");
    const QByteArray gbk = ToGbk(text);
    EXPECT_EQ(gbk.size(), GbkByteLength(text));
    EXPECT_EQ(FromGbk(gbk), text);
    EXPECT_EQ(ToGbk(QStringLiteral("中")), QByteArray("\xD6\xD0"));
    EXPECT_EQ(ToGbk(QStringLiteral("a\U0001F600b")), QByteArray("a?b")); // outside GBK
}

// GBK's superset gives every text GBK holds its GBK bytes (the euro sign included, GBK's single byte
// 0x80), every other character GB18030's four, and nothing for what is no text or a character
// GB18030 lacks. One converter takes a run of texts, failures among them.
TEST(TextCodec, GbkSupersetKeepsGbkBytesAndHoldsEveryOtherCharacter)
{
    const struct
    {
        QByteArray utf8;
        std::optional<QByteArray> bytes; // none: not taken
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"发票扫描.txt", ToGbk(QStringLiteral("发票扫描.txt"))},
        {"€", "\x80"},
        {"价€1，。", ToGbk(QStringLiteral("价€1，。"))},
        {"Straße", "Stra\x81\x30\x89\x38"
                   "e"},
        {"한", "\x83\x36\x84\x33"},
        {"a\xF0\x9F\x98\x80", "a\x94\x39\xFC\x36"}, // an emoji
        {"ő", "\x81\x30\x93\x32"},
        {"\xEE\x80\x80", "\xAA\xA1"},   // a private-use character of GBK's
        {"\xEE\x9E\x8D", std::nullopt}, // one GB18030 lacks (U+E78D)
        {"\xFF\xFE.bin", std::nullopt}, // no UTF-8
        {"ab\xE4\xB8", std::nullopt},   // a sequence cut off
        {"\xED\xA0\x80", std::nullopt}, // a surrogate
        {"\xC0\xAF", std::nullopt},     // an overlong '/'
        {"", QByteArray()},
    };
    CGbkSupersetConverter converter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8.toStdString());
        QByteArray bytes("left over");
        ASSERT_EQ(converter.FromUtf8(c.utf8, &bytes), c.bytes.has_value());
        if (!c.bytes)
            continue;
        EXPECT_EQ(bytes, *c.bytes);
        QByteArray back("left over");
        EXPECT_TRUE(converter.ToUtf8(bytes, &back));
        EXPECT_EQ(back, c.utf8);
        QString text;
        EXPECT_TRUE(FromGbkSuperset(bytes, &text));
        EXPECT_EQ(text, QString::fromUtf8(c.utf8));
    }
    // Bytes that are no text's, or another form than a text's own.
    for (const QByteArray& bytes :
         {QByteArray("\xA2\xE3"), QByteArray("\x81\x30"), QByteArray("a\xFF"), QByteArray("\x81\x30\x81")}) {
        QByteArray utf8;
        EXPECT_FALSE(converter.ToUtf8(bytes, &utf8)) << bytes.toHex().toStdString();
    }
    // Every character GBK holds exactly keeps its GBK bytes.
    int held = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString text = QString::fromUcs4(&c, 1);
        const QByteArray gbk = ToGbk(text);
        if (FromGbk(gbk) != text)
            continue;
        ++held;
        QByteArray bytes;
        ASSERT_TRUE(ToGbkSuperset(text, &bytes)) << int(c);
        ASSERT_EQ(bytes, gbk) << int(c);
    }
    EXPECT_GT(held, 21000);
}

// Whether a text fits a number of bytes is told from its UTF-8 where the bounds tell (a character
// takes one byte, two or four), and by converting it where they do not.
TEST(TextCodec, GbkSupersetFitsCountsTheBytesOfTheText)
{
    const auto repeat = [](const char* utf8, int times) {
        QByteArray text;
        for (int i = 0; i < times; ++i)
            text += utf8;
        return text;
    };
    const struct
    {
        QByteArray utf8;
        bool fits; // into 255 bytes
    } cases[] = {
        {repeat("ß", 63) + "abc", true},             // 255
        {repeat("ß", 64), false},                    // 256
        {repeat("文", 127) + "a", true},             // 255: the bounds cannot tell
        {repeat("文", 128), false},                  // 256
        {repeat("ß", 50) + repeat("文", 27), true},  // 254
        {repeat("ß", 50) + repeat("文", 28), false}, // 256
        {repeat("€", 255), true},
        {repeat("€", 256), false},
        {"a\xEE\x80\x80", true},  // a private-use character GB18030 holds
        {"a\xEE\x9E\x8D", false}, // one it lacks
        {"\xFF.txt", false},      // no UTF-8
    };
    CGbkSupersetConverter converter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8.toStdString());
        EXPECT_EQ(converter.Fits(c.utf8, 255), c.fits);
        QByteArray bytes;
        EXPECT_EQ(converter.FromUtf8(c.utf8, &bytes) && bytes.size() <= 255, c.fits);
    }
}

TEST(TextCodec, CompareGbkSortsChineseByPinyin)
{
    // Code-page order of common characters is their pinyin order.
    QStringList names{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                      QStringLiteral("安娜"), QStringLiteral("abc")};
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return CompareGbk(a, b) < 0; });
    EXPECT_EQ(names, (QStringList{QStringLiteral("abc"), QStringLiteral("安娜"), QStringLiteral("李四"),
                                  QStringLiteral("王五"), QStringLiteral("张三")}));
    EXPECT_EQ(CompareGbk(QStringLiteral("客户"), QStringLiteral("客户")), 0);
    EXPECT_LT(CompareGbk(QStringLiteral("客"), QStringLiteral("客户")), 0);
}

// A search in stored UTF-8 answers as the decoded text would, and leaves to the decoded text
// what the bytes cannot tell: bytes that are no UTF-8, or a needle with a lone surrogate.
TEST(TextCodec, Utf8ContainsAnswersAsTheDecodedTextOrNotAtAll)
{
    const struct
    {
        QByteArray utf8;
        QString text;
        bool told;
        bool contains;
    } cases[] = {
        {"Shanghai Co", u"hai"_qs, true, true},
        {"Shanghai Co", u"HAI"_qs, true, false}, // letter case counts
        {"上海市浦东新区", u"上海市"_qs, true, true},
        {"上海市浦东新区", u"海口"_qs, true, false},
        {"a\xF0\x9F\x98\x80z", u"\U0001F600z"_qs, true, true},
        {"", u""_qs, true, true},
        {"ab\xE4\xB8", u"b"_qs, false, false},        // cut-off sequence
        {"a\xC0\xAF", u"a"_qs, false, false},         // overlong
        {"ab", QString(QChar(0xD800)), false, false}, // lone surrogate
    };
    for (const auto& c : cases) {
        bool contains = false;
        EXPECT_EQ(Utf8Contains(c.utf8, c.text, &contains), c.told) << c.utf8.toHex().constData();
        if (c.told) {
            EXPECT_EQ(contains, c.contains) << c.utf8.toHex().constData();
            EXPECT_EQ(QString::fromUtf8(c.utf8).contains(c.text), c.contains);
        }
    }
}

// A converter that holds a letter back to join it with a mark that may follow (code pages 1255 and
// 1258) gives it at the end of the text and before a byte that does not convert; a text GBK or
// GB18030 holds reads back whole, a NUL in it too.
TEST(TextCodec, FromCharsetReadsEveryCharacterUpToTheEnd)
{
    const struct
    {
        const char* charset;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"CP1258", QByteArray::fromHex("42e16f206769e12e706466"), u"Báo giá.pdf"_qs},
        {"CP1258", QByteArray::fromHex("42e16f"), u"Báo"_qs},
        {"CP1255", QByteArray::fromHex("f9ece5ed20f2e5eced"), u"שלום עולם"_qs},
        {"CP1255", QByteArray::fromHex("f9ecff"), u"של\uFFFD"_qs},
        {"CP936", ToGbk(u"回访"_qs) + QByteArray(1, '\0') + ToGbk(u"计划"_qs),
         u"回访"_qs + QChar(0) + u"计划"_qs},
        {"CP936", QByteArray("\xBB\xD8\xFF\xB7\xC3"), u"回\uFFFD访"_qs},
        {"GB18030", ToGb18030(u"回访𠀀€"_qs), u"回访𠀀€"_qs},
        {"no-such-charset", "ab", u"\uFFFD\uFFFD"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromCharset(c.bytes, c.charset).toStdString(), c.text.toStdString()) << c.charset;
    EXPECT_EQ(FromGbk(ToGbk(u"客户，€12"_qs)), u"客户，€12"_qs);
}
