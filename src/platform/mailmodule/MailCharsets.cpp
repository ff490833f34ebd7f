#include "platform/mailmodule/MailCharsets.h"

#include "platform/TextCodec.h"

#include <QStringDecoder>

#include <array>
#include <string_view>
#include <unordered_map>

// One charset: how its bytes are read, the iconv charset that reads them as Python's codec of its
// label does and the supersets (the Windows code pages real programs write under the label) that
// read what it does not, and its names as Python's codecs know them (encodings.aliases), each
// normalized (NormalizedLabel), with a few labels real programs write that Python does not know.
struct MailCharset
{
    enum class Reading
    {
        Utf8,
        Iconv,
        Big5,  // code page 950, Big5's extension read as Big5 writers mean it (Big5Character)
        EucKr, // its syllables written as four jamo too (HangulMadeUp)
    };
    Reading reading;
    const char* charset;
    std::array<const char*, 2> supersets;
    const char* names;
};

namespace {

using Reading = MailCharset::Reading;

const MailCharset kCharsets[] = {
    {Reading::Utf8, nullptr, {}, "utf_8 cp65001 u8 utf utf8 utf8_ucs2 utf8_ucs4"},
    {Reading::Iconv,
     "GB2312",
     {"CP936", "GB18030"},
     "gb2312 chinese csiso58gb231280 euc_cn euccn eucgb2312_cn gb2312_1980 gb2312_80 iso_ir_58 "
     "x_mac_simp_chinese gb_2312 gb_2312_80 csgb2312 x_euc_cn"},
    {Reading::Iconv, "CP936", {"GB18030"}, "gbk 936 cp936 ms936 x_gbk windows_936"},
    {Reading::Iconv, "GB18030", {"CP936"}, "gb18030 gb18030_2000"},
    {Reading::Big5,
     "CP950",
     {"BIG5-HKSCS"},
     "big5 big5_tw csbig5 x_mac_trad_chinese cp950 950 ms950 cn_big5 x_x_big5"},
    {Reading::Iconv, "BIG5-HKSCS", {"CP950"}, "big5hkscs big5_hkscs hkscs"},
    {Reading::Iconv,
     "CP932",
     {},
     "shift_jis csshiftjis s_jis shiftjis sjis x_mac_japanese cp932 932 ms932 ms_kanji mskanji windows_31j "
     "x_sjis"},
    {Reading::Iconv, "EUC-JP", {"EUC-JP-MS"}, "euc_jp eucjp u_jis ujis x_euc_jp"},
    {Reading::Iconv,
     "ISO-2022-JP-2",
     {},
     "iso2022_jp csiso2022jp iso2022jp iso_2022_jp iso2022_jp_1 iso2022jp_1 iso_2022_jp_1 iso2022_jp_2 "
     "iso2022jp_2 iso_2022_jp_2 iso2022_jp_ext iso2022jp_ext iso_2022_jp_ext"},
    {Reading::Iconv,
     "ISO-2022-JP-3",
     {},
     "iso2022_jp_3 iso2022jp_3 iso_2022_jp_3 iso2022_jp_2004 iso2022jp_2004 iso_2022_jp_2004"},
    {Reading::Iconv,
     "SHIFT_JISX0213",
     {"CP932"},
     "shift_jis_2004 s_jis_2004 shiftjis2004 sjis_2004 shift_jisx0213 s_jisx0213 shiftjisx0213 sjisx0213"},
    {Reading::Iconv,
     "EUC-JISX0213",
     {"EUC-JP-MS"},
     "euc_jis_2004 euc_jis2004 eucjis2004 jisx0213 euc_jisx0213 eucjisx0213"},
    {Reading::EucKr,
     "EUC-KR",
     {"CP949"},
     "euc_kr euckr korean ks_c_5601 ks_c_5601_1987 ks_x_1001 ksc5601 ksx1001 x_mac_korean"},
    {Reading::Iconv, "CP949", {}, "cp949 949 ms949 uhc windows_949"},
    {Reading::Iconv, "ISO-2022-KR", {}, "iso2022_kr csiso2022kr iso2022kr iso_2022_kr"},
    {Reading::Iconv,
     "ISO-8859-1",
     {},
     "latin_1 8859 cp819 csisolatin1 ibm819 iso8859 iso8859_1 iso_8859_1 iso_8859_1_1987 iso_ir_100 l1 latin "
     "latin1"},
    {Reading::Iconv,
     "ISO-8859-2",
     {},
     "iso8859_2 csisolatin2 iso_8859_2 iso_8859_2_1987 iso_ir_101 l2 latin2"},
    {Reading::Iconv,
     "ISO-8859-3",
     {},
     "iso8859_3 csisolatin3 iso_8859_3 iso_8859_3_1988 iso_ir_109 l3 latin3"},
    {Reading::Iconv,
     "ISO-8859-4",
     {},
     "iso8859_4 csisolatin4 iso_8859_4 iso_8859_4_1988 iso_ir_110 l4 latin4"},
    {Reading::Iconv,
     "ISO-8859-5",
     {},
     "iso8859_5 csisolatincyrillic cyrillic iso_8859_5 iso_8859_5_1988 iso_ir_144"},
    {Reading::Iconv,
     "ISO-8859-6",
     {},
     "iso8859_6 arabic asmo_708 csisolatinarabic ecma_114 iso_8859_6 iso_8859_6_1987 iso_ir_127"},
    {Reading::Iconv,
     "ISO-8859-7",
     {},
     "iso8859_7 csisolatingreek ecma_118 elot_928 greek greek8 iso_8859_7 iso_8859_7_1987 iso_ir_126"},
    {Reading::Iconv,
     "ISO-8859-8",
     {},
     "iso8859_8 csisolatinhebrew hebrew iso_8859_8 iso_8859_8_1988 iso_ir_138"},
    {Reading::Iconv,
     "ISO-8859-9",
     {},
     "iso8859_9 csisolatin5 iso_8859_9 iso_8859_9_1989 iso_ir_148 l5 latin5"},
    {Reading::Iconv,
     "ISO-8859-10",
     {},
     "iso8859_10 csisolatin6 iso_8859_10 iso_8859_10_1992 iso_ir_157 l6 latin6"},
    {Reading::Iconv,
     "ISO-8859-11",
     {},
     "iso8859_11 iso_8859_11 iso_8859_11_2001 thai tis_620 iso_ir_166 tis620 tis_620_0 tis_620_2529_0 "
     "tis_620_2529_1"},
    {Reading::Iconv, "ISO-8859-13", {}, "iso8859_13 iso_8859_13 l7 latin7"},
    {Reading::Iconv,
     "ISO-8859-14",
     {},
     "iso8859_14 iso_8859_14 iso_8859_14_1998 iso_celtic iso_ir_199 l8 latin8"},
    {Reading::Iconv, "ISO-8859-15", {}, "iso8859_15 iso_8859_15 l9 latin9"},
    {Reading::Iconv, "ISO-8859-16", {}, "iso8859_16 iso_8859_16 iso_8859_16_2001 iso_ir_226 l10 latin10"},
    {Reading::Iconv, "CP1250", {}, "cp1250 1250 windows_1250"},
    {Reading::Iconv, "CP1251", {}, "cp1251 1251 windows_1251"},
    {Reading::Iconv, "CP1252", {}, "cp1252 1252 windows_1252"},
    {Reading::Iconv, "CP1253", {}, "cp1253 1253 windows_1253"},
    {Reading::Iconv, "CP1254", {}, "cp1254 1254 windows_1254"},
    {Reading::Iconv, "CP1255", {}, "cp1255 1255 windows_1255"},
    {Reading::Iconv, "CP1256", {}, "cp1256 1256 windows_1256"},
    {Reading::Iconv, "CP1257", {}, "cp1257 1257 windows_1257"},
    {Reading::Iconv, "CP1258", {}, "cp1258 1258 windows_1258"},
    {Reading::Iconv, "KOI8-R", {}, "koi8_r cskoi8r"},
    {Reading::Iconv, "KOI8-U", {}, "koi8_u"},
    {Reading::Iconv, "CP866", {}, "cp866 866 csibm866 ibm866"},
    {Reading::Iconv, "CP874", {}, "cp874 windows_874"},
};

// A label as Python's codecs look it up: in lower case, each run of other characters than letters
// and digits one '_' between them; a language after '*' ("utf-8*zh") is no part of it.
QByteArray NormalizedLabel(QByteArrayView label)
{
    if (const qsizetype star = label.indexOf('*'); star >= 0)
        label = label.first(star);
    QByteArray name;
    name.reserve(label.size());
    bool gap = false;
    for (const char c : label) {
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
            if (gap && !name.isEmpty())
                name.append('_');
            name.append(lower);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// The charset of a normalized label; null for one nobody knows.
const MailCharset* CharsetNamed(const QByteArray& name)
{
    static const auto* const byName = [] {
        auto* names = new std::unordered_map<std::string_view, const MailCharset*>;
        for (const MailCharset& codec : kCharsets) {
            const std::string_view all(codec.names);
            for (size_t at = 0; at < all.size();) {
                size_t end = all.find(' ', at);
                if (end == std::string_view::npos)
                    end = all.size();
                names->emplace(all.substr(at, end - at), &codec);
                at = end + 1;
            }
        }
        return names;
    }();
    const auto found = byName->find(std::string_view(name.constData(), size_t(name.size())));
    return found == byName->end() ? nullptr : found->second;
}

// The length of the longest start of a UTF-8 sequence at bytes[at], which holds no whole one: 1
// for a byte that starts none. (A decoder that replaces each such start by one U+FFFD replaces as
// Python's does.)
qsizetype CutSequenceLength(QByteArrayView bytes, qsizetype at, int* wanted)
{
    const auto lead = uchar(bytes[at]);
    uchar low = 0x80;
    uchar high = 0xBF;
    *wanted = lead >= 0xC2 && lead <= 0xDF   ? 2
              : lead >= 0xE0 && lead <= 0xEF ? 3
              : lead >= 0xF0 && lead <= 0xF4 ? 4
                                             : 1;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    qsizetype length = 1;
    while (length < *wanted && at + length < bytes.size()) {
        const auto next = uchar(bytes[at + length]);
        if (next < (length == 1 ? low : 0x80) || next > (length == 1 ? high : 0xBF))
            break;
        ++length;
    }
    return length;
}

struct Utf8Reading
{
    QString text;
    qsizetype replaced = 0;
    bool cutAtEnd = false;        // the one sequence replaced is a character the bytes end inside
    qsizetype longCharacters = 0; // those of three bytes or more
    qsizetype spoiledPlaces = 0;  // runs of U+FFFD
};

Utf8Reading ReadUtf8(QByteArrayView bytes)
{
    Utf8Reading reading;
    if (bytes.isValidUtf8()) {
        // (QString::fromUtf8 would drop a byte order mark the sender put first)
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        reading.text = decoder(bytes);
        return reading;
    }
    reading.text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        char32_t c = 0;
        if (const int length = Utf8Sequence(bytes, at, &c); length > 0) {
            reading.text.append(QChar::fromUcs4(c));
            at += length;
            reading.longCharacters += length > 2 ? 1 : 0;
            continue;
        }
        int wanted = 1;
        const qsizetype length = CutSequenceLength(bytes, at, &wanted);
        if (!reading.text.endsWith(QChar(QChar::ReplacementCharacter)))
            ++reading.spoiledPlaces;
        reading.text.append(QChar(QChar::ReplacementCharacter));
        ++reading.replaced;
        at += length;
        reading.cutAtEnd = at == bytes.size() && wanted > 1 && reading.replaced == 1;
    }
    return reading;
}

// UTF-8, or GB18030 (GBK's euro sign at 0x80) where the bytes are not UTF-8 (but for a character cut
// off at their end) and read whole as GB18030. Bytes that hold at least as many whole UTF-8
// characters of three bytes or more (Chinese, in UTF-8) as spoiled places are UTF-8 spoiled here
// and there. Else UTF-8 under a UTF-8 label, and for a guess the reading that replaces fewer.
QString Utf8OrGb18030(QByteArrayView bytes, bool labelledUtf8)
{
    const Utf8Reading utf8 = ReadUtf8(bytes);
    if (utf8.replaced == 0 || utf8.cutAtEnd || utf8.longCharacters >= utf8.spoiledPlaces)
        return utf8.text;
    qsizetype replaced = 0;
    static constexpr const char* kGb18030[] = {"GB18030"};
    const QString gb =
        FromCharset(bytes, "CP936", {.supersets = kGb18030, .multibyte = true, .replaced = &replaced});
    return replaced == 0 || (!labelledUtf8 && replaced < utf8.replaced) ? gb : utf8.text;
}

// Code page 950 reads Big5's extension, C6A1–C8FE, as private-use characters in row order (each
// row's trail bytes 40–7E, then A1–FE), where Big5 writers put kana, Cyrillic and numbers.
constexpr char32_t kExtensionFirst = 0xF6B1; // C6A1
constexpr char32_t kExtensionLast = 0xF848;  // C8FE

// The extension as Python's (ETEN's) Big5 holds it at C6A1–C6FE, C740–C77E and C7A1–C7FC.
constexpr std::u32string_view kBig5Extension =
    U"ヾゝゞ々ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞただちぢっつづてでとどなにぬねの"
    U"はばぱひびぴふぶぷへべぺほぼぽまみむめもゃやゅゆょよらりるれろゎわゐゑをんァアィイゥウェエォオカガキ"
    U"ギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノハバパヒビピフブプヘベペホボポマミ"
    U"ムメモャヤュユョヨラリルレロヮワヰヱヲンヴヵヶДЕЁЖЗИЙКЛМУФХЦЧШЩЪЫЬЭЮЯабвг"
    U"деёжзийклмнопрстуфхцчшщъыьэюя①②③④⑤⑥⑦⑧⑨⑩⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽";

// What Big5 writers mean by the extension's bytes code page 950 reads as the private-use character
// c: the character Python's table holds there; past it (C7FD–C8FE), the one Big5-HKSCS holds.
QString Big5Character(char32_t c)
{
    const size_t cell = c - kExtensionFirst;
    if (cell < kBig5Extension.size())
        return QString::fromUcs4(&kBig5Extension[cell], 1);
    const size_t row = (cell + 63) / 157; // the first row begins at its trail byte A1
    const size_t trail = (cell + 63) % 157;
    const char bytes[] = {char(0xC6 + row), char(trail < 63 ? 0x40 + trail : 0xA1 + trail - 63)};
    return FromCharset(QByteArrayView(bytes, 2), "BIG5-HKSCS");
}

// EUC-KR writes a syllable its table lacks as the filler and its three jamo (KS X 1001's make-up
// sequence, as Python's codec writes it): the syllable.
QString HangulMadeUp(const QString& text)
{
    constexpr char16_t kFiller = 0x3164;
    constexpr QStringView initials = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
    constexpr QStringView finals = u"ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ";
    if (!text.contains(QChar(kFiller)))
        return text;
    QString read;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == kFiller && at + 3 < text.size()) {
            const qsizetype initial = initials.indexOf(text[at + 1]);
            const int medial = text[at + 2].unicode() - 0x314F;
            const qsizetype final = text[at + 3] == kFiller ? 0 : finals.indexOf(text[at + 3]) + 1;
            if (initial >= 0 && medial >= 0 && medial < 21 && (final > 0 || text[at + 3] == kFiller)) {
                read += QChar(char16_t(0xAC00 + initial * 588 + medial * 28 + final));
                at += 3;
                continue;
            }
        }
        read += text[at];
    }
    return read;
}

