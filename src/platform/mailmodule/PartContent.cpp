#include "platform/mailmodule/PartContent.h"

#include <algorithm>
#include <array>

namespace {

// The value of each base64 letter; 64 for a byte that is none.
constexpr std::array<uchar, 256> Base64Values()
{
    std::array<uchar, 256> values{};
    for (uchar& value : values)
        value = 64;
    for (int i = 0; i < 26; ++i) {
        values[size_t('A' + i)] = uchar(i);
        values[size_t('a' + i)] = uchar(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        values[size_t('0' + i)] = uchar(52 + i);
    values[size_t('+')] = 62;
    values[size_t('/')] = 63;
    return values;
}

QByteArray Base64Decoded(QByteArrayView content)
{
    static constexpr std::array<uchar, 256> kValues = Base64Values();
    // (written in place: a byte appended at a time costs more than reading it)
    QByteArray out(content.size() / 4 * 3 + 3, Qt::Uninitialized);
    char* written = out.data();
    int quad = 0; // the letters of the group read so far
    int pads = 0;
    uchar left = 0;
    for (const char c : content) {
        if (c == '=') {
            if (quad >= 2 && quad + ++pads >= 4)
                break; // the padding ends the content
            continue;
        }
        const uchar value = kValues[uchar(c)];
        if (value >= 64)
            continue;
        pads = 0;
        switch (quad) {
        case 0:
            left = value;
            break;
        case 1:
            *written++ = char(left << 2 | value >> 4);
            left = value & 0x0F;
            break;
        case 2:
            *written++ = char(left << 4 | value >> 2);
            left = value & 0x03;
            break;
        default:
            *written++ = char(left << 6 | value);
            break;
        }
        quad = (quad + 1) % 4;
    }
    out.truncate(written - out.data());
    return out;
}

QByteArray QuotedPrintableDecoded(QByteArrayView content)
{
    QByteArray out;
    out.reserve(content.size());
    const qsizetype n = content.size();
    for (qsizetype i = 0; i < n;) {
        if (content[i] != '=') {
            // the run up to the next "=" as it stands
            const qsizetype equals = content.indexOf('=', i);
            const qsizetype end = equals < 0 ? n : equals;
            out.append(content.sliced(i, end - i));
            i = end;
            continue;
        }
        ++i;
        if (i >= n)
            break; // an "=" that ends the content
        if (content[i] == '\n' || content[i] == '\r') {
            // a soft line break, whatever its line end
            i += content.sliced(i).startsWith("\r\n") ? 2 : 1;
        } else if (content[i] == '=') {
            out += '=';
            ++i;
        } else if (i + 1 < n && HexValue(content[i]) >= 0 && HexValue(content[i + 1]) >= 0) {
            out += char(HexValue(content[i]) << 4 | HexValue(content[i + 1]));
            i += 2;
        } else {
            out += '=';
        }
    }
    return out;
}

// Whether a line begins uuencoded lines: "begin <mode in octal> <name>".
bool IsUuencodeBegin(QByteArrayView line)
{
    if (!line.startsWith("begin "))
        return false;
    QByteArrayView mode = line.sliced(6);
    if (const qsizetype blank = mode.indexOf(' '); blank >= 0)
        mode = mode.first(blank);
    return !mode.isEmpty() &&
           std::all_of(mode.begin(), mode.end(), [](char c) { return c >= '0' && c <= '7'; });
}

// Uuencoded lines, from the line after "begin <mode> <name>" up to the line "end": each line's
// first character says how many bytes it holds, four characters after it give three; characters a
// program left out at a line's end (its blanks) are zero. Without a begin line, the content as it
// came.
QByteArray Uudecoded(QByteArrayView content)
{
    QByteArray out;
    bool begun = false;
    for (qsizetype at = 0; at < content.size();) {
        // a line ends at CR, LF or CRLF, as everywhere in the letter
        qsizetype end = at;
        while (end < content.size() && content[end] != '\n' && content[end] != '\r')
            ++end;
        QByteArrayView line = content.sliced(at, end - at);
        at = end + (content.sliced(end).startsWith("\r\n") ? 2 : 1);
        if (!begun) {
            begun = IsUuencodeBegin(line);
            continue;
        }
        if (line.trimmed() == "end")
            return out;
        if (line.isEmpty())
            continue;
        int bytes = (uchar(line[0]) - ' ') & 077;
        int bits = 0;
        uint left = 0;
        for (qsizetype i = 1; bytes > 0; ++i) {
            const char c = i < line.size() ? line[i] : ' ';
            const uint value = c == '\r' || c < ' ' || c > ' ' + 64 ? 0 : uint(c - ' ') & 077;
            left = left << 6 | value;
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out += char(left >> bits & 0xFF);
                left &= (1U << bits) - 1;
                --bytes;
            }
        }
    }
    return begun ? out : content.toByteArray();
}

} // namespace

QByteArray DecodedContent(QByteArrayView content, TransferEncoding encoding)
{
    switch (encoding) {
    case TransferEncoding::Base64:
        return Base64Decoded(content);
    case TransferEncoding::QuotedPrintable:
        return QuotedPrintableDecoded(content);
    case TransferEncoding::Uuencode:
        return Uudecoded(content);
    case TransferEncoding::AsIs:
        break;
    }
    return content.toByteArray();
}

namespace {

// What the lines of base64 letters of a content say of its end, read up to the padding that ends
// them; a line that holds anything else (a trailer, a footer, an epilogue) says nothing.
struct Base64Lines
{
    bool padded = false; // a padded group ends them
    int open = 0;        // the letters of a group they leave open
    qsizetype lines = 0;
    qsizetype last = 0;   // the letters of the last line
    qsizetype before = 0; // of the line before it
};

Base64Lines ReadBase64Lines(QByteArrayView content)
{
    Base64Lines read;
    int pads = 0;
    for (qsizetype at = 0; at < content.size();) {
        qsizetype end = at;
        while (end < content.size() && content[end] != '\n' && content[end] != '\r')
            ++end;
        const QByteArrayView line = content.sliced(at, end - at).trimmed();
        at = end + 1;
        if (line.isEmpty() ||
            !std::all_of(line.begin(), line.end(), [](char c) { return IsBase64Letter(c) || c == '='; }))
            continue;
        for (const char c : line) {
            if (c != '=') {
                read.open = (read.open + 1) % 4;
                pads = 0;
            } else if (read.open >= 2 && read.open + ++pads >= 4) {
                read.padded = true;
                return read;
            }
        }
        read.before = read.last;
        read.last = line.size();
        ++read.lines;
    }
    return read;
}

} // namespace

bool Base64GroupsWhole(QByteArrayView content)
{
    const Base64Lines read = ReadBase64Lines(content);
    return read.padded || read.open == 0;
}

bool Base64LeavesOneOver(QByteArrayView content)
{
    int inGroup = 0;
    int pads = 0;
    for (const char c : content) {
        if (c == '=') {
            if (inGroup >= 2 && inGroup + ++pads >= 4)
                return false;
        } else if (IsBase64Letter(c)) {
            inGroup = (inGroup + 1) % 4;
            pads = 0;
        }
    }
    return inGroup == 1;
}

bool Base64EndsWhole(QByteArrayView content)
{
    constexpr qsizetype kFullLine = 76;
    const Base64Lines read = ReadBase64Lines(content);
    if (read.padded)
        return true;
    if (read.open != 0)
        return false;
    if (read.lines <= 1)
        return read.last < kFullLine;
    return read.last < read.before;
}

bool UuencodeDamaged(QByteArrayView content)
{
    bool begun = false;
    for (qsizetype at = 0; at < content.size();) {
        qsizetype end = at;
        while (end < content.size() && content[end] != '\n' && content[end] != '\r')
            ++end;
        const QByteArrayView line = content.sliced(at, end - at);
        at = end + 1;
        if (!begun) {
            begun = IsUuencodeBegin(line);
            continue;
        }
        if (line.trimmed() == "end")
            return false;
        if (line.isEmpty())
            continue;
        // the characters its length says it holds (those after them a reader leaves alone), each
        // one of uuencode's: a blank up to "`"
        const qsizetype used = std::min(line.size(), qsizetype((((uchar(line[0]) - ' ') & 077) * 4 + 5) / 3));
        if (std::any_of(line.begin(), line.begin() + used, [](char c) { return c < ' ' || c > '`'; }))
            return true;
    }
    return false;
}
