#include "platform/mailmodule/CharsetDecoders.h"

#include "platform/mailmodule/PythonCharsets.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

using Text = std::u16string;

constexpr char16_t kReplacement = 0xFFFD;
constexpr char16_t kNoCharacter = 0xFFFE; // in a single-byte table

void Append(Text* text, char32_t c)
{
    if (c < 0x10000) {
        text->push_back(char16_t(c));
        return;
    }
    c -= 0x10000;
    text->push_back(char16_t(0xD800 + (c >> 10)));
    text->push_back(char16_t(0xDC00 + (c & 0x3FF)));
}

// What reading at one place of the bytes came to.
struct Read
{
    // > 0: a character of so many bytes (two characters for a few sequences); < 0: so many bytes
    // that do not convert; 0: the bytes end inside a character
    int length = 0;
    char32_t first = 0;
    char32_t second = 0; // 0 after one character

    static Read Character(int length, char32_t first, char32_t second = 0) { return {length, first, second}; }
    static Read Unread(int length) { return {-length, 0, 0}; }
    static Read Cut() { return {}; }

    void AppendTo(Text* text) const
    {
        Append(text, first);
        if (second != 0)
            Append(text, second);
    }
};

// A codec that keeps no state between characters: it reads the character at one place.
class CCodec
{
public:
    virtual ~CCodec() = default;
    virtual Read One(const uchar* at, size_t left) const = 0;
};

// ---- single-byte codecs ----

class CSingleByteCodec final : public CCodec
{
public:
    explicit CSingleByteCodec(const std::array<char16_t, 256>& table) : m_table(table) {}

    Read One(const uchar* at, size_t) const override
    {
        const char16_t c = m_table[*at];
        return c == kNoCharacter ? Read::Unread(1) : Read::Character(1, c);
    }

private:
    std::array<char16_t, 256> m_table;
};

std::unique_ptr<CCodec> NewSingleByteCodec(std::string_view name)
{
    std::array<char16_t, 256> table{};
    if (name == "ascii") {
        for (int b = 0; b < 256; ++b)
            table[size_t(b)] = b < 0x80 ? char16_t(b) : kNoCharacter;
        return std::make_unique<CSingleByteCodec>(table);
    }
    const auto tables = PythonSingleByteTables();
    const auto found =
        std::lower_bound(tables.begin(), tables.end(), name,
                         [](const auto& t, std::string_view n) { return std::string_view(t.codec) < n; });
    if (found == tables.end() || found->codec != name)
        return nullptr;
    for (int b = 0; b < 128; ++b)
        table[size_t(b)] = found->low ? found->low[b] : char16_t(b);
    std::copy(found->high, found->high + 128, table.begin() + 128);
    return std::make_unique<CSingleByteCodec>(table);
}

// ---- UTF-8 ----

class CUtf8Codec final : public CCodec
{
public:
    Read One(const uchar* at, size_t left) const override
    {
        const uchar lead = at[0];
        if (lead < 0x80)
            return Read::Character(1, lead);
        int wanted = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            wanted = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            wanted = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            wanted = 4;
        else
            return Read::Unread(1);
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
        else if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
        char32_t c = lead & (0x7F >> wanted);
        int length = 1;
        for (; length < wanted && size_t(length) < left; ++length) {
            const uchar next = at[length];
            if (next < (length == 1 ? low : 0x80) || next > (length == 1 ? high : 0xBF))
                return Read::Unread(length); // the longest start of a sequence, as Python replaces it
            c = c << 6 | (next & 0x3F);
        }
        return length == wanted ? Read::Character(length, c) : Read::Cut();
    }
};

// ---- codecs of characters in several bytes ----

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kUtf32 = "UTF-32LE";
#else
constexpr const char* kUtf32 = "UTF-32BE";
#endif

// An iconv charset read into characters, each sequence alone.
class CIconvReader
{
public:
    explicit CIconvReader(const char* charset) : m_cd(iconv_open(kUtf32, charset)) {}
    ~CIconvReader()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    CIconvReader(const CIconvReader&) = delete;
    CIconvReader& operator=(const CIconvReader&) = delete;

    // The one or two characters iconv reads all of the bytes as; false when it does not.
    bool Whole(const uchar* bytes, size_t n, char32_t* first, char32_t* second)
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char32_t out[4];
        char* in = reinterpret_cast<char*>(const_cast<uchar*>(bytes));
        size_t inLeft = n;
        char* to = reinterpret_cast<char*>(out);
        size_t toLeft = sizeof out;
        if (iconv(m_cd, &in, &inLeft, &to, &toLeft) == size_t(-1) || inLeft != 0)
            return false;
        // (a converter that joins a character with a mark after it holds the character until now)
        iconv(m_cd, nullptr, nullptr, &to, &toLeft);
        const size_t count = (sizeof out - toLeft) / sizeof(char32_t);
        if (count < 1 || count > 2)
            return false;
        *first = out[0];
        *second = count == 2 ? out[1] : 0;
        return true;
    }

    // The characters of a sequence that is one: of bytes no start of which iconv reads alone. (Null
    // `first` and `second`: whether iconv reads the bytes, or a start of them.)
    bool Sequence(const uchar* bytes, size_t n, char32_t* first, char32_t* second)
    {
        char32_t a = 0;
        char32_t b = 0;
        for (size_t start = 1; start < n; ++start) {
            if (Whole(bytes, start, &a, &b))
                return !first;
        }
        return Whole(bytes, n, first ? first : &a, second ? second : &b);
    }

private:
    iconv_t m_cd;
};

// A cell of a table of sequences: a character, or two, or none (and how many bytes one U+FFFD
// stands for).
class CCell
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    static constexpr uint32_t kPair = 0x80000000;
    static constexpr uint32_t kError = 0x40000000;
};

