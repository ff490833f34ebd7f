#include "Session.h"

#include "FileStore.h"
#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <algorithm>

namespace {

namespace Code = FileServerCode;

// The client gives up after 180 s without a message during a transfer, so the server waits no
// longer either, whatever the idle time.
constexpr int kStallMs = 180000;
// The slowest pace a whole message may keep beyond one stall limit: 16 KiB a second, so a part of
// a file (4 MiB) may take 256 s more, a request a few hundredths of a second.
constexpr qint64 kSlowestBytesPerSecond = 16 * 1024;
// Messages go out and data come in in pieces of this size, and their deadline is looked at
// between them.
constexpr qsizetype kPiece = 64 * 1024;
// The longest message a client sends: one chunk of data behind the header.
constexpr quint32 kLongestRequest = kFileServerHeaderSize + kFileServerChunk;

bool IsUploadData(quint16 command)
{
    return command == Code::UploadWhole || command == Code::UploadFirst || command == Code::UploadMore ||
           command == Code::UploadLast;
}

// The u32 length field: the reply's own length, counting itself.
QByteArray WithLength(const QByteArray& rest)
{
    QByteArray message(4, '\0');
    PutU32(message.data(), static_cast<quint32>(rest.size() + 4));
    return message + rest;
}

QByteArray PasswordReply(const QString& text)
{
    QByteArray reply(2, '\0');
    PutU16(reply.data(), Code::SetDbPassword);
    return WithLength(reply + ToGbk(text) + '\0');
}

// What is left until the deadline, for one wait of at most `most`; 0 once it has passed.
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline, int most)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<qint64>(left.count(), 0, most));
}

} // namespace

CSession::CSession(CTcpSocket socket, CFileStore& store, int idleMs)
    : m_socket(std::move(socket)), m_store(store), m_idleMs(idleMs), m_stallMs(std::min(idleMs, kStallMs))
{
}

CSession::Clock::time_point CSession::MessageDeadline(Clock::time_point start, qint64 bytes) const
{
    return start + std::chrono::milliseconds(m_stallMs + bytes * 1000 / kSlowestBytesPerSecond);
}

CSession::Clock::time_point CSession::UploadDeadline() const
{
    // As for one message: the stall limit from the request, and a second more for every 16 KiB
    // that came. A client holds the room of its upload no longer than its data keep that pace.
    return MessageDeadline(m_upload->start, static_cast<qint64>(m_upload->received));
}

bool CSession::ReceiveBy(char* to, qsizetype length, Clock::time_point deadline)
{
    while (length > 0) {
        const int waitMs = MillisecondsLeft(deadline, m_stallMs);
        if (waitMs == 0)
            return false;
        const qsizetype n = m_socket.ReceiveSome(to, length, waitMs);
        if (n <= 0)
            return false;
        to += n;
        length -= n;
    }
    return true;
}

bool CSession::ReceivePiecesBy(qint64 length, Clock::time_point deadline,
                               const std::function<void(const char*, qsizetype)>& take)
{
    QByteArray piece(std::min<qint64>(length, kPiece), Qt::Uninitialized);
    for (qint64 left = length; left > 0;) {
        const qsizetype n = std::min<qint64>(left, piece.size());
        if (!ReceiveBy(piece.data(), n, deadline))
            return false;
        take(piece.constData(), n);
        left -= n;
    }
    return true;
}

bool CSession::SkipBy(qint64 length, Clock::time_point deadline)
{
    return ReceivePiecesBy(length, deadline, [](const char*, qsizetype) {});
}

bool CSession::SendBy(const QByteArray& bytes, Clock::time_point deadline)
{
    for (qsizetype sent = 0; sent < bytes.size(); sent += kPiece) {
        const int waitMs = MillisecondsLeft(deadline, m_stallMs);
        if (waitMs == 0 ||
            !m_socket.SendAll(bytes.constData() + sent, std::min(kPiece, bytes.size() - sent), waitMs))
            return false;
    }
    return true;
}

