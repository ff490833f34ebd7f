#include "platform/mailmodule/LetterHeader.h"

#include "platform/mailmodule/LetterDate.h"
#include "platform/mailmodule/MailHeaderWords.h"
#include "platform/mailmodule/PartContent.h"

#include <algorithm>
#include <map>
#include <vector>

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

// Where the next ";" that no quoted string holds stands in `value` from `at` (an escaped quote
// not counted); the value's end when there is none.
qsizetype NextSemicolon(QByteArrayView value, qsizetype at)
{
    bool quoted = false;
    for (; at < value.size(); ++at) {
        const char c = value[at];
        if (c == ';' && !quoted)
            break;
        if (c == '\\' && quoted)
            ++at;
        else if (c == '"')
            quoted = !quoted;
    }
    return std::min(at, value.size());
}

// Whether `value` at `at` begins another parameter, "name=", written without the ";" before it.
bool BeginsParameter(QByteArrayView value, qsizetype at)
{
    qsizetype end = at;
    while (end < value.size() && !IsBlank(value[end]) && !QByteArrayView("=;\"()").contains(value[end]))
        ++end;
    return end > at && end < value.size() && value[end] == '=';
}

// One item of a value between its ";"s: a parameter's name in lower case and its value, its quotes
// and escapes undone; or an item without "=" (the type), as written, with an empty value.
struct Item
{
    QByteArray name;
    QByteArray value;
};

