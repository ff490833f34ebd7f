#include "platform/mailmodule/LetterHeader.h"

#include "platform/mailmodule/MailHeaderWords.h"
#include "platform/mailmodule/PartContent.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <map>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// What Python's strip() takes off a text read from a letter's bytes: its ASCII blanks, line ends
// and the separators below 0x20 it counts as white space.
bool IsWhite(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f');
}

QByteArrayView Stripped(QByteArrayView text)
{
    while (!text.isEmpty() && IsWhite(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsWhite(text.back()))
        text.chop(1);
    return text;
}

bool SameName(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value before its first ";" (a type, a disposition), stripped, in lower case.
QByteArray FirstItem(QByteArrayView value)
{
    const qsizetype semicolon = value.indexOf(';');
    return Stripped(semicolon < 0 ? value : value.first(semicolon)).toByteArray().toLower();
}

// A parameter's value without its quotes: "…" with its escapes undone, or <…>.
QByteArray Unquoted(QByteArrayView value)
{
    if (value.size() > 1 && value.front() == '"' && value.back() == '"') {
        QByteArray out = value.sliced(1, value.size() - 2).toByteArray();
        return out.replace("\\\\", "\\").replace("\\\"", "\"");
    }
    if (value.size() > 1 && value.front() == '<' && value.back() == '>')
        return value.sliced(1, value.size() - 2).toByteArray();
    return value.toByteArray();
}

// "%XX" escapes as their bytes; a "%" without two hex digits stays as written.
QByteArray PercentDecoded(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) << 4 | HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The items of a value between its ";"s, as Python's email package splits them: a ";" inside a
// quoted string (an odd number of quotes before it in its item, an escaped quote not counted)
// splits nothing. Each item stripped; "name = value" written "name=value", its name in lower case.
std::vector<std::pair<QByteArray, QByteArray>> Items(QByteArrayView value)
{
    std::vector<std::pair<QByteArray, QByteArray>> items;
    qsizetype at = 0;
    while (true) {
        qsizetype end = at;
        bool quoted = false;
        for (; end < value.size(); ++end) {
            const char c = value[end];
            if (c == ';' && (!quoted || end == at))
                break;
            if (c == '"' && !(end > at && value[end - 1] == '\\'))
                quoted = !quoted;
        }
        const QByteArrayView item = value.sliced(at, end - at);
        const qsizetype equals = item.indexOf('=');
        if (equals < 0)
            items.emplace_back(Stripped(item).toByteArray(), QByteArray());
        else
            items.emplace_back(Stripped(item.first(equals)).toByteArray().toLower(),
                               Stripped(item.sliced(equals + 1)).toByteArray());
        if (end >= value.size())
            break;
        at = end + 1;
    }
    return items;
}

// "name*", "name*<n>" or "name*<n>*": RFC 2231's pieces of a parameter. The name, the piece's
// number (-1 for none) and whether it is written in RFC 2231's escapes; false for another name.
bool IsPiece(QByteArrayView item, QByteArrayView* name, int* number, bool* encoded)
{
    const qsizetype star = item.indexOf('*');
    if (star <= 0)
        return false;
    const auto word = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    if (!std::all_of(item.begin(), item.begin() + star, word))
        return false;
    QByteArrayView rest = item.sliced(star + 1);
    *encoded = item.endsWith('*');
    *name = item.first(star);
    if (rest.isEmpty()) {
        *number = -1;
        return true;
    }
    if (rest.endsWith('*'))
        rest.chop(1);
    if (rest.isEmpty() || rest.size() > 9 ||
        !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *number = rest.toInt();
    return true;
}

// The value of a field folded over lines, on one line: its line ends left out.
QByteArray Unfolded(QByteArrayView value)
{
    QByteArray out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

// The address of the first mailbox of an address list ("Name <a@b>", "a@b (Name)", a group
// "team: a@b, c@d;"), as it is written: the one in angle brackets, else the words outside quotes
// and comments, the one with an "@" of them when there are several.
QByteArray FirstAddress(QByteArrayView list)
{
    QByteArray bare;
    const auto addressOfBare = [&bare]() -> QByteArray {
        const QList<QByteArray> words = bare.simplified().split(' ');
        for (const QByteArray& word : words) {
            if (word.contains('@'))
                return word;
        }
        return bare.simplified();
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (c == '"') {
            for (++i; i < list.size() && list[i] != '"'; ++i) {
                if (list[i] == '\\')
                    ++i;
            }
            bare += ' ';
        } else if (c == '(') {
            int depth = 1;
            for (++i; i < list.size() && depth > 0; ++i) {
                if (list[i] == '\\')
                    ++i;
                else if (list[i] == '(')
                    ++depth;
                else if (list[i] == ')')
                    --depth;
            }
            --i;
            bare += ' ';
        } else if (c == '<') {
            const qsizetype close = list.indexOf('>', i + 1);
            QByteArrayView address = list.sliced(i + 1, (close < 0 ? list.size() : close) - i - 1);
            const qsizetype route = address.lastIndexOf(':'); // "<@relay:a@b>"
            if (route >= 0)
                address = address.sliced(route + 1);
            const QByteArray found = address.toByteArray().simplified().replace(" ", "");
            if (!found.isEmpty())
                return found;
            bare.clear();
            i = close < 0 ? list.size() : close;
        } else if (c == ',' || c == ';' || c == ':') {
            // the end of an address, or a group's name before its mailboxes
            if (c != ':' && !addressOfBare().isEmpty())
                return addressOfBare();
            bare.clear();
        } else {
            bare += c;
        }
    }
    return addressOfBare();
}

// The date of a Date field as mail programs write it ("Fri, 1 Mar 2024 09:30:00 +0800",
// "1 Mar 24 09:30 GMT", "Fri Mar  1 09:30:00 2024"); invalid when it reads no day, month, year
// and time.
QDateTime ReadDate(QByteArrayView value)
{
    static const std::array<const char*, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    static const std::pair<const char*, int> kZones[] = {
        {"ut", 0},        {"utc", 0},       {"gmt", 0},       {"z", 0},
        {"est", -5 * 60}, {"edt", -4 * 60}, {"cst", -6 * 60}, {"cdt", -5 * 60},
        {"mst", -7 * 60}, {"mdt", -6 * 60}, {"pst", -8 * 60}, {"pdt", -7 * 60}};
    int day = -1;
    int month = -1;
    int year = -1;
    int hour = -1;
    int minute = -1;
    int second = 0;
    int offset = 0; // minutes east of UTC
    const QList<QByteArray> words = Unfolded(value).replace(',', ' ').simplified().split(' ');
    for (QByteArray word : words) {
        word = word.toLower();
        if (word.isEmpty())
            continue;
        if (word.startsWith('(')) // a comment: "(CST)"
            continue;
        if (word.contains(':') && hour < 0) {
            const QList<QByteArray> parts = word.split(':');
            bool ok1 = false;
            bool ok2 = false;
            bool ok3 = true;
            const int h = parts[0].toInt(&ok1);
            const int m = parts.size() > 1 ? parts[1].toInt(&ok2) : 0;
            const int s = parts.size() > 2 ? parts[2].toInt(&ok3) : 0;
            if (ok1 && ok2 && ok3 && parts.size() <= 3) {
                hour = h;
                minute = m;
                second = s;
            }
            continue;
        }
        if ((word.startsWith('+') || word.startsWith('-')) && word.size() == 5) {
            bool ok = false;
            const int zone = word.sliced(1).toInt(&ok);
            if (ok)
                offset = (word[0] == '-' ? -1 : 1) * (zone / 100 * 60 + zone % 100);
            continue;
        }
        bool number = false;
        const int n = word.toInt(&number);
        if (number) {
            if (day < 0 && word.size() <= 2 && month >= 0 && year < 0 && n >= 1 && n <= 31)
                day = n;
            else if (day < 0 && word.size() <= 2 && month < 0 && n >= 1 && n <= 31)
                day = n;
            else if (year < 0)
                year = word.size() <= 2 ? (n > 68 ? 1900 + n : 2000 + n) : n;
            continue;
        }
        if (month < 0 && word.size() >= 3) {
            const auto found = std::find_if(kMonths.begin(), kMonths.end(),
                                            [&word](const char* name) { return word.startsWith(name); });
            if (found != kMonths.end()) {
                month = int(found - kMonths.begin()) + 1;
                continue;
            }
        }
        for (const auto& [name, minutes] : kZones) {
            if (word == name)
                offset = minutes;
        }
    }
    if (day < 0 || month < 0 || year < 0 || hour < 0)
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second == 60 ? 59 : second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone(std::clamp(offset, -14 * 60, 14 * 60) * 60));
}

} // namespace

void CLetterHeader::AddLine(QByteArrayView line)
{
    if (line.isEmpty())
        return;
    if (IsBlank(line.front())) {
        if (m_continues)
            m_fields.back().value += line;
        return;
    }
    m_continues = false;
    if (line.startsWith("From "))
        return; // the mailbox's line of the sender's envelope
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return; // no name
    QByteArrayView value = line.sliced(colon + 1);
    while (!value.isEmpty() && IsBlank(value.front()))
        value = value.sliced(1);
    QByteArrayView name = line.first(colon); // "Subject :" names a subject
    while (IsBlank(name.back()))
        name.chop(1);
    m_fields.push_back({name.toByteArray(), value.toByteArray()});
    m_continues = true;
}

std::optional<QByteArrayView> CLetterHeader::Value(QByteArrayView name) const
{
    for (const Field& field : m_fields) {
        if (SameName(field.name, name)) {
            QByteArrayView value = field.value;
            while (!value.isEmpty() && (value.back() == '\r' || value.back() == '\n'))
                value.chop(1);
            return value;
        }
    }
    return std::nullopt;
}

QByteArray ContentTypeOf(const CLetterHeader& header, QByteArrayView defaultType)
{
    const std::optional<QByteArrayView> value = header.Value("Content-Type");
    if (!value)
        return defaultType.toByteArray();
    const QByteArray type = FirstItem(*value);
    return type.count('/') == 1 ? type : QByteArray("text/plain");
}

std::optional<QByteArray> ParameterBytes(QByteArrayView value, QByteArrayView name)
{
    const auto items = Items(value);
    // the type itself counts as a parameter of its own, and then each plain one, in their order
    for (size_t i = 0; i < items.size(); ++i) {
        QByteArrayView pieceName;
        int number = 0;
        bool encoded = false;
        if (i > 0 && IsPiece(items[i].first, &pieceName, &number, &encoded))
            continue;
        if (SameName(items[i].first, name))
            return Unquoted(items[i].second);
    }
    // then RFC 2231's pieces of the name, in the order of their numbers
    std::vector<std::pair<int, QByteArray>> pieces;
    bool extended = false;
    for (size_t i = 1; i < items.size(); ++i) {
        QByteArrayView pieceName;
        int number = 0;
        bool encoded = false;
        if (!IsPiece(items[i].first, &pieceName, &number, &encoded) || !SameName(pieceName, name))
            continue;
        const QByteArray piece = Unquoted(items[i].second);
        pieces.emplace_back(number, encoded ? PercentDecoded(piece) : piece);
        extended = extended || encoded;
    }
    if (pieces.empty())
        return std::nullopt;
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray joined;
    for (const auto& piece : pieces)
        joined += piece.second;
    if (extended) {
        // "charset'language'value"
        const qsizetype first = joined.indexOf('\'');
        const qsizetype second = first < 0 ? -1 : joined.indexOf('\'', first + 1);
        if (second >= 0)
            joined = joined.sliced(second + 1);
    }
    return joined;
}

std::optional<QByteArray> BoundaryOf(const CLetterHeader& header)
{
    const std::optional<QByteArrayView> type = header.Value("Content-Type");
    std::optional<QByteArray> boundary = type ? ParameterBytes(*type, "boundary") : std::nullopt;
    while (boundary && !boundary->isEmpty() && IsWhite(boundary->back()))
        boundary->chop(1);
    return boundary;
}

QByteArray CharsetOf(const CLetterHeader& header)
{
    const std::optional<QByteArrayView> type = header.Value("Content-Type");
    const std::optional<QByteArray> charset = type ? ParameterBytes(*type, "charset") : std::nullopt;
    if (!charset || std::any_of(charset->begin(), charset->end(), [](char c) { return uchar(c) >= 0x80; }))
        return {};
    return charset->toLower();
}

bool IsAttachment(const CLetterHeader& header)
{
    const std::optional<QByteArrayView> disposition = header.Value("Content-Disposition");
    return disposition && FirstItem(*disposition) == "attachment";
}

QString FileNameOf(const CLetterHeader& header)
{
    if (const std::optional<QByteArrayView> disposition = header.Value("Content-Disposition")) {
        if (std::optional<QString> name = HeaderParameter(*disposition, "filename"))
            return *name;
    }
    if (const std::optional<QByteArrayView> type = header.Value("Content-Type")) {
        if (std::optional<QString> name = HeaderParameter(*type, "name"))
            return *name;
    }
    return {};
}

QString ContentIdOf(const CLetterHeader& header)
{
    const std::optional<QByteArrayView> value = header.Value("Content-ID");
    if (!value)
        return {};
    QByteArray id = Unfolded(*value).trimmed();
    if (const qsizetype open = id.indexOf('<'); open >= 0) {
        const qsizetype close = id.indexOf('>', open + 1);
        id = id.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
    }
    return QString::fromUtf8(id);
}

TransferEncoding TransferEncodingOf(const CLetterHeader& header)
{
    const std::optional<QByteArrayView> value = header.Value("Content-Transfer-Encoding");
    if (!value)
        return TransferEncoding::AsIs;
    const QByteArray encoding = Stripped(*value).toByteArray().toLower();
    if (encoding == "base64")
        return TransferEncoding::Base64;
    if (encoding == "quoted-printable")
        return TransferEncoding::QuotedPrintable;
    if (encoding == "x-uuencode" || encoding == "uuencode" || encoding == "uue" || encoding == "x-uue")
        return TransferEncoding::Uuencode;
    return TransferEncoding::AsIs;
}

QString SubjectOf(const CLetterHeader& header)
{
    const std::optional<QByteArrayView> value = header.Value("Subject");
    return value ? HeaderWordsText(*value) : QString();
}

QString SenderAddressOf(const CLetterHeader& header)
{
    const std::optional<QByteArrayView> value = header.Value("From");
    if (!value)
        return {};
    const QByteArray address = FirstAddress(*value);
    if (!address.contains("=?"))
        return QString::fromUtf8(address);
    // a sender written whole in encoded words ("张三 <zhang@x.cn>" in one word): its address is
    // read from the decoded text
    const QByteArray again = FirstAddress(HeaderWordsText(*value).toUtf8());
    return QString::fromUtf8(again.isEmpty() ? address : again);
}

QDateTime DateOf(const CLetterHeader& header)
{
    const std::optional<QByteArrayView> value = header.Value("Date");
    return value ? ReadDate(*value) : QDateTime();
}
