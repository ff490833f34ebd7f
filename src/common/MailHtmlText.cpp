#include "common/MailHtmlText.h"

namespace {

constexpr QChar kLineSeparator(u'\u2028');
// The viewer begins a new block at a paragraph separator in any text, with no margin between the
// two halves: what the user sees is a line break.
constexpr QChar kBlockSeparator(u'\u2029');

bool IsWriterBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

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

} // namespace

void CHtmlTextWriter::Append(QChar c)
{
    switch (c.unicode()) {
    case u'<':
        m_out->append(QLatin1StringView("&lt;"));
        break;
    case u'>':
        m_out->append(QLatin1StringView("&gt;"));
        break;
    case u'&':
        m_out->append(QLatin1StringView("&amp;"));
        break;
    default:
        m_out->append(c);
    }
    ++m_block;
    ++m_chars;
    m_previous = c;
}

void CHtmlTextWriter::Text(QStringView text, Lines lines)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // the viewer's own separators and object marks are not the sender's to give
        if (c == kLineSeparator || c == kBlockSeparator)
            c = lines == Lines::Kept ? QChar(u'\n') : QChar(u' ');
        else if (c == u'\uFFFC' || c == u'\0')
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
            const bool newBlock = m_block >= kBlockChars;
            m_out->append(newBlock ? kBlockSeparator : kLineSeparator);
            ++m_chars;
            m_block = newBlock ? 0 : m_block + 1;
            m_run = 0;
            m_previous = c;
            continue;
        }
        if (IsWriterBlank(c)) {
            if (m_block >= kBlockChars) {
                // in place of this blank, where the line may break anyway
                m_out->append(kBlockSeparator);
                ++m_chars;
                m_block = 0;
            } else {
                Append(c);
            }
            m_run = 0;
            continue;
        }
        if (c == QChar(kBreak)) {
            Append(c);
            m_run = 0;
            continue;
        }
        if (m_run >= kWordChars && MayBreakBefore(m_previous, c)) {
            // a word longer than a block ends its block too
            const bool newBlock = m_block >= 2 * kBlockChars;
            m_out->append(newBlock ? kBlockSeparator : QChar(kBreak));
            ++m_chars;
            m_block = newBlock ? 0 : m_block + 1;
            m_run = 0;
        }
        Append(c);
        ++m_run;
    }
}

bool CHtmlTextWriter::LineBreak()
{
    const bool tag = m_block < kBlockChars;
    m_out->append(tag ? QStringView(u"<br>") : QStringView(&kBlockSeparator, 1));
    m_block = tag ? m_block + 1 : 0;
    ++m_chars;
    ++m_lineBreaks;
    m_run = 0;
    return tag;
}
