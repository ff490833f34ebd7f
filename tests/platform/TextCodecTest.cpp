#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <QStringList>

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

// One converter takes a run of texts, failures among them, and gives for each what ToGbk gives
// when the text reads back from it, and false otherwise.
TEST(TextCodec, GbkConverterTakesTextAfterTextExactlyOrNotAtAll)
{
    const struct
    {
        QByteArray utf8;
        bool ok;
    } cases[] = {
        {"plain.txt", true},
        {"发票扫描.txt", true},
        {"a\xF0\x9F\x98\x80"
         "b",
         false}, // a character outside GBK
        {"客户资料-00001.doc", true},
        {"\xFF\xFE.bin", false}, // no UTF-8
        {"ab\xE4\xB8", false},   // a sequence cut off
        {"\xED\xA0\x80", false}, // a surrogate
        {"\xC0\xAF", false},     // an overlong '/'
        {"，。（）", true},
        {"", true},
        {"€", true},
    };
    CGbkConverter converter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8.toStdString());
        QByteArray gbk("left over");
        ASSERT_EQ(converter.Utf8ToGbk(c.utf8, &gbk), c.ok);
        if (c.ok) {
            EXPECT_EQ(gbk, ToGbk(QString::fromUtf8(c.utf8)));
            EXPECT_EQ(FromGbk(gbk), QString::fromUtf8(c.utf8));
        }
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