// The characters of a codec's sequences: those iconv reads, changed where Python reads otherwise.
class CSequenceTable
{
public:
    // Two-byte sequences: first byte 0x80–0xFF, second any.
    uint32_t Two(uchar first, uchar second) const { return m_two[size_t(first - 0x80) * 256 + second]; }
    // Three-byte ones after 0x8F: two bytes 0xA1–0xFE.
    uint32_t Three(uchar second, uchar third) const
    {
        if (m_three.empty() || second < 0xA1 || second > 0xFE || third < 0xA1 || third > 0xFE)
            return CCell::kNone;
        return m_three[size_t(second - 0xA1) * 94 + (third - 0xA1)];
    }
    Read ReadCell(uint32_t cell, int length) const
    {
        if (cell == CCell::kNone)
            return Read::Unread(1);
        if (cell & CCell::kError)
            return Read::Unread(int(cell & 0xFF));
        if (cell & CCell::kPair) {
            const auto& pair = m_pairs[cell & 0xFFFFFF];
            return Read::Character(length, pair[0], pair[1]);
        }
        return Read::Character(length, cell);
    }

    void Build(const char* charsets, bool threeBytes, const std::array<bool, 256>& leads,
               std::span<const PythonSequenceReading> changes)
    {
        std::vector<std::unique_ptr<CIconvReader>> readers;
        for (const QByteArray& name : QByteArray(charsets).split(' '))
            readers.push_back(std::make_unique<CIconvReader>(name.constData()));
        // the characters of a sequence, read by the first of the readers that reads it whole and
        // reads no start of it (`start`, its bytes before the last) alone
        std::vector<bool> startRead(readers.size());
        const auto sequence = [&](const uchar* bytes, size_t n) {
            char32_t first = 0;
            char32_t second = 0;
            for (size_t r = 0; r < readers.size(); ++r) {
                if (!startRead[r] && readers[r]->Whole(bytes, n, &first, &second))
                    return Cell(first, second);
            }
            return CCell::kNone;
        };
        const auto start = [&](const uchar* bytes, size_t n) {
            for (size_t r = 0; r < readers.size(); ++r)
                startRead[r] = readers[r]->Sequence(bytes, n, nullptr, nullptr);
        };
        m_two.assign(128 * 256, CCell::kNone);
        for (int first = 0x80; first < 0x100; ++first) {
            if (!leads[size_t(first)])
                continue;
            const uchar lead = uchar(first);
            start(&lead, 1);
            for (int second = 0; second < 0x100; ++second) {
                const uchar bytes[] = {uchar(first), uchar(second)};
                m_two[size_t(first - 0x80) * 256 + size_t(second)] = sequence(bytes, 2);
            }
        }
        if (threeBytes) {
            m_three.assign(94 * 94, CCell::kNone);
            for (int second = 0xA1; second < 0xFF; ++second) {
                const uchar prefix[] = {0x8F, uchar(second)};
                start(prefix, 2);
                for (int third = 0xA1; third < 0xFF; ++third) {
                    const uchar bytes[] = {0x8F, uchar(second), uchar(third)};
                    m_three[size_t(second - 0xA1) * 94 + size_t(third - 0xA1)] = sequence(bytes, 3);
                }
            }
        }
        for (const PythonSequenceReading& change : changes) {
            const uint32_t cell = change.first != 0   ? Cell(change.first, change.second)
                                  : change.second > 1 ? CCell::kError | change.second
                                                      : CCell::kNone;
            if (change.sequence > 0xFFFFFF)
                m_four[change.sequence] = cell;
            else if (change.sequence > 0xFFFF && !m_three.empty())
                m_three[size_t(((change.sequence >> 8) & 0xFF) - 0xA1) * 94 +
                        ((change.sequence & 0xFF) - 0xA1)] = cell;
            else if (change.sequence > 0xFF && change.sequence <= 0xFFFF)
                m_two[size_t((change.sequence >> 8) - 0x80) * 256 + (change.sequence & 0xFF)] = cell;
        }
    }

    // The changes of four-byte sequences.
    const std::map<uint32_t, uint32_t>& Four() const { return m_four; }

private:
    uint32_t Cell(char32_t first, char32_t second)
    {
        if (second == 0)
            return first;
        m_pairs.push_back({first, second});
        return CCell::kPair | uint32_t(m_pairs.size() - 1);
    }

    std::vector<uint32_t> m_two;
    std::vector<uint32_t> m_three;
    std::map<uint32_t, uint32_t> m_four;
    std::vector<std::array<char32_t, 2>> m_pairs;
};

const PythonMultiByteCodec* MultiByteCodec(std::string_view name)
{
    for (const PythonMultiByteCodec& codec : PythonMultiByteCodecs()) {
        if (codec.codec == name)
            return &codec;
    }
    return nullptr;
}

// A codec of Python's CJK codecs: a byte above 0x7F that is no character of its own begins a
// sequence of two bytes (EUC-JP's 0x8F of three; GB18030's four when the second byte is a digit;
// EUC-KR's filler one of eight: a syllable KS X 1001 lacks, made up of its letters), which is read
// as a whole or not at all: then only its first byte is replaced, unless Python replaces more.
class CMultiByteCodec final : public CCodec
{
public:
    explicit CMultiByteCodec(const PythonMultiByteCodec& codec)
        : m_gb18030(std::string_view(codec.codec) == "gb18030"),
          m_madeUp(std::string_view(codec.codec) == "euc_kr")
    {
        const std::string_view name(codec.codec);
        const bool threeBytes = name.starts_with("euc_j");
        std::array<bool, 256> leads{};
        for (int b = 0; b < 256; ++b) {
            m_singles[size_t(b)] = b < 0x80 ? char32_t(b) : CCell::kNone;
            leads[size_t(b)] = b >= 0x80;
        }
        for (const PythonByteCharacter& single : codec.singles) {
            m_singles[single.byte] = single.character == kNoCharacter ? kBeginsNone : single.character;
            leads[single.byte] = false;
        }
        m_table.Build(codec.iconv, threeBytes, leads, codec.changes);
        m_threeBytes = threeBytes;
        m_charset = codec.iconv;
    }

