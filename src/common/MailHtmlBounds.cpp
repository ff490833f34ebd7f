#include "common/MailHtmlBounds.h"

#include "common/MailHtmlRewriter.h"
#include "common/MailHtmlText.h"

#include <algorithm>
#include <memory>

namespace {

// The page as a browser reads it: "\r\n" and a lone "\r" are line breaks ("\n").
QString WithNewlines(const QString& html)
{
    if (!html.contains(u'\r'))
        return html;
    QString out = html;
    out.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

// The notes of a page not shown as sent, `what` naming the page ("这封邮件").
QString BoundedNote(const BoundedMailHtml& bounded, const QString& what)
{
    if (bounded.cut)
        return QStringLiteral("（%1过大, 只显示了前面的文字, 后面的部分超出显示范围, 没有显示）").arg(what);
    switch (bounded.shape) {
    case BoundedMailHtml::Shape::AsSent:
        break;
    case BoundedMailHtml::Shape::Flattened:
        return QStringLiteral("（%1的版式嵌套过深, 超出的部分已简化显示）").arg(what);
    case BoundedMailHtml::Shape::TextOnly:
        return QStringLiteral("（%1过大或过于复杂, 只显示其中的文字）").arg(what);
    }
    return {};
}

// The characters a body is given at least, or none.
constexpr qsizetype kMinBodyChars = 100;

// The characters a plain text may take within the bounds: it lays out a character at a time on
// lines of the viewer's font, with no table around.
qsizetype PlainChars(const MailHtmlBounds& bounds)
{
    return qsizetype(std::min({double(bounds.maxChars), bounds.maxHeightPx / kDefaultLinePx,
                               bounds.maxLayoutMicroseconds / kCharMicroseconds[0]}));
}

// A plain text as the viewer shows it, within the bounds; `cut` when it is the beginning of a
// longer one.
BoundedMailHtml PlainPage(QStringView text, const MailHtmlBounds& bounds, bool cut)
{
    BoundedMailHtml page = PlainTextPage(text, PlainChars(bounds), cut);
    // what it takes: no more characters than its markup holds (and half as many as that at
    // least), an element for each tag
    page.spent.chars = page.html.size();
    page.spent.elements = page.html.count(u'<') - page.html.count(QLatin1StringView("</"));
    page.spent.heightPx = double(page.spent.chars) * kDefaultLinePx;
    page.spent.layoutMicroseconds = double(page.spent.chars) * kCharMicroseconds[0];
    return page;
}

// The page rewritten within the bounds, `written` whether it fits them; twice where a reversed list
// numbers its items down from their count, which the first run finds.
std::unique_ptr<CHtmlRewriter> Rewritten(const QString& page, const MailHtmlBounds& bounds,
                                         const MailHtmlPictures& pictures, bool* written)
{
    auto rewriter = std::make_unique<CHtmlRewriter>(page, bounds, pictures);
    *written = rewriter->Run();
    if (rewriter->ItemCountsWanted()) {
        auto again = std::make_unique<CHtmlRewriter>(page, bounds, pictures, rewriter->ItemCounts());
        *written = again->Run();
        rewriter = std::move(again);
    }
    return rewriter;
}

} // namespace

MailHtmlSpent& MailHtmlSpent::operator+=(const MailHtmlSpent& other)
{
    chars += other.chars;
    elements += other.elements;
    heightPx += other.heightPx;
    layoutMicroseconds += other.layoutMicroseconds;
    return *this;
}

MailHtmlSpent SpentAtMost(const MailHtmlBounds& room)
{
    return {room.maxChars, room.maxElements, room.maxHeightPx, room.maxLayoutMicroseconds};
}

MailHtmlBounds ParagraphRoom(qsizetype chars)
{
    MailHtmlBounds room;
    room.maxChars = chars;
    room.maxElements = 1;
    room.maxHeightPx = double(chars) * kDefaultLinePx;
    room.maxLayoutMicroseconds = double(chars) * kCharMicroseconds[0];
    return room;
}

bool LeavesRoomForBody(const MailHtmlBounds& bounds)
{
    return bounds.maxElements >= 1 && PlainChars(bounds) >= kMinBodyChars;
}

MailHtmlBounds BoundsLeft(const MailHtmlBounds& bounds, const MailHtmlSpent& spent)
{
    MailHtmlBounds left = bounds;
    left.maxChars = std::max<qsizetype>(0, bounds.maxChars - spent.chars);
    left.maxElements =
        int(std::clamp<qsizetype>(qsizetype(bounds.maxElements) - spent.elements, 0, bounds.maxElements));
    left.maxHeightPx = std::max(0.0, bounds.maxHeightPx - spent.heightPx);
    left.maxLayoutMicroseconds = std::max(0.0, bounds.maxLayoutMicroseconds - spent.layoutMicroseconds);
    return left;
}

BoundedMailHtml BoundMailHtml(const QString& html, const MailHtmlBounds& bounds,
                              const MailHtmlPictures& pictures)
{
    const QString page = WithNewlines(html);
    const auto written = [](const CHtmlRewriter& rewriter, BoundedMailHtml::Shape shape) {
        BoundedMailHtml result;
        result.shape = shape;
        result.html = rewriter.Html();
        result.spent = rewriter.Spent();
        // the markup is no longer than twice the characters, all pages on the viewer's together
        result.spent.chars = std::max(result.spent.chars, (result.html.size() + 1) / 2);
        result.pictures = rewriter.ShownPictures();
        return result;
    };
    if (page.size() <= bounds.maxChars) {
        bool fits = false;
        const std::unique_ptr<CHtmlRewriter> rewriter = Rewritten(page, bounds, pictures, &fits);
        if (fits)
            return written(*rewriter, rewriter->Flattened() ? BoundedMailHtml::Shape::Flattened
                                                            : BoundedMailHtml::Shape::AsSent);
        if (rewriter->OnlyTooCostly()) {
            // tables nested less deeply take less time
            int depth = bounds.maxTableDepth;
            while (depth > 0 && rewriter->LayoutMicroseconds(depth) > bounds.maxLayoutMicroseconds)
                --depth;
            MailHtmlBounds shallower = bounds;
            shallower.maxTableDepth = depth;
            const std::unique_ptr<CHtmlRewriter> again = Rewritten(page, shallower, pictures, &fits);
            if (fits)
                return written(*again, BoundedMailHtml::Shape::Flattened);
        }
    }
    BoundedMailHtml text =
        PlainPage(PageText(page.left(bounds.maxChars)), bounds, page.size() > bounds.maxChars);
    text.shape = BoundedMailHtml::Shape::TextOnly;
    return text;
}

BoundedMailHtml BoundPlainText(const QString& text, const MailHtmlBounds& bounds)
{
    return PlainPage(text, bounds, false);
}

QString BoundedMailNote(const BoundedMailHtml& bounded)
{
    return BoundedNote(bounded, QStringLiteral("这封邮件"));
}

QString BoundedFileNote(const BoundedMailHtml& bounded)
{
    return BoundedNote(bounded, QStringLiteral("这个文件"));
}

QString WithoutAddedBreaks(QString text)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool marked = i + 1 < text.size() && text[i + 1] == QChar(CHtmlTextWriter::kMark);
        if (c == QChar(CHtmlTextWriter::kMark) || (c == QChar(CHtmlTextWriter::kZeroWidthSpace) && !marked))
            continue;
        // an isolate the program put around a field
        if (marked && (c == QChar(CHtmlTextWriter::kIsolate) || c == QChar(CHtmlTextWriter::kEndIsolate)))
            continue;
        // the line end of a block the writer began inside a line
        if (marked && (c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator ||
                       c == QChar(CHtmlTextWriter::kNewBlock))) {
            if (c == u'\n' && kept > 0 && text[kept - 1] == u'\r')
                --kept;
            continue;
        }
        text[kept++] = c;
    }
    text.truncate(kept);
    return text;
}
