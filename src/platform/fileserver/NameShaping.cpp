#include "platform/fileserver/NameShaping.h"

#include "platform/fileserver/NameShapingTables.h"

#include <QChar>

#include <algorithm>
#include <optional>

namespace {

bool IsPictograph(char32_t c)
{
    const NameShaping::CodeRange* end = NameShaping::kPictographs + NameShaping::kPictographCount;
    const auto* range =
        std::upper_bound(NameShaping::kPictographs, end, c,
                         [](char32_t code, const NameShaping::CodeRange& r) { return code < r.first; });
    return range != NameShaping::kPictographs && c <= (range - 1)->last;
}

bool HasPresentations(char32_t base)
{
    return std::binary_search(NameShaping::kPresentationBases,
                              NameShaping::kPresentationBases + NameShaping::kPresentationBaseCount, base);
}

bool HasVariant(char32_t base, char32_t selector)
{
    const auto less = [](const NameShaping::Variant& a, const NameShaping::Variant& b) {
        return a.base != b.base ? a.base < b.base : a.selector < b.selector;
    };
    return std::binary_search(NameShaping::kVariants, NameShaping::kVariants + NameShaping::kVariantCount,
                              NameShaping::Variant{base, selector}, less);
}

bool IsJoiner(char32_t c)
{
    return c == 0x200C || c == 0x200D;
}

bool IsBidiMark(char32_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C;
}

bool IsTag(char32_t c)
{
    return c >= 0xE0020 && c <= 0xE007F;
}

bool IsEmojiModifier(char32_t c)
{
    return c >= 0x1F3FB && c <= 0x1F3FF;
}

bool IsRightToLeft(char32_t c)
{
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

// Scripts whose letters join, or form conjuncts, where a joiner or non-joiner stands between them.
bool JoinsOrFormsConjuncts(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Arabic:
    case QChar::Script_Syriac:
    case QChar::Script_Nko:
    case QChar::Script_Mandaic:
    case QChar::Script_Mongolian:
    case QChar::Script_PhagsPa:
    case QChar::Script_Manichaean:
    case QChar::Script_PsalterPahlavi:
    case QChar::Script_Sogdian:
    case QChar::Script_HanifiRohingya:
    case QChar::Script_Adlam:
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
    case QChar::Script_Tibetan:
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
    case QChar::Script_TaiTham:
    case QChar::Script_Balinese:
    case QChar::Script_Javanese:
    case QChar::Script_Sundanese:
    case QChar::Script_Limbu:
    case QChar::Script_Chakma:
    case QChar::Script_Brahmi:
    case QChar::Script_Kaithi:
    case QChar::Script_Sharada:
    case QChar::Script_Grantha:
    case QChar::Script_Tirhuta:
    case QChar::Script_Newa:
    case QChar::Script_Takri:
    case QChar::Script_Modi:
    case QChar::Script_Siddham:
        return true;
    default:
        return false;
    }
}

// A name's characters as seen from one shaping character: what draws beside it.
class CNeighbours
{
public:
    CNeighbours(const std::vector<char32_t>& codes, const std::vector<bool>& marked, size_t at)
        : m_codes(codes), m_marked(marked), m_at(at)
    {
    }

    // The character right before, or after, the shaping character, when it draws.
    std::optional<char32_t> Before() const { return m_at > 0 ? Drawn(m_at - 1) : std::nullopt; }
    std::optional<char32_t> After() const
    {
        return m_at + 1 < m_codes.size() ? Drawn(m_at + 1) : std::nullopt;
    }

    // The script of the letter on one side, past the combining marks that belong to it.
    std::optional<QChar::Script> ScriptBefore() const
    {
        for (size_t k = m_at; k > 0; --k) {
            if (auto script = ScriptOf(k - 1); script != QChar::Script_Inherited)
                return script;
        }
        return std::nullopt;
    }
    std::optional<QChar::Script> ScriptAfter() const
    {
        for (size_t k = m_at + 1; k < m_codes.size(); ++k) {
            if (auto script = ScriptOf(k); script != QChar::Script_Inherited)
                return script;
        }
        return std::nullopt;
    }

    // Whether an emoji sequence runs up to the shaping character: a pictograph, with its
    // presentation selector, skin tone or flag's tags after it.
    bool EmojiBefore() const
    {
        for (size_t k = m_at; k > 0; --k) {
            const char32_t c = m_codes[k - 1];
            if (m_marked[k - 1])
                return false;
            if (c == 0xFE0F || IsEmojiModifier(c) || IsTag(c))
                continue;
            return IsPictograph(c);
        }
        return false;
    }

    // Whether the tag characters around `at` make a flag: a pictograph, three to seven letters and
    // digits, the cancel tag.
    bool InFlag() const
    {
        size_t first = m_at;
        while (first > 0 && IsTag(m_codes[first - 1]))
            --first;
        size_t end = m_at + 1;
        while (end < m_codes.size() && IsTag(m_codes[end]) && m_codes[end - 1] != 0xE007F)
            ++end;
        if (first == 0 || !IsPictograph(m_codes[first - 1]) || m_codes[end - 1] != 0xE007F)
            return false;
        const size_t letters = end - 1 - first;
        for (size_t k = first; k + 1 < end; ++k) {
            const char32_t c = m_codes[k] - 0xE0000;
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
                return false;
        }
        return letters >= 3 && letters <= 7;
    }

private:
    std::optional<char32_t> Drawn(size_t k) const
    {
        return m_marked[k] ? std::nullopt : std::optional<char32_t>(m_codes[k]);
    }
    // A marked character, or another that draws nothing, stands for no script.
    std::optional<QChar::Script> ScriptOf(size_t k) const
    {
        if (m_marked[k] || IsJoiner(m_codes[k]) || IsBidiMark(m_codes[k]))
            return QChar::Script_Unknown;
        return QChar::script(m_codes[k]);
    }

    const std::vector<char32_t>& m_codes;
    const std::vector<bool>& m_marked;
    size_t m_at;
};

} // namespace

bool ShapesWhereItStands(const std::vector<char32_t>& codes, const std::vector<bool>& marked, size_t at)
{
    const CNeighbours around(codes, marked, at);
    const char32_t c = codes[at];
    if (IsJoiner(c)) {
        // a joiner between two pictographs makes one emoji of them
        if (c == 0x200D && around.EmojiBefore() && around.After() && IsPictograph(*around.After()))
            return true;
        const auto before = around.ScriptBefore();
        const auto after = around.ScriptAfter();
        return before && after && *before == *after && JoinsOrFormsConjuncts(*before);
    }
    if (IsBidiMark(c)) {
        const auto before = around.Before();
        const auto after = around.After();
        return before && after && (IsRightToLeft(*before) || IsRightToLeft(*after));
    }
    if (c == 0xFE0E || c == 0xFE0F) {
        const auto base = around.Before();
        return base && HasPresentations(*base);
    }
    if (c >= 0xFE00 && c <= 0xFE0D) {
        const auto base = around.Before();
        return base && HasVariant(*base, c);
    }
    if (c >= 0xE0100 && c <= 0xE01EF) {
        // the ideographic variation selectors: a form of the ideograph before
        const auto base = around.Before();
        return base && QChar::script(*base) == QChar::Script_Han &&
               QChar::category(*base) == QChar::Letter_Other;
    }
    if (c >= 0x180B && c <= 0x180F) {
        // Mongolian's free variation selectors and vowel separator: a form of the letter before
        const auto base = around.Before();
        return base && QChar::script(*base) == QChar::Script_Mongolian;
    }
    if (IsTag(c))
        return around.InFlag();
    return false;
}