    Read One(const uchar* at, size_t left) const override
    {
        const uchar c = at[0];
        if (m_singles[c] == kBeginsNone)
            return Read::Unread(1);
        if (m_singles[c] != CCell::kNone)
            return Read::Character(1, m_singles[c]);
        if (left < 2)
            return Read::Cut();
        if (m_gb18030 && at[1] >= 0x30 && at[1] <= 0x39)
            return FourBytes(at, left);
        if (m_madeUp && c == 0xA4 && at[1] == 0xD4)
            return MadeUp(at, left);
        if (m_threeBytes && c == 0x8F) {
            if (left < 3)
                return Read::Cut();
            return m_table.ReadCell(m_table.Three(at[1], at[2]), 3);
        }
        return m_table.ReadCell(m_table.Two(c, at[1]), 2);
    }

    // The table of its two-byte sequences (the JIS codes of code page 932 are read in it).
    const CSequenceTable& Table() const { return m_table; }

private:
    // GB18030's four bytes: of the Basic Multilingual Plane (first bytes 0x81–0x84), read by iconv
    // and changed where Python reads otherwise; of the planes above it (0x90–0xE3), in order.
    Read FourBytes(const uchar* at, size_t left) const
    {
        if (left < 4)
            return Read::Cut();
        if (at[0] < 0x81 || at[0] > 0xFE || at[2] < 0x81 || at[2] > 0xFE || at[3] < 0x30 || at[3] > 0x39)
            return Read::Unread(1);
        const uint32_t linear =
            ((uint32_t(at[0] - 0x81) * 10 + (at[1] - 0x30)) * 126 + (at[2] - 0x81)) * 10 + (at[3] - 0x30);
        if (at[0] <= 0x84) {
            // (read from iconv the first time it is asked for: most texts hold none)
            std::call_once(m_fourBytesBuilt, [this] { BuildFourBytes(); });
            if (linear >= m_fourBytes.size() || m_fourBytes[linear] == 0)
                return Read::Unread(1);
            return Read::Character(4, m_fourBytes[linear]);
        }
        if (at[0] >= 0x90) {
            const uint32_t c = 0x10000 + linear - 15 * 12600;
            if (c <= 0x10FFFF)
                return Read::Character(4, c);
        }
        return Read::Unread(1);
    }

    void BuildFourBytes() const
    {
        // the codes Python reads: the first 39420 in order (0 where none: no code reads U+0000)
        CIconvReader reader(m_charset);
        m_fourBytes.assign(39420, 0);
        for (uint32_t linear = 0; linear < m_fourBytes.size(); ++linear) {
            const uchar bytes[] = {uchar(0x81 + linear / 12600), uchar(0x30 + linear / 1260 % 10),
                                   uchar(0x81 + linear / 10 % 126), uchar(0x30 + linear % 10)};
            const uint32_t sequence =
                uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
            char32_t first = 0;
            char32_t second = 0;
            if (const auto change = m_table.Four().find(sequence); change != m_table.Four().end())
                first = (change->second & (CCell::kError | CCell::kPair)) || change->second == CCell::kNone
                            ? 0
                            : change->second;
            else if (!reader.Whole(bytes, 4, &first, &second) || second != 0 || first > 0xFFFF)
                first = 0; // (no start of four such bytes is a character)
            if (first != 0)
                m_fourBytes[linear] = char16_t(first);
        }
    }

    // KS X 1001's make-up sequence: the filler, then the filler or a letter three times (initial,
    // medial, final), each after 0xA4.
    static Read MadeUp(const uchar* at, size_t left)
    {
        if (left < 8)
            return Read::Cut();
        if (at[2] != 0xA4 || at[4] != 0xA4 || at[6] != 0xA4)
            return Read::Unread(1);
        // the letters 0xA4A1–0xA4BE are U+3131–U+314E
        constexpr std::u16string_view initials = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
        constexpr std::u16string_view finals = u"ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ";
        const auto letter = [](uchar b) {
            return b >= 0xA1 && b <= 0xBE ? char16_t(0x3131 + b - 0xA1) : u'\0';
        };
        const size_t initial = initials.find(letter(at[3]));
        const int medial = at[5] >= 0xBF && at[5] <= 0xD3 ? at[5] - 0xBF : -1;
        const size_t final = at[7] == 0xD4 ? 0 : finals.find(letter(at[7])) + 1;
        if (letter(at[3]) == 0 || initial == std::u16string_view::npos || medial < 0 ||
            (at[7] != 0xD4 && (letter(at[7]) == 0 || final == 0)))
            return Read::Unread(1);
        return Read::Character(8, char32_t(0xAC00 + initial * 588 + size_t(medial) * 28 + final));
    }

    static constexpr char32_t kBeginsNone = 0xFFFFFFFE;

    std::array<char32_t, 256> m_singles{};
    CSequenceTable m_table;
    bool m_threeBytes = false;
    bool m_gb18030;
    bool m_madeUp;
    const char* m_charset = nullptr;
    mutable std::once_flag m_fourBytesBuilt;
    mutable std::vector<char16_t> m_fourBytes;
};

// GB18030's readings as the standard stands since 2005 (and Windows and GBK programs write): where
// Python's table still holds a private-use character, the character the standard assigns.
class CGb18030Codec final : public CCodec
{
public:
    explicit CGb18030Codec(const CMultiByteCodec& python) : m_python(python), m_iconv("GB18030") {}

    Read One(const uchar* at, size_t left) const override
    {
        Read read = m_python.One(at, left);
        if (read.length > 0 && read.second == 0 && read.first >= 0xE000 && read.first <= 0xF8FF) {
            char32_t first = 0;
            char32_t second = 0;
            std::lock_guard lock(m_mutex);
            if (m_iconv.Sequence(at, size_t(read.length), &first, &second) && second == 0 &&
                !(first >= 0xE000 && first <= 0xF8FF))
                read.first = first;
        }
        return read;
    }

private:
    const CMultiByteCodec& m_python;
    mutable std::mutex m_mutex;
    mutable CIconvReader m_iconv;
};

