#include "platform/mailmodule/MailHeaderWords.h"

#include "platform/mailmodule/MailCharsets.h"
#include "platform/mailmodule/PartContent.h"

#include <map>
#include <numeric>
#include <optional>
#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsBlankOnly(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (!IsBlank(c))
            return false;
    }
    return true;
}

// A header value unfolded: the line end of each fold goes, the blank that follows it stays.
QByteArray Unfolded(QByteArrayView raw)
{
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype at = 0; at < raw.size();) {
        qsizetype end = at;
        while (end < raw.size() && raw[end] != '\r' && raw[end] != '\n')
            ++end;
        out.append(raw.sliced(at, end - at));
        at = end + 1;
    }
    return out;
}

// "=XX" as its byte; the Q encoding also writes a blank as "_". An "=" without two hex digits
// stays as written.
QByteArray DecodePercentOrQ(QByteArrayView text, char escape, bool underscoreIsBlank)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == escape && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.append(char(HexValue(text[i + 1]) << 4 | HexValue(text[i + 2])));
            i += 2;
        } else {
            out.append(underscoreIsBlank && c == '_' ? ' ' : c);
        }
    }
    return out;
}

// The encoded words of a header value, in their order, found wherever they stand (inside a quoted
// name or against other text too, as mail programs read them), with the text before each.
// `m_nextEnd` keeps the first "?=" known at or after a point, so that a value of many unfinished
// words is read in one pass.
class CEncodedWords
{
public:
    explicit CEncodedWords(QByteArrayView value) : m_value(value) {}

    // The next word: the text before it, its charset label and its bytes decoded (appended to
    // *bytes). False when none is left; the text after the last word is Rest().
    bool Next(QByteArrayView* before, QByteArrayView* label, QByteArray* bytes)
    {
        const QByteArrayView value = m_value;
        const qsizetype n = value.size();
        for (qsizetype i = m_at; i + 1 < n;) {
            if (value[i] != '=' || value[i + 1] != '?') {
                ++i;
                continue;
            }
            // =?charset?E?text?=
            qsizetype q = i + 2;
            while (q < n && value[q] != '?' && !IsBlank(value[q]))
                ++q;
            const bool shaped = q > i + 2 && q + 2 < n && value[q] == '?' && value[q + 2] == '?' &&
                                QByteArrayView("bBqQ").contains(value[q + 1]);
            if (!shaped) {
                ++i;
                continue;
            }
            const qsizetype textBegin = q + 3;
            if (m_nextEnd != -1 && m_nextEnd < textBegin)
                m_nextEnd = value.indexOf("?=", textBegin);
            if (m_nextEnd == -1)
                break; // no word ends after this point
            const QByteArrayView encoded = value.sliced(textBegin, m_nextEnd - textBegin);
            *before = value.sliced(m_at, i - m_at);
            *label = value.sliced(i + 2, q - i - 2);
            if (value[q + 1] == 'b' || value[q + 1] == 'B')
                bytes->append(
                    QByteArray::fromBase64(QByteArray::fromRawData(encoded.data(), encoded.size())));
            else
                bytes->append(DecodePercentOrQ(encoded, '=', true));
            m_at = m_nextEnd + 2;
            return true;
        }
        return false;
    }

    QByteArrayView Rest() const { return m_value.sliced(m_at); }

private:
    QByteArrayView m_value;
    qsizetype m_at = 0;
    qsizetype m_nextEnd = -2; // not looked for yet; -1: none
};

// The text of a value with its encoded words decoded: the blanks between two encoded words go,
// and encoded words of one charset that follow each other are read as one run of bytes.
QString DecodedWords(QByteArrayView raw)
{
    const QByteArray value = Unfolded(raw);
    QString text;
    text.reserve(value.size());
    CEncodedWords words(value);
    std::optional<CCharsetRun> run; // the words of one charset read so far
    QByteArray charset;             // theirs (CharsetName)
    QByteArrayView before;
    QByteArrayView label;
    QByteArrayView lastLabel; // and its charset: the words of a run mostly write the same label
    QByteArray lastCharset;
    QByteArray bytes;
    while (words.Next(&before, &label, &bytes)) {
        if (lastCharset.isNull() || label != lastLabel) {
            lastCharset = CharsetName(label);
            lastLabel = label;
        }
        const bool afterWord = run && IsBlankOnly(before); // the blanks between two words go
        if (run && (!afterWord || lastCharset != charset)) {
            text += run->Text();
            run.reset();
        }
        if (!afterWord)
            text += CharsetText(before, {});
        if (!run) {
            run.emplace(label);
            charset = lastCharset;
        }
        run->Add(bytes);
        bytes.clear();
    }
    if (run)
        text += run->Text();
    return text + CharsetText(words.Rest(), {});
}

