/*
 * Builds and reads the fixed-layout bytes of the file server's messages, acknowledgements and
 * listing entries, and judges which names and folders may travel in them. Encoders write integers
 * and texts at fixed offsets into zeroed memory; PutText relies on that zeroing for its NULs, and
 * BoundedText reads the texts back. NameFault is the check behind both name-fault functions, and
 * the folder check applies it part by part. An empty fault text means that nothing is wrong.
 */
#include "platform/fileserver/FileServerProtocol.h"

#include "platform/TextCodec.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <string_view>

void PutU32(char* to, quint32 value)
{
    // Shifting makes the byte order independent of the host: 526 (0x20E) goes out as 0E 02 00 00.
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

void PutU16(char* to, quint16 value)
{
    to[0] = static_cast<char>(value & 0xff);
    to[1] = static_cast<char>(value >> 8);
}

quint32 GetU32(const char* from)
{
    quint32 value = 0;
    // Runs from the highest byte down. The cast to quint8 matters where char is signed: 0x80 would
    // otherwise widen to a negative number and set every higher bit.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(from[i]);
    return value;
}

quint16 GetU16(const char* from)
{
    return static_cast<quint16>(static_cast<quint8>(from[0]) | (static_cast<quint8>(from[1]) << 8));
}

QByteArray BoundedText(const char* bytes, qsizetype size)
{
    // The search stops at size, so a field without a NUL is taken whole. The result is a copy and
    // may outlive the buffer.
    const void* nul = std::memchr(bytes, 0, static_cast<size_t>(size));
    return QByteArray(bytes, nul ? static_cast<const char*>(nul) - bytes : size);
}

namespace {

// Copies at most width - 1 bytes and writes no NUL itself, so the field must be zeroed beforehand.
// The cut counts bytes and can split a multi-byte character.
void PutText(char* field, int width, QByteArrayView text)
{
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.isEmpty())
        std::memcpy(field, text.data(), static_cast<size_t>(qMin<qsizetype>(text.size(), width - 1)));
}

} // namespace

QByteArray FileServerPacket::EncodeHeader(qint64 dataSize) const
{
    QByteArray header(kFileServerHeaderSize, '\0');
    char* p = header.data();
    // Offsets here are four higher than in DecodeBody, which sees the message without this length.
    // The sum must fit 32 bits.
    PutU32(p, static_cast<quint32>(kFileServerHeaderSize + dataSize));
    PutU16(p + 4, command);
    PutText(p + 6, kFileServerTextField, folder);
    PutText(p + 262, kFileServerTextField, name);
    // The 64-bit length travels as two u32 halves, the low one first.
    PutU32(p + 518, static_cast<quint32>(dataLength & 0xffffffffu));
    PutU32(p + 522, static_cast<quint32>(dataLength >> 32));
    return header;
}

QByteArray FileServerPacket::Encode() const
{
    // Only totalLength follows from data; dataLength goes out as the caller set it.
    QByteArray message = EncodeHeader(data.size());
    message.reserve(message.size() + data.size());
    message.append(data);
    return message;
}

bool FileServerPacket::DecodeBody(const QByteArray& body, FileServerPacket* out)
{
    // This must come before the NUL searches, which read up to offset 513. On either failure *out
    // is left untouched.
    if (body.size() < kFileServerBodyHeaderSize)
        return false;
    const char* p = body.constData();
    // A text field that fills all 256 bytes has no terminating NUL: not a message of ours.
    if (!std::memchr(p + 2, 0, kFileServerTextField) || !std::memchr(p + 258, 0, kFileServerTextField))
        return false;
    out->command = GetU16(p);
    out->folder = BoundedText(p + 2, kFileServerTextField);
    out->name = BoundedText(p + 258, kFileServerTextField);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    out->dataLength = GetU32(p + 514) | (static_cast<quint64>(GetU32(p + 518)) << 32);
    out->data = body.mid(kFileServerBodyHeaderSize);
    return true;
}

