#pragma once

// What a browser shows of a page of lists and blocks nested inside one another, and whether the
// viewer's layout of the page the HTML bounds wrote of it (a QTextDocument) means the same: every
// list item stands at the start of a line after the marker a browser shows for it, every block
// begins a line, and every word is there, in order. Shared by the tests and the fuzzing harness of
// the reader (fuzz/).

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <span>
#include <vector>

namespace page_meaning {

// A picture as the viewer's text holds it.
inline constexpr QChar kPicture(u'\uFFFC');

// A word or a picture a browser shows, in the order of the page.
struct Shown
{
    QString text;           // a word, or kPicture
    bool lineStart = false; // a browser begins a line with it
    QStringList markers;    // the list markers a browser shows before it on that line
};

// What a page is built of: elements that hold what follows, lists of three items, and blocks.
enum class Wrapper
{
    Div,
    Span,
    Blockquote,
    Font,
    Cell,       // a table's only cell
    Definition, // a definition of a definition list
    BulletItem, // an item of a list of bullets, with a word of its own
    NumberItem  // an item of a numbered list, with a word of its own
};
inline constexpr Wrapper kWrappers[] = {Wrapper::Div,        Wrapper::Span,      Wrapper::Blockquote,
                                        Wrapper::Font,       Wrapper::Cell,      Wrapper::Definition,
                                        Wrapper::BulletItem, Wrapper::NumberItem};

enum class ListKind
{
    Numbers,
    Letters,         // ol type=a
    Romans,          // ol type=I
    Bullets,         // disc, circle or square as the lists around it make it
    NoMarkers,       // a list of links in a footer: list-style none
    NumberedBullets, // a ul styled as numbers
    Start,           // ol start=5
    Value,           // the second item's value 7
    Reversed
};
inline constexpr ListKind kListKinds[] = {ListKind::Numbers, ListKind::Letters,   ListKind::Romans,
                                          ListKind::Bullets, ListKind::NoMarkers, ListKind::NumberedBullets,
                                          ListKind::Start,   ListKind::Value,     ListKind::Reversed};

enum class Body
{
    Short,      // two words
    Long,       // 4,500 characters of words: longer than a block of the viewer's
    Pictures,   // 201 pictures, then two words
    EmptyFirst, // an empty paragraph, then two words
    Nothing,    // no words: the marker stands on a line of its own
    ListFirst   // a list of bullets of one item: the marker stands on a line of its own before it
};
inline constexpr Body kBodies[] = {Body::Short,      Body::Long,    Body::Pictures,
                                   Body::EmptyFirst, Body::Nothing, Body::ListFirst};

// A page, built piece by piece, and what a browser shows of it.
class PageShape
{
public:
    // Opens an element that holds what follows, up to Close or the page's end.
    void Wrap(Wrapper wrapper)
    {
        static const struct
        {
            Wrapper wrapper;
            const char* start;
            const char* end;
        } kTags[] = {
            {Wrapper::Div, "<div>", "</div>"},
            {Wrapper::Span, "<span>", "</span>"},
            {Wrapper::Blockquote, "<blockquote>", "</blockquote>"},
            {Wrapper::Font, "<font color=\"#333333\">", "</font>"},
            {Wrapper::Cell, "<table><tr><td>", "</td></tr></table>"},
            {Wrapper::Definition, "<dl><dd>", "</dd></dl>"},
            {Wrapper::BulletItem, "<ul><li>", "</li></ul>"},
            {Wrapper::NumberItem, "<ol><li>", "</li></ol>"},
        };
        const bool item = wrapper == Wrapper::BulletItem || wrapper == Wrapper::NumberItem;
        for (const auto& tags : kTags) {
            if (tags.wrapper == wrapper)
                Open(QString::fromLatin1(tags.start), QString::fromLatin1(tags.end), item);
        }
        if (item) {
            m_html += Words(1, {wrapper == Wrapper::NumberItem ? QStringLiteral("1.") : Bullet()});
            ++m_lists;
        }
    }

    // Closes the innermost element Wrap opened.
    void Close()
    {
        if (m_ends.empty())
            return;
        m_html += m_ends.back().end;
        m_lists -= m_ends.back().list ? 1 : 0;
        m_ends.pop_back();
    }

