#include "platform/mailmodule/MailHeaderWords.h"

#include "platform/TextCodec.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>
#include <map>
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
    for (const char c : raw) {
        if (c != '\r' && c != '\n')
            out.append(c);
    }
    return out;
}

QString Utf8OrGb18030(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return decoder.hasError() ? FromGb18030(bytes) : text;
}

// A charset label as written ("GB2312", "utf-8*zh" with a language), in lower case without it.
QByteArray CharsetLabel(QByteArrayView charset)
{
    QByteArray label = charset.toByteArray().toLower().trimmed();
    if (const qsizetype star = label.indexOf('*'); star >= 0)
        label.truncate(star);
    return label;
}

bool IsGbLabel(const QByteArray& label)
{
    static const char* const kLabels[] = {
        "gb2312",   "gbk",      "gb18030",    "x-gbk",   "cp936",   "ms936",     "windows-936",    "euc-cn",
        "x-euc-cn", "csgb2312", "gb_2312-80", "gb_2312", "chinese", "iso-ir-58", "csiso58gb231280"};
    for (const char* known : kLabels) {
        if (label == known)
            return true;
    }
    return false;
}

// The iconv descriptors one header value needs, each opened once and closed with it: a value of
// many words in a few charsets opens each charset once.
class CConverters
{
public:
    CConverters() = default;
    ~CConverters()
    {
        for (const auto& [label, cd] : m_open) {
            if (cd != iconv_t(-1))
                iconv_close(cd);
        }
    }
    CConverters(const CConverters&) = delete;
    CConverters& operator=(const CConverters&) = delete;

