#include "platform/mailmodule/MailCharsets.h"

#include "platform/TextCodec.h"
#include "platform/mailmodule/CharsetCodecs.h"
#include "platform/mailmodule/CharsetDecoders.h"
#include "platform/mailmodule/PythonCharsets.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// What a label means: the codec Python's codecs (and its email package) give it, read in the
// Windows code page the programs that write the label use where that code page holds more, then
// in the supersets listed after it, at the places where those before them do not convert.
struct MailReading
{
    const char* codec;
    std::array<const char*, 3> codecs;
};
const MailReading kReadings[] = {
    // Chinese: GB2312 and GBK as code page 936 (its euro sign at 0x80 as well), and GB18030 for
    // what it lacks
    {"gb2312", {"gbk", "gb18030", "cp936_80"}},
    {"gbk", {"gbk", "gb18030", "cp936_80"}},
    {"gb18030", {"gb18030", "cp936_80"}},
    // Big5 as code page 950, and Hong Kong's characters
    {"big5", {"cp950", "big5hkscs"}},
    {"cp950", {"cp950", "big5hkscs"}},
    {"big5hkscs", {"big5hkscs", "cp950"}},
    // Japanese: Shift_JIS as code page 932; NEC's and IBM's rows of code page 932 in EUC-JP and
    // ISO-2022-JP as Windows writes them (its code pages 51932 and 50221)
    {"shift_jis", {"cp932"}},
    {"shift_jis_2004", {"shift_jis_2004", "cp932"}},
    {"shift_jisx0213", {"shift_jisx0213", "cp932"}},
    {"euc_jp", {"euc_jp", "cp932_euc"}},
    {"euc_jis_2004", {"euc_jis_2004", "cp932_euc"}},
    {"euc_jisx0213", {"euc_jisx0213", "cp932_euc"}},
    {"iso2022_jp", {"iso2022_jp", "cp932_jis"}},
    {"iso2022_jp_1", {"iso2022_jp_1", "cp932_jis"}},
    {"iso2022_jp_2", {"iso2022_jp_2", "cp932_jis"}},
    {"iso2022_jp_2004", {"iso2022_jp_2004", "cp932_jis"}},
    {"iso2022_jp_3", {"iso2022_jp_3", "cp932_jis"}},
    {"iso2022_jp_ext", {"iso2022_jp_ext", "cp932_jis"}},
    // Korean: EUC-KR as code page 949
    {"euc_kr", {"euc_kr", "cp949"}},
    // ISO-8859-1, -9 and -11 as Windows reads them: its code pages 1252, 1254 and 874 where they
    // hold a character for a byte the ISO charset leaves to a control
    {"iso8859_1", {"cp1252", "iso8859_1"}},
    {"charmap", {"cp1252", "iso8859_1"}},
    {"iso8859_9", {"cp1254", "iso8859_9"}},
    {"iso8859_11", {"cp874", "iso8859_11"}},
    {"tis_620", {"cp874", "tis_620"}},
};