bool CSession::SendFileBy(int fd, qint64 offset, qint64 length, Clock::time_point deadline)
{
    for (qint64 sent = 0; sent < length; sent += kPiece) {
        const int waitMs = MillisecondsLeft(deadline, m_stallMs);
        if (waitMs == 0 ||
            !m_socket.SendFile(fd, offset + sent, std::min<qint64>(kPiece, length - sent), waitMs))
            return false;
    }
    return true;
}

bool CSession::Send(const QByteArray& bytes)
{
    return SendBy(bytes, MessageDeadline(Clock::now(), bytes.size()));
}

bool CSession::SendCode(quint16 code)
{
    return Send(FileServerAck{code}.Encode());
}

bool CSession::ReadHead(Head* head, int waitMs)
{
    // The wait for the first byte is the caller's; from it on the message runs against its deadline.
    char lengthBytes[4];
    const qsizetype first = m_socket.ReceiveSome(lengthBytes, 4, waitMs);
    if (first <= 0)
        return false;
    const Clock::time_point start = Clock::now();
    if (!ReceiveBy(lengthBytes + first, 4 - first, MessageDeadline(start, 4)))
        return false;
    const quint32 totalLength = GetU32(lengthBytes);
    if (totalLength < kFileServerAckSize || totalLength > kLongestRequest)
        return false;
    const qint64 bodyLength = static_cast<qint64>(totalLength) - 4;
    head->deadline = MessageDeadline(start, totalLength);
    head->body.resize(std::min<qint64>(bodyLength, kFileServerBodyHeaderSize));
    head->rest = bodyLength - head->body.size();
    return ReceiveBy(head->body.data(), head->body.size(), head->deadline);
}

bool CSession::ReadRequest(QByteArray* body, int waitMs)
{
    Head head;
    if (!ReadHead(&head, waitMs) || !SkipBy(head.rest, head.deadline))
        return false;
    *body = std::move(head.body);
    return true;
}

QByteArray CSession::Refusal(quint16 command)
{
    switch (command) {
    case Code::SetDbPassword:
        return PasswordReply(QStringLiteral("文件服务器忙，请稍后再试"));
    case Code::Upload:
        return FileServerAck{Code::WriteFailed}.Encode();
    case Code::Download:
        return FileServerAck{Code::ServerReadFailed}.Encode();
    case Code::Delete:
        return FileServerAck{Code::DeleteFailed}.Encode();
    case Code::FileMd5:
        return WithLength(QByteArray(1, '\0')); // no digest
    case Code::ListFolder:
        return WithLength(QByteArray(4, '\0')); // code 0: the folder was not listed
    default:
        return {};
    }
}

void CSession::Run()
{
    for (;;) {
        int waitMs = m_idleMs;
        if (m_upload) {
            waitMs = MillisecondsLeft(UploadDeadline(), m_stallMs);
            if (waitMs == 0)
                return; // the upload fell behind: it goes with the connection, and its room is free
        }
        Head head;
        if (!ReadHead(&head, waitMs))
            return;
        const quint16 command = BodyCommand(head.body);
        const bool ok = IsUploadData(command)
                            ? HandleUploadData(head)
                            : SkipBy(head.rest, head.deadline) && HandleRequest(command, head.body);
        if (!ok)
            return;
    }
}

bool CSession::HandleRequest(quint16 command, const QByteArray& body)
{
    switch (command) {
    case Code::SetDbPassword:
        return HandleDatabasePassword(body);
    case Code::ReadFailed:
        m_upload.reset(); // the client could not read its file: the upload is over
        return true;
    case Code::Upload:
    case Code::Download:
    case Code::Delete:
    case Code::FileMd5:
    case Code::ListFolder:
        break;
    default:
        return true; // acknowledgements out of turn and unknown codes are ignored
    }
    FileServerPacket packet;
    // A request that cannot be read (too short, a name without its end) gets the failure answer of
    // its kind, never an answer to a guess at what it meant.
    if (!FileServerPacket::DecodeBody(body, &packet))
        return Send(Refusal(command));
    switch (command) {
    case Code::Upload:
        return HandleUpload(packet);
    case Code::Download:
        return HandleDownload(packet);
    case Code::Delete:
        return HandleDelete(packet);
    case Code::FileMd5:
        return HandleDigest(packet);
    default:
        return HandleListFolder(packet);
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
        stored = m_store.StorePassword(salt.toHex() + ':' + digest.toHex() + '\n');
    }
    return Send(
        PasswordReply(stored ? QStringLiteral("数据库密码已修改") : QStringLiteral("数据库密码修改失败")));
}