// GBK's euro sign at 0x80, which code page 936 holds and Python's GBK does not.
class CCp936EuroCodec final : public CCodec
{
public:
    Read One(const uchar* at, size_t) const override
    {
        return at[0] == 0x80 ? Read::Character(1, 0x20AC) : Read::Unread(1);
    }
};

// A JIS X 0208 code (two bytes 0x21–0x7E) as code page 932 reads it: NEC's row 13 and its selection
// of IBM's characters (rows 89–92) beside JIS X 0208, with Windows' own readings.
Read Cp932Jis(const CMultiByteCodec& cp932, uchar row, uchar cell)
{
    if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E)
        return Read::Unread(1);
    const uchar first = uchar((row + 1) / 2 + (row <= 0x5E ? 0x70 : 0xB0));
    const uchar second = uchar(cell + ((row & 1) ? (cell >= 0x60 ? 0x20 : 0x1F) : 0x7E));
    const uchar bytes[] = {first, second};
    const Read read = cp932.One(bytes, 2);
    return read.length == 2 ? read : Read::Unread(1);
}

// EUC-JP's two-byte codes as code page 932 reads their JIS codes.
class CCp932EucCodec final : public CCodec
{
public:
    explicit CCp932EucCodec(const CMultiByteCodec& cp932) : m_cp932(cp932) {}

    Read One(const uchar* at, size_t left) const override
    {
        if (left < 2 || at[0] < 0xA1 || at[0] > 0xFE || at[1] < 0xA1 || at[1] > 0xFE)
            return Read::Unread(1);
        return Cp932Jis(m_cp932, at[0] & 0x7F, at[1] & 0x7F);
    }

private:
    const CMultiByteCodec& m_cp932;
};

// ---- the codecs, each made once ----

const CCodec* CodecNamed(std::string_view name);

const CMultiByteCodec& MultiByte(std::string_view name)
{
    return static_cast<const CMultiByteCodec&>(*CodecNamed(name));
}

std::unique_ptr<CCodec> NewCodec(std::string_view name)
{
    if (name == "utf_8")
        return std::make_unique<CUtf8Codec>();
    if (name == "cp936_80")
        return std::make_unique<CCp936EuroCodec>();
    if (name == "cp932_euc")
        return std::make_unique<CCp932EucCodec>(MultiByte("cp932"));
    if (name == "gb18030")
        return std::make_unique<CGb18030Codec>(MultiByte("gb18030_python"));
    if (name == "gb18030_python")
        return std::make_unique<CMultiByteCodec>(*MultiByteCodec("gb18030"));
    if (const PythonMultiByteCodec* codec = MultiByteCodec(name))
        return std::make_unique<CMultiByteCodec>(*codec);
    if (name == "charmap" || name == "latin_1")
        return NewSingleByteCodec("iso8859_1");
    return NewSingleByteCodec(name);
}

// The codec of the name, made the first time it is asked for and kept: its tables are read from
// iconv once. Null for a name no codec has.
const CCodec* CodecNamed(std::string_view name)
{
    static std::recursive_mutex mutex;
    static std::map<std::string, std::unique_ptr<CCodec>, std::less<>> codecs;
    std::lock_guard lock(mutex);
    if (const auto found = codecs.find(name); found != codecs.end())
        return found->second.get();
    std::unique_ptr<CCodec> codec = NewCodec(name);
    return codecs.emplace(std::string(name), std::move(codec)).first->second.get();
}

// ---- decoders ----

// The bytes held and those given, as one run.
class CHeldBytes
{
public:
    QByteArrayView With(QByteArrayView bytes)
    {
        if (m_held.isEmpty())
            return bytes;
        m_joined = m_held;
        m_joined.append(bytes);
        return m_joined;
    }
    void Keep(QByteArrayView rest) { m_held = rest.toByteArray(); }
    // Keeps the bytes of `all` from `at` on for the next run, or at the last run replaces them;
    // how many characters it replaced.
    qsizetype KeepRest(QByteArrayView all, size_t at, bool last, Text* text)
    {
        if (at < size_t(all.size()) && last) {
            text->push_back(kReplacement);
            Keep({});
            return 1;
        }
        Keep(all.sliced(qsizetype(at)));
        return 0;
    }
    bool Holds() const { return !m_held.isEmpty(); }

private:
    QByteArray m_held;
    QByteArray m_joined;
};

// A character of a code page's user-defined area: no character a superset is taken for.
bool IsPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// Codecs without state: the first reads, and where it does not convert, the first of the others
// that reads a character at that place (but for one of a user-defined area: where the first reads
// none, bytes a spoiled byte shifted are likelier than such a character); else U+FFFD for the
// bytes the first replaces.
class CChainDecoder final : public CCharsetDecoder
{
public:
    // The codecs after the first are made the first time the first does not convert: most texts
    // never ask for them.
    CChainDecoder(const CCodec* first, std::vector<std::string> others) : m_others(std::move(others))
    {
        m_codecs.push_back(first);
    }

    qsizetype Decode(QByteArrayView bytes, bool last, Text* text) override
    {
        const QByteArrayView all = m_held.With(bytes);
        const auto* p = reinterpret_cast<const uchar*>(all.data());
        const size_t n = size_t(all.size());
        text->reserve(text->size() + n);
        qsizetype replaced = 0;
        size_t at = 0;
        const CCodec& codec = *m_codecs.front();
        while (at < n) {
            const Read read = codec.One(p + at, n - at);
            if (read.length > 0) {
                read.AppendTo(text);
                at += size_t(read.length);
                continue;
            }
            if (read.length == 0 && !last)
                break;
            const size_t unread = read.length == 0 ? n - at : size_t(-read.length);
            for (const std::string& other : m_others) {
                if (const CCodec* superset = CodecNamed(other))
                    m_codecs.push_back(superset);
            }
            m_others.clear();
            bool superset = false;
            for (size_t i = 1; i < m_codecs.size() && !superset; ++i) {
                const Read other = m_codecs[i]->One(p + at, n - at);
                if (other.length > 0 && !IsPrivateUse(other.first)) {
                    other.AppendTo(text);
                    at += size_t(other.length);
                    superset = true;
                }
            }
            if (!superset) {
                text->push_back(kReplacement);
                ++replaced;
                at += unread;
            }
        }
        m_held.Keep(all.sliced(qsizetype(at)));
        return replaced;
    }