// Labels real programs write that Python's codecs do not know, and the codec each means.
const PythonCharsetLabel kOtherLabels[] = {
    {"cn_big5", "big5"},
    {"csgb2312", "gb2312"},
    {"gb_2312", "gb2312"},
    {"gb_2312_80", "gb2312"},
    // Outlook's Hebrew and Arabic labels, logical and explicit order: the same characters
    {"iso_8859_6_e", "iso8859_6"},
    {"iso_8859_6_i", "iso8859_6"},
    {"iso_8859_8_e", "iso8859_8"},
    {"iso_8859_8_i", "iso8859_8"},
    {"windows_31j", "cp932"},
    {"windows_874", "cp874"},
    {"windows_936", "gbk"},
    {"windows_949", "cp949"},
    {"x_euc_cn", "gb2312"},
    {"x_euc_jp", "euc_jp"},
    {"x_gbk", "gbk"},
    {"x_sjis", "shift_jis"},
    {"x_x_big5", "big5"},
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

// The codec of a normalized label; null for one nobody knows.
const char* CodecOf(const QByteArray& name)
{
    const char* key = name.constData();
    const auto byLabel = [](const PythonCharsetLabel& l, const char* n) {
        return std::strcmp(l.label, n) < 0;
    };
    const auto labels = PythonCharsetLabels();
    if (const auto found = std::lower_bound(labels.begin(), labels.end(), key, byLabel);
        found != labels.end() && std::strcmp(found->label, key) == 0)
        return found->codec;
    for (const PythonCharsetLabel& other : kOtherLabels) {
        if (std::strcmp(other.label, key) == 0)
            return other.codec;
    }
    return nullptr;
}

std::unique_ptr<CCharsetDecoder> DecoderOf(const char* codec)
{
    for (const MailReading& reading : kReadings) {
        if (std::string_view(reading.codec) == codec)
            return NewCharsetDecoder(reading.codecs);
    }
    const char* const alone[] = {codec};
    return NewCharsetDecoder(alone);
}

struct Utf8Reading
{
    QString text;
    qsizetype replaced = 0;
    bool cutAtEnd = false;        // the one sequence replaced is a character the bytes end inside
    qsizetype longCharacters = 0; // those of three bytes or more
    qsizetype twoByteCharacters = 0;
    qsizetype spoiledPlaces = 0;  // runs of U+FFFD
    qsizetype longestSpoiled = 0; // the bytes of the longest of them
    bool spoiledFirst = false;    // its first character above ASCII is a U+FFFD
};

// Whether the bytes are ASCII alone, told eight at a time.
bool IsAscii(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype at = 0;
    for (; at + 64 <= n; at += 64) {
        quint64 any = 0;
        for (int i = 0; i < 64; i += 8) {
            quint64 word = 0;
            std::memcpy(&word, p + at + i, 8);
            any |= word;
        }
        if (any & 0x8080808080808080ULL)
            return false;
    }
    for (; at < n; ++at) {
        if (uchar(p[at]) >= 0x80)
            return false;
    }
    return true;
}

Utf8Reading ReadUtf8(QByteArrayView bytes)
{
    Utf8Reading reading;
    if (IsAscii(bytes)) {
        reading.text = QString::fromLatin1(bytes);
        return reading;
    }
    {
        // UTF-8 read in one pass (QString::fromUtf8 would drop a byte order mark the sender put
        // first)
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        reading.text = decoder(bytes);
        if (!decoder.hasError())
            return reading;
    }
    reading.text.clear();
    reading.text.reserve(bytes.size());
    // each longest start of a sequence that holds no whole one is one U+FFFD, as Python replaces it
    const charsetcodecs::CCodec* utf8 = charsetcodecs::CodecNamed("utf_8");
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    qsizetype at = 0;
    qsizetype spoiledBytes = 0; // of the run of U+FFFD being read
    bool beyondAscii = false;
    while (at < bytes.size()) {
        const charsetcodecs::Read read = utf8->One(p + at, size_t(bytes.size() - at));
        if (read.length > 0) {
            reading.text.append(QChar::fromUcs4(read.first));
            at += read.length;
            reading.longCharacters += read.length > 2 ? 1 : 0;
            reading.twoByteCharacters += read.length == 2 ? 1 : 0;
            beyondAscii = beyondAscii || read.length > 1;
            spoiledBytes = 0;
            continue;
        }
        if (spoiledBytes == 0)
            ++reading.spoiledPlaces;
        reading.spoiledFirst = reading.spoiledFirst || !beyondAscii;
        beyondAscii = true;
        reading.text.append(QChar(QChar::ReplacementCharacter));
        ++reading.replaced;
        // (a sequence the bytes end inside runs to their end)
        const qsizetype next = read.length < 0 ? at - read.length : bytes.size();
        spoiledBytes += next - at;
        reading.longestSpoiled = std::max(reading.longestSpoiled, spoiledBytes);
        at = next;
        reading.cutAtEnd = read.length == 0 && reading.replaced == 1;
    }
    return reading;
}

QString TextOf(const std::u16string& text)
{
    // (QString::fromUtf16 would drop a U+FEFF the text begins with)
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// Whether a stray byte of a UTF-8 text (one it does not read) is more likely a Latin-1 letter than
// a half of a GBK character: of the runs of bytes above 0x7F that are no UTF-8 of their own, those
// of one byte, and those of two between ASCII letters ("M\xFCller", "a\xE7\xF5es"), stand alone;
// the longer ones pair as Chinese characters do. Two that end a word after an ASCII letter, before
// a blank, a stop or the end ("Gr\xFC\xDF Gott", "cr\xE9\xE9."), stand alone too where the text
// holds UTF-8 of several bytes elsewhere (its other accented letters). A text whose runs that stand
// alone are not fewer than those that pair is a Latin-1 word or two in UTF-8.
bool StrayBytesStandAlone(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    const auto letter = [&](qsizetype at) {
        return at >= 0 && at < n && ((p[at] | 0x20) >= 'a' && (p[at] | 0x20) <= 'z');
    };
    const auto wordEnd = [&](qsizetype at) {
        return at >= n || !(letter(at) || (p[at] >= '0' && p[at] <= '9'));
    };
    qsizetype alone = 0;
    qsizetype paired = 0;
    qsizetype endingWords = 0; // of those that pair, those of two that end a word
    bool utf8Elsewhere = false;
    for (qsizetype at = 0; at < n;) {
        if (p[at] < 0x80) {
            ++at;
            continue;
        }
        const qsizetype begin = at;
        while (at < n && p[at] >= 0x80)
            ++at;
        const QByteArrayView run = bytes.sliced(begin, at - begin);
        if (run.isValidUtf8()) {
            utf8Elsewhere = true;
            continue;
        }
        if (run.size() == 1 || (run.size() == 2 && letter(begin - 1) && letter(at))) {
            ++alone;
        } else {
            ++paired;
            endingWords += run.size() == 2 && letter(begin - 1) && wordEnd(at) ? 1 : 0;
        }
    }
    if (utf8Elsewhere) {
        alone += endingWords;
        paired -= endingWords;
    }
    return alone >= paired;
}

// UTF-8, or GB18030 (GBK's euro sign at 0x80) where the bytes are not UTF-8 (but for a character cut
// off at their end) and read whole as GB18030. Bytes that hold at least as many whole UTF-8
// characters of three bytes or more (Chinese, in UTF-8) as spoiled places are UTF-8 spoiled here
// and there. Else, under a UTF-8 label, UTF-8 when its stray bytes stand alone (a Latin-1 word in
// a European text); for a guess the reading that replaces fewer.
QString Utf8OrGb18030(QByteArrayView bytes, bool labelledUtf8)
{
    const Utf8Reading utf8 = ReadUtf8(bytes);
    if (utf8.replaced == 0 || utf8.cutAtEnd || utf8.longCharacters >= utf8.spoiledPlaces)
        return utf8.text;
    if (labelledUtf8 && StrayBytesStandAlone(bytes))
        return utf8.text;
    std::u16string gb;
    const qsizetype replaced = DecoderOf("gb18030")->Decode(bytes, true, &gb);
    return replaced == 0 || (!labelledUtf8 && replaced < utf8.replaced) ? TextOf(gb) : utf8.text;
}

// Python's codecs of Chinese, Japanese and Korean.
bool IsCjkCodec(std::string_view codec)
{
    static constexpr std::string_view kCjk[] = {
        "big5",
        "big5hkscs",
        "cp932",
        "cp949",
        "cp950",
        "euc_jis_2004",
        "euc_jisx0213",
        "euc_jp",
        "euc_kr",
        "gb18030",
        "gb2312",
        "gbk",
        "hz",
        "iso2022_jp",
        "iso2022_jp_1",
        "iso2022_jp_2",
        "iso2022_jp_2004",
        "iso2022_jp_3",
        "iso2022_jp_ext",
        "iso2022_kr",
        "johab",
        "shift_jis",
        "shift_jis_2004",
        "shift_jisx0213",
    };
    return std::find(std::begin(kCjk), std::end(kCjk), codec) != std::end(kCjk);
}

// Whether the first character above ASCII of bytes reads as UTF-8 (a GBK, Big5 or Shift_JIS text
// begins with a byte UTF-8 reads only inside a character, in nearly every case).
bool FirstCharacterIsUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        if (p[at] >= 0x80)
            return charsetcodecs::CodecNamed("utf_8")->One(p + at, size_t(bytes.size() - at)).length > 1;
    }
    return false;
}

