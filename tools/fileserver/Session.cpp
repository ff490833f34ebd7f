#include "Session.h"

#include "FileStore.h"
#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>

namespace {

namespace Code = FileServerCode;

// Within a message, and between the messages of one transfer, the client may stall this long.
constexpr int kStallMs = 180000;
// A refused client must say what it wants at once.
constexpr int kRefusalWaitMs = 5000;
// The longest message a client sends: one chunk of data behind the header.
constexpr quint32 kLongestRequest = kFileServerHeaderSize + kFileServerChunk;

// The u32 length field: the reply's own length, counting itself.
QByteArray WithLength(const QByteArray& rest)
{
    QByteArray message(4, '\0');
    PutU32(message.data(), static_cast<quint32>(rest.size() + 4));
    return message + rest;
}

} // namespace

CSession::CSession(CTcpSocket socket, CFileStore& store, int idleMs)
    : m_socket(std::move(socket)), m_store(store), m_idleMs(idleMs)
{
}

bool CSession::Send(const QByteArray& bytes)
{
    return m_socket.SendAll(bytes, kStallMs);
}

bool CSession::SendCode(quint16 code)
{
    return Send(FileServerAck{code}.Encode());
}

bool CSession::ReadBody(QByteArray* body, int waitMs, int stallMs)
{
    char lengthBytes[4];
    if (!m_socket.ReceiveExactly(lengthBytes, 4, waitMs))
        return false;
    const quint32 totalLength = GetU32(lengthBytes);
    if (totalLength < kFileServerAckSize || totalLength > kLongestRequest)
        return false;
    body->resize(static_cast<qsizetype>(totalLength) - 4);
    return m_socket.ReceiveExactly(body->data(), body->size(), stallMs);
}

void CSession::Refuse()
{
    QByteArray body;
    if (!ReadBody(&body, kRefusalWaitMs, kRefusalWaitMs))
        return;
    // Each request gets the failure answer the client already knows for it.
    switch (BodyCommand(body)) {
    case Code::SetDbPassword: {
        QByteArray reply(2, '\0');
        PutU16(reply.data(), Code::SetDbPassword);
        Send(WithLength(reply + ToGbk(QStringLiteral("文件服务器忙，请稍后再试")) + '\0'));
        break;
    }
    case Code::Upload:
        SendCode(Code::WriteFailed);
        break;
    case Code::Download:
        SendCode(Code::ServerReadFailed);
        break;
    case Code::Delete:
        SendCode(Code::DeleteFailed);
        break;
    case Code::FileMd5:
        Send(WithLength(QByteArray(1, '\0'))); // no digest
        break;
    case Code::ListFolder:
        Send(WithLength(QByteArray(4, '\0'))); // code 0: the folder was not listed
        break;
    default:
        break;
    }
}

void CSession::Run()
{
    QByteArray body;
    for (;;) {
        if (!ReadBody(&body, m_idleMs, kStallMs))
            return;
        const quint16 command = BodyCommand(body);
        if (command == Code::SetDbPassword) {
            if (!HandleDatabasePassword(body))
                return;
            continue;
        }
        FileServerPacket packet;
        if (!FileServerPacket::DecodeBody(body, &packet))
            packet = FileServerPacket{command, {}, {}, 0, {}}; // no acceptable folder or name
        bool ok = true;
        switch (command) {
        case Code::Upload:
            ok = HandleUpload(packet);
            break;
        case Code::UploadWhole:
        case Code::UploadFirst:
        case Code::UploadMore:
        case Code::UploadLast:
            ok = HandleUploadData(packet);
            break;
        case Code::ReadFailed:
            m_upload.reset(); // the client could not read its file: the upload is over
            break;
        case Code::Download:
            ok = HandleDownload(packet);
            break;
        case Code::Delete:
            ok = HandleDelete(packet);
            break;
        case Code::FileMd5:
            ok = HandleDigest(packet);
            break;
        case Code::ListFolder:
            ok = HandleListFolder(packet);
            break;
        default:
            break; // acknowledgements out of turn and unknown codes are ignored
        }
        if (!ok)
            return;
    }
}

bool CSession::HandleDatabasePassword(const QByteArray& body)
{
    // The password itself is kept nowhere: only a salted digest of it.
    const QByteArray password = body.mid(2);
    bool stored = false;
    if (!password.isEmpty() && password.size() <= kPasswordReplyMax - kFileServerAckSize) {
        QByteArray salt(16, '\0');
        QRandomGenerator::system()->generate(salt.begin(), salt.end());
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray(salt + password), QCryptographicHash::Sha256);
        QSaveFile file(m_store.PasswordFile());
        stored = file.open(QIODevice::WriteOnly) &&
                 file.write(salt.toHex() + ':' + digest.toHex() + '\n') > 0 && file.commit();
    }
    const QString text = stored ? QStringLiteral("数据库密码已修改") : QStringLiteral("数据库密码修改失败");
    QByteArray reply(2, '\0');
    PutU16(reply.data(), Code::SetDbPassword);
    reply += ToGbk(text) + '\0';
    return Send(WithLength(reply));
}

