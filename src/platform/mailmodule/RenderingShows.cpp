#include "platform/mailmodule/RenderingShows.h"

#include <QUrl>

#include <algorithm>

namespace {

// A character nobody sees: blanks, line ends and the marks of no width.
bool IsUnseen(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

// The character of a reference ("amp", "#64", "#x40"); a null character for one that stands for
// no character of its own here.
QChar ReferencedChar(QStringView name)
{
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                              ? name.sliced(2).toUInt(&ok, 16)
                              : name.sliced(1).toUInt(&ok, 10);
        return ok && code > 0 && code < 0xFFFF ? QChar(char16_t(code)) : QChar(u'\uFFFD');
    }
    static const std::pair<const char16_t*, char16_t> kNamed[] = {
        {u"amp", u'&'},       {u"commat", u'@'},    {u"colon", u':'},
        {u"period", u'.'},    {u"lowbar", u'_'},    {u"sol", u'/'},
        {u"percnt", u'%'},    {u"lt", u'<'},        {u"gt", u'>'},
        {u"quot", u'"'},      {u"apos", u'\''},     {u"nbsp", u'\u00A0'},
        {u"ensp", u'\u2002'}, {u"emsp", u'\u2003'}, {u"thinsp", u'\u2009'},
        {u"zwnj", u'\u200C'}, {u"zwj", u'\u200D'},  {u"lrm", u'\u200E'},
        {u"rlm", u'\u200F'},  {u"shy", u'\u00AD'},  {u"ZeroWidthSpace", u'\u200B'},
        {u"NewLine", u'\n'},  {u"Tab", u'\t'},      {u"hyphen", u'-'},
    };
    for (const auto& [known, c] : kNamed) {
        if (name == QStringView(known))
            return QChar(c);
    }
    return QChar(); // a character of its own, such as "&copy;"
}

// The references of an attribute's value read as the characters they stand for.
QString AttributeText(QStringView value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'&') {
            qsizetype end = i + 1;
            while (end < value.size() && end - i < 32 &&
                   (value[end].isLetterOrNumber() || value[end] == u'#'))
                ++end;
            const QChar c = end > i + 1 ? ReferencedChar(value.sliced(i + 1, end - i - 1)) : QChar();
            if (!c.isNull()) {
                text += c;
                i = end < value.size() && value[end] == u';' ? end : end - 1;
                continue;
            }
        }
        text += value[i];
    }
    return text;
}

// Whether an HTML text shows anything on the letter's page: a character anybody sees outside the
// markup and the elements nobody sees (style sheets, scripts, titles, frames, templates), or a
// picture of the letter that it names by content id. A reader's estimate that errs towards
// nothing: a rendering it deems empty gives way to one with words.
class CHtmlShows
{
public:
    CHtmlShows(QStringView html, const std::function<bool(const QString& id)>& isPicture)
        : m_html(html), m_isPicture(isPicture)
    {
    }

    bool Shows()
    {
        while (m_at < m_html.size()) {
            const QChar c = m_html[m_at];
            if (c == u'<') {
                if (Markup())
                    return true;
            } else if (c == u'&') {
                if (Reference())
                    return true;
            } else if (!IsUnseen(c)) {
                return true;
            } else {
                ++m_at;
            }
        }
        return false;
    }

private:
    bool StartsWith(QStringView what) const
    {
        return m_html.sliced(m_at).startsWith(what, Qt::CaseInsensitive);
    }

    void SkipPast(QStringView end)
    {
        const qsizetype found = m_html.indexOf(end, m_at, Qt::CaseInsensitive);
        m_at = found < 0 ? m_html.size() : found + end.size();
    }

    void SkipTo(QStringView what)
    {
        const qsizetype found = m_html.indexOf(what, m_at, Qt::CaseInsensitive);
        m_at = found < 0 ? m_html.size() : found;
    }