// The bytes in a charset read by iconv; Big5's extension as Big5 writers mean it.
QString IconvText(QByteArrayView bytes, const MailCharset& codec, qsizetype* replaced, qsizetype* cut)
{
    // (the charsets with supersets are those of characters in several bytes)
    const QString text = FromCharset(bytes, codec.charset,
                                     {.supersets = codec.supersets,
                                      .multibyte = codec.supersets[0] != nullptr,
                                      .replaced = replaced,
                                      .cut = cut});
    if (codec.reading == Reading::EucKr)
        return HangulMadeUp(text);
    if (codec.reading != Reading::Big5)
        return text;
    QString read;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c.unicode() < kExtensionFirst || c.unicode() > kExtensionLast) {
            if (!read.isNull())
                read.append(c);
            continue;
        }
        if (read.isNull())
            read = text.first(at);
        read += Big5Character(c.unicode());
    }
    return read.isNull() ? text : read;
}

} // namespace

QByteArray CharsetName(QByteArrayView label)
{
    const QByteArray name = NormalizedLabel(label);
    const MailCharset* codec = CharsetNamed(name);
    if (!codec)
        return name;
    const std::string_view names(codec->names);
    return QByteArray(names.data(), qsizetype(names.substr(0, names.find(' ')).size()));
}