// The items of an unfolded value, as Python's email package reads parameters (its default
// policy): "name = value" is name and value; a quoted value ends at its closing quote ("\x" reads
// x; without its closing quote it runs to the value's end), and what follows it up to the next
// ";" belongs to no parameter. An unquoted value runs to the next ";", as the programs that write
// one with "=" or a blank in it mean it, but for another parameter after a blank, written without
// the ";" before it, or a comment after a blank that ends it (CommentEndsUnquotedValue).
std::vector<Item> Items(QByteArrayView value)
{
    std::vector<Item> items;
    const qsizetype n = value.size();
    qsizetype at = 0;
    while (true) {
        qsizetype i = at;
        while (i < n && value[i] != '=' && value[i] != ';')
            ++i;
        if (i >= n || value[i] == ';') {
            items.push_back({Stripped(value.sliced(at, i - at)).toByteArray(), {}});
        } else {
            Item item{Stripped(value.sliced(at, i - at)).toByteArray().toLower(), {}};
            for (++i; i < n && IsWhite(value[i]);)
                ++i;
            if (i < n && value[i] == '"') {
                for (++i; i < n && value[i] != '"'; ++i) {
                    if (value[i] == '\\' && i + 1 < n)
                        ++i;
                    item.value += value[i];
                }
                i = NextSemicolon(value, std::min(i + 1, n));
            } else {
                const qsizetype begin = i;
                while (i < n && value[i] != ';') {
                    if (!IsBlank(value[i])) {
                        ++i;
                        continue;
                    }
                    qsizetype next = i;
                    while (next < n && IsBlank(value[next]))
                        ++next;
                    if (next < n && (CommentEndsUnquotedValue(value, next) || BeginsParameter(value, next)))
                        break;
                    i = next;
                }
                item.value = Stripped(value.sliced(begin, i - begin)).toByteArray();
                i = NextSemicolon(value, i);
            }
            items.push_back(std::move(item));
        }
        if (i >= n)
            break;
        at = i + 1;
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

// A token of an address list: a word (a run of characters up to a blank, a comment, a quoted
// string or one of RFC 5322's specials but ")"), a quoted string (its text, its escapes undone), a domain
// literal ("[…]" as written) or one of the specials "<>@,;:."; `spaced` when a blank or a comment
// stands before it. Its text is valid until the next token is read.
struct AddressToken
{
    enum class Kind
    {
        Word,
        Quoted,
        Literal,
        Special
    };
    Kind kind = Kind::Word;
    QByteArrayView text;
    bool spaced = false;

    bool Is(char special) const { return kind == Kind::Special && text.front() == special; }
    // a word, a quoted string or a domain literal: a piece of an address between its dots
    bool IsPiece() const { return kind != Kind::Special; }
};

// The tokens of an unfolded address list, one after another; comments are left out.
class CAddressTokens
{
public:
    explicit CAddressTokens(QByteArrayView list) : m_list(list) {}

    bool Next(AddressToken* token)
    {
        const qsizetype n = m_list.size();
        token->spaced = false;
        while (m_at < n && (IsWhite(m_list[m_at]) || m_list[m_at] == '(')) {
            if (m_list[m_at] == '(')
                SkipComment();
            else
                ++m_at;
            token->spaced = true;
        }
        if (m_at >= n)
            return false;
        const char c = m_list[m_at];
        if (c == '"') {
            token->kind = AddressToken::Kind::Quoted;
            m_quoted.resize(0);
            for (++m_at; m_at < n && m_list[m_at] != '"'; ++m_at) {
                if (m_list[m_at] == '\\' && m_at + 1 < n)
                    ++m_at;
                m_quoted += m_list[m_at];
            }
            token->text = m_quoted;
            m_at = std::min(m_at + 1, n);
        } else if (c == '[') {
            const qsizetype close = m_list.indexOf(']', m_at);
            const qsizetype end = close < 0 ? n : close + 1;
            token->kind = AddressToken::Kind::Literal;
            token->text = m_list.sliced(m_at, end - m_at);
            m_at = end;
        } else if (QByteArrayView("<>@,;:.").contains(c)) {
            token->kind = AddressToken::Kind::Special;
            token->text = m_list.sliced(m_at, 1);
            ++m_at;
        } else {
            const qsizetype begin = m_at;
            // (a ")" without its "(" is a character of the word it stands in)
            while (m_at < n && !IsWhite(m_list[m_at]) &&
                   !QByteArrayView("(<>@,;:\".[").contains(m_list[m_at]))
                ++m_at;
            token->kind = AddressToken::Kind::Word;
            token->text = m_list.sliced(begin, m_at - begin);
        }
        return true;
    }

private:
    // From a "(" past its ")", comments inside it and escaped characters included.
    void SkipComment()
    {
        int depth = 0;
        for (; m_at < m_list.size(); ++m_at) {
            const char c = m_list[m_at];
            if (c == '\\')
                ++m_at;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                break;
        }
        m_at = std::min(m_at + 1, m_list.size());
    }

    QByteArrayView m_list;
    qsizetype m_at = 0;
    QByteArray m_quoted; // the text of the last quoted string
};

// One mailbox of an address list read token by token (outside angle brackets, or inside them
// after a route): its address is "local@domain", the run of pieces and dots before its first "@"
// and the one after it, a run ending where a piece follows another after a blank ("Zhang San" is
// two runs, "zhang . san" one). A mailbox without "@" is the address of a local mailbox when it is
// one word ("MAILER-DAEMON"), and a name alone, no address, when it is more ("Zhang San"). It keeps
// the texts of its runs alone, whatever the number of its tokens.
class CMailbox
{
public:
    void Add(const AddressToken& token)
    {
        if (token.Is('@')) {
            if (m_at) {
                m_domainEnded = true; // a second "@"
                return;
            }
            m_at = true;
            m_local = m_run.Text();
            m_run.Clear();
            m_lastPiece = false;
            return;
        }
        if (!token.IsPiece() && !token.Is('.'))
            return;
        const bool beginsRun = token.IsPiece() && token.spaced && m_lastPiece;
        m_lastPiece = token.IsPiece();
        if (m_at) {
            m_domainEnded = m_domainEnded || beginsRun;
            if (!m_domainEnded)
                m_run.Add(token);
            return;
        }
        if (beginsRun || m_runs == 0) {
            ++m_runs;
            m_run.Clear();
        }
        m_run.Add(token);
    }

    // Empty again, for the next mailbox (keeping what it allocated).
    void Clear()
    {
        m_run.Clear();
        m_runs = 0;
        m_lastPiece = false;
        m_at = false;
        m_local.resize(0);
        m_domainEnded = false;
    }

    // Its address; empty when it holds none.
    QByteArray Address() const
    {
        if (m_at)
            return m_local.isEmpty() || m_run.text.isEmpty() ? QByteArray() : m_local + '@' + m_run.Text();
        return m_runs == 1 && m_run.wordsOnly ? m_run.text : QByteArray();
    }

private:
    struct Run
    {
        QByteArray text;
        bool quoted = false;   // a quoted string is in it
        bool wordsOnly = true; // only words and dots

        void Clear()
        {
            text.resize(0);
            quoted = false;
            wordsOnly = true;
        }
        void Add(const AddressToken& token)
        {
            text += token.text;
            quoted = quoted || token.kind == AddressToken::Kind::Quoted;
            wordsOnly = wordsOnly && (token.kind == AddressToken::Kind::Word || token.Is('.'));
        }
        // A local part with a quoted string in it written without quotes where it needs none
        // ("zhang"@x.cn is zhang@x.cn), as Python writes an address it read.
        QByteArray Text() const
        {
            const bool needsQuotes = std::any_of(text.begin(), text.end(), [](char c) {
                return IsWhite(c) || QByteArrayView("()<>@,;:\\\"[]").contains(c);
            });
            if (!quoted || !needsQuotes)
                return text;
            QByteArray out = text;
            return '"' + out.replace('\\', "\\\\").replace('"', "\\\"") + '"';
        }
    };

    Run m_run;      // the run being read: before the "@" the last, after it the domain
    int m_runs = 0; // the runs before the "@"
    bool m_lastPiece = false;
    bool m_at = false;
    QByteArray m_local;
    bool m_domainEnded = false;
};

// The address of the first mailbox of an address list ("Name <a@b>", "a@b (Name)", a group
// "team: a@b, c@d;"), as Python's email package reads addresses: comments and the blanks around
// dots and "@" left out, the address in angle brackets where there is one (its route left out),
// a group's name left out. A mailbox that holds no address (a name alone, "<>") gives way to the
// next. Empty when none holds one.
QByteArray FirstAddress(QByteArrayView list)
{
    const QByteArray unfolded = Unfolded(list);
    CAddressTokens reader(unfolded);
    CMailbox mailbox; // outside angle brackets
    CMailbox angle;   // inside them
    bool inAngle = false;
    bool angled = false; // the mailbox had angle brackets, empty ones
    AddressToken token;
    while (reader.Next(&token)) {
        if (inAngle) {
            if (token.Is('>')) {
                inAngle = false;
                const QByteArray address = angle.Address();
                if (!address.isEmpty())
                    return address;
                angled = true;
            } else if (token.Is(':')) {
                angle.Clear(); // "<@relay:a@b>": a route before the address
            } else {
                angle.Add(token);
            }
        } else if (token.Is('<')) {
            inAngle = true;
            angle.Clear();
        } else if (token.Is(',') || token.Is(';') || token.Is(':')) {
            // the end of a mailbox, or a group's name before its mailboxes
            if (!token.Is(':') && !angled) {
                const QByteArray address = mailbox.Address();
                if (!address.isEmpty())
                    return address;
            }
            mailbox.Clear();
            angled = false;
        } else {
            mailbox.Add(token);
        }
    }
    if (inAngle)
        return angle.Address();
    return angled ? QByteArray() : mailbox.Address();
}

// The name of the first mailbox of an address list that gives one, outside angle brackets (a
// group's name left out): its words and quoted strings, a blank between those written apart.
QByteArray FirstName(QByteArrayView list)
{
    const QByteArray unfolded = Unfolded(list);
    CAddressTokens reader(unfolded);
    QByteArray name;
    bool inAngle = false;
    AddressToken token;
    while (reader.Next(&token)) {
        if (inAngle) {
            inAngle = !token.Is('>');
        } else if (token.Is('<')) {
            inAngle = true;
        } else if (token.Is(',') || token.Is(';') || token.Is(':')) {
            if (!token.Is(':') && !name.isEmpty())
                return name;
            name.resize(0);
        } else if (token.kind != AddressToken::Kind::Special || token.Is('.')) {
            if (token.spaced && !name.isEmpty())
                name += ' ';
            name += token.text;
        }
    }
    return name;
}

} // namespace

bool IsMailboxLine(QByteArrayView line)
{
    if (!line.startsWith("From "))
        return false;
    qsizetype at = 5;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    return at >= line.size() || line[at] != ':';
}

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
    if (IsMailboxLine(line))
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
    const std::vector<Item> items = Items(Unfolded(value));
    // the first of the name counts: a plain one (the type itself counts as a parameter of its
    // own), or RFC 2231's pieces where the first of them stands
    std::vector<std::pair<int, QByteArray>> pieces;
    bool extended = false;
    for (size_t i = 0; i < items.size(); ++i) {
        QByteArrayView pieceName;
        int number = 0;
        bool encoded = false;
        if (i > 0 && IsPiece(items[i].name, &pieceName, &number, &encoded)) {
            if (!SameName(pieceName, name))
                continue;
            pieces.emplace_back(number, encoded ? PercentDecoded(items[i].value) : items[i].value);
            extended = extended || encoded;
        } else if (pieces.empty() && SameName(items[i].name, name)) {
            return items[i].value;
        }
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
    if (address.isEmpty()) {
        // a sender that gives a name alone ("Zhang San", a letter cut inside it): that name
        return HeaderWordsText(FirstName(*value)).simplified();
    }
    if (!address.contains("=?"))
        return QString::fromUtf8(address);
    // a sender written whole in encoded words ("张三 <zhang@x.cn>" in one word): its address is
    // read from the decoded text
    const QByteArray again = FirstAddress(HeaderWordsText(*value).toUtf8());
    return QString::fromUtf8(again.isEmpty() ? address : again);
}

LetterDay DateOf(const CLetterHeader& header)
{
    const std::optional<QByteArrayView> value = header.Value("Date");
    if (!value)
        return {};
    return LetterDate(Unfolded(*value));
}