bool CSession::HandleUpload(const FileServerPacket& request)
{
    m_upload.reset();
    const QString target = m_store.FilePath(request.folder, request.name);
    // Empty files are not kept: an upload of one is refused like one that cannot be written.
    if (target.isEmpty() || request.dataLength == 0)
        return SendCode(Code::WriteFailed);
    if (QFileInfo::exists(target))
        return SendCode(Code::FileExists);
    const QStorageInfo disk(m_store.Root());
    if (disk.bytesAvailable() >= 0 && static_cast<quint64>(disk.bytesAvailable()) < request.dataLength)
        return SendCode(Code::DiskFull);
    auto upload = std::make_unique<PendingUpload>();
    upload->folder = request.folder;
    upload->name = request.name;
    upload->target = target;
    upload->size = request.dataLength;
    upload->file =
        std::make_unique<QTemporaryFile>(m_store.UploadFolder() + QStringLiteral("/upload-XXXXXX"));
    if (!upload->file->open())
        return SendCode(Code::WriteFailed);
    upload->file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                 QFileDevice::ReadOther);
    m_upload = std::move(upload);
    return SendCode(Code::UploadReady);
}

bool CSession::HandleUploadData(const FileServerPacket& message)
{
    const bool first = message.command == Code::UploadWhole || message.command == Code::UploadFirst;
    const bool last = message.command == Code::UploadWhole || message.command == Code::UploadLast;
    PendingUpload* upload = m_upload.get();
    // The data must belong to the announced upload, say their own length truly, come in order
    // and not go past the announced size.
    const quint64 length = static_cast<quint64>(message.data.size());
    const bool fits = upload && upload->folder == message.folder && upload->name == message.name &&
                      message.dataLength == length && length > 0 && first == (upload->received == 0) &&
                      upload->received + length <= upload->size &&
                      (!last || upload->received + length == upload->size);
    if (!fits || upload->file->write(message.data) != message.data.size()) {
        m_upload.reset();
        return SendCode(Code::WriteFailed);
    }
    upload->received += length;
    if (!last)
        return SendCode(Code::UploadMore);
    const bool flushed = upload->file->flush();
    const QString temporary = upload->file->fileName();
    upload->file->close();
    const bool published = flushed && m_store.Publish(temporary, upload->target);
    if (published)
        upload->file->setAutoRemove(false);
    m_upload.reset();
    return SendCode(published ? Code::UploadDone : Code::WriteFailed);
}

quint16 CSession::WaitForAck(quint16 wanted)
{
    QByteArray body;
    for (;;) {
        if (!ReadBody(&body, kStallMs, kStallMs))
            return 0;
        const quint16 code = BodyCommand(body);
        if (code == wanted || code == Code::WriteFailed)
            return code;
    }
}

bool CSession::HandleDownload(const FileServerPacket& request)
{
    const QString path = m_store.FilePath(request.folder, request.name);
    QFile file(path);
    // Empty files are not served, as they are not taken: an upload of one is refused. Nor are files
    // whose size the size message cannot carry: the client takes no download longer than that.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() == 0 ||
        static_cast<quint64>(file.size()) > 0xffffffffu)
        return SendCode(Code::ServerReadFailed);
    const quint64 size = static_cast<quint64>(file.size());

    // The size message: a header whose first four folder bytes hold the size (a u32).
    FileServerPacket announce;
    announce.command = Code::FileSize;
    announce.name = request.name;
    QByteArray sizeMessage = announce.Encode();
    PutU32(sizeMessage.data() + 6, static_cast<quint32>(size));
    if (!Send(sizeMessage))
        return false;
    quint16 ack = WaitForAck(Code::FileSizeAck);
    if (ack != Code::FileSizeAck)
        return ack != 0;

    quint64 sent = 0;
    while (sent < size) {
        const qint64 length = static_cast<qint64>(std::min<quint64>(size - sent, kFileServerChunk));
        FileServerPacket data;
        data.folder = request.folder;
        data.name = request.name;
        data.data = file.read(length);
        if (data.data.size() != length)
            return SendCode(Code::ServerReadFailed);
        const bool first = sent == 0;
        sent += static_cast<quint64>(length);
        const bool last = sent == size;
        data.command = first && last ? Code::DownloadWhole
                       : first       ? Code::DownloadFirst
                       : last        ? Code::DownloadLast
                                     : Code::DownloadMore;
        data.dataLength = static_cast<quint64>(length);
        if (!Send(data.Encode()))
            return false;
        const quint16 wanted = last ? Code::DownloadDone : Code::DownloadMore;
        ack = WaitForAck(wanted);
        if (ack != wanted)
            return ack != 0; // the client could not write the file: the download is over
    }
    return true;
}

bool CSession::HandleDelete(const FileServerPacket& request)
{
    const QString path = m_store.FilePath(request.folder, request.name);
    const bool removed = !path.isEmpty() && m_store.Remove(path);
    return SendCode(removed ? Code::DeleteOk : Code::DeleteFailed);
}

bool CSession::HandleDigest(const FileServerPacket& request)
{
    const QString path = m_store.FilePath(request.folder, request.name);
    const QString digest = path.isEmpty() ? QString() : m_store.Digest(path);
    return Send(WithLength(digest.toLatin1() + '\0'));
}

bool CSession::HandleListFolder(const FileServerPacket& request)
{
    const QString folder = m_store.FolderPath(request.folder);
    QByteArray entries;
    int count = 0;
    if (!folder.isEmpty()) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (count == 0xffff)
                break;
            if (!IsSafeRemoteName(name))
                continue;
            entries += RemoteFileEntry{name, m_store.Digest(dir.filePath(name))}.Encode();
            ++count;
        }
    }
    QByteArray reply(4, '\0');
    // A folder that cannot be named is answered with code 0: nothing listed.
    PutU16(reply.data(), folder.isEmpty() ? 0 : Code::FolderList);
    PutU16(reply.data() + 2, static_cast<quint16>(count));
    return Send(WithLength(reply + entries));
}