QByteArray FileServerAck::Encode() const
{
    QByteArray ack(kFileServerAckSize, '\0');
    PutU32(ack.data(), kFileServerAckSize);
    PutU16(ack.data() + 4, code);
    return ack;
}

quint16 BodyCommand(const QByteArray& body)
{
    // 0 is no value of FileServerCode, so a short body matches no command.
    return body.size() >= 2 ? GetU16(body.constData()) : 0;
}

void PutRemoteFileEntry(char* to, QByteArrayView name, QByteArrayView digest)
{
    // Clears whatever the entry held, including a word from PutListingEnd, and supplies the NULs
    // PutText leaves out.
    std::memset(to, 0, kRemoteFileEntrySize);
    PutText(to, kFileServerTextField, name);
    PutText(to + kFileServerTextField, kRemoteFileDigestField, digest);
}

void PutLeftOutEntry(char* to, quint64 leftOut)
{
    PutRemoteFileEntry(to, {}, QByteArray::number(leftOut));
}

std::optional<quint64> LeftOutOf(const char* entry)
{
    if (entry[0] != '\0')
        return std::nullopt;
    const QByteArray text = BoundedText(entry + kFileServerTextField, kRemoteFileDigestField);
    bool number = false;
    // A number past 64 bits fails here too. The conversion alone would accept "+5" or " 5", hence
    // the digit check below.
    const quint64 leftOut = text.toULongLong(&number);
    // digits alone: no sign, no blank
    if (!number || text.isEmpty() ||
        !std::all_of(text.cbegin(), text.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return leftOut;
}

namespace {

// Where the word on a listing's end stands in its last entry, and its two forms.
constexpr int kListingEndAt = kFileServerTextField + 64;
constexpr QByteArrayView kListingCut("listing:cut");
constexpr QByteArrayView kListingWhole("listing:whole");

} // namespace

// Call it after the entry is written, because PutRemoteFileEntry clears all 356 bytes. The word
// starts at 256 + 64 = 320 and has 36 bytes; a 32-character digest and its NUL end at 288, well
// before it.
void PutListingEnd(char* lastEntry, bool cut)
{
    char* word = lastEntry + kListingEndAt;
    std::memset(word, 0, kRemoteFileEntrySize - kListingEndAt);
    PutText(word, kRemoteFileEntrySize - kListingEndAt, cut ? kListingCut : kListingWhole);
}

std::optional<bool> ListingCutOf(const char* lastEntry)
{
    // The whole word has to match; a zeroed tail gives an empty text and so no answer.
    const QByteArray word = BoundedText(lastEntry + kListingEndAt, kRemoteFileEntrySize - kListingEndAt);
    if (word == kListingCut)
        return true;
    if (word == kListingWhole)
        return false;
    return std::nullopt;
}

QByteArray RemoteFileEntry::Encode() const
{
    // Leaving the bytes uninitialized is fine only because PutRemoteFileEntry clears the full
    // entry first.
    QByteArray entry(kRemoteFileEntrySize, Qt::Uninitialized);
    QByteArray wire;
    ToGbkSuperset(name, &wire);
    PutRemoteFileEntry(entry.data(), wire, digest.toLatin1());
    return entry;
}

RemoteFileEntry RemoteFileEntry::Decode(const char* bytes)
{
    RemoteFileEntry entry;
    if (!FromGbkSuperset(BoundedText(bytes, kFileServerTextField), &entry.name))
        entry.name.clear();
    entry.digest = QString::fromLatin1(BoundedText(bytes + kFileServerTextField, kRemoteFileDigestField));
    return entry;
}

namespace {

// The control characters: U+0000 to U+001F and U+007F to U+009F.
bool IsControlCharacter(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// The bytes of a text on the wire, when it has them and they fit a text field with its NUL.
bool FitsTextField(const QString& text)
{
    QByteArray wire;
    // Strictly less, to leave room for the NUL: 255 bytes fit, 256 do not.
    return ToGbkSuperset(text, &wire) && wire.size() < kFileServerTextField;
}

QString TooLongFault()
{
    return QStringLiteral("太长，超过了%1字节").arg(kFileServerTextField - 1);
}

QString UntravelledFault()
{
    return QStringLiteral("含有文件服务器不能传送的字符");
}

// The fault of a name; controls: whether a control character is one.
QString NameFault(const QString& name, bool controls)
{
    if (name.isEmpty())
        return QStringLiteral("为空");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("不能是“.”或“..”");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("含有“\\”或“/”");
        // a NUL would end the name on the wire, which would then name another file
        if (c.unicode() == 0)
            return UntravelledFault();
        if (controls && IsControlCharacter(c.unicode()))
            return QStringLiteral("含有控制字符 ") + CodePointText(c.unicode());
    }
    // Most names are told to travel and to fit from their UTF-8 alone; the others are converted.
    if (name.isValidUtf16() &&
        CGbkSupersetConverter::ForThisThread().Fits(name.toUtf8(), kFileServerTextField - 1))
        return {};
    QByteArray wire;
    // Reached when the quick check did not pass. toUtf8 replaces lone surrogates, which would hide
    // them, so such names skip that check and are converted here. A name that does convert is
    // reported as too long without being measured, so Fits and ToGbkSuperset must agree on what
    // can travel.
    if (!ToGbkSuperset(name, &wire))
        return UntravelledFault();
    return TooLongFault();
}

} // namespace

QString CodePointText(char32_t c)
{
    // Pads to four digits but never cuts: 0x85 gives U+0085, 0x1F600 gives U+1F600.
    return QStringLiteral("U+") +
           QString::number(quint32(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString RemoteNameFault(const QString& name)
{
    return NameFault(name, false);
}

bool IsSafeRemoteName(const QString& name)
{
    return RemoteNameFault(name).isEmpty();
}

QString NewRemoteNameFault(const QString& name)
{
    return NameFault(name, true);
}

bool IsNewRemoteName(const QString& name)
{
    return NewRemoteNameFault(name).isEmpty();
}

bool IsSafeRemoteNameUtf8(const char* utf8)
{
    // The view ends at the first NUL, so no NUL check is needed; utf8 must not be null.
    const std::string_view name(utf8);
    if (name.empty() || name == "." || name == "..")
        return false;
    // '/' and '\\' are bytes of no other character in UTF-8
    if (name.find_first_of("/\\") != std::string_view::npos)
        return false;
    return CGbkSupersetConverter::ForThisThread().Fits(name, kFileServerTextField - 1);
}

bool FitsServerNameLimit(const QString& name)
{
    constexpr qsizetype kLongestStoredName = 255; // NAME_MAX of the server's file system
    // Neither limit implies the other. 86 Chinese characters take 172 bytes on the wire but 258 in
    // UTF-8; 64 characters of four wire bytes take 256 there, though they may be shorter in UTF-8.
    return FitsTextField(name) && name.toUtf8().size() <= kLongestStoredName;
}

QStringList RemoteFolderParts(const QString& folder)
{
    QString normal = folder;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString RemoteFolderFault(const QString& folder, QString* part)
{
    // Stops at the first bad part. *part is written only when there is a fault, and must not be
    // null.
    for (const QString& p : RemoteFolderParts(folder)) {
        if (QString fault = RemoteNameFault(p); !fault.isEmpty()) {
            *part = p;
            return fault;
        }
    }
    // Measures the folder as given, separators included: two parts of 200 bytes pass singly, but
    // joined they take 401. Every part has converted by now, so what fails here is the length.
    if (!FitsTextField(folder)) {
        *part = folder;
        return TooLongFault();
    }
    return {};
}

bool IsSafeRemoteFolder(const QString& folder)
{
    QString part;
    return RemoteFolderFault(folder, &part).isEmpty();
}