    // A list of three items, the second with `body`, then a paragraph after it.
    void List(ListKind kind, Body body)
    {
        // "*": the bullet of a list inside so many others
        static const struct
        {
            ListKind kind;
            const char* start;
            const char* end;
            const char* markers[3];
        } kLists[] = {
            {ListKind::Numbers, "<ol>", "</ol>", {"1.", "2.", "3."}},
            {ListKind::Letters, "<ol type=\"a\">", "</ol>", {"a.", "b.", "c."}},
            {ListKind::Romans, "<ol type=\"I\">", "</ol>", {"I.", "II.", "III."}},
            {ListKind::Bullets, "<ul>", "</ul>", {"*", "*", "*"}},
            {ListKind::NoMarkers, "<ul style=\"list-style: none\">", "</ul>", {"", "", ""}},
            {ListKind::NumberedBullets,
             "<ul style=\"list-style-type: decimal\">",
             "</ul>",
             {"1.", "2.", "3."}},
            {ListKind::Start, "<ol start=\"5\">", "</ol>", {"5.", "6.", "7."}},
            {ListKind::Value, "<ol>", "</ol>", {"1.", "7.", "8."}},
            {ListKind::Reversed, "<ol reversed>", "</ol>", {"3.", "2.", "1."}},
        };
        const auto shape = std::find_if(std::begin(kLists), std::end(kLists),
                                        [kind](const auto& list) { return list.kind == kind; });
        m_html += QLatin1StringView(shape->start);
        for (int item = 0; item < 3; ++item) {
            m_html += item == 1 && kind == ListKind::Value ? QStringLiteral("<li value=\"7\">")
                                                           : QStringLiteral("<li>");
            const QLatin1StringView marker(shape->markers[item]);
            QStringList markers;
            if (!marker.isEmpty())
                markers << (marker == QLatin1StringView("*") ? Bullet() : QString(marker));
            m_html += item == 1 ? Item(body, markers) : Words(2, markers);
            m_html += QStringLiteral("</li>");
        }
        m_html += QLatin1StringView(shape->end);
        m_html += QStringLiteral("<p>") + Words(3, {}) + QStringLiteral("</p>");
    }

    // A block longer than a block of the viewer's, followed by two short ones.
    void LongBlockThenTwo()
    {
        // one after the other, as the words are numbered
        m_html += QStringLiteral("<div>") + LongWords({});
        m_html += QStringLiteral("</div><div>") + Words(2, {});
        m_html += QStringLiteral("</div><div>") + Words(2, {});
        m_html += QStringLiteral("</div>");
    }

    // The page, with what is open closed.
    QString Html() const
    {
        QString html = m_html;
        for (auto end = m_ends.rbegin(); end != m_ends.rend(); ++end)
            html += end->end;
        return html;
    }

    const std::vector<Shown>& ShownByABrowser() const { return m_shown; }

private:
    struct End
    {
        QString end;
        bool list;
    };

    void Open(const QString& start, const QString& end, bool list = false)
    {
        m_html += start;
        m_ends.push_back({end, list});
    }

    // The bullet a browser shows for an item of a list inside so many others (and `deeper` more).
    QString Bullet(int deeper = 0) const
    {
        const int lists = m_lists + deeper;
        return lists == 0   ? QStringLiteral("\u2022")
               : lists == 1 ? QStringLiteral("\u25E6")
                            : QStringLiteral("\u25AA");
    }

    // Words of their own, the first at a line start after `markers` unless the line goes on.
    QString Words(int n, const QStringList& markers, bool lineStart = true)
    {
        QString html;
        for (int k = 0; k < n; ++k) {
            const QString word = QStringLiteral("w%1").arg(m_next++);
            const bool first = k == 0 && lineStart;
            m_shown.push_back({word, first, first ? markers : QStringList()});
            html += (k == 0 ? QString() : QStringLiteral(" ")) + word;
        }
        return html;
    }

    QString LongWords(const QStringList& markers)
    {
        QString html = Words(1, markers);
        while (html.size() < 4500)
            html += u' ' + Words(1, {}, false);
        return html;
    }

    QString Item(Body body, const QStringList& markers)
    {
        switch (body) {
        case Body::Short:
            break;
        case Body::Long:
            return LongWords(markers);
        case Body::Pictures: {
            for (int k = 0; k < 201; ++k)
                m_shown.push_back({QString(kPicture), k == 0, k == 0 ? markers : QStringList()});
            return QStringLiteral("<img>").repeated(201) + Words(2, {}, false);
        }
        case Body::EmptyFirst:
            return QStringLiteral("<p></p>") + Words(2, markers);
        case Body::Nothing:
        case Body::ListFirst:
            if (!markers.isEmpty())
                m_shown.push_back({QString(), true, markers});
            if (body == Body::Nothing)
                return {};
            return QStringLiteral("<ul><li>") + Words(2, {Bullet(1)}) + QStringLiteral("</li></ul>");
        }
        return Words(2, markers);
    }