// Whether a UTF-8 reading with bytes it replaces is UTF-8 with a flaw, not a text of a Chinese,
// Japanese or Korean code page: it holds characters of three bytes (those scripts in UTF-8), more
// than of two (which such a code page's pairs read as in UTF-8), its first character is no byte it
// replaces, and what it replaces is one character the bytes end inside (a cut), or a few stray bytes
// (runs of three at most, one for every two characters of three bytes).
bool Utf8WithAFlaw(const Utf8Reading& utf8)
{
    if (utf8.spoiledFirst || utf8.twoByteCharacters >= utf8.longCharacters)
        return false;
    if (utf8.cutAtEnd)
        return true;
    return utf8.longCharacters >= 2 && utf8.spoiledPlaces * 2 <= utf8.longCharacters &&
           utf8.longestSpoiled <= 3;
}

// Whether UTF-8 bytes hold a character of two bytes (Greek, Cyrillic, Arabic, a Latin letter with
// a mark: what the pairs of a Chinese, Japanese or Korean code page read as, where they are UTF-8).
bool HoldsTwoByteCharacter(QByteArrayView utf8)
{
    return std::any_of(utf8.begin(), utf8.end(), [](char c) { return (uchar(c) & 0xE0) == 0xC0; });
}

// The text of bytes under a Chinese, Japanese or Korean label that are UTF-8 (a program that labels
// its UTF-8 with the user's code page): UTF-8 whose characters above ASCII are all of three bytes
// or more (those scripts in UTF-8; the label's pairs read as UTF-8 give characters of two bytes
// nearly always), or else bytes that the label's Windows code page and the supersets read with it
// (GBK and GB18030 for GB2312, Big5-HKSCS for Big5, code page 949 for EUC-KR, 932 for Shift_JIS and
// EUC-JP) do not read whole and that read as UTF-8, whole or with a flaw (Utf8WithAFlaw). Nothing
// for bytes that are the label's own.
std::optional<QString> Utf8UnderCjkLabel(QByteArrayView bytes, const char* codec)
{
    if (IsAscii(bytes) || !FirstCharacterIsUtf8(bytes))
        return std::nullopt;
    const bool valid = bytes.isValidUtf8();
    if (valid && !HoldsTwoByteCharacter(bytes))
        return ReadUtf8(bytes).text;
    std::unique_ptr<CCharsetDecoder> decoder = DecoderOf(codec);
    if (!decoder)
        return std::nullopt;
    // read in pieces up to the first byte it replaces
    constexpr qsizetype kPiece = 64 * 1024;
    std::u16string text;
    bool whole = true;
    for (qsizetype at = 0; at < bytes.size() && whole; at += kPiece) {
        text.clear();
        const qsizetype size = std::min(kPiece, bytes.size() - at);
        whole = decoder->Decode(bytes.sliced(at, size), at + size == bytes.size(), &text) == 0;
    }
    if (whole)
        return std::nullopt;
    Utf8Reading utf8 = ReadUtf8(bytes);
    if (!valid && !Utf8WithAFlaw(utf8))
        return std::nullopt;
    return std::move(utf8.text);
}

} // namespace

