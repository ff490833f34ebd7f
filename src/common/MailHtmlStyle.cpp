/*
 * Rewrites the styles and attributes of a mail into the few that are kept, with their values
 * clamped, and records in an HtmlStyleEffect how large they can make the page. Style and
 * StyleSheet split their text into declarations and hand each to Declaration, which picks a branch
 * by the property's name and appends what it accepts. Attribute does the same for single
 * attributes and shares the helpers for lengths, colours and font families. The families met, the
 * rules kept and the sheets' joint effect live on in the object, so the limits hold over all calls
 * on it. An empty string means that a value was refused.
 */
#include "common/MailHtmlStyle.h"

#include "common/MailHtmlLists.h"
#include "common/MailHtmlSyntax.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The ranges values are clamped to, in pixels: wide enough for any mail, narrow enough that the
// page's height stays countable and its layout quick (MailHtmlBounds.cpp sums them up).
constexpr double kMaxFontPx = 72;
constexpr double kMaxLinePercent = 400;
constexpr double kMaxLinePx = 200;
constexpr double kMaxMarginPx = 200;
constexpr double kMaxPaddingPx = 100;
constexpr double kMaxBorderPx = 20;
constexpr double kMaxIndentPx = 200;
constexpr double kMaxSizePx = 2000;  // widths and heights
constexpr double kMaxSpacingPx = 50; // a table's cell spacing and padding
// Each font family the viewer has not met yet is looked up among the fonts of the system, which
// takes milliseconds: a page names only a few.
constexpr int kMaxFontFamilies = 8;
constexpr int kMaxFamiliesPerFont = 4;
// Every rule is tried on every element of the page.
constexpr int kMaxStyleRules = 64;
constexpr int kMaxSelectorParts = 4;
// Longer names and addresses are dropped whole rather than cut, since a cut one would name
// something else.
constexpr qsizetype kMaxNameLength = 64;
constexpr qsizetype kMaxAddressLength = 4096;

// Compares whole words without regard to case, so callers can pass values as the mail wrote them.
bool IsOneOf(QStringView value, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [value](const char* word) {
        return value.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
    });
}

QString Pixels(double value)
{
    // The written value is whole while the figure kept for an effect may have a fraction: 12.6 is
    // written as 13px and counted as 12.6.
    return QString::number(qRound(value)) + QLatin1StringView("px");
}