// "charset'language'%XX…" (RFC 2231): the bytes after the two quotes, and the charset.
QByteArray ExtendedBytes(QByteArrayView value, bool first, QByteArray* charset)
{
    if (first) {
        const qsizetype quote = value.indexOf('\'');
        const qsizetype second = quote >= 0 ? value.indexOf('\'', quote + 1) : -1;
        if (second >= 0) {
            *charset = value.first(quote).toByteArray();
            value = value.sliced(second + 1);
        }
    }
    return DecodePercentOrQ(value, '%', false);
}

// One parameter as written: its name and value, unquoted.
struct Parameter
{
    QByteArray name;
    QByteArray value;
};

// Whether `value` at `at` begins another parameter, "name=".
bool BeginsParameterAt(QByteArrayView value, qsizetype at)
{
    qsizetype name = at;
    while (name < value.size() && !IsBlank(value[name]) && !QByteArrayView("=;\"()").contains(value[name]))
        ++name;
    return name > at && name < value.size() && value[name] == '=';
}

// Where an unquoted value written from `begin` up to the ';' at `end` ends: at a blank that
// another parameter ("name=") or a comment that ends it (CommentEndsUnquotedValue) follows,
// written without the ';' before it, as Python's email package reads it; else at `end` (a blank,
// "=" or "(…)" inside it stays, as the programs that write one mean it).
qsizetype UnquotedEnd(const QByteArray& value, qsizetype begin, qsizetype end)
{
    for (qsizetype i = begin; i < end; ++i) {
        if (!IsBlank(value[i]))
            continue;
        qsizetype next = i;
        while (next < end && IsBlank(value[next]))
            ++next;
        qsizetype name = next;
        while (name < end && !IsBlank(value[name]) && !QByteArrayView("=\"()").contains(value[name]))
            ++name;
        if (next < end &&
            ((value[next] == '(' && CommentEndsUnquotedValue(QByteArrayView(value).first(end), next)) ||
             (name > next && name < end && value[name] == '=')))
            return i;
        i = next - 1;
    }
    return end;
}

