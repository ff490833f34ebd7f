// How file names are shown: as they were typed, in every script, while names that differ by what
// cannot be seen are still seen to differ.
#include "platform/fileserver/FileServerTexts.h"

#include <QChar>
#include <QSet>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The text of one character, whatever it is.
QString Character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// 🏴 with the tags of "gbsct" and the cancel tag: Scotland's flag.
QString ScotlandFlag()
{
    QString flag = Character(0x1F3F4);
    for (const char letter : {'g', 'b', 's', 'c', 't'})
        flag += Character(0xE0000 + char32_t(letter));
    return flag + Character(0xE007F);
}

} // namespace

// A joiner, a non-joiner, a bidi mark, a variation selector or a tag character inside the sequence
// it shapes shows as itself, and so does every character that draws, a blank inside a name and an
// emoji newer than the character tables at hand included; the same characters at a name's ends, and
// U+FEFF, U+200B and U+2060 anywhere, are marked, so that twins are seen to differ.
TEST(FileServerShownNames, NamesShowAsTypedAndTwinsDiffer)
{
    const QString flag = ScotlandFlag();
    const QString newerEmoji = Character(0x1FAE9); // face with bags under the eyes
    const QString pinkHeart = Character(0x1FA77);  // pink heart
    const QString ivs = Character(0xE0100);        // the first ideographic variation selector
    const std::pair<QString, QString> cases[] = {
        // as typed
        {u"👨\u200D👩\u200D👧.jpg"_s, u"👨\u200D👩\u200D👧.jpg"_s},
        {u"می\u200Cخواهم.pdf"_s, u"می\u200Cخواهم.pdf"_s},
        {u"क्\u200Dष.docx"_s, u"क्\u200Dष.docx"_s},
        {u"تقرير\u200F.pdf"_s, u"تقرير\u200F.pdf"_s},
        {u"تقرير\u200E (2).pdf"_s, u"تقرير\u200E (2).pdf"_s},
        {u"ᠮᠣᠩᠭᠣᠯ\u180B.txt"_s, u"ᠮᠣᠩᠭᠣᠯ\u180B.txt"_s},
        {u"葛"_s + ivs + u"城.doc"_s, u"葛"_s + ivs + u"城.doc"_s},
        {u"\u4E26\uFE00.txt"_s, u"\u4E26\uFE00.txt"_s},
        {u"\u263A\uFE0E.txt"_s, u"\u263A\uFE0E.txt"_s},
        {u"#\uFE0F\u20E3.png"_s, u"#\uFE0F\u20E3.png"_s},
        {u"\u2764\uFE0F"_s, u"\u2764\uFE0F"_s},
        {u"🏳\uFE0F\u200D🌈.png"_s, u"🏳\uFE0F\u200D🌈.png"_s},
        {flag + u".png"_s, flag + u".png"_s},
        {u"苏格兰"_s + flag + u"旗.png"_s, u"苏格兰"_s + flag + u"旗.png"_s},
        {u"❤\uFE0F\u200D🔥.gif"_s, u"❤\uFE0F\u200D🔥.gif"_s},
        {u"a\u2009b.txt"_s, u"a\u2009b.txt"_s},
        {u"不\u00A0断.txt"_s, u"不\u00A0断.txt"_s},
        {u"新"_s + newerEmoji + u".png"_s, u"新"_s + newerEmoji + u".png"_s},
        {pinkHeart + u".png"_s, pinkHeart + u".png"_s},
        {u"\u0600١٢.txt"_s, u"\u0600١٢.txt"_s},
        // twins that differ by what draws nothing
        {u"👨\u200D\uFEFF👩.jpg"_s, u"👨‹U+200D›‹U+FEFF›👩.jpg"_s},
        {u"👨\u200B👩.jpg"_s, u"👨‹U+200B›👩.jpg"_s},
        {u"می\u200C\u200Bخواهم.pdf"_s, u"می‹U+200C›‹U+200B›خواهم.pdf"_s},
        {u"\uFEFFتقرير\u200F.pdf"_s, u"‹U+FEFF›تقرير\u200F.pdf"_s},
        {u"葛\u2060城.doc"_s, u"葛‹U+2060›城.doc"_s},
        {u"a\u2009\u200Bb.txt"_s, u"a\u2009‹U+200B›b.txt"_s},
        // between characters it does not shape, a shaping character is marked: the name draws as its
        // twin without it
        {u"报价\u200D单.txt"_s, u"报价‹U+200D›单.txt"_s},
        {u"发票\u200E2026.pdf"_s, u"发票‹U+200E›2026.pdf"_s},
        {u"合\u200C同.pdf"_s, u"合‹U+200C›同.pdf"_s},
        {u"x\uFE00y.jpg"_s, u"x‹U+FE00›y.jpg"_s},
        {u"a\u200Fb.jpg"_s, u"a‹U+200F›b.jpg"_s},
        {u"12\u061C34.jpg"_s, u"12‹U+061C›34.jpg"_s},
        {u"照片.jpg\uFE0F"_s, u"照片.jpg‹U+FE0F›"_s},
        {u"报价\uFE0F单.txt"_s, u"报价‹U+FE0F›单.txt"_s},
        {u"辻\uFE00.txt"_s, u"辻‹U+FE00›.txt"_s},
        {u"report\u200E (2).pdf"_s, u"report‹U+200E› (2).pdf"_s},
        {u"a"_s + ivs + u"b.doc"_s, u"a‹U+E0100›b.doc"_s},
        {u"👨\u200D报.jpg"_s, u"👨‹U+200D›报.jpg"_s},
        {u"क\u200Dب.txt"_s, u"क‹U+200D›ب.txt"_s},
        {u"a"_s + Character(0xE0067) + Character(0xE0062) + Character(0xE0073) + Character(0xE007F) + u"b"_s,
         u"a‹U+E0067›‹U+E0062›‹U+E0073›‹U+E007F›b"_s},
        // at a name's ends, a shaping character shapes nothing that is seen
        {u"\u200Dx.txt"_s, u"‹U+200D›x.txt"_s},
        {u"x.txt\u200C"_s, u"x.txt‹U+200C›"_s},
        {u"\u200Fتقرير.pdf"_s, u"‹U+200F›تقرير.pdf"_s},
        {u"葛城.doc"_s + ivs, u"葛城.doc‹U+E0100›"_s},
        {u"🏴"_s + Character(0xE0067) + Character(0xE007F), u"🏴‹U+E0067›‹U+E007F›"_s},
        {u"x.txt\u2009"_s, u"x.txt‹U+2009›"_s},
        {u"\u00A0x.txt"_s, u"‹U+00A0›x.txt"_s},
        // code points kept for characters that draw nothing
        {u"a"_s + Character(0xE0002) + u"b"_s, u"a‹U+E0002›b"_s},
        {u"a\u2065b"_s, u"a‹U+2065›b"_s},
        // bidi controls other than the marks reorder what is shown
        {u"右\u202Egpj.exe"_s, u"右‹U+202E›gpj.exe"_s},
        {u"a\u2066b\u2069.txt"_s, u"a‹U+2066›b‹U+2069›.txt"_s},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(VisibleFileName(name), shown) << name.toStdString();
    QSet<QString> seen;
    for (const auto& [name, shown] : cases)
        seen.insert(VisibleFileName(name));
    EXPECT_EQ(seen.size(), qsizetype(std::size(cases)));
}