// The words of a value, split at blanks outside parentheses.
QList<QStringView> ValueWords(QStringView value)
{
    QList<QStringView> words;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= value.size(); ++i) {
        // The loop runs one step past the end with a blank in place of a character, which closes
        // the last word. If a parenthesis is still open there, the blank does not count and that
        // word is left out. "1px rgb(1, 2, 3)" gives two words.
        const QChar c = i < value.size() ? value[i] : QChar(u' ');
        if (c == u'(')
            ++depth;
        else if (c == u')')
            depth = std::max(0, depth - 1);
        const bool blank = depth == 0 && c.isSpace();
        if (!blank && start < 0)
            start = i;
        if (blank && start >= 0) {
            words << value.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

// Checks the form of a colour, not whether it exists: a word of up to 30 letters passes, "solid"
// as well as "red". Callers that take keywords beside colours have to sort those out themselves.
bool IsColor(QStringView value)
{
    if (value.size() > 48 || value.isEmpty())
        return false;
    if (value[0] == u'#') {
        const qsizetype digits = value.size() - 1;
        if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
            return false;
        return std::all_of(value.begin() + 1, value.end(), [](QChar c) {
            return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
        });
    }
    // The name before the parenthesis must be a colour function, so "url(a.png)" fails here. What
    // stands between the parentheses is held to numbers and their separators.
    const qsizetype open = value.indexOf(u'(');
    if (open > 0) {
        if (!IsOneOf(value.left(open), {"rgb", "rgba", "hsl", "hsla", "hsv", "hsva"}) ||
            !value.endsWith(u')'))
            return false;
        return std::all_of(value.begin() + open + 1, value.end() - 1, [](QChar c) {
            return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'%' || c == u' ' || c == u'-';
        });
    }
    return value.size() <= 30 && std::all_of(value.begin(), value.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
           });
}

// A length clamped to [low, high] pixels, written in pixels; empty when it is none.
QString ClampedPixels(QStringView value, double low, double high, double* px = nullptr)
{
    double amount = 0;
    bool percent = false;
    // On refusal px keeps the caller's value, which is why callers start it at 0. A percentage is
    // refused because it has no pixel figure to clamp.
    if (!ParseHtmlLength(value, false, &amount, &percent) || percent)
        return {};
    amount = std::clamp(amount, low, high);
    if (px)
        *px = amount;
    return Pixels(amount);
}

// A width or a height: pixels or percent, clamped; an attribute's pixels (`attribute`) as a bare
// number, as the viewer reads them there.
QString ClampedSize(QStringView value, bool attribute, double* px = nullptr)
{
    double amount = 0;
    bool percent = false;
    if (!ParseHtmlLength(value, attribute, &amount, &percent))
        return {};
    // A percentage is kept between 0 and 100 but leaves px alone, as its size in pixels is not
    // known here; to the effect it counts as the 0 the caller started with.
    if (percent)
        return QString::number(qRound(std::clamp(amount, 0.0, 100.0))) + u'%';
    amount = std::clamp(amount, 0.0, kMaxSizePx);
    if (px)
        *px = amount;
    return attribute ? QString::number(qRound(amount)) : Pixels(amount);
}

// The whole value must be a number: "12px" gives an empty string, while 99 with a range of 0 to 20
// gives "20". A leading plus is lost in the conversion, so "+2" comes back as "2".
QString ClampedWhole(QStringView value, int low, int high)
{
    bool ok = false;
    const qlonglong number = value.trimmed().toLongLong(&ok);
    return ok ? QString::number(std::clamp<qlonglong>(number, low, high)) : QString();
}

const char* const kBorderStyles[] = {"none",   "hidden", "dotted", "dashed", "solid",
                                     "double", "groove", "ridge",  "inset",  "outset"};

bool IsBorderStyle(QStringView value)
{
    return std::any_of(std::begin(kBorderStyles), std::end(kBorderStyles), [value](const char* word) {
        return value.compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
    });
}

// In the order in which CSS lists the sides; the columns of kSideOf in Declaration rely on it.
const char* const kSides[] = {"top", "right", "bottom", "left"};

// Where a selector is one the viewer matches quickly: element names, classes and ids joined by
// blanks or ">", a few of them.
bool IsSimpleSelector(QStringView selector)
{
    int parts = 0;
    bool inPart = false;
    for (qsizetype i = 0; i < selector.size(); ++i) {
        const QChar c = selector[i];
        if (c.isSpace() || c == u'>') {
            inPart = false;
            continue;
        }
        // A part is counted at its first character, so "table td > p" has three. Characters such
        // as ":" and "[" are not plain, so "a:hover" is refused.
        if (!inPart && ++parts > kMaxSelectorParts)
            return false;
        inPart = true;
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'-' || c == u'_' || c == u'.' || c == u'#' || c == u'*';
        if (!plain)
            return false;
    }
    // A ">" needs a part on both sides, and a selector of blanks alone has no part at all.
    return parts > 0 && !selector.trimmed().startsWith(u'>') && !selector.trimmed().endsWith(u'>');
}

// The text without its "/* */" comments and the "<!--" "-->" that old mails put around a sheet.
QString WithoutComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    qsizetype i = 0;
    while (i < css.size()) {
        const qsizetype open = css.indexOf(QLatin1StringView("/*"), i);
        if (open < 0) {
            out += css.mid(i);
            break;
        }
        out += css.mid(i, open - i);
        const qsizetype close = css.indexOf(QLatin1StringView("*/"), open + 2);
        // A comment that never closes takes the rest of the text with it.
        if (close < 0)
            break;
        out += u' ';
        i = close + 2;
    }
    out.replace(QLatin1StringView("<!--"), QLatin1StringView(" "));
    out.replace(QLatin1StringView("-->"), QLatin1StringView(" "));
    return out;
}

