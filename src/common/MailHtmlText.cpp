#include "common/MailHtmlText.h"

#include "common/MailHtmlBounds.h"
#include "common/MailHtmlSyntax.h"

#include <algorithm>

namespace {

constexpr QChar kLineSeparator(u'\u2028');
// The viewer begins a new block at a paragraph separator in any text, with no margin between the
// two halves: what the user sees is a line break.
constexpr QChar kBlockSeparator(u'\u2029');
// Line breaks of a text shown as it stands: the viewer lays out a few hundred thousand a second.
constexpr qsizetype kMaxLineBreaks = 100000;

// Whether a break opportunity may stand before `c`: never inside a character, before a mark that
// belongs to the one before, or inside a joined emoji.
bool MayBreakBefore(QChar previous, QChar c)
{
    if (c.isLowSurrogate() || previous == u'\u200D' || c == u'\u200D' || c == u'\u200C' ||
        (c >= u'\uFE00' && c <= u'\uFE0F'))
        return false;
    const QChar::Category category = c.category();
    return category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
           category != QChar::Mark_Enclosing;
}

// Writes as much of the text as stays within `maxChars` characters written (break opportunities
// among them) and `maxHtml` characters of markup; returns how much of the text that is.
qsizetype WriteWithin(CHtmlTextWriter* writer, QString* html, QStringView text, qsizetype maxChars,
                      qsizetype maxHtml)
{
    qsizetype done = 0;
    qsizetype size = 4096;
    while (done < text.size()) {
        size = std::min(size, text.size() - done);
        if (done + size < text.size() && text[done + size].isLowSurrogate())
            size += size == 1 ? 1 : -1; // a character is never cut in two
        const CHtmlTextWriter before = *writer;
        const qsizetype written = html->size();
        writer->Text(text.mid(done, size), CHtmlTextWriter::Lines::Kept);
        if (writer->Chars() <= maxChars && html->size() <= maxHtml) {
            done += size;
            continue;
        }
        // too much: a smaller piece may fit
        *writer = before;
        html->truncate(written);
        if (size == 1 || (size == 2 && text[done].isHighSurrogate()))
            break;
        size /= 2;
    }
    return done;
}

} // namespace

void CHtmlTextWriter::Put(QStringView written)
{
    m_out->append(written);
    ++m_chars;
    ++m_block;
}

void CHtmlTextWriter::Append(QChar c)
{
    switch (c.unicode()) {
    case u'<':
        Put(u"&lt;");
        break;
    case u'>':
        Put(u"&gt;");
        break;
    case u'&':
        Put(u"&amp;");
        break;
    default:
        Put(QStringView(&c, 1));
    }
    m_previous = c;
}

void CHtmlTextWriter::Text(QStringView text, Lines lines)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // the viewer's own separators and marks of objects and frames are not the sender's to give
        if (c == kLineSeparator || c == kBlockSeparator)
            c = lines == Lines::Kept ? QChar(u'\n') : QChar(u' ');
        else if (c == u'\uFFFC' || c == u'\0' || c == u'\uFDD0' || c == u'\uFDD1')
            c = QChar(QChar::ReplacementCharacter);
        if (lines == Lines::Kept && (c == u'\n' || c == u'\r')) {
            if (c == u'\n' && m_previous == u'\r') {
                m_previous = c; // "\r\n" is one line break
                continue;
            }
            if (m_maxLineBreaks >= 0 && m_lineBreaks >= m_maxLineBreaks) {
                Append(QChar(u' '));
                m_previous = c;
                m_run = 0;
                continue;
            }
            ++m_lineBreaks;
            if (BlockIsLong())
                NewBlock();
            else
                Put(QStringView(&kLineSeparator, 1));
            m_run = 0;
            m_previous = c;
            m_inLine = false;
            continue;
        }
        if (IsBlank(c)) {
            // blanks folded: one more after the block's end would begin the new one's line
            if (!(m_inLine && lines == Lines::Collapsed))
                Append(c);
            m_run = 0;
            if (BlockIsLong())
                NewBlockInLine(); // after this blank, where the line may break anyway
            continue;
        }
        if (c == QChar(kBreak) && (m_previous == QChar(kIsolate) || m_previous == QChar(kEndIsolate))) {
            // the isolate is the program's: the mark leaves it out of what the user copies
            Put(QStringView(&kMark, 1));
            m_previous = c;
            continue;
        }
        if (c == QChar(kBreak)) {
            Put(QStringView(&kZeroWidthSpace, 1));
            m_previous = c;
            m_run = 0;
            continue;
        }
        if (c == QChar(kZeroWidthSpace)) {
            // the text's own: the mark after it keeps it in what the user copies
            Append(c);
            Put(QStringView(&kMark, 1));
            m_run = 0;
            continue;
        }
        if (m_run >= kWordChars && MayBreakBefore(m_previous, c)) {
            if (m_block >= 2 * kBlockChars) {
                NewBlockInLine(); // a word longer than a block ends its block too
            } else {
                Put(QStringView(&kZeroWidthSpace, 1));
                m_run = 0;
            }
        }
        Append(c);
        ++m_run;
        m_blockShows = true;
        m_inLine = false;
    }
}

void CHtmlTextWriter::NewBlockInLine()
{
    NewBlock();
    Put(QStringView(&kMark, 1));
    m_run = 1; // the mark shows nothing, but the viewer lays it out in the word after it
    m_inLine = true;
}

