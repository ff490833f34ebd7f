#include "platform/mailmodule/CharsetCodecs.h"

#include "platform/mailmodule/PythonCharsets.h"

#include <QList>

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace charsetcodecs {

namespace {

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
} // namespace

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

Read Gb2312Pair(uchar row, uchar cell)
{
    static const CSequenceTable& gb2312 = MultiByte("gb2312").Table();
    return gb2312.ReadCell(gb2312.Two(row | 0x80, cell | 0x80), 2);
}

Read Cp932JisPair(uchar row, uchar cell)
{
    static const CMultiByteCodec& cp932 = MultiByte("cp932");
    return Cp932Jis(cp932, row, cell);
}

Read Iso2022Pair(std::string_view set, uchar row, uchar cell)
{
    return Iso2022Set(set).Pair(row, cell);
}

} // namespace charsetcodecs