    bool Holds() const override { return m_held.Holds(); }

private:
    std::vector<const CCodec*> m_codecs;
    std::vector<std::string> m_others; // not made yet
    CHeldBytes m_held;
};

// UTF-8 after one byte-order mark, which goes.
class CUtf8SigDecoder final : public CCharsetDecoder
{
public:
    qsizetype Decode(QByteArrayView bytes, bool last, Text* text) override
    {
        if (!m_started) {
            const QByteArrayView all = m_start.With(bytes);
            constexpr QByteArrayView mark("\xEF\xBB\xBF");
            if (!last && all.size() < mark.size() && mark.startsWith(all)) {
                m_start.Keep(all);
                return 0;
            }
            m_started = true;
            const QByteArray rest = (all.startsWith(mark) ? all.sliced(mark.size()) : all).toByteArray();
            m_start.Keep({});
            return m_utf8.Decode(rest, last, text);
        }
        return m_utf8.Decode(bytes, last, text);
    }

    bool Holds() const override { return m_start.Holds() || m_utf8.Holds(); }

private:
    bool m_started = false;
    CHeldBytes m_start;
    CChainDecoder m_utf8{CodecNamed("utf_8"), {}};
};

// UTF-16 and UTF-32, in an order of bytes given or told by a byte-order mark at the start (which
// goes), little-endian without one, as Python reads them on the machines the program runs on.
class CUnicodeDecoder final : public CCharsetDecoder
{
public:
    enum class Order
    {
        Little,
        Big,
        Marked,
    };
    CUnicodeDecoder(int unit, Order order) : m_unit(size_t(unit)), m_order(order) {}

    qsizetype Decode(QByteArrayView bytes, bool last, Text* text) override
    {
        const QByteArrayView all = m_held.With(bytes);
        const auto* p = reinterpret_cast<const uchar*>(all.data());
        const size_t n = size_t(all.size());
        size_t at = 0;
        qsizetype replaced = 0;
        if (m_order == Order::Marked) {
            if (n < m_unit && !last) {
                m_held.Keep(all);
                return 0;
            }
            m_order = Order::Little;
            if (n >= m_unit) {
                const char32_t mark = Unit(p, Order::Little);
                if (mark == 0xFEFF)
                    at = m_unit;
                else if (mark == (m_unit == 2 ? 0xFFFE : 0xFFFE0000)) {
                    at = m_unit;
                    m_order = Order::Big;
                }
            }
        }
        while (n - at >= m_unit) {
            const char32_t c = Unit(p + at, m_order);
            if (m_unit == 4) {
                if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                    text->push_back(kReplacement);
                    ++replaced;
                } else {
                    Append(text, c);
                }
                at += 4;
                continue;
            }
            if (c < 0xD800 || c > 0xDFFF) {
                text->push_back(char16_t(c));
                at += 2;
            } else if (c >= 0xDC00) { // a low surrogate first
                text->push_back(kReplacement);
                ++replaced;
                at += 2;
            } else if (n - at < 4) {
                break;
            } else if (const char32_t low = Unit(p + at + 2, m_order); low >= 0xDC00 && low <= 0xDFFF) {
                text->push_back(char16_t(c));
                text->push_back(char16_t(low));
                at += 4;
            } else {
                text->push_back(kReplacement);
                ++replaced;
                at += 2;
            }
        }
        return replaced + m_held.KeepRest(all, at, last, text);
    }

    bool Holds() const override { return m_held.Holds(); }

private:
    char32_t Unit(const uchar* p, Order order) const
    {
        char32_t c = 0;
        for (size_t i = 0; i < m_unit; ++i)
            c |= char32_t(p[i]) << (8 * (order == Order::Little ? i : m_unit - 1 - i));
        return c;
    }

    size_t m_unit;
    Order m_order;
    CHeldBytes m_held;
};

// UTF-7, as Python reads it: ASCII but '+' as itself, and UTF-16 in base64 after '+' up to the first
// byte no base64 digit ('-' goes). A piece that ends inside base64 is read again from its '+' with
// the next.
class CUtf7Decoder final : public CCharsetDecoder
{
public:
    qsizetype Decode(QByteArrayView bytes, bool last, Text* text) override
    {
        const QByteArrayView all = m_held.With(bytes);
        const auto* p = reinterpret_cast<const uchar*>(all.data());
        const size_t n = size_t(all.size());
        qsizetype replaced = 0;
        const auto fail = [&] {
            text->push_back(kReplacement);
            ++replaced;
        };
        bool inShift = false;
        int bits = 0;
        uint32_t buffer = 0;
        char16_t surrogate = 0;
        size_t shiftStart = 0;
        size_t shiftOut = 0;
        size_t at = 0;
        while (at < n) {
            const uchar c = p[at];
            if (inShift) {
                if (IsBase64(c)) {
                    buffer = buffer << 6 | Base64Value(c);
                    bits += 6;
                    ++at;
                    if (bits >= 16) {
                        const auto out = char16_t(buffer >> (bits - 16));
                        bits -= 16;
                        buffer &= (1u << bits) - 1;
                        if (surrogate != 0) {
                            if (out >= 0xDC00 && out <= 0xDFFF) {
                                text->push_back(surrogate);
                                text->push_back(out);
                                surrogate = 0;
                                continue;
                            }
                            text->push_back(surrogate);
                            surrogate = 0;
                        }
                        if (out >= 0xD800 && out <= 0xDBFF)
                            surrogate = out;
                        else
                            text->push_back(out);
                    }
                    continue;
                }
                inShift = false;
                if (bits >= 6 || (bits > 0 && buffer != 0)) {
                    ++at;
                    fail();
                    continue;
                }
                if (surrogate != 0 && c < 0x80 && c != '+')
                    text->push_back(surrogate);
                surrogate = 0;
                if (c == '-')
                    ++at;
            } else if (c == '+') {
                shiftStart = at++;
                if (at < n && p[at] == '-') {
                    ++at;
                    text->push_back(u'+');
                } else if (at < n && !IsBase64(p[at])) {
                    ++at;
                    fail();
                } else {
                    inShift = true;
                    surrogate = 0;
                    shiftOut = text->size();
                    bits = 0;
                    buffer = 0;
                }
            } else if (c < 0x80) {
                text->push_back(c);
                ++at;
            } else {
                ++at;
                fail();
            }
        }
        if (inShift && !last) {
            text->resize(shiftOut);
            m_held.Keep(all.sliced(qsizetype(shiftStart)));
            return replaced;
        }
        if (inShift && (surrogate != 0 || bits >= 6 || (bits > 0 && buffer != 0)))
            fail();
        m_held.Keep({});
        return replaced;
    }

