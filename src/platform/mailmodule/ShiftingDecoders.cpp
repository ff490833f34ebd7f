/*
 * Decodes charsets in which earlier bytes change the meaning of later ones: UTF-7, the ISO-2022
 * family and HZ. A caller gets a decoder from one of the factory functions at the end and feeds it
 * a text piece by piece through Decode, which appends characters and returns how many replacements
 * it added. Bytes that cannot be read until more arrive wait in m_held and are put before the next
 * piece. ISO-2022 and HZ carry their shift state in members between calls, whereas UTF-7 rebuilds
 * its own by reading an open base64 run again. A decoder therefore serves one text, with its
 * pieces given in order.
 */
#include "platform/mailmodule/CharsetCodecs.h"

#include <map>
#include <vector>

namespace charsetcodecs {

namespace {

// UTF-7, as Python reads it: ASCII but '+' as itself, and UTF-16 in base64 after '+' up to the first
// byte no base64 digit ('-' goes). A piece that ends inside base64 is read again from its '+' with
// the next.
class CUtf7Decoder final : public CCharsetDecoder
{
public:
    // The shift state is all local: a call starts outside base64, because a run left open by the
    // previous piece is held from its '+' on. Nothing of such a run reaches the caller until the
    // run ends or `last` is set.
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
        // Where the open run began in the input and how long the text was then; both are needed to
        // undo the run if the piece ends inside it.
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
                    // A digit brings 6 bits and a UTF-16 unit takes 16, so units come out after 3,
                    // 6 and 8 digits. For "+AGE-" the digits 0, 6 and 4 make 388 in 18 bits; 388
                    // >> 2 is 97, 'a', and 2 zero bits are left over.
                    if (bits >= 16) {
                        const auto out = char16_t(buffer >> (bits - 16));
                        bits -= 16;
                        // Keeps just the leftover bits, since the checks at the end of a run take
                        // a nonzero buffer for lost data.
                        buffer &= (1u << bits) - 1;
                        // A high surrogate waits for the next unit. If that is a low one, both are
                        // written together; otherwise the high one is written alone and the new
                        // unit is judged by itself, as it may be a high surrogate too.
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
                // Up to 5 zero bits are mere padding. A whole unused digit or a nonzero remainder
                // means a broken run: the byte that ended it is consumed too, and one replacement
                // stands for both, so "+A-" gives a single replacement and no '-'.
                if (bits >= 6 || (bits > 0 && buffer != 0)) {
                    ++at;
                    fail();
                    continue;
                }
                // A high surrogate still waiting is written alone before an ASCII byte and dropped
                // before one above 0x7F.
                if (surrogate != 0 && c < 0x80 && c != '+')
                    text->push_back(surrogate);
                surrogate = 0;
                // Only '-' belongs to the run it ends. Another byte stays where it is and is read
                // as direct text in the next round.
                if (c == '-')
                    ++at;
            } else if (c == '+') {
                shiftStart = at++;
                if (at < n && p[at] == '-') {
                    ++at;
                    // "+-" is how a plain '+' is written. A '+' before another byte that is no
                    // digit is replaced together with that byte, while a '+' at the very end opens
                    // a run, so that it can be held for the next piece.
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
        // Takes back what the open run wrote, as the run will be decoded again from its '+';
        // without this its characters would appear twice. The count needs no such undoing, because
        // a failure leaves the run and so none is counted inside an open one.
        if (inShift && !last) {
            text->resize(shiftOut);
            m_held.Keep(all.sliced(qsizetype(shiftStart)));
            return replaced;
        }
        // At the end of the text a run may stop without '-', but not with a surrogate waiting or
        // data bits unused. The characters it already gave are kept.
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
    // The caller must have checked IsBase64 first: whatever is not matched here counts as '/', 63.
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
        // The added 0x80 keeps apart sets that share a final byte: in iso2022_jp_2 'A' alone
        // (0x41) is iso8859_1, and with the bit (0xC1) gb2312.
        uchar mark;
        const char* set; // a two-byte set's name, or a single-byte set's
    };
    struct Config
    {
        bool shifts; // SO and SI shift (else they are read as themselves)
        bool g2;     // ESC . designates G2, read by ESC N
        std::vector<Designation> designations;
    };

    CIso2022Decoder(const Config& config, bool windows) : m_config(config), m_windows(windows) {}

    qsizetype Decode(QByteArrayView bytes, bool last, Text* text) override
    {
        const QByteArrayView all = m_held.With(bytes);
        const auto* p = reinterpret_cast<const uchar*>(all.data());
        const size_t n = size_t(all.size());
        qsizetype replaced = 0;
        size_t at = 0;
        while (at < n) {
            // The sign of the length tells what happened: above 0, that many bytes were read; 0,
            // the sequence is cut off by the end of the piece; below 0, that many bytes become one
            // replacement. One must report a cut before it changes any state or text, because the
            // same bytes are read again with the next piece.
            const Read read = One(p + at, n - at, text);
            if (read.length > 0) {
                at += size_t(read.length);
                continue;
            }
            if (read.length == 0 && !last)
                break;
            text->push_back(kReplacement);
            ++replaced;
            // With no more input to come, an incomplete tail is replaced as a whole.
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
        // Comes before everything else, so until a letter 'A'–'Z' or '@' has passed, even line
        // ends, shifts and another ESC are plain characters and change no state. The flag is a
        // member because such a stretch may run on into the next piece.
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
            // Only the shift is undone; the sets designated in m_g stay in force on the next line.
            m_shifted = false;
            break;
        default:
            // Control characters are read as themselves whichever set is active, so they never
            // become half of a pair.
            if (c < 0x20)
                break;
            if (c >= 0x80)
                return Read::Unread(1);
            return InSet(at, left, text);
        }
        text->push_back(c);
        return Read::Character(1, 0);
    }

    // Reads a byte, or a pair, in the set now active: G1 after SO, else G0. A failed read leaves
    // the text untouched and passes its negative length on to Decode, which writes the
    // replacement.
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
            // The range 0x21–0x5F maps in order to U+FF61–U+FF9F; 0x31, for example, gives U+FF71.
            text->push_back(char16_t(0xFF61 + at[0] - 0x21));
            return Read::Character(1, 0);
        }
        if (!(mark & kTwoBytes))
            return Read::Unread(1); // a set of G2 designated to G0 or G1: Python reads nothing in it
        if (left < 2)
            return Read::Cut();
        Read read = Iso2022Pair(set, at[0], at[1]);
        // The Windows reading is a fallback: it is tried just for pairs that jisx0208 itself does
        // not hold, so it cannot alter one that was already read.
        if (read.length < 0 && m_windows && set == "jisx0208") {
            if (const Read windows = Cp932JisPair(at[0], at[1]); windows.length > 0)
                read = windows;
        }
        if (read.length > 0)
            read.AppendTo(text);
        return read;
    }