void CHtmlTextWriter::NewBlock(int room)
{
    if (!m_beginBlock || !m_beginBlock(room))
        Put(QStringView(&kNewBlock, 1));
    BlockBoundary();
}

bool CHtmlTextWriter::LineBreak()
{
    const bool tag = !BlockIsLong();
    if (tag)
        Put(u"<br>");
    else
        NewBlock();
    ++m_lineBreaks;
    m_run = 0;
    m_inLine = false;
    return tag;
}

QString PageText(const QString& html)
{
    QString text;
    const qsizetype n = html.size();
    qsizetype i = 0;
    CHtmlEnds ends(html);
    int breaks = 2; // no break before the first words
    int preformatted = 0;
    int foreign = 0;
    int templates = 0; // nothing a template holds is shown
    const auto add = [&](QStringView piece) {
        if (templates > 0)
            return;
        for (const QChar c : piece) {
            if (IsBlank(c) && !(preformatted > 0 && c == u'\n')) {
                if (!text.isEmpty() && !IsBlank(text.back()))
                    text += u' ';
            } else if (c == u'\n') {
                text += u'\n';
            } else {
                text += c;
                breaks = 0;
            }
        }
    };
    const auto lineBreak = [&] {
        if (breaks >= 2 || templates > 0)
            return;
        while (text.endsWith(u' '))
            text.chop(1);
        text += u'\n';
        ++breaks;
    };
    while (i < n) {
        const qsizetype lt = html.indexOf(u'<', i);
        QString decoded;
        AppendHtmlDecoded(&decoded, QStringView(html).mid(i, (lt < 0 ? n : lt) - i), HtmlTextSource::Body);
        add(decoded);
        if (lt < 0)
            break;
        const HtmlMarkup m = ReadHtmlMarkup(html, lt, foreign > 0);
        i = m.end;
        const HtmlElementInfo info = LookUpHtmlElement(m.name);
        if (info.IsNamed("template") &&
            ((m.kind == HtmlMarkup::Start && foreign == 0) || (m.kind == HtmlMarkup::End && templates > 0))) {
            templates += m.kind == HtmlMarkup::Start ? 1 : -1;
            foreign = 0; // what svg or math a template holds ends with it
            continue;
        }
        if (info.Is(HtmlElementInfo::Foreign) && !m.selfClosing)
            foreign = std::max(0, foreign + (m.kind == HtmlMarkup::Start ? 1
                                             : m.kind == HtmlMarkup::End ? -1
                                                                         : 0));
        if (m.kind == HtmlMarkup::Text) {
            add(u"<");
        } else if (m.kind == HtmlMarkup::CData) {
            QString shown;
            AppendHtmlDecoded(&shown, m.text, HtmlTextSource::Raw);
            add(shown);
        } else if (foreign > 0) {
            // what svg and math hold is read as their markup
        } else if (m.kind == HtmlMarkup::Start && info.content != HtmlElementInfo::Content::Markup) {
            qsizetype after = 0;
            const qsizetype close = HtmlTextContentEnd(html, m.end, m.name, info.content, &after, ends);
            if (!info.Is(HtmlElementInfo::Hidden) && !info.IsNamed("style")) {
                lineBreak();
                QString shown;
                AppendHtmlDecoded(&shown, QStringView(html).mid(m.end, close - m.end),
                                  info.content == HtmlElementInfo::Content::Text ? HtmlTextSource::Replaced
                                                                                 : HtmlTextSource::Raw);
                ++preformatted;
                add(shown);
                --preformatted;
                lineBreak();
            }
            i = after;
        } else if ((m.kind == HtmlMarkup::Start || m.kind == HtmlMarkup::End) &&
                   info.Is(HtmlElementInfo::BreaksLine)) {
            if (info.Is(HtmlElementInfo::Preformatted))
                preformatted = std::max(0, preformatted + (m.kind == HtmlMarkup::Start ? 1 : -1));
            lineBreak();
        } else if (m.kind == HtmlMarkup::Start && IsCell(info)) {
            add(u" ");
        }
    }
    return text;
}

BoundedMailHtml PlainTextPage(QStringView text, qsizetype maxChars, bool cut)
{
    BoundedMailHtml page;
    page.shape = BoundedMailHtml::Shape::AsSent;
    page.html = QStringLiteral("<p style=\"white-space: pre-wrap\">");
    CHtmlTextWriter writer(&page.html);
    writer.SetMaxLineBreaks(kMaxLineBreaks);
    // as many characters as the bounds take, break opportunities among them, as long as what they
    // are written as stays within twice as many (escapes make it longer); and room for the mark
    // of a text cut short
    const QStringView cutMark = u" …";
    const QStringView end = u"</p>";
    const qsizetype maxHtml = 2 * maxChars - end.size();
    qsizetype done =
        WriteWithin(&writer, &page.html, text, maxChars - cutMark.size(), maxHtml - cutMark.size());
    if (!cut && done < text.size() && text.size() - done <= cutMark.size()) {
        // the end of the text in the mark's room
        const CHtmlTextWriter before = writer;
        const qsizetype written = page.html.size();
        if (WriteWithin(&writer, &page.html, text.mid(done), maxChars, maxHtml) == text.size() - done) {
            done = text.size();
        } else {
            writer = before;
            page.html.truncate(written);
        }
    }
    if (cut || done < text.size()) {
        page.cut = true;
        page.html += cutMark;
    }
    page.html += end;
    return page;
}
