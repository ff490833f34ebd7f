#pragma once

// What every page the HTML bounds write keeps to, read back from the written page alone. Shared
// by the tests and the fuzzing harness of the reader (fuzz/).

#include "common/MailHtmlBounds.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace bounded_page {

inline bool IsVoid(QStringView name)
{
    return name == u"br" || name == u"hr" || name == u"img";
}

inline bool IsSection(QStringView name)
{
    return name == u"thead" || name == u"tbody" || name == u"tfoot";
}

// Elements whose content the viewer lays out as rows: nothing but rows and cells goes there.
inline bool HoldsRows(QStringView name)
{
    return name == u"table" || IsSection(name) || name == u"tr";
}

} // namespace bounded_page

// Why a page the bounds wrote breaks them; empty when it keeps them. The page is the bounds' own
// markup: lower-case tags whose values have "<", ">" and "&" escaped, text with them escaped.
inline QString BoundsBroken(const QString& html, const MailHtmlBounds& bounds)
{
    using namespace bounded_page;
    if (html.size() > 2 * bounds.maxChars)
        return QStringLiteral("the markup is longer than twice the characters");
    std::vector<QStringView> open;
    int tables = 0;
    qsizetype elements = 0;
    qsizetype chars = 0; // what the viewer lays out: a reference, a line break are one each
    const qsizetype n = html.size();
    qsizetype i = 0;
    const auto textHere = [&open] { return open.empty() || !HoldsRows(open.back()); };
    while (i < n) {
        const QChar c = html[i];
        if (c == u'>')
            return QStringLiteral("a \">\" in the text at %1").arg(i);
        if (c == u'&') {
            const qsizetype semicolon = html.indexOf(u';', i);
            if (semicolon < 0 || semicolon - i > 40)
                return QStringLiteral("an unended reference at %1").arg(i);
            if (!textHere())
                return QStringLiteral("text in the rows of a table at %1").arg(i);
            ++chars;
            i = semicolon + 1;
            continue;
        }
        if (c != u'<') {
            if (!textHere())
                return QStringLiteral("text in the rows of a table at %1").arg(i);
            ++chars;
            ++i;
            continue;
        }
        const qsizetype gt = html.indexOf(u'>', i);
        if (gt < 0)
            return QStringLiteral("an unended tag at %1").arg(i);
        const bool end = i + 1 < n && html[i + 1] == u'/';
        const qsizetype nameStart = i + (end ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < gt && ((html[nameEnd] >= u'a' && html[nameEnd] <= u'z') ||
                                (html[nameEnd] >= u'0' && html[nameEnd] <= u'9')))
            ++nameEnd;
        const QStringView name = QStringView(html).mid(nameStart, nameEnd - nameStart);
        if (name.isEmpty() || (nameEnd < gt && html[nameEnd] != u' '))
            return QStringLiteral("a tag the bounds do not write at %1").arg(i);
        if (end) {
            if (open.empty() || open.back() != name)
                return QStringLiteral("</%1> ends no element open at %2").arg(name, QString::number(i));
            tables -= name == u"table" ? 1 : 0;
            open.pop_back();
            i = gt + 1;
            continue;
        }
        if (name == u"style") {
            // a style sheet: its text is not laid out
            const qsizetype close = html.indexOf(QLatin1StringView("</style>"), gt);
            if (close < 0)
                return QStringLiteral("an unended style sheet at %1").arg(i);
            i = close + 8;
            continue;
        }
        const QStringView parent = open.empty() ? QStringView() : open.back();
        const bool placed = name == u"tr"                    ? parent == u"table" || IsSection(parent)
                            : name == u"td" || name == u"th" ? parent == u"tr"
                            : IsSection(name)                ? parent == u"table"
                                                             : textHere();
        if (!placed)
            return QStringLiteral("<%1> inside <%2> at %3").arg(name, parent, QString::number(i));
        ++elements;
        if (int(open.size()) + 1 > bounds.maxDepth)
            return QStringLiteral("nested deeper than %1 at %2").arg(bounds.maxDepth).arg(i);
        if (name == u"table" && ++tables > bounds.maxTableDepth)
            return QStringLiteral("tables deeper than %1 at %2").arg(bounds.maxTableDepth).arg(i);
        if (name == u"br")
            ++chars;
        if (!IsVoid(name))
            open.push_back(name);
        i = gt + 1;
    }
    if (!open.empty())
        return QStringLiteral("<%1> is never ended").arg(open.back());
    if (elements > bounds.maxElements)
        return QStringLiteral("%1 elements").arg(elements);
    if (chars > bounds.maxChars)
        return QStringLiteral("%1 characters").arg(chars);
    return {};
}