    // Gives an empty name for a mark the codec does not designate, which Escape uses to refuse the
    // sequence. ASCII is not in the lists either, so callers check for kAscii first.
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
        // The limit also bounds how much can be held: a sequence with no end within it leaves
        // length 0, and then the ESC alone is replaced and the bytes after it are read normally.
        for (size_t i = 1; i < 16; ++i) {
            if (i >= left)
                return Read::Cut();
            if (EndsEscape(at[i])) {
                length = i + 1;
                break;
            }
            // ESC & @ ESC $ B is one designation of six bytes. The '@' would otherwise end it
            // after three, so the scan jumps from '&' over '@' and the second ESC to '$'.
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
                // ESC $ B gives the mark 0xC2 and, as g is still 0, goes to G0. The longer form
                // names its target: ESC $ ) C gives 0xC3 for G1.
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
        // A well-formed escape is still replaced whole when this codec lacks the set, and the
        // earlier designation stays. ASCII is accepted in every codec.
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
            // Flips the high bit, so that the 7-bit byte becomes its ISO-8859-7 one. Each mask has
            // a bit per byte that holds a character: the first covers 0xA0–0xBF, read as the same
            // code point, the second 0xB4–0xD3, moved up by 0x02D0. Thus 0x41 becomes 0xC1 and
            // then U+0391. The test for 0xD4 and above must come before the second shift, which
            // would otherwise exceed 31 bits.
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
            // An `out` of 0 means no character, except where the byte itself came to 0.
            if (out != 0 || c == 0) {
                text->push_back(out);
                return Read::Character(3, 0);
            }
        }
        return Read::Unread(3);
    }

    // A reference, so the configuration must outlive the decoder; those from Iso2022Config lie in
    // a static map.
    const Config& m_config;
    bool m_windows;
    // The marks of G0, G1 and G2, kept from one piece to the next like the two flags below.
    std::array<uchar, 3> m_g{kAscii, kAscii, kAscii};
    bool m_shifted = false;
    bool m_escapeThroughout = false;
    CHeldBytes m_held;
};

// Returns null for a codec not listed. The old and new jisx0208 marks, '@' and 'B', lead to the
// same set name and so to the same readings.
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
        qsizetype replaced = 0;
        size_t at = 0;
        while (at < n) {
            const uchar c = p[at];
            int unread = 0;
            if (c == '~') {
                // A lone '~' or half a pair at the end of a piece stops the loop before m_gb
                // changes, so it can be read afresh with the next piece.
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
                // With an unknown escape just the '~' is replaced, and the byte after it is read
                // again by itself. That includes "~~" and "~{" inside GB2312, and "~}" outside it.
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
                const Read read = c >= 0x21 && c <= 0x7E && next >= 0x21 && next <= 0x7E ? Gb2312Pair(c, next)
                                                                                         : Read::Unread(1);
                if (read.length > 0) {
                    read.AppendTo(text);
                    at += 2;
                    continue;
                }
                // Gives up the first byte alone, as the second may begin a pair or an escape of
                // its own.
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

std::unique_ptr<CCharsetDecoder> NewUtf7Decoder()
{
    return std::make_unique<CUtf7Decoder>();
}

std::unique_ptr<CCharsetDecoder> NewHzDecoder()
{
    return std::make_unique<CHzDecoder>();
}

// Returns null when the codec is none of the ISO-2022 ones known here, so the result must be
// checked. `windows` matters just for codecs with jisx0208.
std::unique_ptr<CCharsetDecoder> NewIso2022Decoder(std::string_view codec, bool windows)
{
    const CIso2022Decoder::Config* config = Iso2022Config(codec);
    return config ? std::make_unique<CIso2022Decoder>(*config, windows) : nullptr;
}

} // namespace charsetcodecs