// Splits "a: b; c: d" at the semicolons outside quotes and parentheses.
QList<QStringView> Declarations(QStringView css)
{
    QList<QStringView> list;
    QChar quote;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= css.size(); ++i) {
        // A semicolon in place of a character past the end closes the last declaration. Inside an
        // open quote or parenthesis it does not count, so an unfinished declaration is left out;
        // in "url(a;b)" the inner semicolon splits nothing.
        const QChar c = i < css.size() ? css[i] : QChar(u';');
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            depth = std::max(0, depth - 1);
        } else if (c == u';' && depth == 0) {
            list << css.mid(start, i - start);
            start = i + 1;
        }
    }
    return list;
}

// Calls `declare` with the name (in lower case) and the value of each declaration of a style,
// its "!important" left out.
template <typename Declare> void ForEachDeclaration(QStringView css, Declare declare)
{
    // The names and values are cut from this copy, so it must stay alive through the loop, and
    // declare may not keep the views it gets.
    const QString plain = WithoutComments(css);
    for (QStringView declaration : Declarations(plain)) {
        const qsizetype colon = declaration.indexOf(u':');
        // A colon at the start leaves no name. A backslash can spell a letter in another way,
        // which the plain comparisons in Declaration would miss, so such a declaration is skipped.
        if (colon <= 0 || declaration.contains(u'\\'))
            continue;
        QStringView value = declaration.mid(colon + 1).trimmed();
        const qsizetype important = value.lastIndexOf(u'!');
        if (important >= 0 &&
            value.mid(important + 1).trimmed().compare(u"important", Qt::CaseInsensitive) == 0)
            value = value.left(important).trimmed();
        declare(declaration.left(colon).trimmed().toString().toLower(), value);
    }
}

} // namespace

// Takes the larger figure of each field, not the sum: two rules with a blockPx of 10 and 30
// together give 30.
void HtmlStyleEffect::Add(const HtmlStyleEffect& other)
{
    fontPx = std::max(fontPx, other.fontPx);
    lineScale = std::max(lineScale, other.lineScale);
    linePx = std::max(linePx, other.linePx);
    blockPx = std::max(blockPx, other.blockPx);
    heightPx = std::max(heightPx, other.heightPx);
    widthPx = std::max(widthPx, other.widthPx);
}

// Keeps the first few plain names of a list, in single quotes, and counts the list as a whole
// against the limit. It returns an empty string when no name is plain or when the list is new and
// the limit is reached.
QString CHtmlStyleBounds::FontFamilies(QStringView value)
{
    QStringList names;
    for (QStringView name : value.split(u',')) {
        name = name.trimmed();
        if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') &&
            name.back() == name.front())
            name = name.mid(1, name.size() - 2).trimmed();
        // A plain name holds no quote, comma or semicolon, so the quotes put around it cannot end
        // early and the list still splits where it should.
        const bool plain = !name.isEmpty() && name.size() <= kMaxNameLength &&
                           std::all_of(name.begin(), name.end(), [](QChar c) {
                               return c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_';
                           });
        if (plain && names.size() < kMaxFamiliesPerFont)
            names << u'\'' + name.toString() + u'\'';
    }
    if (names.isEmpty())
        return {};
    const QString families = names.join(QLatin1StringView(", "));
    const QString key = families.toLower();
    // The key is the whole list in lower case: "Arial" and "arial" are one entry, "Arial" and
    // "Arial, Helvetica" are two. Lists already known still pass once the limit is reached.
    if (!m_families.contains(key)) {
        if (m_families.size() >= kMaxFontFamilies)
            return {};
        m_families.insert(key);
    }
    return families;
}

