#include "platform/mailmodule/PartContent.h"

#include <algorithm>
#include <array>
#include <limits>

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

// What the base64 of a content holds, read line by line: its letters, up to the padding that ends
// them, in its lines up to the last that belongs to them. A line of base64 letters shorter than the
// one before it is their last line, unless one at least as long as the narrowest before it (or as
// a full line) follows: the next of chunks a program wrote one after another, lines a program
// joined. A line after them that holds anything else (a line of text, a signature's dashes) is
// theirs only where a line of base64 letters that is theirs follows it (a line a server spoiled
// among them). What follows the last, a trailer, a list's footer, a word such as "Unsubscribe",
// holds no byte of the content and says nothing of its end. A content without a line of nothing
// but base64 letters (text sent as base64) is read as Python reads it: its letters as they come.
struct Base64Reading
{
    qsizetype written = 0; // the bytes decoded
    int quad = 0;          // the letters of the group left open
    uchar left = 0;        // the bits of the open group not written yet
    int pads = 0;          // the "=" read since its last letter
    bool padded = false;   // a padded group ends the letters
    qsizetype lines = 0;   // the lines of nothing but base64 letters read
    qsizetype last = 0;    // the letters of the last of them
    qsizetype before = 0;  // of the one before it
};

// The letters of a full line of base64, as MIME writes it.
constexpr qsizetype kFullLine = 76;

// Reads the base64 of a content, writing its bytes to `out` (room for content.size() / 4 * 3 + 3)
// where `Write`.
template <bool Write> Base64Reading ReadBase64(QByteArrayView content, char* out)
{
    static constexpr std::array<uchar, 256> kValues = Base64Values();
    Base64Reading read;
    Base64Reading kept;   // as it stood before the lines that may be a trailer
    bool pending = false; // the lines read since `kept` may be a trailer
    bool ended = false;   // a line shorter than the one before it ended the letters: only a line
                          // as long as `width` goes on with them
    qsizetype width = 0;
    qsizetype narrowest = std::numeric_limits<qsizetype>::max(); // of their lines, but for a last one
    const char* at = content.data();
    const char* const end = at + content.size();
    while (at < end) {
        const Base64Reading lineStart = read;
        qsizetype letters = 0;    // the letters and "=" of the line
        bool stray = false;       // a byte that is neither, nor a blank
        bool blankInside = false; // a blank between letters
        bool trailing = false;    // a blank after a letter
        bool padding = false;     // a padded group ends the letters in this line
        for (; at < end && *at != '\n' && *at != '\r'; ++at) {
            if (read.quad == 0 && !padding && end - at >= 4) {
                // a group of four letters at once, as nearly all of them come
                const uchar a = kValues[uchar(at[0])];
                const uchar b = kValues[uchar(at[1])];
                const uchar c = kValues[uchar(at[2])];
                const uchar d = kValues[uchar(at[3])];
                if ((a | b | c | d) < 64) {
                    if constexpr (Write) {
                        out[read.written] = char(a << 2 | b >> 4);
                        out[read.written + 1] = char((b & 0x0F) << 4 | c >> 2);
                        out[read.written + 2] = char((c & 0x03) << 6 | d);
                    }
                    read.written += 3;
                    read.pads = 0;
                    blankInside = blankInside || trailing;
                    letters += 4;
                    at += 3;
                    continue;
                }
            }
            const char c = *at;
            const uchar value = kValues[uchar(c)];
            if (value < 64 || c == '=') {
                blankInside = blankInside || trailing;
                ++letters;
            } else if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
                trailing = letters > 0;
                continue;
            } else {
                stray = true;
                continue;
            }
            if (padding)
                continue; // the rest of the line, after the padding, is read no further
            if (c == '=') {
                if (read.quad >= 2 && read.quad + ++read.pads >= 4)
                    padding = true;
                continue;
            }
            read.pads = 0;
            switch (read.quad) {
            case 0:
                read.left = value;
                break;
            case 1:
                if constexpr (Write)
                    out[read.written] = char(read.left << 2 | value >> 4);
                ++read.written;
                read.left = value & 0x0F;
                break;
            case 2:
                if constexpr (Write)
                    out[read.written] = char(read.left << 4 | value >> 2);
                ++read.written;
                read.left = value & 0x03;
                break;
            default:
                if constexpr (Write)
                    out[read.written] = char(read.left << 6 | value);
                ++read.written;
                break;
            }
            read.quad = (read.quad + 1) % 4;
        }
        if (at < end)
            ++at; // its line end (a CRLF's LF is a line of nothing, read as such)
        if (letters == 0 && !stray)
            continue; // a line of nothing, or of blanks
        // a line of letters as long as theirs with a few stray bytes among them, but no blank (a
        // line of text has blanks between its words) is theirs, spoiled
        const bool spoiled =
            stray && !blankInside && read.lines > 0 && letters >= std::min(narrowest, kFullLine);
        if ((stray || blankInside) && !spoiled) {
            // a line that is no line of base64 letters after them: theirs only where one of them
            // follows (before them, the content's letters as they come)
            if (!pending && read.lines > 0) {
                kept = lineStart;
                pending = true;
            }
            if (padding && pending)
                break; // the padding of a trailer ends nothing: the letters ended before it
            if (padding) {
                read.padded = true;
                return read;
            }
            continue;
        }
        if (pending && (!ended || letters >= width)) {
            pending = false; // the lines since `kept` are theirs
            ended = false;
        }
        if (!pending) {
            read.before = read.last;
            read.last = letters;
            ++read.lines;
            if (padding) {
                read.padded = true;
                return read;
            }
            if (read.lines > 1 && letters < read.before) {
                // their last line, unless a line as long as the narrowest before it, or a full
                // line, follows
                kept = read;
                pending = ended = true;
                width = std::min(narrowest, kFullLine);
            } else {
                narrowest = std::min(narrowest, letters);
            }
        } else if (padding) {
            break;
        }
    }
    return pending ? kept : read;
}