QByteArray CharsetName(QByteArrayView label)
{
    const QByteArray name = NormalizedLabel(label);
    const char* codec = CodecOf(name);
    return codec ? QByteArray(codec) : name;
}

QString CharsetText(QByteArrayView bytes, QByteArrayView label)
{
    // (read where they stand: a text's bytes are not copied)
    CCharsetRun run(label);
    return run.Read(bytes, false);
}

CCharsetRun::CCharsetRun(QByteArrayView label)
{
    const char* codec = label.isEmpty() ? nullptr : CodecOf(NormalizedLabel(label));
    const std::string_view name = codec ? codec : "";
    if (name == "utf_8" || name == "utf_8_sig") {
        m_way = Way::Utf8;
        m_utf8Mark = name == "utf_8_sig";
    } else if (codec && name != "ascii") {
        m_decoder = DecoderOf(codec);
        // (none for a codec of Python's that names no charset: idna, punycode ...)
        m_way = !m_decoder ? Way::Guess : name.starts_with("utf_") ? Way::Whole : Way::Codec;
        if (m_decoder && IsCjkCodec(name))
            m_cjk = codec;
    }
}

CCharsetRun::~CCharsetRun() = default;

void CCharsetRun::Add(QByteArrayView bytes)
{
    if (m_way != Way::Codec || m_cjk) {
        m_bytes += bytes;
        if (m_way != Way::Codec)
            return;
    }
    // a word spoiled inside ends where its spoiled byte left it: what it ends inside is no
    // character the next word goes on with
    if (m_decoder->Decode(bytes, false, &m_text) > 0 && m_decoder->Holds())
        m_decoder->Decode({}, true, &m_text);
}

QString CCharsetRun::Text()
{
    return Read(m_bytes, true);
}

QString CCharsetRun::Read(QByteArrayView bytes, bool added)
{
    if (m_cjk) {
        if (std::optional<QString> utf8 = Utf8UnderCjkLabel(bytes, m_cjk))
            return *std::move(utf8);
    }
    if (m_way == Way::Codec || m_way == Way::Whole) {
        // (the words added are read already)
        m_decoder->Decode(m_way == Way::Codec && added ? QByteArrayView() : bytes, true, &m_text);
        return TextOf(m_text);
    }
    if (m_utf8Mark && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes.isEmpty() ? QString() : Utf8OrGb18030(bytes, m_way == Way::Utf8);
}