    // At a "<": true when what it begins shows.
    bool Markup()
    {
        if (StartsWith(u"<!--")) {
            m_at += 4;
            SkipPast(u"-->");
            return false;
        }
        const QChar next = m_at + 1 < m_html.size() ? m_html[m_at + 1] : QChar();
        if (next == u'!' || next == u'?' ||
            (next == u'/' && !(m_at + 2 < m_html.size() && IsAsciiLetter(m_html[m_at + 2])))) {
            SkipPast(u">"); // a declaration or a bogus comment
            return false;
        }
        const bool end = next == u'/';
        if (!end && !IsAsciiLetter(next))
            return true; // a "<" of the text
        m_at += end ? 2 : 1;
        const qsizetype nameAt = m_at;
        while (m_at < m_html.size() && !IsUnseen(m_html[m_at]) && m_html[m_at] != u'/' &&
               m_html[m_at] != u'>')
            ++m_at;
        const QString name = m_html.sliced(nameAt, m_at - nameAt).toString().toLower();
        const QString source = Attributes(u"src");
        if (end)
            return false;
        if (name == u"img" && ShowsPicture(source))
            return true;
        static const char16_t* const kUnseen[] = {u"style",   u"script",   u"title",   u"iframe",
                                                  u"noembed", u"noframes", u"template"};
        for (const char16_t* unseen : kUnseen) {
            if (name == QStringView(unseen)) {
                SkipTo(QString(u"</" + name)); // its end tag is read next
                break;
            }
        }
        return false;
    }

    // Reads a tag's attributes to its ">", giving the value of the one named.
    QString Attributes(QStringView wanted)
    {
        QString found;
        while (m_at < m_html.size()) {
            while (m_at < m_html.size() && (IsUnseen(m_html[m_at]) || m_html[m_at] == u'/'))
                ++m_at;
            if (m_at >= m_html.size())
                break;
            if (m_html[m_at] == u'>') {
                ++m_at;
                break;
            }
            const qsizetype nameAt = m_at;
            ++m_at; // a name may begin with "="
            while (m_at < m_html.size() && !IsUnseen(m_html[m_at]) && m_html[m_at] != u'/' &&
                   m_html[m_at] != u'>' && m_html[m_at] != u'=')
                ++m_at;
            const QStringView name = m_html.sliced(nameAt, m_at - nameAt);
            while (m_at < m_html.size() && IsUnseen(m_html[m_at]))
                ++m_at;
            QStringView value;
            if (m_at < m_html.size() && m_html[m_at] == u'=') {
                ++m_at;
                while (m_at < m_html.size() && IsUnseen(m_html[m_at]))
                    ++m_at;
                if (m_at < m_html.size() && (m_html[m_at] == u'"' || m_html[m_at] == u'\'')) {
                    const QChar quote = m_html[m_at++];
                    const qsizetype close = m_html.indexOf(quote, m_at);
                    const qsizetype valueEnd = close < 0 ? m_html.size() : close;
                    value = m_html.sliced(m_at, valueEnd - m_at);
                    m_at = close < 0 ? m_html.size() : close + 1;
                } else {
                    const qsizetype valueAt = m_at;
                    while (m_at < m_html.size() && !IsUnseen(m_html[m_at]) && m_html[m_at] != u'>')
                        ++m_at;
                    value = m_html.sliced(valueAt, m_at - valueAt);
                }
            }
            if (found.isNull() && name.compare(wanted, Qt::CaseInsensitive) == 0)
                found = value.toString();
        }
        return found;
    }

    bool ShowsPicture(const QString& source) const
    {
        const QString text = AttributeText(source).trimmed();
        if (!text.startsWith(QLatin1StringView("cid:"), Qt::CaseInsensitive))
            return false;
        const QString id = QUrl::fromPercentEncoding(text.mid(4).toUtf8()).trimmed().toLower();
        return m_isPicture(id);
    }

    // At a "&": true when it stands for a character anybody sees.
    bool Reference()
    {
        qsizetype end = m_at + 1;
        while (end < m_html.size() && end - m_at < 40 &&
               (m_html[end].isLetterOrNumber() || m_html[end] == u'#'))
            ++end;
        if (end == m_at + 1)
            return true; // an "&" of the text
        const QChar c = ReferencedChar(m_html.sliced(m_at + 1, end - m_at - 1));
        if (c.isNull() || !IsUnseen(c))
            return true;
        m_at = end < m_html.size() && m_html[end] == u';' ? end + 1 : end;
        return false;
    }

    static bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

    QStringView m_html;
    const std::function<bool(const QString& id)>& m_isPicture;
    qsizetype m_at = 0;
};

} // namespace

bool ShowsWords(QStringView text)
{
    return !std::all_of(text.begin(), text.end(), IsUnseen);
}

bool HtmlShows(QStringView html, const std::function<bool(const QString& id)>& isPicture)
{
    return CHtmlShows(html, isPicture).Shows();
}