QByteArray Base64Decoded(QByteArrayView content)
{
    // (written in place: a byte appended at a time costs more than reading it)
    QByteArray out(content.size() / 4 * 3 + 3, Qt::Uninitialized);
    out.truncate(ReadBase64<true>(content, out.data()).written);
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

bool Base64Padded(QByteArrayView content)
{
    return ReadBase64<false>(content, nullptr).padded;
}

bool Base64GroupsWhole(QByteArrayView content)
{
    const Base64Reading read = ReadBase64<false>(content, nullptr);
    return read.padded || read.quad == 0 || read.lines == 0;
}

bool Base64LeavesOneOver(QByteArrayView content)
{
    const Base64Reading read = ReadBase64<false>(content, nullptr);
    return !read.padded && read.quad == 1;
}

bool Base64EndsWhole(QByteArrayView content)
{
    const Base64Reading read = ReadBase64<false>(content, nullptr);
    if (read.padded || read.lines == 0)
        return true;
    if (read.quad != 0)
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

namespace {

// Whether the bytes after a file's end mark are padding that readers pass over: blanks, line ends,
// NULs, 0xFF.
FileEnd AfterTheMark(QByteArrayView bytes, qsizetype after)
{
    for (const char c : bytes.sliced(after)) {
        if (c != '\0' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && uchar(c) != 0xFF)
            return FileEnd::Followed;
    }
    return FileEnd::Marked;
}

quint32 BigEndian32(QByteArrayView bytes, qsizetype at)
{
    return quint32(uchar(bytes[at])) << 24 | quint32(uchar(bytes[at + 1])) << 16 |
           quint32(uchar(bytes[at + 2])) << 8 | uchar(bytes[at + 3]);
}

int LittleEndian16(QByteArrayView bytes, qsizetype at)
{
    return uchar(bytes[at]) | uchar(bytes[at + 1]) << 8;
}

// A PNG's chunks, each its length, type, data and CRC, up to IEND.
FileEnd PngEnd(QByteArrayView bytes)
{
    for (qsizetype at = 8;;) {
        if (bytes.size() - at < 12)
            return FileEnd::Missing;
        const quint32 length = BigEndian32(bytes, at);
        const QByteArrayView type = bytes.sliced(at + 4, 4);
        if (length > 0x7FFFFFFF || !std::all_of(type.begin(), type.end(), [](char c) {
                return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
            }))
            return FileEnd::Unmarked; // no chunk: bytes its reading cannot follow
        if (bytes.size() - at - 12 < qsizetype(length))
            return FileEnd::Missing;
        at += 12 + qsizetype(length);
        if (type == "IEND")
            return AfterTheMark(bytes, at);
    }
}

// A JPEG's segments, each a marker and its length, and the scans after a start of scan (where a
// 0xFF is followed by 0x00, a restart marker or another 0xFF) up to the end of image, FF D9. A
// thumbnail inside an APPn segment, with its own end of image, is passed over with its segment.
FileEnd JpegEnd(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype at = 2;;) {
        if (at >= size)
            return FileEnd::Missing;
        if (uchar(bytes[at]) != 0xFF)
            return FileEnd::Unmarked; // no marker where one belongs
        while (at < size && uchar(bytes[at]) == 0xFF)
            ++at; // (fill bytes before a marker)
        if (at >= size)
            return FileEnd::Missing;
        const uchar marker = uchar(bytes[at++]);
        if (marker == 0xD9)
            return AfterTheMark(bytes, at);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // a marker without a length
        if (marker == 0x00)
            return FileEnd::Unmarked;
        if (size - at < 2)
            return FileEnd::Missing;
        const int length = uchar(bytes[at]) << 8 | uchar(bytes[at + 1]);
        if (length < 2)
            return FileEnd::Unmarked;
        if (size - at < length)
            return FileEnd::Missing;
        at += length;
        if (marker != 0xDA)
            continue;
        // the scan's coded bytes, up to the marker after them
        while (true) {
            const qsizetype ff = bytes.indexOf('\xFF', at);
            if (ff < 0 || ff + 1 >= size)
                return FileEnd::Missing;
            const uchar next = uchar(bytes[ff + 1]);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at = ff + 2;
            } else if (next == 0xFF) {
                at = ff + 1;
            } else {
                at = ff;
                break;
            }
        }
    }
}

// A GIF's blocks after its screen descriptor and colour table: extensions and images, each image's
// data in sub-blocks, up to the trailer, 0x3B.
FileEnd GifEnd(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const auto colourTable = [](uchar flags) { return flags & 0x80 ? qsizetype(3) << ((flags & 7) + 1) : 0; };
    // the sub-blocks from `at`: where they end (after the block of size 0), -1 past the bytes
    const auto subBlocks = [&](qsizetype at) {
        while (at < size) {
            const uchar length = uchar(bytes[at]);
            at += 1 + length;
            if (length == 0)
                return at;
        }
        return qsizetype(-1);
    };
    if (size < 13)
        return FileEnd::Missing;
    for (qsizetype at = 13 + colourTable(uchar(bytes[10]));;) {
        if (at >= size)
            return FileEnd::Missing;
        switch (uchar(bytes[at])) {
        case 0x3B:
            return AfterTheMark(bytes, at + 1);
        case 0x21:
            at = subBlocks(at + 2);
            break;
        case 0x2C:
            if (size - at < 11)
                return FileEnd::Missing;
            at = subBlocks(at + 10 + colourTable(uchar(bytes[at + 9])) + 1);
            break;
        default:
            return FileEnd::Unmarked; // no block: bytes its reading cannot follow
        }
        if (at < 0 || at > size)
            return FileEnd::Missing;
    }
}

// A PDF's last %%EOF: a revision after it (an update, a linearised file's other part: an object,
// "N G obj", or a cross-reference table) that never reaches its own says the file is cut.
FileEnd PdfEnd(QByteArrayView bytes)
{
    const qsizetype eof = bytes.lastIndexOf("%%EOF");
    if (eof < 0)
        return FileEnd::Missing;
    const FileEnd after = AfterTheMark(bytes, eof + 5);
    if (after == FileEnd::Marked)
        return after;
    const QByteArrayView rest = bytes.sliced(eof + 5).trimmed();
    const bool revision = (rest.front() >= '0' && rest.front() <= '9') || rest.front() == 'x' ||
                          rest.contains("endobj") || rest.contains("xref");
    return revision ? FileEnd::Missing : after;
}

// A ZIP's end of central directory record, within its last 64 KB and 22 bytes (its comment at most
// 65,535 bytes), its counts of entries agreeing.
FileEnd ZipEnd(QByteArrayView bytes)
{
    constexpr qsizetype kRecord = 22;
    const qsizetype from = std::max<qsizetype>(0, bytes.size() - kRecord - 0xFFFF);
    for (qsizetype at = bytes.size() - 4; at >= from; --at) {
        at = bytes.lastIndexOf("PK\x05\x06", at);
        if (at < from)
            break;
        if (bytes.size() - at < kRecord)
            return FileEnd::Missing; // the letter's end cut the record
        if (LittleEndian16(bytes, at + 8) != LittleEndian16(bytes, at + 10))
            continue; // those bytes inside a file's data
        const qsizetype end = at + kRecord + LittleEndian16(bytes, at + 20);
        return end > bytes.size() ? FileEnd::Missing : AfterTheMark(bytes, end);
    }
    return FileEnd::Missing;
}

} // namespace

FileEnd FileEndOf(QByteArrayView bytes)
{
    struct Kind
    {
        QByteArrayView magic;
        FileEnd (*end)(QByteArrayView);
    };
    static const Kind kinds[] = {
        {QByteArrayView("\x89PNG\r\n\x1A\n", 8), PngEnd},
        {QByteArrayView("\xFF\xD8\xFF", 3), JpegEnd},
        {"GIF87a", GifEnd},
        {"GIF89a", GifEnd},
        {"%PDF-", PdfEnd},
        {QByteArrayView("PK\x03\x04", 4), ZipEnd},
    };
    for (const Kind& kind : kinds) {
        if (bytes.startsWith(kind.magic))
            return kind.end(bytes);
        // so few bytes of such a file (a letter ending after "iVBO") are its beginning
        if (bytes.size() >= 3 && bytes.size() < kind.magic.size() && kind.magic.startsWith(bytes))
            return FileEnd::Missing;
    }
    return FileEnd::Unmarked;
}