    // The bytes in the charset of the label, converted whole; false when iconv knows no such
    // charset or a byte does not belong to it.
    bool ConvertWhole(const QByteArray& bytes, const QByteArray& label, QString* text)
    {
        auto found = m_open.find(label);
        if (found == m_open.end())
            found = m_open.emplace(label, iconv_open("UTF-8", g_mime_charset_iconv_name(label.constData())))
                        .first;
        iconv_t cd = found->second;
        if (cd == iconv_t(-1))
            return false;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        QByteArray out(bytes.size() * 4 + 16, Qt::Uninitialized);
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        size_t done = 0;
        for (bool flushing = false;;) {
            char* to = out.data() + done;
            size_t outLeft = size_t(out.size()) - done;
            const size_t result = flushing ? iconv(cd, nullptr, nullptr, &to, &outLeft)
                                           : iconv(cd, &in, &inLeft, &to, &outLeft);
            done = size_t(out.size()) - outLeft;
            if (result == size_t(-1) && errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            if (result == size_t(-1))
                return false;
            if (flushing)
                break;
            flushing = true; // the shift back to the first state of a stateful charset (ISO-2022)
        }
        *text = QString::fromUtf8(out.constData(), qsizetype(done));
        return true;
    }

private:
    std::map<QByteArray, iconv_t> m_open;
};

// Bytes in the charset of the label; one nobody knows, or bytes that are not of it, read as
// UTF-8 when they are UTF-8, else as GB18030.
QString CharsetText(const QByteArray& bytes, const QByteArray& label, CConverters& converters)
{
    if (bytes.isEmpty())
        return {};
    if (IsGbLabel(label))
        return FromGb18030(bytes);
    QString text;
    if (label.isEmpty() || label == "utf-8" || label == "utf8" || label == "us-ascii" || label == "ascii" ||
        !converters.ConvertWhole(bytes, label, &text))
        return Utf8OrGb18030(bytes);
    return text;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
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

// A run of a header value: text as written, or the bytes of an encoded word in its charset.
struct Run
{
    bool encoded = false;
    QByteArray charset; // an encoded word's label
    QByteArray bytes;
};

// Cuts a value into runs. Encoded words are found wherever they stand, inside a quoted name or
// against other text too, as mail programs read them. `nextEnd` keeps the first "?=" known at or
// after a point, so that a value of many unfinished words is read in one pass.
std::vector<Run> Runs(const QByteArray& value)
{
    std::vector<Run> runs;
    const qsizetype n = value.size();
    qsizetype textStart = 0;
    qsizetype nextEnd = -2; // not looked for yet; -1: none
    auto appendText = [&](qsizetype end) {
        if (end > textStart)
            runs.push_back({false, {}, value.mid(textStart, end - textStart)});
    };
    for (qsizetype i = 0; i + 1 < n;) {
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
        if (nextEnd != -1 && nextEnd < textBegin)
            nextEnd = value.indexOf("?=", textBegin);
        if (nextEnd == -1)
            break; // no word ends after this point
        const QByteArrayView encoded = QByteArrayView(value).sliced(textBegin, nextEnd - textBegin);
        const bool base64 = value[q + 1] == 'b' || value[q + 1] == 'B';
        appendText(i);
        runs.push_back(
            {true, CharsetLabel(QByteArrayView(value).sliced(i + 2, q - i - 2)),
             base64 ? QByteArray::fromBase64(encoded.toByteArray()) : DecodePercentOrQ(encoded, '=', true)});
        i = nextEnd + 2;
        textStart = i;
    }
    appendText(n);
    return runs;
}

// The text of a value with its encoded words decoded: the blanks between two encoded words go,
// and encoded words of one charset that follow each other are read as one run of bytes.
QString DecodedWords(QByteArrayView raw)
{
    const QByteArray value = Unfolded(raw);
    const std::vector<Run> runs = Runs(value);
    CConverters converters;
    QString text;
    text.reserve(value.size());
    for (size_t i = 0; i < runs.size();) {
        const Run& run = runs[i];
        if (!run.encoded) {
            const bool betweenWords =
                i > 0 && i + 1 < runs.size() && runs[i + 1].encoded && IsBlankOnly(run.bytes);
            if (!betweenWords)
                text += Utf8OrGb18030(run.bytes);
            ++i;
            continue;
        }
        QByteArray bytes = run.bytes;
        size_t next = i + 1;
        while (true) {
            size_t word = next;
            if (word < runs.size() && !runs[word].encoded && IsBlankOnly(runs[word].bytes))
                ++word;
            if (word >= runs.size() || !runs[word].encoded || runs[word].charset != run.charset)
                break;
            bytes += runs[word].bytes;
            next = word + 1;
        }
        text += CharsetText(bytes, run.charset, converters);
        i = next;
    }
    return text;
}

// "charset'language'%XX…" (RFC 2231): the bytes after the two quotes, and the charset.
QByteArray ExtendedBytes(QByteArrayView value, bool first, QByteArray* charset)
{
    if (first) {
        const qsizetype quote = value.indexOf('\'');
        const qsizetype second = quote >= 0 ? value.indexOf('\'', quote + 1) : -1;
        if (second >= 0) {
            *charset = CharsetLabel(value.first(quote));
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

// The parameters of a value ("attachment; filename=\"a.pdf\"; size=3"), after the first ';'.
// A quoted value keeps its ';' and reads "\x" as x; a value without its closing quote runs to
// the end; an unquoted one to the next ';'.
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
            for (++i; i < n && value[i] != '"'; ++i) {
                if (value[i] == '\\' && i + 1 < n)
                    ++i;
                parameter.value.append(value[i]);
            }
            while (i < n && value[i] != ';')
                ++i;
        } else {
            const qsizetype valueBegin = i;
            while (i < n && value[i] != ';')
                ++i;
            parameter.value = value.mid(valueBegin, i - valueBegin).trimmed();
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
        CConverters converters;
        return CharsetText(bytes, charset, converters);
    }
    if (!pieces.empty()) {
        QByteArray charset;
        QByteArray bytes;
        bool anyEncoded = false;
        for (const auto& [number, piece] : pieces) {
            const auto& [parameter, encoded] = piece;
            anyEncoded = anyEncoded || encoded;
            bytes += encoded ? ExtendedBytes(parameter->value, number == pieces.begin()->first, &charset)
                             : parameter->value;
        }
        // pieces without RFC 2231's encoding are a name written in pieces, encoded words and all
        CConverters converters;
        return anyEncoded ? CharsetText(bytes, charset, converters) : DecodedWords(bytes);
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