QString CharsetText(QByteArrayView bytes, QByteArrayView label)
{
    CCharsetRun run(label);
    run.Add(bytes);
    return run.Text();
}

CCharsetRun::CCharsetRun(QByteArrayView label) : m_charset(CharsetNamed(NormalizedLabel(label))) {}

void CCharsetRun::Add(QByteArrayView bytes)
{
    if (m_held && m_charset && m_charset->reading != Reading::Utf8)
        ReadHeld(false);
    m_bytes += bytes;
    m_held = true;
}

void CCharsetRun::ReadHeld(bool last)
{
    qsizetype replaced = 0;
    qsizetype cut = 0;
    m_text += IconvText(m_bytes, *m_charset, &replaced, last ? nullptr : &cut);
    // a word spoiled inside ends where its spoiled byte left it: what it ends inside is no
    // character the next word goes on with
    if (replaced > 0)
        m_text += QString(cut, QChar(QChar::ReplacementCharacter));
    m_bytes = replaced > 0 || cut == 0 ? QByteArray() : m_bytes.right(cut);
    m_held = false;
}

QString CCharsetRun::Text()
{
    if (!m_charset || m_charset->reading == Reading::Utf8)
        return m_bytes.isEmpty() ? QString() : Utf8OrGb18030(m_bytes, m_charset != nullptr);
    if (m_held || !m_bytes.isEmpty())
        ReadHeld(true);
    return m_text;
}