// Appends the accepted form of one declaration to out and notes its size in effect. A shorthand
// calls this method again for its parts, so the checks and clamps of the long names apply to it
// too. A property that no branch names is dropped without a trace. The name must already be in
// lower case, as it is compared exactly.
void CHtmlStyleBounds::Declaration(QString name, QStringView value, QString* out, HtmlStyleEffect* effect)
{
    // An empty text writes nothing, so the helpers' refusals can be passed straight in. The
    // separator goes before a property, and only if something is already there.
    const auto write = [out](QStringView property, const QString& written) {
        if (written.isEmpty())
            return;
        if (!out->isEmpty())
            out->append(QLatin1StringView("; "));
        out->append(property);
        out->append(QLatin1StringView(": "));
        out->append(written);
    };
    const QList<QStringView> words = ValueWords(value);
    if (words.isEmpty())
        return;
    const QStringView first = words.front();
    const bool single = words.size() == 1;

    if (name == u"color" || name == u"background-color") {
        if (single && (IsColor(first) || IsOneOf(first, {"transparent"})))
            write(name, first.toString());
    } else if (name == u"background") {
        // its colour only: pictures and their repeats are left out
        for (QStringView word : words) {
            // IsColor takes any short word of letters, so the keywords of a background have to be
            // ruled out by name. In "url(a.png) no-repeat red" just "red" is left: the others
            // contain characters that no colour name has.
            if (IsColor(word) && !IsOneOf(word, {"none", "repeat", "fixed", "scroll", "center", "top",
                                                 "bottom", "left", "right", "inherit", "initial"}))
                write(u"background-color", word.toString());
        }
    } else if (name == u"font-family") {
        write(name, FontFamilies(value));
    } else if (name == u"font-size") {
        static const struct
        {
            const char* word;
            double px;
        } kSizes[] = {{"xx-small", 9}, {"x-small", 10}, {"small", 13},   {"medium", 16},
                      {"large", 18},   {"x-large", 24}, {"xx-large", 32}};
        // The keywords go out as they are; the pixels beside them are the figures counted for
        // their height.
        for (const auto& size : kSizes) {
            if (single && first.compare(QLatin1StringView(size.word), Qt::CaseInsensitive) == 0) {
                write(name, size.word);
                effect->fontPx = size.px;
                return;
            }
        }
        double px = 0;
        bool percent = false;
        // sizes relative to the parent's are not the viewer's: they are left out
        if (single && ParseHtmlLength(first, false, &px, &percent) && !percent &&
            !first.endsWith(QLatin1StringView("em"), Qt::CaseInsensitive) &&
            !first.endsWith(QLatin1StringView("ex"), Qt::CaseInsensitive)) {
            // 100px is written as 72px and counted as 72. A later font size in the same style
            // replaces the earlier figure, as the later declaration wins in CSS.
            px = std::clamp(px, 1.0, kMaxFontPx);
            write(name, Pixels(px));
            effect->fontPx = px;
        }
    } else if (name == u"line-height") {
        if (!single)
            return;
        if (IsOneOf(first, {"normal"})) {
            write(name, QStringLiteral("normal"));
            return;
        }
        double amount = 0;
        bool percent = false;
        // The test of the characters keeps values with a unit out: "1.5" is bare, "20px" is not
        // and goes to the pixel branch below.
        const bool bare =
            ParseHtmlLength(first, true, &amount, &percent) && !percent &&
            std::all_of(first.begin(), first.end(), [](QChar c) { return c.isDigit() || c == u'.'; });
        const bool relative = first.endsWith(QLatin1StringView("em"), Qt::CaseInsensitive);
        if (bare || relative || percent) {
            // a share of the font's height, as the viewer reads a bare number
            const double share = percent ? amount : (relative ? amount / kDefaultFontPx * 100 : amount * 100);
            const double clamped = std::clamp(share, 0.0, kMaxLinePercent);
            write(name, QString::number(qRound(clamped)) + u'%');
            effect->lineScale = clamped / 100;
        } else if (ParseHtmlLength(first, false, &amount, &percent)) {
            const double px = std::clamp(amount, 0.0, kMaxLinePx);
            write(name, Pixels(px));
            effect->linePx = px;
        }
    } else if (IsOneOf(name, {"font-weight"})) {
        if (single && (IsOneOf(first, {"normal", "bold", "bolder", "lighter"}) ||
                       IsOneOf(first, {"100", "200", "300", "400", "500", "600", "700", "800", "900"})))
            write(name, first.toString().toLower());
    } else if (name == u"font-style") {
        if (single && IsOneOf(first, {"normal", "italic", "oblique"}))
            write(name, first.toString().toLower());
    } else if (name == u"font-variant") {
        if (single && IsOneOf(first, {"normal", "small-caps"}))
            write(name, first.toString().toLower());
    } else if (name == u"font") {
        // [style] [variant] [weight] size[/line-height] family, family …
        qsizetype k = 0;
        // The words before the size may come in any order, and "normal" is passed over. The first
        // word that is none of them is taken as the size: in "italic bold 12px/1.5 Arial" that is
        // "12px/1.5", which is then split at the slash.
        for (; k < words.size(); ++k) {
            const QStringView word = words[k];
            if (IsOneOf(word, {"italic", "oblique"}))
                Declaration(QStringLiteral("font-style"), word, out, effect);
            else if (IsOneOf(word, {"small-caps"}))
                Declaration(QStringLiteral("font-variant"), word, out, effect);
            else if (IsOneOf(word, {"bold", "bolder", "lighter", "100", "200", "300", "400", "500", "600",
                                    "700", "800", "900"}))
                Declaration(QStringLiteral("font-weight"), word, out, effect);
            else if (!IsOneOf(word, {"normal"}))
                break;
        }
        // A font without a size has no family either, as the family follows the size.
        if (k >= words.size())
            return;
        const QStringView size = words[k];
        const qsizetype slash = size.indexOf(u'/');
        Declaration(QStringLiteral("font-size"), slash < 0 ? size : size.left(slash), out, effect);
        if (slash >= 0)
            Declaration(QStringLiteral("line-height"), size.mid(slash + 1), out, effect);
        // The words are views into value, so the difference of the pointers is the place of the
        // size. In "bold 12px Arial" it starts at 5 and is 4 long, and the family is read from 9
        // on, with its commas and blanks intact.
        const qsizetype familyStart = size.data() - value.data() + size.size();
        Declaration(QStringLiteral("font-family"), value.mid(familyStart), out, effect);
    } else if (name == u"text-decoration") {
        QStringList kept;
        for (QStringView word : words) {
            // Other words, such as a line's colour, are left out without losing the rest:
            // "underline red" becomes "underline".
            if (IsOneOf(word, {"none", "underline", "overline", "line-through"}))
                kept << word.toString().toLower();
        }
        write(name, kept.join(u' '));
    } else if (name == u"text-transform") {
        if (single && IsOneOf(first, {"none", "uppercase", "lowercase", "capitalize"}))
            write(name, first.toString().toLower());
    } else if (name == u"text-align") {
        if (single && IsOneOf(first, {"left", "right", "center", "justify"}))
            write(name, first.toString().toLower());
    } else if (name == u"vertical-align") {
        if (single && IsOneOf(first, {"baseline", "sub", "super", "middle", "top", "bottom"}))
            write(name, first.toString().toLower());
    } else if (name == u"white-space") {
        if (single && IsOneOf(first, {"normal", "pre", "nowrap", "pre-wrap", "pre-line"}))
            write(name, first.toString().toLower());
    } else if (name == u"text-indent") {
        // Indents may be negative, unlike margins, so the range is the same on both sides of 0.
        if (single)
            write(name, ClampedPixels(first, -kMaxIndentPx, kMaxIndentPx));
    } else if (name == u"letter-spacing" || name == u"word-spacing") {
        if (single && IsOneOf(first, {"normal"}))
            write(name, QStringLiteral("normal"));
        else if (single)
            write(name, ClampedPixels(first, -10, name == u"letter-spacing" ? 100 : 200));
    } else if (name == u"margin" || name == u"padding") {
        // one to four sides, as CSS gives them: top, right, bottom, left
        if (words.size() > 4)
            return;
        // The row is the number of words less one, the column is the side, and the entry is the
        // word to use. "5px 10px" gives top 5, right 10, bottom 5 and left 10; with three words
        // the left side takes the second.
        static const int kSideOf[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
        for (int side = 0; side < 4; ++side)
            Declaration(name + u'-' + QLatin1StringView(kSides[side]), words[kSideOf[words.size() - 1][side]],
                        out, effect);
    } else if (name.startsWith(u"margin-") || name.startsWith(u"padding-")) {
        const bool margin = name.startsWith(u"margin-");
        // The numbers are the lengths of "margin-" and "padding-". Names such as "margin-inline"
        // leave a side that is not in the list and are refused.
        const QStringView side = QStringView(name).mid(margin ? 7 : 8);
        if (!single || !IsOneOf(side, {"top", "right", "bottom", "left"}))
            return;
        // Stays 0 when the value is no length, so "auto" writes nothing and adds nothing.
        double px = 0;
        write(name, ClampedPixels(first, 0, margin ? kMaxMarginPx : kMaxPaddingPx, &px));
        // Sides above and below add to the block's height; left and right do not.
        if (side == u"top" || side == u"bottom")
            effect->blockPx += px;
    } else if (name == u"border" || name == u"border-top" || name == u"border-right" ||
               name == u"border-bottom" || name == u"border-left") {
        for (QStringView word : words) {
            // The style is tested before the colour because "solid" would pass as a colour too. In
            // "1px solid red" the first word is neither and is tried as a width.
            if (IsBorderStyle(word))
                Declaration(name + u"-style", word, out, effect);
            else if (IsColor(word))
                Declaration(name + u"-color", word, out, effect);
            else
                Declaration(name + u"-width", word, out, effect);
        }
    } else if (name.startsWith(u"border-") && name.endsWith(u"-width")) {
        if (!single)
            return;
        const bool all = name == u"border-width";
        // "border-" has 7 characters and "-width" 6, together 13: of the 16 in "border-top-width"
        // the 3 from the seventh on are "top". The short name "border-width" has no side to cut
        // out, so it is let through before this.
        if (!all && !IsOneOf(QStringView(name).mid(7, name.size() - 13), {"top", "right", "bottom", "left"}))
            return;
        if (IsOneOf(first, {"thin", "medium", "thick"})) {
            write(name, first.toString().toLower());
            effect->blockPx += all ? 10 : 5;
            return;
        }
        double px = 0;
        write(name, ClampedPixels(first, 0, kMaxBorderPx, &px));
        // The width of all sides counts twice, once above and once below: 3px adds 6. A left or
        // right width in pixels adds nothing to the height.
        if (all || name == u"border-top-width" || name == u"border-bottom-width")
            effect->blockPx += all ? 2 * px : px;
    } else if (name.startsWith(u"border-") && name.endsWith(u"-style")) {
        if (single && IsBorderStyle(first))
            write(name, first.toString().toLower());
    } else if (name.startsWith(u"border-") && name.endsWith(u"-color")) {
        if (single && IsColor(first))
            write(name, first.toString());
    } else if (name == u"border-collapse") {
        if (single && IsOneOf(first, {"collapse", "separate"}))
            write(name, first.toString().toLower());
    } else if (name == u"width" || name == u"height") {
        double px = 0;
        const QString size = single ? ClampedSize(first, false, &px) : QString();
        // The effect is set whether or not the size is written, so a caller that turns sizes off
        // can still read them from it. Percentages and refused values set it to 0.
        if (m_sizes)
            write(name, size);
        (name == u"height" ? effect->heightPx : effect->widthPx) = px;
    } else if (name == u"list-style-type" || name == u"list-style") {
        // a list's own is the bounds' to write (ListStyleKind)
        for (QStringView word : words) {
            const ListMarkerKind kind = ListMarkerKindNamed(word);
            // Words that name no marker, such as a position or a picture, are passed over.
            if (m_listKinds && kind != ListMarkerKind::Unnamed)
                write(u"list-style-type", ListMarkerKindName(kind));
        }
    } else if (name == u"float") {
        if (single && IsOneOf(first, {"left", "right", "none"}))
            write(name, first.toString().toLower());
    } else if (name == u"-qt-block-indent" || name == u"-qt-list-indent") {
        if (single)
            write(name, ClampedWhole(first, 0, 10));
    } else if (name == u"-qt-paragraph-type") {
        if (single && IsOneOf(first, {"empty"}))
            write(name, QStringLiteral("empty"));
    }
}

QString CHtmlStyleBounds::Style(QStringView css, HtmlStyleEffect* effect, bool sizes, bool listKinds)
{
    // Declaration reads both flags, also when it calls itself for a shorthand, so they have to be
    // set before the first declaration.
    m_sizes = sizes;
    m_listKinds = listKinds;
    QString out;
    ForEachDeclaration(
        css, [&](const QString& name, QStringView value) { Declaration(name, value, &out, effect); });
    // Leaving list kinds out holds for one call; the flag for sizes stays until the next call sets
    // it.
    m_listKinds = true;
    return out;
}

// The last word that names a marker wins, over all declarations: "list-style: square;
// list-style-type: circle" gives the circle. An unknown word does not undo an earlier known one,
// and a style without any gives Unnamed.
ListMarkerKind ListStyleKind(QStringView css)
{
    ListMarkerKind kind = ListMarkerKind::Unnamed;
    ForEachDeclaration(css, [&kind](const QString& name, QStringView value) {
        if (name != u"list-style-type" && name != u"list-style")
            return;
        for (QStringView word : ValueWords(value)) {
            const ListMarkerKind named = ListMarkerKindNamed(word);
            if (named != ListMarkerKind::Unnamed)
                kind = named;
        }
    });
    return kind;
}

// Walks the sheet from rule to rule and returns those it can keep, one to a line, with their
// selectors and declarations filtered. i stands at the start of a rule or between rules, and each
// turn either moves it forward or ends the loop.
QString CHtmlStyleBounds::StyleSheet(QStringView sheet)
{
    const QString plain = WithoutComments(sheet);
    QString out;
    qsizetype i = 0;
    const qsizetype n = plain.size();
    // the end of a block from its "{", nested blocks and all
    const auto blockEnd = [&plain, n](qsizetype open) {
        int depth = 0;
        for (qsizetype k = open; k < n; ++k) {
            if (plain[k] == u'{')
                ++depth;
            else if (plain[k] == u'}' && --depth == 0)
                return k;
        }
        return n;
    };
    // the next "{" and ";" from i on, looked for again only once i has passed them
    qsizetype open = plain.indexOf(u'{');
    qsizetype semicolon = plain.indexOf(u';');
    while (i < n) {
        if (open >= 0 && open < i)
            open = plain.indexOf(u'{', i);
        if (plain[i].isSpace() || plain[i] == u';') {
            ++i;
            continue;
        }
        if (plain[i] == u'@') {
            // at-rules (media, fonts, imports) are left out with their blocks
            if (semicolon >= 0 && semicolon < i)
                semicolon = plain.indexOf(u';', i);
            // An at-rule ends at whichever comes first: "@import 'a.css';" at its semicolon,
            // "@media print { p { } }" at the brace that closes its block. With neither, it takes
            // the rest of the sheet.
            if (open < 0 || (semicolon >= 0 && semicolon < open)) {
                i = semicolon < 0 ? n : semicolon + 1;
                continue;
            }
            i = blockEnd(open) + 1;
            continue;
        }
        if (open < 0)
            break;
        const qsizetype close = blockEnd(open);
        const QStringView block = QStringView(plain).mid(open + 1, close - open - 1);
        QStringList selectors;
        // Selectors are judged one by one: "p, a:hover" keeps "p" and loses the other, and the
        // rule stays as long as one is left.
        for (QStringView selector : QStringView(plain).mid(i, open - i).split(u',')) {
            if (IsSimpleSelector(selector))
                selectors << selector.trimmed().toString().simplified();
        }
        // Moved on before the tests below, so that a rule they skip is not read again.
        i = close + 1;
        if (selectors.isEmpty() || block.contains(u'{') || m_rules >= kMaxStyleRules)
            continue;
        HtmlStyleEffect effect;
        const QString declarations = Style(block, &effect);
        if (declarations.isEmpty())
            continue;
        // Rules that come out empty do not count toward the limit. The count belongs to the
        // object, so several sheets share it.
        ++m_rules;
        m_sheetEffect.Add(effect);
        out += selectors.join(QLatin1StringView(", ")) + QLatin1StringView(" { ") + declarations +
               QLatin1StringView(" }\n");
    }
    return out;
}

// Returns the value to write for an attribute, or an empty string if it is to be left out.
// Attributes that do not depend on the element come first, then those tied to certain elements;
// whatever matches nothing falls through to the empty string at the end.
QString CHtmlStyleBounds::Attribute(const HtmlElementInfo& element, QStringView name, QStringView value,
                                    HtmlStyleEffect* effect)
{
    const auto is = [&element](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(),
                           [&element](const char* n) { return element.IsNamed(n); });
    };
    const bool cell = is({"td", "th"});
    value = value.trimmed();
    if (name.compare(u"style", Qt::CaseInsensitive) == 0)
        return Style(value, effect);
    if (name.compare(u"class", Qt::CaseInsensitive) == 0) {
        QStringList classes;
        for (QStringView word : value.split(u' ', Qt::SkipEmptyParts)) {
            // Words that are not plain, too long or beyond the eighth kept class are left out, and
            // the others stay in their order.
            if (IsPlainHtmlName(word) && word.size() <= kMaxNameLength && classes.size() < 8)
                classes << word.toString();
        }
        return classes.join(u' ');
    }
    if (IsOneOf(name, {"id", "name"}))
        return IsPlainHtmlName(value) && value.size() <= kMaxNameLength && (name != u"name" || is({"a"}))
                   ? value.toString()
                   : QString();
    if (IsOneOf(name, {"dir"}))
        return IsOneOf(value, {"ltr", "rtl"}) ? value.toString().toLower() : QString();
    if (IsOneOf(name, {"align"})) {
        // A picture's alignment places it against the text, so it takes "middle" and "top" but not
        // "center" or "justify".
        if (is({"img"}))
            return IsOneOf(value, {"left", "right", "middle", "top", "bottom"}) ? value.toString().toLower()
                                                                                : QString();
        return IsOneOf(value, {"left", "right", "center", "justify"}) ? value.toString().toLower()
                                                                      : QString();
    }
    if (IsOneOf(name, {"valign"}) && (cell || is({"tr", "thead", "tbody", "tfoot"})))
        return IsOneOf(value, {"top", "middle", "bottom", "baseline"}) ? value.toString().toLower()
                                                                       : QString();
    if (IsOneOf(name, {"bgcolor"}) && (cell || is({"table", "tr"})))
        return IsColor(value) ? value.toString() : QString();
    if (is({"a"}) && IsOneOf(name, {"href"}))
        return value.size() <= kMaxAddressLength ? value.toString() : QString();
    if (is({"font"})) {
        if (IsOneOf(name, {"color"}))
            return IsColor(value) ? value.toString() : QString();
        if (IsOneOf(name, {"face"}))
            return FontFamilies(value).remove(u'\'');
        if (IsOneOf(name, {"size"})) {
            // 1 to 7, or steps from the default 3
            const bool step = value.startsWith(u'+') || value.startsWith(u'-');
            const QString size = ClampedWhole(value, step ? -4 : 1, step ? 4 : 7);
            // Half the default size more for each step above it: 5 is two above 3 and gives twice
            // the default, as does "+2". Sizes below the default count as the default.
            if (!size.isEmpty())
                effect->fontPx = kDefaultFontPx * (1 + std::max(0, size.toInt() - (step ? 0 : 3)) * 0.5);
            // Puts back the plus that ClampedWhole drops, as "2" without it would be a size and
            // not a step. "+9" becomes "+4".
            return step && !size.startsWith(u'-') && !size.isEmpty() ? u'+' + size : size;
        }
    }
    if (is({"table"})) {
        if (IsOneOf(name, {"border"}))
            return ClampedWhole(value.isEmpty() ? u"1" : value, 0, int(kMaxBorderPx));
        if (IsOneOf(name, {"cellspacing", "cellpadding"})) {
            const QString kept = ClampedWhole(value, 0, int(kMaxSpacingPx));
            // Counted twice, for the space above and below a cell: 5 adds 10. A refused value is
            // empty, which converts to 0 and adds nothing.
            effect->blockPx += kept.toInt() * 2;
            return kept;
        }
        if (IsOneOf(name, {"width"}))
            return ClampedSize(value, true);
    }
    if ((cell || is({"hr"})) && IsOneOf(name, {"width"}))
        return ClampedSize(value, true);
    if (cell && IsOneOf(name, {"height"})) {
        double px = 0;
        const QString kept = ClampedSize(value, true, &px);
        effect->heightPx = px;
        return kept;
    }
    // Its presence is what counts, so the value is ignored.
    if (cell && IsOneOf(name, {"nowrap"}))
        return QStringLiteral("nowrap");
    return {};
}