bool CSession::HandleUpload(const FileServerPacket& request)
{
    // One upload at a time: a client that asks for room again before its upload is through would
    // keep the room for ever. It is let go, and the room is free.
    if (m_upload) {
        m_upload.reset();
        return false;
    }
    StoredName target;
    // Empty files are not kept, nor files too large to be served: an upload of one is refused like
    // one that cannot be written, before any room is set aside for it.
    if (!CFileStore::ParseNewFile(request.folder, request.name, &target) || request.dataLength == 0 ||
        request.dataLength > kFileServerLargestFile)
        return SendCode(Code::WriteFailed);
    switch (m_store.Look(target)) {
    case CFileStore::Place::Taken:
        return SendCode(Code::FileExists);
    case CFileStore::Place::Unusable:
        return SendCode(Code::WriteFailed);
    case CFileStore::Place::Free:
        break;
    }
    CFileStore::UploadRefusal refusal = CFileStore::UploadRefusal::WriteFailed;
    std::unique_ptr<CUpload> file = m_store.StartUpload(target, request.dataLength, &refusal);
    if (!file) {
        switch (refusal) {
        case CFileStore::UploadRefusal::DiskFull:
            return SendCode(Code::DiskFull);
        case CFileStore::UploadRefusal::Exists:
            return SendCode(Code::FileExists);
        case CFileStore::UploadRefusal::WriteFailed:
            break;
        }
        return SendCode(Code::WriteFailed);
    }
    m_upload = std::make_unique<PendingUpload>(PendingUpload{
        request.folder, request.name, target, request.dataLength, 0, Clock::now(), std::move(file)});
    return SendCode(Code::UploadReady);
}

bool CSession::HandleUploadData(const Head& head)
{
    FileServerPacket message;
    const bool decoded = FileServerPacket::DecodeBody(head.body, &message);
    const bool first = message.command == Code::UploadWhole || message.command == Code::UploadFirst;
    const bool last = message.command == Code::UploadWhole || message.command == Code::UploadLast;
    PendingUpload* upload = m_upload.get();
    // The data must belong to the announced upload, say their own length truly, come in order
    // and not go past the announced size.
    const quint64 length = static_cast<quint64>(head.rest);
    const bool fits = decoded && upload && upload->folder == message.folder && upload->name == message.name &&
                      message.dataLength == length && length > 0 && first == (upload->received == 0) &&
                      upload->received + length <= upload->size &&
                      (!last || upload->received + length == upload->size);
    // The data go to the file as they come; those that do not fit, or cannot be written, are read
    // and dropped, so that the connection stays in step.
    bool written = fits;
    if (!ReceivePiecesBy(head.rest, head.deadline, [&](const char* data, qsizetype size) {
            written = written && upload->file->Write(data, size);
        }))
        return false;
    if (!written) {
        m_upload.reset();
        return SendCode(Code::WriteFailed);
    }
    upload->received += length;
    if (!last)
        return SendCode(Code::UploadMore);
    const CUpload::Published published = upload->file->Publish(upload->target);
    m_upload.reset();
    switch (published) {
    case CUpload::Published::Done:
        return SendCode(Code::UploadDone);
    case CUpload::Published::Exists:
        return SendCode(Code::FileExists);
    case CUpload::Published::Failed:
        break;
    }
    return SendCode(Code::WriteFailed);
}

quint16 CSession::WaitForAck(quint16 wanted)
{
    QByteArray body;
    for (;;) {
        if (!ReadRequest(&body, m_stallMs))
            return 0;
        const quint16 code = BodyCommand(body);
        if (code == wanted || code == Code::WriteFailed)
            return code;
    }
}