    QString m_html;
    std::vector<End> m_ends;
    int m_lists = 0; // lists open around what follows
    int m_next = 0;  // the number of the next word
    std::vector<Shown> m_shown;
};

// The words and pictures of the viewer's document in order, each with the markers the viewer
// shows before it when it begins a line: its list's, and those written as text.
inline std::vector<Shown> ShownByTheViewer(const QTextDocument& document)
{
    static const QRegularExpression kMarker(
        QStringLiteral("^(\u2022|\u25E6|\u25AA|-?[0-9]+\\.|[a-zA-Z]+\\.)$"));
    std::vector<Shown> shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QStringList listMarker;
        if (const QTextList* list = block.textList()) {
            switch (list->format().style()) {
            case QTextListFormat::ListStyleUndefined:
                break;
            case QTextListFormat::ListDisc:
                listMarker << QStringLiteral("\u2022");
                break;
            case QTextListFormat::ListCircle:
                listMarker << QStringLiteral("\u25E6");
                break;
            case QTextListFormat::ListSquare:
                listMarker << QStringLiteral("\u25AA");
                break;
            default:
                listMarker << list->itemText(block);
            }
        }
        QString text = block.text();
        text.remove(QChar(u'\u200B')).remove(QChar(u'\u2065')); // break opportunities, seen by nobody
        text.replace(kPicture, QStringLiteral(" \uFFFC "));
        const QStringList lines = text.split(QChar(QChar::LineSeparator));
        for (qsizetype l = 0; l < lines.size(); ++l) {
            QStringList markers = l == 0 ? listMarker : QStringList();
            bool lineStart = true;
            for (const QString& word :
                 lines[l].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                if (lineStart && kMarker.match(word).hasMatch()) {
                    markers << word;
                    continue;
                }
                shown.push_back({word, lineStart, lineStart ? markers : QStringList()});
                lineStart = false;
            }
            if (lineStart && !markers.isEmpty())
                shown.push_back({QString(), true, markers}); // markers before nothing
        }
    }
    return shown;
}

// Why the viewer's document does not show what a browser shows of the page; empty when it does.
// The bounds may leave out a picture that finds no room at the depth bound, never a word.
inline QString MeaningDiffers(const std::vector<Shown>& browser, const QTextDocument& document)
{
    const std::vector<Shown> viewer = ShownByTheViewer(document);
    const auto where = [&viewer](size_t v) {
        QStringList around;
        for (size_t k = v > 3 ? v - 3 : 0; k < std::min(viewer.size(), v + 3); ++k)
            around << (viewer[k].lineStart ? QStringLiteral("\u23CE") + viewer[k].markers.join(u' ') + u' '
                                           : QString()) +
                          viewer[k].text.left(12);
        return around.join(QStringLiteral(" "));
    };
    size_t v = 0;
    const Shown* lineStart = nullptr; // where a browser begins a line that the viewer has not yet
    for (const Shown& b : browser) {
        if (b.lineStart)
            lineStart = &b;
        const bool picture = b.text == QString(kPicture);
        if (v >= viewer.size() || viewer[v].text != b.text) {
            if (picture)
                continue; // left out at the depth bound
            return QStringLiteral("%1 is not where a browser shows it, after %2 words: %3")
                .arg(b.text)
                .arg(v)
                .arg(where(v));
        }
        const Shown& seen = viewer[v];
        if (lineStart && (!seen.lineStart || seen.markers != lineStart->markers))
            return QStringLiteral("%1 does not begin a line after \"%2\": %3")
                .arg(b.text, lineStart->markers.join(u' '), where(v));
        if (!lineStart && !seen.markers.isEmpty())
            return QStringLiteral("%1 has markers a browser does not show: %2").arg(b.text, where(v));
        lineStart = nullptr;
        ++v;
    }
    if (v < viewer.size())
        return QStringLiteral("the viewer shows more than a browser: %1").arg(where(v));
    return {};
}

} // namespace page_meaning
