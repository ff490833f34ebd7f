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