bool CSession::HandleDownload(const FileServerPacket& request)
{
    StoredName source;
    struct stat info;
    const CFd fd = CFileStore::ParseFile(request.folder, request.name, &source)
                       ? m_store.OpenFile(source, &info)
                       : CFd();
    // Empty files are not served, as they are not taken: an upload of one is refused. Nor are files
    // whose size the size message cannot carry: the client takes no download longer than that.
    if (!fd.IsOpen() || info.st_size == 0 || static_cast<quint64>(info.st_size) > kFileServerLargestFile)
        return SendCode(Code::ServerReadFailed);
    const quint64 size = static_cast<quint64>(info.st_size);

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

    // Each part goes from the file to the connection as the client takes it: a client that stops
    // taking holds nothing of it here.
    quint64 sent = 0;
    while (sent < size) {
        const qint64 length = static_cast<qint64>(std::min<quint64>(size - sent, kFileServerChunk));
        // A file cut short meanwhile is reported before its part is announced.
        struct stat now;
        if (::fstat(fd.Get(), &now) != 0 || static_cast<quint64>(now.st_size) < sent + quint64(length))
            return SendCode(Code::ServerReadFailed);
        const bool first = sent == 0;
        const bool last = sent + static_cast<quint64>(length) == size;
        FileServerPacket part;
        part.command = first && last ? Code::DownloadWhole
                       : first       ? Code::DownloadFirst
                       : last        ? Code::DownloadLast
                                     : Code::DownloadMore;
        part.folder = request.folder;
        part.name = request.name;
        part.dataLength = static_cast<quint64>(length);
        const Clock::time_point deadline = MessageDeadline(Clock::now(), kFileServerHeaderSize + length);
        if (!SendBy(part.EncodeHeader(length), deadline) ||
            !SendFileBy(fd.Get(), static_cast<qint64>(sent), length, deadline))
            return false;
        sent += static_cast<quint64>(length);
        const quint16 wanted = last ? Code::DownloadDone : Code::DownloadMore;
        ack = WaitForAck(wanted);
        if (ack != wanted)
            return ack != 0; // the client could not write the file: the download is over
    }
    return true;
}

bool CSession::HandleDelete(const FileServerPacket& request)
{
    StoredName file;
    const bool removed = CFileStore::ParseFile(request.folder, request.name, &file) && m_store.Remove(file);
    return SendCode(removed ? Code::DeleteOk : Code::DeleteFailed);
}

bool CSession::HandleDigest(const FileServerPacket& request)
{
    StoredName file;
    const QString digest =
        CFileStore::ParseFile(request.folder, request.name, &file) ? m_store.Digest(file) : QString();
    return Send(WithLength(digest.toLatin1() + '\0'));
}

bool CSession::HandleListFolder(const FileServerPacket& request)
{
    StoredName folder;
    const bool named = CFileStore::ParseFolder(request.folder, &folder);
    bool readable = true;
    CFolderListing listing =
        named ? m_store.ListFolder(folder, kFolderListMost, &readable) : CFolderListing();
    const int count = listing.Count();
    const qint64 total = kFolderListHeaderSize + qint64(count) * kRemoteFileEntrySize;
    QByteArray header(kFolderListHeaderSize, '\0');
    PutU32(header.data(), static_cast<quint32>(total));
    // A folder that cannot be named is answered with code 0, one that cannot be read with the code
    // of a failed read: nothing listed (a client that knows neither code takes both for a refusal).
    PutU16(header.data() + 4, !named ? 0 : readable ? Code::FolderList : Code::ServerReadFailed);
    PutU16(header.data() + 6, static_cast<quint16>(count));
    // The header goes as soon as the files are counted: the client waits 2 s for it. The entries
    // follow a piece at a time, each made as it goes (the whole reply to a folder of 65,535 files
    // is 23 MB, and many clients may ask at once).
    const Clock::time_point deadline = MessageDeadline(Clock::now(), total);
    if (!SendBy(header, deadline))
        return false;
    constexpr int kEntriesAtOnce = kPiece / kRemoteFileEntrySize;
    QByteArray piece;
    for (int from = 0; from < count; from += kEntriesAtOnce) {
        const int entries = std::min(kEntriesAtOnce, count - from);
        piece.resize(qsizetype(entries) * kRemoteFileEntrySize);
        listing.WriteEntries(from, entries, piece.data());
        if (!SendBy(piece, deadline))
            return false;
    }
    return true;
}
