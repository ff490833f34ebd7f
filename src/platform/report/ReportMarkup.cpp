/*
 * Parses a small tag markup of text blocks, bold text, hyperlinks and pictures, and measures,
 * draws and hit-tests the result. Parse builds a document of blocks, whose runs carry their own
 * bold, link and colour settings. BreakLines splits the blocks into lines; Measure adds those up,
 * while Draw and LinkAt turn them into positions through Layout. A link is therefore found where
 * it was drawn only if both calls get the same document, rectangle, font and wrap flag. Parsing
 * reports no errors: unknown tags are skipped and unclosed ones stay in effect.
 */
#include "platform/report/ReportMarkup.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace ReportMarkup {

namespace {

// Goes over the text once and does not look at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<". Unknown names and lone ampersands are copied unchanged.
QString DecodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            // Allows names of up to 7 characters between the ampersand and the semicolon.
            if (semi > i && semi - i <= 8) {
                const QStringView name = QStringView(text).mid(i + 1, semi - i - 1);
                QChar c;
                if (name == QLatin1String("lt"))
                    c = QLatin1Char('<');
                else if (name == QLatin1String("gt"))
                    c = QLatin1Char('>');
                else if (name == QLatin1String("amp"))
                    c = QLatin1Char('&');
                else if (name == QLatin1String("quot"))
                    c = QLatin1Char('"');
                else if (name == QLatin1String("apos"))
                    c = QLatin1Char('\'');
                if (!c.isNull()) {
                    out += c;
                    // Continues at the semicolon, which the loop's own increment then steps over.
                    i = semi;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

struct Tag
{
    QString name;
    bool closing = false;
    bool selfClosing = false;
    QList<QPair<QString, QString>> attributes;

    // The first attribute of that name wins, whatever its case. A missing attribute and an empty
    // one both return empty text; `present` tells them apart, which Parse needs for
    // TextDecorations.
    QString Attribute(const QString& key, bool* present = nullptr) const
    {
        for (const auto& a : attributes)
            if (a.first.compare(key, Qt::CaseInsensitive) == 0) {
                if (present)
                    *present = true;
                return a.second;
            }
        if (present)
            *present = false;
        return {};
    }
};

// Takes what stands between "<" and ">". The slashes at either end are removed first, so they do
// not end up in the name or the last value: "/Bold" is a closing Bold, and Image Source="a.png"/
// is a self-closing Image with one attribute.
Tag ParseTag(QStringView body)
{
    Tag tag;
    body = body.trimmed();
    if (body.startsWith(QLatin1Char('/'))) {
        tag.closing = true;
        body = body.mid(1);
    }
    if (body.endsWith(QLatin1Char('/'))) {
        tag.selfClosing = true;
        body.chop(1);
    }
    qsizetype i = 0;
    while (i < body.size() && !body[i].isSpace())
        ++i;
    tag.name = body.left(i).toString();
    while (i < body.size()) {
        while (i < body.size() && body[i].isSpace())
            ++i;
        // The key is everything up to the next equals sign, so blanks before the sign do no harm.
        // A remainder without one ends the attributes.
        const qsizetype eq = body.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = body.mid(i, eq - i).trimmed().toString();
        qsizetype v = eq + 1;
        while (v < body.size() && body[v].isSpace())
            ++v;
        if (v >= body.size())
            break;
        QString value;
        if (body[v] == QLatin1Char('"') || body[v] == QLatin1Char('\'')) {
            const QChar quote = body[v];
            const qsizetype end = body.indexOf(quote, v + 1);
            // A value whose closing quote is missing runs to the end of the tag; i then lies past
            // the end and the loop stops.
            const qsizetype stop = end < 0 ? body.size() : end;
            value = body.mid(v + 1, stop - v - 1).toString();
            i = stop + 1;
        } else {
            qsizetype end = v;
            while (end < body.size() && !body[end].isSpace())
                ++end;
            value = body.mid(v, end - v).toString();
            i = end;
        }
        // Decoded only after the value has been cut out, so a &quot; inside it does not end it
        // early.
        tag.attributes.append({key, DecodeEntities(value)});
    }
    return tag;
}

// Positions of the runs of a document laid out in a rectangle; a wrapped text run is placed
// once per line it takes, each time with its part of the text.
struct Placed
{
    // Points into the Document, which must outlive the placed runs and stay unchanged while they
    // are used.
    const Run* run;
    QRect rect;
    QString text;
};

QFont RunFont(const QFont& base, const Run& run)
{
    QFont f = base;
    if (run.bold)
        f.setBold(true);
    if (run.underline)
        f.setUnderline(true);
    return f;
}

QString ImageFile(const QString& source)
{
    QString path = source;
    if (path.startsWith(QLatin1String("file:///"), Qt::CaseInsensitive) && path.size() > 9 &&
        path[9] == QLatin1Char(':'))
        path = path.mid(8); // file:///C:/...
    else if (path.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        path = path.mid(7);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// Pictures are shrunk but not enlarged, and keep their proportions. A 400x200 picture with a
// maximum width of 100 becomes 100x50, and a stretching one is then fitted to the available width
// in the same way. A file whose size cannot be read takes no room.
QSize ImageSize(const Run& run, int availableWidth)
{
    QImageReader reader(ImageFile(run.imagePath));
    QSize size = reader.size();
    if (!size.isValid())
        return {0, 0};
    const int mw = run.maxWidth > 0 ? run.maxWidth : size.width();
    const int mh = run.maxHeight > 0 ? run.maxHeight : size.height();
    if (size.width() > mw || size.height() > mh)
        size.scale(mw, mh, Qt::KeepAspectRatio);
    if (run.stretch && availableWidth > 0 && size.width() > availableWidth)
        size.scale(availableWidth, size.height(), Qt::KeepAspectRatio);
    return size;
}

// availableWidth: the width the run may take (0: any).
QSize RunSize(const Run& run, const QFont& base, int availableWidth = 0)
{
    if (!run.imagePath.isEmpty())
        return ImageSize(run, availableWidth);
    const QFontMetrics fm(RunFont(base, run));
    return {fm.horizontalAdvance(run.text), fm.height()};
}

// The longest start of the text that fits in `room` pixels, ending after a blank when one lies
// in it (Latin words stay whole); at least one character when `mustTake`.
qsizetype FittingLength(const QString& text, const QFontMetrics& fm, int room, bool mustTake)
{
    qsizetype fit = 0;
    // Measures whole beginnings of the text rather than adding up single characters, whose widths
    // can change beside their neighbours.
    while (fit < text.size() && fm.horizontalAdvance(text.left(fit + 1)) <= room)
        ++fit;
    // Moves the cut back to just after a blank: when 8 characters of "Hello world" fit, the blank
    // at position 5 gives a length of 6, and "world" goes on the next line.
    if (fit < text.size()) {
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), fit - 1);
        if (blank > 0)
            fit = blank + 1;
    }
    return fit == 0 && mustTake ? 1 : fit;
}

// The document's lines: a block is one line, or with `wrap` as many as its runs need within
// the width (a run too long for the rest of a line goes on in the next).
struct Line
{
    std::vector<Placed> parts; // rectangles relative to the line's top left
    int height = 0;
};

std::vector<Line> BreakLines(const Document& doc, int width, const QFont& font, bool wrap)
{
    std::vector<Line> lines;
    // The least height of a line, so that an empty block still takes up one line of text.
    const int plain = QFontMetrics(font).height();
    for (const Block& b : doc.blocks) {
        lines.push_back({{}, plain});
        int x = 0;
        auto place = [&](const Run& r, const QString& text, QSize s) {
            lines.back().parts.push_back({&r, QRect(QPoint(x, 0), s), text});
            lines.back().height = std::max(lines.back().height, s.height());
            x += s.width();
        };
        auto newLine = [&] {
            lines.push_back({{}, plain});
            x = 0;
        };
        for (const Run& r : b.runs) {
            // Pictures are not split, and without wrapping neither is text. The width is still
            // passed on, because stretching pictures are fitted to it even then.
            if (!wrap || width <= 0 || !r.imagePath.isEmpty()) {
                const QSize s = RunSize(r, font, width);
                // The test for x > 0 keeps a picture wider than the whole line from leaving an
                // empty line above itself.
                if (wrap && width > 0 && x > 0 && x + s.width() > width)
                    newLine();
                place(r, r.text, s);
                continue;
            }
            const QFontMetrics fm(RunFont(font, r));
            QString rest = r.text;
            while (!rest.isEmpty()) {
                // Taking at least one character is forced only at the start of a line. A result of
                // 0 therefore opens a new line, where the next pass must take something, and the
                // loop ends even when the width is smaller than one character.
                const qsizetype n = FittingLength(rest, fm, width - x, x == 0);
                if (n == 0) {
                    newLine();
                    continue;
                }
                const QString part = rest.left(n);
                place(r, part, {fm.horizontalAdvance(part), fm.height()});
                rest = rest.mid(n);
                // Text left over means this line is full. After the last part no line is opened,
                // so the next run goes on right behind it.
                if (!rest.isEmpty())
                    newLine();
            }
        }
    }
    return lines;
}

std::vector<Placed> Layout(const Document& doc, const QRect& rect, const QFont& font, bool wrap)
{
    const std::vector<Line> lines = BreakLines(doc, rect.width(), font, wrap);
    int total = 0;
    for (const Line& l : lines)
        total += l.height;
    std::vector<Placed> placed;
    // Content lower than the rectangle is centred: 16 pixels in 40 start 12 down. Higher content
    // starts at the top, and Draw clips what hangs out below.
    int y = rect.top() + (total < rect.height() ? (rect.height() - total) / 2 : 0);
    for (const Line& l : lines) {
        for (const Placed& p : l.parts) {
            const QSize s = p.rect.size();
            // Runs are centred within their line too, so text 16 high beside a picture 32 high
            // sits 8 pixels down.
            placed.push_back({p.run,
                              QRect(QPoint(rect.left() + p.rect.left(), y + (l.height - s.height()) / 2), s),
                              p.text});
        }
        y += l.height;
    }
    return placed;
}

} // namespace

// Looks only at how the trimmed text begins; whether the tags are complete is not checked.
bool IsMarkup(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    return t.startsWith(QLatin1String("<TextBlock"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("<StackPanel"), Qt::CaseInsensitive);
}

// The counterpart of DecodeEntities: a character escaped here must be known there, or its entity
// would show up in the cell.
QString Escape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The value is escaped, so tags in it appear as text: "A&B" without a colour gives
// <TextBlock><Hyperlink>A&amp;B</Hyperlink></TextBlock>. An empty foreground leaves the link in
// the default colour that Parse gives it.
QString HyperlinkBlock(const QString& value, const QString& foreground)
{
    if (foreground.isEmpty())
        return QLatin1String("<TextBlock><Hyperlink>") + Escape(value) +
               QLatin1String("</Hyperlink></TextBlock>");
    return QLatin1String("<TextBlock><Hyperlink Foreground=\"") + Escape(foreground) + QLatin1String("\">") +
           Escape(value) + QLatin1String("</Hyperlink></TextBlock>");
}

// Reads the markup once from left to right, keeping the bold depth and a stack of open links as
// its state. New blocks do not reset that state, so an unclosed Bold or Hyperlink carries on into
// the blocks after it. Links are numbered from 0 in the order of their opening tags, and LinkAt
// returns these numbers.
Document Parse(const QString& markup)
{
    Document doc;
    int bold = 0;
    int links = 0;
    struct LinkState
    {
        int index;
        QColor color;
        bool underline;
    };
    std::vector<LinkState> linkStack;
    auto block = [&]() -> Block& {
        // Text or a picture ahead of the first TextBlock gets a block of its own.
        if (doc.blocks.empty())
            doc.blocks.emplace_back();
        return doc.blocks.back();
    };
    auto addText = [&](const QString& raw) {
        // Entities are decoded only after the tags have been split off, so an escaped "<" cannot
        // start a tag.
        const QString text = DecodeEntities(raw);
        if (text.isEmpty())
            return;
        Run r;
        r.text = text;
        r.bold = bold > 0;
        if (!linkStack.empty()) {
            r.link = linkStack.back().index;
            r.color = linkStack.back().color;
            r.underline = linkStack.back().underline;
        }
        block().runs.push_back(r);
    };
    bool inBlock = false;
    qsizetype i = 0;
    while (i < markup.size()) {
        const qsizetype lt = markup.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            addText(markup.mid(i));
            break;
        }
        // The first ">" ends the tag even inside quotes, so attribute values have to carry it as
        // &gt;, the way Escape writes it.
        const qsizetype gt = markup.indexOf(QLatin1Char('>'), lt);
        if (gt < 0) {
            // A "<" that is never closed is shown as text, together with everything after it.
            addText(markup.mid(i));
            break;
        }
        // Text between blocks of a stack panel is only layout white space.
        const QString between = markup.mid(i, lt - i);
        // Inside a block even pure white space is kept, since it may be the gap between two bold
        // words.
        if (inBlock || !between.trimmed().isEmpty())
            addText(between);
        const Tag tag = ParseTag(QStringView(markup).mid(lt + 1, gt - lt - 1));
        const QString name = tag.name.toLower();
        if (name == QLatin1String("textblock")) {
            if (!tag.closing)
                doc.blocks.emplace_back();
            // A self-closing TextBlock has still added its block, which shows as an empty line.
            inBlock = !tag.closing && !tag.selfClosing;
        } else if (name == QLatin1String("bold")) {
            // Counts nesting depth, so an inner closing tag does not end the outer Bold. A stray
            // closing tag is held at 0, as a negative depth would swallow the next opening one.
            bold += tag.closing ? -1 : (tag.selfClosing ? 0 : 1);
            bold = std::max(bold, 0);
        } else if (name == QLatin1String("hyperlink")) {
            if (tag.closing) {
                if (!linkStack.empty())
                    linkStack.pop_back();
            } else if (!tag.selfClosing) {
                bool hasDecorations = false;
                const QString decorations = tag.Attribute(QStringLiteral("TextDecorations"), &hasDecorations);
                // Links are blue and underlined by default. The underline goes away only when
                // TextDecorations is present and blank, and a Foreground that is no valid colour
                // leaves the blue.
                LinkState s{links++, QColor(0, 0, 255), !hasDecorations || !decorations.trimmed().isEmpty()};
                const QString fg = tag.Attribute(QStringLiteral("Foreground"));
                if (!fg.isEmpty()) {
                    const QColor c = QColor::fromString(fg);
                    if (c.isValid())
                        s.color = c;
                }
                linkStack.push_back(s);
            }
        } else if (name == QLatin1String("image")) {
            if (!tag.closing) {
                Run r;
                r.imagePath = tag.Attribute(QStringLiteral("Source"));
                // A missing or non-numeric limit becomes 0, which ImageSize reads as no limit.
                r.maxWidth = tag.Attribute(QStringLiteral("MaxWidth")).toInt();
                r.maxHeight = tag.Attribute(QStringLiteral("MaxHeight")).toInt();
                r.stretch = tag.Attribute(QStringLiteral("Stretch"))
                                .compare(QLatin1String("Uniform"), Qt::CaseInsensitive) == 0;
                if (!linkStack.empty())
                    r.link = linkStack.back().index;
                if (!r.imagePath.isEmpty())
                    block().runs.push_back(r);
            }
        }
        // StackPanel and unknown elements add nothing of their own.
        i = gt + 1;
    }
    return doc;
}

// Gives one line of text for each block. Pictures add nothing, because Parse sets no text on their
// runs.
QString PlainText(const QString& markup)
{
    const Document doc = Parse(markup);
    QStringList lines;
    for (const Block& b : doc.blocks) {
        QString line;
        for (const Run& r : b.runs)
            line += r.text;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// The width of the widest line and the sum of the line heights: lines of 50x16 and 80x32 measure
// 80x48. Without wrapping, `width` matters only to stretching pictures.
QSize Measure(const Document& doc, const QFont& font, int width, bool wrap)
{
    int w = 0;
    int h = 0;
    for (const Line& l : BreakLines(doc, width, font, wrap)) {
        int lw = 0;
        for (const Placed& p : l.parts)
            lw += p.rect.width();
        w = std::max(w, lw);
        h += l.height;
    }
    return {w, h};
}

void Draw(QPainter* painter, const Document& doc, const QRect& rect, const QFont& font, const QColor& text,
          std::vector<std::pair<int, QRect>>* linkRects, bool wrap)
{
    painter->save();
    // Intersecting keeps whatever clip the painter already has; replacing it could let a cell draw
    // outside the area being painted.
    painter->setClipRect(rect, Qt::IntersectClip);
    for (const Placed& p : Layout(doc, rect, font, wrap)) {
        const Run& r = *p.run;
        if (!r.imagePath.isEmpty()) {
            const QString file = ImageFile(r.imagePath);
            // The size is part of the key because the pixmap is cached already scaled; the same
            // file shown at two sizes takes two entries.
            const QString key =
                QStringLiteral("report:%1:%2x%3").arg(file).arg(p.rect.width()).arg(p.rect.height());
            QPixmap pixmap;
            if (!QPixmapCache::find(key, &pixmap)) {
                QImageReader reader(file);
                reader.setScaledSize(p.rect.size());
                pixmap = QPixmap::fromImage(reader.read());
                QPixmapCache::insert(key, pixmap);
            }
            painter->drawPixmap(p.rect.topLeft(), pixmap);
        } else {
            painter->setFont(RunFont(font, r));
            painter->setPen(r.color.isValid() ? r.color : text);
            painter->drawText(p.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, p.text);
        }
        // A link wrapped over several lines adds one rectangle per part, all under the same link
        // number.
        if (linkRects && r.link >= 0)
            linkRects->push_back({r.link, p.rect});
    }
    painter->restore();
}

// Lays the document out afresh on each call and returns the first link run that contains the
// point, or -1. Every part of a wrapped link leads to the same number.
int LinkAt(const Document& doc, const QRect& rect, const QFont& font, const QPoint& point, bool wrap)
{
    for (const Placed& p : Layout(doc, rect, font, wrap))
        if (p.run->link >= 0 && p.rect.contains(point))
            return p.run->link;
    return -1;
}

} // namespace ReportMarkup
