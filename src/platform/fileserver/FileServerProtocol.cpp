#include "platform/fileserver/FileServerProtocol.h"

#include "platform/TextCodec.h"

#include <QFile>

#include <cstring>

void PutU32(char* to, quint32 value)
{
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
    const void* nul = std::memchr(bytes, 0, static_cast<size_t>(size));
    return QByteArray(bytes, nul ? static_cast<const char*>(nul) - bytes : size);
}

namespace {

void PutText(char* field, int width, QByteArrayView text)
{
    if (!text.isEmpty())
        std::memcpy(field, text.data(), static_cast<size_t>(qMin<qsizetype>(text.size(), width - 1)));
}

} // namespace

QByteArray FileServerPacket::EncodeHeader(qint64 dataSize) const
{
    QByteArray header(kFileServerHeaderSize, '\0');
    char* p = header.data();
    PutU32(p, static_cast<quint32>(kFileServerHeaderSize + dataSize));
    PutU16(p + 4, command);
    PutText(p + 6, kFileServerTextField, folder);
    PutText(p + 262, kFileServerTextField, name);
    PutU32(p + 518, static_cast<quint32>(dataLength & 0xffffffffu));
    PutU32(p + 522, static_cast<quint32>(dataLength >> 32));
    return header;
}

QByteArray FileServerPacket::Encode() const
{
    QByteArray message = EncodeHeader(data.size());
    message.reserve(message.size() + data.size());
    message.append(data);
    return message;
}

bool FileServerPacket::DecodeBody(const QByteArray& body, FileServerPacket* out)
{
    if (body.size() < kFileServerBodyHeaderSize)
        return false;
    const char* p = body.constData();
    // A text field that fills all 256 bytes has no terminating NUL: not a message of ours.
    if (!std::memchr(p + 2, 0, kFileServerTextField) || !std::memchr(p + 258, 0, kFileServerTextField))
        return false;
    out->command = GetU16(p);
    out->folder = BoundedText(p + 2, kFileServerTextField);
    out->name = BoundedText(p + 258, kFileServerTextField);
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
    return body.size() >= 2 ? GetU16(body.constData()) : 0;
}

void PutRemoteFileEntry(char* to, QByteArrayView nameGbk, QByteArrayView digest)
{
    std::memset(to, 0, kRemoteFileEntrySize);
    PutText(to, kFileServerTextField, nameGbk);
    PutText(to + kFileServerTextField, kRemoteFileDigestField, digest);
}

QByteArray RemoteFileEntry::Encode() const
{
    QByteArray entry(kRemoteFileEntrySize, Qt::Uninitialized);
    PutRemoteFileEntry(entry.data(), ToGbk(name), digest.toLatin1());
    return entry;
}

RemoteFileEntry RemoteFileEntry::Decode(const char* bytes)
{
    RemoteFileEntry entry;
    entry.name = FromGbk(BoundedText(bytes, kFileServerTextField));
    entry.digest = QString::fromLatin1(BoundedText(bytes + kFileServerTextField, kRemoteFileDigestField));
    return entry;
}

bool IsSafeRemoteName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    const QByteArray gbk = ToGbk(name);
    return gbk.size() < kFileServerTextField && FromGbk(gbk) == name;
}

bool FitsServerNameLimit(const QString& name)
{
    constexpr qsizetype kLongestStoredName = 255; // NAME_MAX of the server's file system
    return ToGbk(name).size() < kFileServerTextField && name.toUtf8().size() <= kLongestStoredName;
}

QStringList RemoteFolderParts(const QString& folder)
{
    QString normal = folder;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool IsSafeRemoteFolder(const QString& folder)
{
    if (ToGbk(folder).size() >= kFileServerTextField)
        return false;
    for (const QString& part : RemoteFolderParts(folder)) {
        if (!IsSafeRemoteName(part))
            return false;
    }
    return true;
}