    bool Holds() const override { return m_held.Holds(); }

private:
    static bool IsBase64(uchar c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
               c == '/';
    }
    static uint32_t Base64Value(uchar c)
    {
        return c >= 'A' && c <= 'Z'   ? c - 'A'
               : c >= 'a' && c <= 'z' ? c - 'a' + 26
               : c >= '0' && c <= '9' ? c - '0' + 52
               : c == '+'             ? 62
                                      : 63;
    }

    CHeldBytes m_held;
};

// A set of two-byte characters of the ISO-2022 codecs, by pairs 0x21–0x7E: read in its EUC form
// by iconv, changed where Python reads otherwise.
class CIso2022Set
{
public:
    explicit CIso2022Set(const PythonIso2022Set& set)
    {
        CIconvReader reader(set.iconv);
        m_cells.assign(94 * 94, CCell::kNone);
        for (int row = 0x21; row < 0x7F; ++row) {
            for (int cell = 0x21; cell < 0x7F; ++cell) {
                const uchar euc[] = {0x8F, uchar(row | 0x80), uchar(cell | 0x80)};
                char32_t first = 0;
                char32_t second = 0;
                const uchar* bytes = set.secondPlane ? euc : euc + 1;
                if (reader.Sequence(bytes, set.secondPlane ? 3 : 2, &first, &second))
                    m_cells[Index(row, cell)] = Cell(first, second);
            }
        }
        for (const PythonSequenceReading& change : set.changes) {
            const size_t index = Index(int(change.sequence >> 8), int(change.sequence & 0xFF));
            m_cells[index] = change.first != 0 ? Cell(change.first, change.second) : CCell::kNone;
        }
    }

    // The pair's characters; a pair that is none costs both bytes.
    Read Pair(uchar row, uchar cell) const
    {
        if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E)
            return Read::Unread(2);
        const uint32_t c = m_cells[Index(row, cell)];
        if (c == CCell::kNone)
            return Read::Unread(2);
        if (c & CCell::kPair)
            return Read::Character(2, m_pairs[c & 0xFFFFFF][0], m_pairs[c & 0xFFFFFF][1]);
        return Read::Character(2, c);
    }

private:
    static size_t Index(int row, int cell) { return size_t(row - 0x21) * 94 + size_t(cell - 0x21); }
    uint32_t Cell(char32_t first, char32_t second)
    {
        if (second == 0)
            return first;
        m_pairs.push_back({first, second});
        return CCell::kPair | uint32_t(m_pairs.size() - 1);
    }

    std::vector<uint32_t> m_cells;
    std::vector<std::array<char32_t, 2>> m_pairs;
};

const CIso2022Set& Iso2022Set(std::string_view name)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<CIso2022Set>, std::less<>> sets;
    std::lock_guard lock(mutex);
    if (const auto found = sets.find(name); found != sets.end())
        return *found->second;
    for (const PythonIso2022Set& set : PythonIso2022Sets()) {
        if (set.name == name)
            return *sets.emplace(std::string(name), std::make_unique<CIso2022Set>(set)).first->second;
    }
    Q_UNREACHABLE();
}

// The ISO-2022 codecs, as Python's read them: escape sequences designate a set to G0 or G1 (G2 for
// one character after ESC N), SO and SI shift between G0 and G1 (only ISO-2022-KR), a line end
// shifts back. A pair a set does not hold is replaced whole; an escape sequence Python does not
// know, with the bytes it ends at; an ESC that begins none, and the bytes after it up to a letter,
// are read as themselves.
class CIso2022Decoder final : public CCharsetDecoder
{
public:
    // The set of a mark (its final byte, 0x80 added for one of two bytes).
    struct Designation
    {
        uchar mark;
        const char* set; // a two-byte set's name, or a single-byte set's
    };
    struct Config
    {
        bool shifts; // SO and SI shift (else they are read as themselves)
        bool g2;     // ESC . designates G2, read by ESC N
        std::vector<Designation> designations;
    };

    CIso2022Decoder(const Config& config, const CMultiByteCodec* cp932) : m_config(config), m_cp932(cp932) {}

    qsizetype Decode(QByteArrayView bytes, bool last, Text* text) override
    {
        const QByteArrayView all = m_held.With(bytes);
        const auto* p = reinterpret_cast<const uchar*>(all.data());
        const size_t n = size_t(all.size());
        qsizetype replaced = 0;
        size_t at = 0;
        while (at < n) {
            const Read read = One(p + at, n - at, text);
            if (read.length > 0) {
                at += size_t(read.length);
                continue;
            }
            if (read.length == 0 && !last)
                break;
            text->push_back(kReplacement);
            ++replaced;
            at += read.length == 0 ? n - at : size_t(-read.length);
        }
        m_held.Keep(all.sliced(qsizetype(at)));
        return replaced;
    }

