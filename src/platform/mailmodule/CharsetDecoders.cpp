/*
 * Turns the bytes of a mail charset into UTF-16 text, run by run, counting the characters it had
 * to replace. NewCharsetDecoder picks a decoder by the first codec name; the caller then feeds
 * Decode successive runs and sets `last` on the final one. Each decoder here joins the bytes held
 * from the run before to the new ones, converts what is complete and holds a character cut at the
 * end, so results don't depend on where the runs are split. At the last run a cut character
 * becomes U+FFFD instead of being held.
 */
#include "platform/mailmodule/CharsetDecoders.h"

#include "platform/mailmodule/CharsetCodecs.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace charsetcodecs;

namespace {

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
        // Must not be null: Decode dereferences the front codec unchecked. The codecs are
        // borrowed, since CodecNamed keeps them.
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
            // `at` stays on the cut character's first byte, so the next run reads that character
            // again from its start.
            if (read.length == 0 && !last)
                break;
            // At the last run a cut character spans all the bytes left, and the other codecs still
            // get a try at it before one U+FFFD stands for them all.
            const size_t unread = read.length == 0 ? n - at : size_t(-read.length);
            for (const std::string& other : m_others) {
                if (const CCodec* superset = CodecNamed(other))
                    m_codecs.push_back(superset);
            }
            // Emptied so that later failures find nothing to add; a name without a codec is
            // dropped for good here.
            m_others.clear();
            bool superset = false;
            for (size_t i = 1; i < m_codecs.size() && !superset; ++i) {
                const Read other = m_codecs[i]->One(p + at, n - at);
                // A superset that finds its own character cut counts as not reading it, even when
                // more bytes are to come: only the first codec can make the decoder wait.
                if (other.length > 0 && !IsPrivateUse(other.first)) {
                    other.AppendTo(text);
                    at += size_t(other.length);
                    superset = true;
                }
            }
            if (!superset) {
                text->push_back(kReplacement);
                ++replaced;
                // Moves on by what the first codec rejected, whatever lengths the others reported.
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
            // Bytes that may still grow into the mark wait: EF BB is held until a third byte
            // decides. An empty first run also ends here and leaves the start undecided.
            if (!last && all.size() < mark.size() && mark.startsWith(all)) {
                m_start.Keep(all);
                return 0;
            }
            m_started = true;
            // A copy of its own, so that what is decoded no longer leans on the buffers of
            // m_start, which is emptied next.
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
    // With no other codecs, whatever UTF-8 does not convert becomes U+FFFD.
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
            // Settled once, before any character is read: later runs skip this block, so a mark
            // further on stays in the text as U+FEFF. With an order given from outside, even a
            // leading mark stays.
            m_order = Order::Little;
            if (n >= m_unit) {
                // Read as little-endian whatever the order turns out to be: the bytes FF FE give
                // 0xFEFF, while FE FF give 0xFFFE and so mean big-endian. In UTF-32 the big-endian
                // mark 00 00 FE FF gives 0xFFFE0000.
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
                // A high surrogate whose partner has not fully arrived; KeepRest holds it, or at
                // the last run puts one U+FFFD for it and any odd byte after it.
                break;
            } else if (const char32_t low = Unit(p + at + 2, m_order); low >= 0xDC00 && low <= 0xDFFF) {
                // The text is UTF-16 too, so a valid pair is copied unit by unit without being
                // combined.
                text->push_back(char16_t(c));
                text->push_back(char16_t(low));
                at += 4;
            } else {
                text->push_back(kReplacement);
                ++replaced;
                // Skips only the lone high surrogate: the unit after it may be a good character
                // and is read on its own.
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
        // The shift grows with i for little-endian and falls for big-endian: FE FF in big-endian
        // is FE << 8 | FF, or 0xFEFF. Needs m_unit readable bytes at p, and an order other than
        // Marked, which would count as big-endian.
        for (size_t i = 0; i < m_unit; ++i)
            c |= char32_t(p[i]) << (8 * (order == Order::Little ? i : m_unit - 1 - i));
        return c;
    }

    size_t m_unit;
    Order m_order;
    CHeldBytes m_held;
};
} // namespace

// Null when the list is empty, starts with a null or starts with a name no decoder or codec has.
// The names after the first matter just to the ISO-2022 decoders, through cp932_jis, and to the
// chain.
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
        return NewUtf7Decoder();
    if (first == "utf_8_sig")
        return std::make_unique<CUtf8SigDecoder>();
    if (first == "hz")
        return NewHzDecoder();
    const bool windows = std::any_of(codecs.begin(), codecs.end(), [](const char* name) {
        return name && std::string_view(name) == "cp932_jis";
    });
    // Null here means the name is no ISO-2022 codec, so the search goes on to the codecs without
    // state.
    if (auto iso2022 = NewIso2022Decoder(first, windows))
        return iso2022;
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