// The parameters of a value ("attachment; filename=\"a.pdf\"; size=3"), after the first ';'.
// A quoted value keeps its ';' and reads "\x" as x; a value without its closing quote runs to
// the end; an unquoted one to the next ';' (UnquotedEnd).
std::vector<Parameter> Parameters(const QByteArray& value)
{
    std::vector<Parameter> parameters;
    const qsizetype n = value.size();
    qsizetype i = 0;
    bool quoted = false;
    for (; i < n && (quoted || value[i] != ';'); ++i) {
        if (value[i] == '"')
            quoted = !quoted;
        else if (quoted && value[i] == '\\')
            ++i;
    }
    while (i < n) {
        ++i; // the ';'
        const qsizetype nameBegin = i;
        while (i < n && value[i] != '=' && value[i] != ';')
            ++i;
        if (i >= n || value[i] == ';')
            continue;
        Parameter parameter{value.mid(nameBegin, i - nameBegin).trimmed().toLower(), {}};
        ++i; // the '='
        while (i < n && IsBlank(value[i]))
            ++i;
        if (i < n && value[i] == '"') {
            for (++i; i < n && value[i] != '"';) {
                const qsizetype from = i;
                while (i < n && value[i] != '"' && value[i] != '\\')
                    ++i;
                parameter.value.append(QByteArrayView(value).sliced(from, i - from));
                if (i + 1 < n && value[i] == '\\') {
                    parameter.value.append(value[i + 1]);
                    i += 2;
                } else if (i < n && value[i] == '\\') {
                    parameter.value.append('\\');
                    ++i;
                }
            }
            while (i < n && value[i] != ';')
                ++i;
        } else {
            const qsizetype valueBegin = i;
            while (i < n && value[i] != ';')
                ++i;
            parameter.value = value.mid(valueBegin, UnquotedEnd(value, valueBegin, i) - valueBegin).trimmed();
        }
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

} // namespace

QString HeaderWordsText(QByteArrayView raw)
{
    QString text = DecodedWords(raw);
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.sliced(begin, end - begin);
}

bool CommentEndsUnquotedValue(QByteArrayView value, qsizetype at)
{
    if (at >= value.size() || value[at] != '(')
        return false;
    int depth = 0;
    for (; at < value.size(); ++at) {
        const char c = value[at];
        if (c == '\\')
            ++at;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            break;
    }
    for (++at; at < value.size() && value[at] != ';'; ++at) {
        if (!IsBlank(value[at]) && value[at] != '\r' && value[at] != '\n')
            return IsBlank(value[at - 1]) && BeginsParameterAt(value, at);
    }
    return true;
}

std::optional<QString> HeaderParameter(QByteArrayView raw, QByteArrayView name)
{
    const std::vector<Parameter> parameters = Parameters(Unfolded(raw));
    const QByteArray plain = name.toByteArray();
    const QByteArray extended = plain + '*';
    const Parameter* single = nullptr;
    const Parameter* whole = nullptr;
    // the pieces "name*<n>" and "name*<n>*" in their order; true for those in RFC 2231's encoding
    std::map<int, std::pair<const Parameter*, bool>> pieces;
    for (const Parameter& parameter : parameters) {
        if (parameter.name == plain) {
            if (!single)
                single = &parameter;
        } else if (parameter.name == extended) {
            if (!whole)
                whole = &parameter;
        } else if (parameter.name.startsWith(extended)) {
            QByteArrayView index = QByteArrayView(parameter.name).sliced(extended.size());
            const bool encoded = index.endsWith('*');
            if (encoded)
                index.chop(1);
            bool ok = false;
            const int number = index.toInt(&ok);
            if (ok && number >= 0 && !index.startsWith('+'))
                pieces.try_emplace(number, &parameter, encoded);
        }
    }
    if (whole) {
        QByteArray charset;
        const QByteArray bytes = ExtendedBytes(whole->value, true, &charset);
        return CharsetText(bytes, charset);
    }
    if (!pieces.empty()) {
        // the bytes of each piece; the charset the first one names
        QByteArray charset;
        std::vector<QByteArray> bytes;
        bool anyEncoded = false;
        for (const auto& [number, piece] : pieces) {
            const auto& [parameter, encoded] = piece;
            anyEncoded = anyEncoded || encoded;
            bytes.push_back(encoded
                                ? ExtendedBytes(parameter->value, number == pieces.begin()->first, &charset)
                                : parameter->value);
        }
        if (!anyEncoded) // a name written in pieces, encoded words and all
            return DecodedWords(std::accumulate(bytes.begin(), bytes.end(), QByteArray()));
        // read piece by piece, as the encoded words of one charset
        CCharsetRun run(charset);
        for (const QByteArray& piece : bytes)
            run.Add(piece);
        return run.Text();
    }
    if (single)
        return DecodedWords(single->value);
    return std::nullopt;
}

namespace {

// A header's value as it came, folds and encoded words and all; null when the header is absent.
const char* RawHeader(GMimeObject* object, const char* name)
{
    GMimeHeaderList* headers = g_mime_object_get_header_list(object);
    GMimeHeader* header = headers ? g_mime_header_list_get_header(headers, name) : nullptr;
    return header ? g_mime_header_get_raw_value(header) : nullptr;
}

QString FirstMailboxAddress(InternetAddressList* list)
{
    for (int i = 0; list && i < internet_address_list_length(list); ++i) {
        InternetAddress* address = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address))
            return QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
    }
    return {};
}

} // namespace

QString LetterSubject(GMimeMessage* message)
{
    const char* raw = RawHeader(GMIME_OBJECT(message), "Subject");
    return raw ? HeaderWordsText(raw) : QString();
}

QString LetterSenderAddress(GMimeMessage* message)
{
    const QString address = FirstMailboxAddress(g_mime_message_get_from(message));
    if (!address.contains(QLatin1String("=?")))
        return address;
    // a sender written whole in encoded words ("张三 <zhang@x.cn>" in one word): its address is
    // read from the decoded text
    const char* raw = RawHeader(GMIME_OBJECT(message), "From");
    if (!raw)
        return address;
    InternetAddressList* decoded =
        internet_address_list_parse(nullptr, HeaderWordsText(raw).toUtf8().constData());
    const QString again = FirstMailboxAddress(decoded);
    if (decoded)
        g_object_unref(decoded);
    return again.isEmpty() ? address : again;
}

QString PartFileName(GMimeObject* object)
{
    if (const char* raw = RawHeader(object, "Content-Disposition")) {
        if (std::optional<QString> name = HeaderParameter(raw, "filename"))
            return *name;
    }
    if (const char* raw = RawHeader(object, "Content-Type")) {
        if (std::optional<QString> name = HeaderParameter(raw, "name"))
            return *name;
    }
    return {};
}
