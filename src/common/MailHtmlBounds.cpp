#include "common/MailHtmlBounds.h"

#include "common/MailHtmlRewriter.h"
#include "common/MailHtmlText.h"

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

BoundedMailHtml BoundMailHtml(const QString& html, const MailHtmlBounds& bounds,
                              const MailHtmlPictures& pictures)
{
    const QString page = WithNewlines(html);
    if (page.size() <= bounds.maxChars) {
        bool written = false;
        const std::unique_ptr<CHtmlRewriter> rewriter = Rewritten(page, bounds, pictures, &written);
        if (written) {
            BoundedMailHtml result;
            result.shape =
                rewriter->Flattened() ? BoundedMailHtml::Shape::Flattened : BoundedMailHtml::Shape::AsSent;
            result.html = rewriter->Html();
            return result;
        }
        if (rewriter->OnlyTooCostly()) {
            // tables nested less deeply take less time
            int depth = bounds.maxTableDepth;
            while (depth > 0 && rewriter->LayoutMicroseconds(depth) > kLayoutMicroseconds)
                --depth;
            MailHtmlBounds shallower = bounds;
            shallower.maxTableDepth = depth;
            const std::unique_ptr<CHtmlRewriter> again = Rewritten(page, shallower, pictures, &written);
            if (written) {
                BoundedMailHtml result;
                result.shape = BoundedMailHtml::Shape::Flattened;
                result.html = again->Html();
                return result;
            }
        }
    }
    BoundedMailHtml text =
        PlainTextPage(PageText(page.left(bounds.maxChars)), bounds.maxChars, page.size() > bounds.maxChars);
    text.shape = BoundedMailHtml::Shape::TextOnly;
    return text;
}

BoundedMailHtml BoundPlainText(const QString& text, const MailHtmlBounds& bounds)
{
    return PlainTextPage(text, bounds.maxChars, false);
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
    return text.remove(QChar(CHtmlTextWriter::kBreak));
}