    bool Holds() const override { return m_held.Holds(); }

private:
    static constexpr uchar kEsc = 0x1B;
    static constexpr uchar kTwoBytes = 0x80;
    static constexpr uchar kAscii = 'B';

    static bool EndsEscape(uchar c) { return (c >= 'A' && c <= 'Z') || c == '@'; }

    // Reads at one place, appending what it reads (escapes and shifts read nothing).
    Read One(const uchar* at, size_t left, Text* text)
    {
        const uchar c = at[0];
        if (m_escapeThroughout) {
            Append(text, c); // as ISO-8859-1
            m_escapeThroughout = !EndsEscape(c);
            return Read::Character(1, 0);
        }
        switch (c) {
        case kEsc: {
            if (left < 2)
                return Read::Cut();
            const uchar next = at[1];
            if (next == '(' || next == ')' || next == '$' || next == '.' || next == '&')
                return Escape(at, left);
            if (m_config.g2 && next == 'N')
                return SingleShift(at, left, text);
            text->push_back(kEsc);
            m_escapeThroughout = true;
            return Read::Character(1, 0);
        }
        case 0x0E: // SO
        case 0x0F: // SI
            if (!m_config.shifts)
                break;
            m_shifted = c == 0x0E;
            return Read::Character(1, 0);
        case '\n':
            m_shifted = false;
            break;
        default:
            if (c < 0x20)
                break;
            if (c >= 0x80)
                return Read::Unread(1);
            return InSet(at, left, text);
        }
        text->push_back(c);
        return Read::Character(1, 0);
    }

    Read InSet(const uchar* at, size_t left, Text* text)
    {
        const uchar mark = m_shifted ? m_g[1] : m_g[0];
        if (mark == kAscii) {
            text->push_back(at[0]);
            return Read::Character(1, 0);
        }
        const std::string_view set = SetOf(mark);
        if (set == "jisx0201_r") {
            text->push_back(at[0] == 0x5C ? u'\u00A5' : at[0] == 0x7E ? u'\u203E' : char16_t(at[0]));
            return Read::Character(1, 0);
        }
        if (set == "jisx0201_k") {
            if (at[0] < 0x21 || at[0] > 0x5F)
                return Read::Unread(1);
            text->push_back(char16_t(0xFF61 + at[0] - 0x21));
            return Read::Character(1, 0);
        }
        if (!(mark & kTwoBytes))
            return Read::Unread(1); // a set of G2 designated to G0 or G1: Python reads nothing in it
        if (left < 2)
            return Read::Cut();
        Read read = Iso2022Set(set).Pair(at[0], at[1]);
        if (read.length < 0 && m_cp932 && set == "jisx0208") {
            if (const Read windows = Cp932Jis(*m_cp932, at[0], at[1]); windows.length > 0)
                read = windows;
        }
        if (read.length > 0)
            read.AppendTo(text);
        return read;
    }

    std::string_view SetOf(uchar mark) const
    {
        for (const Designation& designation : m_config.designations) {
            if (designation.mark == mark)
                return designation.set;
        }
        return {};
    }

    // An escape sequence: ESC, up to 15 bytes, one of 'A'–'Z' or '@' last.
    Read Escape(const uchar* at, size_t left)
    {
        const bool jisx0208Prefix = SetOf('B' | kTwoBytes) == "jisx0208";
        size_t length = 0;
        for (size_t i = 1; i < 16; ++i) {
            if (i >= left)
                return Read::Cut();
            if (EndsEscape(at[i])) {
                length = i + 1;
                break;
            }
            if (jisx0208Prefix && i + 1 < left && at[i] == '&' && at[i + 1] == '@')
                i += 2;
        }
        uchar mark = 0;
        int g = 0;
        switch (length) {
        case 0:
            return Read::Unread(1);
        case 3:
            if (at[1] == '$') {
                mark = at[2] | kTwoBytes;
            } else {
                mark = at[2];
                if (at[1] == '(')
                    g = 0;
                else if (at[1] == ')')
                    g = 1;
                else if (m_config.g2 && at[1] == '.')
                    g = 2;
                else
                    return Read::Unread(3);
            }
            break;
        case 4:
            if (at[1] != '$' || (at[2] != '(' && at[2] != ')'))
                return Read::Unread(4);
            mark = at[3] | kTwoBytes;
            g = at[2] == '(' ? 0 : 1;
            break;
        case 6:
            if (!(jisx0208Prefix && at[3] == kEsc && at[4] == '$' && at[5] == 'B'))
                return Read::Unread(6);
            mark = 'B' | kTwoBytes;
            break;
        default:
            return Read::Unread(int(length));
        }
        if (mark != kAscii && SetOf(mark).empty())
            return Read::Unread(int(length));
        m_g[size_t(g)] = mark;
        return Read::Character(int(length), 0);
    }

    // ESC N and one byte of G2.
    Read SingleShift(const uchar* at, size_t left, Text* text) const
    {
        if (left < 3)
            return Read::Cut();
        const uchar b = at[2];
        const std::string_view set = m_g[2] == kAscii ? "ascii" : SetOf(m_g[2]);
        if (set == "iso8859_1" && b < 0x80) {
            text->push_back(char16_t(b + 0x80));
            return Read::Character(3, 0);
        }
        if (set == "ascii" && b < 0x80) {
            text->push_back(b);
            return Read::Character(3, 0);
        }
        if (set == "iso8859_7") {
            const uint32_t c = b ^ 0x80u;
            char16_t out = 0;
            if (c < 0xA0)
                out = char16_t(c);
            else if (c < 0xC0 && (0x288F3BC9u & (1u << (c - 0xA0))))
                out = char16_t(c);
            else if (c >= 0xB4 && c <= 0xFE && (c >= 0xD4 || (0xBFFFFD77u & (1u << (c - 0xB4)))))
                out = char16_t(0x02D0 + c);
            else if (c == 0xA1)
                out = 0x2018;
            else if (c == 0xA2)
                out = 0x2019;
            else if (c == 0xAF)
                out = 0x2015;
            if (out != 0 || c == 0) {
                text->push_back(out);
                return Read::Character(3, 0);
            }
        }
        return Read::Unread(3);
    }

    const Config& m_config;
    const CMultiByteCodec* m_cp932;
    std::array<uchar, 3> m_g{kAscii, kAscii, kAscii};
    bool m_shifted = false;
    bool m_escapeThroughout = false;
    CHeldBytes m_held;
};

const CIso2022Decoder::Config* Iso2022Config(std::string_view codec)
{
    using D = CIso2022Decoder::Designation;
    constexpr uchar two = 0x80;
    const D jisx0208{'B' | two, "jisx0208"};
    const D jisx0208Old{'@' | two, "jisx0208"};
    const D jisx0201Roman{'J', "jisx0201_r"};
    const D jisx0212{'D' | two, "jisx0212"};
    static const std::map<std::string_view, CIso2022Decoder::Config> configs = {
        {"iso2022_jp", {false, false, {jisx0208, jisx0201Roman, jisx0208Old}}},
        {"iso2022_jp_1", {false, false, {jisx0208, jisx0212, jisx0201Roman, jisx0208Old}}},
        {"iso2022_jp_2",
         {false,
          true,
          {jisx0208,
           jisx0212,
           {'C' | two, "ksx1001"},
           {'A' | two, "gb2312"},
           jisx0201Roman,
           jisx0208Old,
           {'A', "iso8859_1"},
           {'F', "iso8859_7"}}}},
        {"iso2022_jp_2004",
         {false, false, {{'Q' | two, "jisx0213_2004_1"}, jisx0208, {'P' | two, "jisx0213_2004_2"}}}},
        {"iso2022_jp_3",
         {false, false, {{'O' | two, "jisx0213_2000_1"}, jisx0208, {'P' | two, "jisx0213_2000_2"}}}},
        {"iso2022_jp_ext",
         {false, false, {jisx0208, jisx0212, jisx0201Roman, {'I', "jisx0201_k"}, jisx0208Old}}},
        {"iso2022_kr", {true, false, {{'C' | two, "ksx1001"}}}},
    };
    const auto found = configs.find(codec);
    return found == configs.end() ? nullptr : &found->second;
}

// HZ, as Python reads it: ASCII, and GB2312 in pairs of 7-bit bytes between "~{" and "~}"; "~~" is
// '~', and "~" before a line end joins the lines.
class CHzDecoder final : public CCharsetDecoder
{
public:
    qsizetype Decode(QByteArrayView bytes, bool last, Text* text) override
    {
        const QByteArrayView all = m_held.With(bytes);
        const auto* p = reinterpret_cast<const uchar*>(all.data());
        const size_t n = size_t(all.size());
        const CSequenceTable& gb2312 = MultiByte("gb2312").Table();
        qsizetype replaced = 0;
        size_t at = 0;
        while (at < n) {
            const uchar c = p[at];
            int unread = 0;
            if (c == '~') {
                if (n - at < 2)
                    break;
                const uchar next = p[at + 1];
                if (next == '~' && !m_gb)
                    text->push_back(u'~');
                else if (next == '{' && !m_gb)
                    m_gb = true;
                else if (next == '}' && m_gb)
                    m_gb = false;
                else if (next != '\n' || m_gb)
                    unread = 1;
                if (unread == 0) {
                    at += 2;
                    continue;
                }
            } else if (c & 0x80) {
                unread = 1;
            } else if (!m_gb) {
                text->push_back(c);
                ++at;
                continue;
            } else {
                if (n - at < 2)
                    break;
                const uchar next = p[at + 1];
                const Read read = c >= 0x21 && c <= 0x7E && next >= 0x21 && next <= 0x7E
                                      ? gb2312.ReadCell(gb2312.Two(c | 0x80, next | 0x80), 2)
                                      : Read::Unread(1);
                if (read.length > 0) {
                    read.AppendTo(text);
                    at += 2;
                    continue;
                }
                unread = 1;
            }
            text->push_back(kReplacement);
            ++replaced;
            at += size_t(unread);
        }
        return replaced + m_held.KeepRest(all, at, last, text);
    }

    bool Holds() const override { return m_held.Holds(); }

private:
    bool m_gb = false;
    CHeldBytes m_held;
};

} // namespace

std::unique_ptr<CCharsetDecoder> NewCharsetDecoder(std::span<const char* const> codecs)
{
    if (codecs.empty() || !codecs.front())
        return nullptr;
    const std::string_view first(codecs.front());
    if (first == "utf_16" || first == "utf_16_le" || first == "utf_16_be" || first == "utf_32" ||
        first == "utf_32_le" || first == "utf_32_be") {
        const auto order = first.ends_with("_le")   ? CUnicodeDecoder::Order::Little
                           : first.ends_with("_be") ? CUnicodeDecoder::Order::Big
                                                    : CUnicodeDecoder::Order::Marked;
        return std::make_unique<CUnicodeDecoder>(first.starts_with("utf_16") ? 2 : 4, order);
    }
    if (first == "utf_7")
        return std::make_unique<CUtf7Decoder>();
    if (first == "utf_8_sig")
        return std::make_unique<CUtf8SigDecoder>();
    if (first == "hz")
        return std::make_unique<CHzDecoder>();
    if (const CIso2022Decoder::Config* config = Iso2022Config(first)) {
        const bool windows = std::any_of(codecs.begin(), codecs.end(), [](const char* name) {
            return name && std::string_view(name) == "cp932_jis";
        });
        return std::make_unique<CIso2022Decoder>(*config, windows ? &MultiByte("cp932") : nullptr);
    }
    const CCodec* codec = CodecNamed(first);
    if (!codec)
        return nullptr;
    std::vector<std::string> others;
    for (const char* name : codecs.subspan(1)) {
        if (name)
            others.emplace_back(name);
    }
    return std::make_unique<CChainDecoder>(codec, std::move(others));
}
