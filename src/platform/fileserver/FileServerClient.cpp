#include "platform/fileserver/FileServerClient.h"

#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/fileserver/DownloadFile.h"
#include "platform/fileserver/FileServerIo.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>

CFileServerClient g_fileServer;

namespace {

namespace Code = FileServerCode;

QString FileExistsText(const QString& name)
{
    return QStringLiteral("文件: %1已经存在").arg(VisibleFileName(name));
}

QString SendFailedText(int error)
{
    return QStringLiteral("发送数据失败: %1").arg(error);
}

QString InvalidReplyText()
{
    return QStringLiteral("服务端回应无效");
}

QString StallText()
{
    return QStringLiteral("等待服务端回应超时");
}

QString ReadFailureText(ReadPacketResult result, int error)
{
    switch (result) {
    case ReadPacketResult::LengthFailed:
        return QStringLiteral("接收数据错误: %1").arg(error);
    case ReadPacketResult::BodyFailed:
        return QStringLiteral("接收数据错误2: %1").arg(error);
    default:
        return InvalidReplyText();
    }
}

// The bytes of a folder or name on the wire (checked beforehand: it has them).
QByteArray Wire(const QString& text)
{
    QByteArray wire;
    ToGbkSuperset(text, &wire);
    return wire;
}

// The request for folder/name with no data (download, delete, digest, listing).
QByteArray Request(quint16 command, const QString& folder, const QString& name, quint64 dataLength = 0)
{
    FileServerPacket packet;
    packet.command = command;
    packet.folder = Wire(folder);
    packet.name = Wire(name);
    packet.dataLength = dataLength;
    return packet.Encode();
}

void Report(const CFileServerClient::Progress& progress, quint64 done, quint64 total)
{
    if (progress && total > 0)
        progress(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point After(int ms)
{
    return SteadyClock::now() + std::chrono::milliseconds(ms);
}

// Keeps a server from drawing one exchange out: the stall limit counts from the last message that
// moved the exchange on, and only so many messages that moved nothing are ignored.
class CExchangePace
{
public:
    CExchangePace(int stallMs, int ignoredMax) : m_stallMs(stallMs), m_ignoredMax(ignoredMax) { Moved(); }
    SteadyClock::time_point Deadline() const { return m_deadline; }
    void Moved() { m_deadline = After(m_stallMs); }
    // Counts a message that moved nothing; false once there are more than may be ignored.
    bool Ignore() { return ++m_ignored <= m_ignoredMax; }

private:
    int m_stallMs;
    int m_ignoredMax;
    int m_ignored = 0;
    SteadyClock::time_point m_deadline;
};

} // namespace

FileServerEndpoint ReadFileServerEndpoint()
{
    const QString file = ConfigPath(QStringLiteral("fileserver.ini"));
    const QString section = QStringLiteral("FileServer");
    FileServerEndpoint endpoint;
    endpoint.host = GetProfileString(file, section, QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const int port = GetProfileInt(file, section, QStringLiteral("port"), 6666);
    endpoint.port = port > 0 && port < 65536 ? static_cast<quint16>(port) : 6666;
    return endpoint;
}

CFileServerClient::CFileServerClient(const QString& host, quint16 port)
    : m_fixedEndpoint(true), m_endpoint{host, port}
{
}

CFileServerClient::~CFileServerClient() = default;

void CFileServerClient::SetEndpoint(const QString& host, quint16 port)
{
    std::lock_guard lock(m_mutex);
    if (m_fixedEndpoint && m_endpoint.host == host && m_endpoint.port == port)
        return;
    m_socket.Close();
    m_fixedEndpoint = true;
    m_endpoint = {host, port};
}

void CFileServerClient::SetTimeouts(const FileServerTimeouts& timeouts)
{
    std::lock_guard lock(m_mutex);
    m_timeouts = timeouts;
}

void CFileServerClient::SetLimits(const FileServerLimits& limits)
{
    std::lock_guard lock(m_mutex);
    m_limits = limits;
}

void CFileServerClient::Disconnect()
{
    std::lock_guard lock(m_mutex);
    m_socket.Close();
}

bool CFileServerClient::IsConnected() const
{
    std::lock_guard lock(m_mutex);
    return m_socket.IsOpen();
}

bool CFileServerClient::EnsureConnected(QString* error, const std::atomic_bool* cancel)
{
    // A cancel that came while the exchange waited for the client: nothing goes out.
    if (cancel && cancel->load()) {
        if (error)
            error->clear();
        return false;
    }
    // A kept connection that is readable between exchanges was closed by the server (or carries
    // stray bytes): start afresh rather than read a reply that belongs to nothing.
    if (m_socket.IsOpen() && m_socket.WaitReadable(0))
        m_socket.Close();
    if (m_socket.IsOpen())
        return true;
    const FileServerEndpoint endpoint = m_fixedEndpoint ? m_endpoint : ReadFileServerEndpoint();
    m_socket = ConnectToFileServer(endpoint.host, endpoint.port, m_timeouts.connectMs, error, cancel);
    return m_socket.IsOpen();
}

CFileServerClient::WaitResult CFileServerClient::WaitForMessage(SteadyClock::time_point deadline,
                                                                const std::atomic_bool* cancel)
{
    for (;;) {
        if (cancel && cancel->load())
            return WaitResult::Cancelled;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0)
            return WaitResult::TimedOut;
        // Short slices so that a cancel is seen within a tenth of a second.
        if (m_socket.WaitReadable(static_cast<int>(std::min<long long>(left, 100))))
            return WaitResult::Ready;
        if (!m_socket.IsOpen() || m_socket.LastError() != ETIMEDOUT)
            return WaitResult::Ready; // the read reports the failure
    }
}

FileServerResult CFileServerClient::Fail(const QString& message, bool closeConnection)
{
    if (closeConnection)
        m_socket.Close();
    return {false, message};
}

FileServerResult CFileServerClient::Upload(const QString& localPath, const QString& folder,
                                           const QString& remoteName, const Progress& progress,
                                           const std::atomic_bool* cancel)
{
    std::lock_guard lock(m_mutex);
    if (const QString refused = UploadRefusal(folder, remoteName); !refused.isEmpty())
        return Fail(refused, false);
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("打开文件: %1失败").arg(VisibleFileName(localPath)), false);
    const quint64 size = static_cast<quint64>(file.size());
    if (size == 0)
        return Fail(QStringLiteral("文件大小为0"), false);
    // A file the server could never give back is not sent at all.
    if (size > kFileServerLargestFile)
        return Fail(QStringLiteral("文件: %1太大（4GB或以上），不能上传").arg(VisibleFileName(remoteName)),
                    false);
    QString error;
    if (!EnsureConnected(&error, cancel))
        return Fail(error, false);

    if (!SendAllBytes(m_socket, Request(Code::Upload, folder, remoteName, size), m_timeouts.transferStallMs))
        return Fail(SendFailedText(m_socket.LastError()), true);

    QByteArray body;
    switch (WaitForMessage(After(m_timeouts.firstAnswerMs), cancel)) {
    case WaitResult::Cancelled:
        return Fail({}, true);
    case WaitResult::TimedOut:
        return Fail(QStringLiteral("接收数据错误: %1").arg(ETIMEDOUT), true);
    case WaitResult::Ready:
        break;
    }
    const ReadPacketResult first =
        ReadServerPacket(m_socket, &body, m_timeouts.firstAnswerMs, m_timeouts.firstAnswerMs);
    if (first != ReadPacketResult::Ok)
        return Fail(ReadFailureText(first, m_socket.LastError()), true);
    switch (BodyCommand(body)) {
    case Code::UploadReady:
        break;
    case Code::FileExists:
        return Fail(FileExistsText(remoteName), false);
    case Code::DiskFull:
        return Fail(QStringLiteral("服务器磁盘空间不足，不能上传"), false);
    case Code::WriteFailed:
        // the server makes no folder of a name a new file may not have
        if (const QString unmade = UnmadeFolderText(folder); !unmade.isEmpty())
            return Fail(unmade, false);
        return Fail(QStringLiteral("接收未定义回应，不能上传"), false);
    default:
        return Fail(QStringLiteral("接收未定义回应，不能上传"), false);
    }

    // Each data message carries at most one chunk: WHOLE for a file that fits in one, otherwise
    // FIRST, MORE ... and LAST, each sent when the server asks for the next part.
    quint64 unread = size;
    auto sendNext = [&](quint16 command, qint64 length) -> std::optional<FileServerResult> {
        FileServerPacket packet;
        packet.command = command;
        packet.folder = Wire(folder);
        packet.name = Wire(remoteName);
        packet.data = file.read(length);
        if (packet.data.size() != length) {
            SendAllBytes(m_socket, FileServerAck{Code::ReadFailed}.Encode(), m_timeouts.transferStallMs);
            return Fail(QStringLiteral("%1, 文件操作异常").arg(VisibleFileName(localPath)), false);
        }
        packet.dataLength = static_cast<quint64>(length);
        if (!SendAllBytes(m_socket, packet.Encode(), m_timeouts.transferStallMs))
            return Fail(QStringLiteral("发送数据失败"), true);
        unread -= static_cast<quint64>(length);
        Report(progress, size - unread, size);
        return std::nullopt;
    };
    const qint64 chunk = kFileServerChunk;
    if (auto failed = size <= static_cast<quint64>(chunk)
                          ? sendNext(Code::UploadWhole, static_cast<qint64>(size))
                          : sendNext(Code::UploadFirst, chunk))
        return *failed;

    CExchangePace pace(m_timeouts.transferStallMs, m_limits.ignoredMessagesMax);
    for (;;) {
        switch (WaitForMessage(pace.Deadline(), cancel)) {
        case WaitResult::Cancelled:
            return Fail({}, true);
        case WaitResult::TimedOut:
            return Fail(StallText(), true);
        case WaitResult::Ready:
            break;
        }
        const ReadPacketResult read =
            ReadServerPacket(m_socket, &body, m_timeouts.transferStallMs, m_timeouts.transferStallMs);
        if (read != ReadPacketResult::Ok)
            return Fail(ReadFailureText(read, m_socket.LastError()), true);
        switch (BodyCommand(body)) {
        case Code::UploadMore:
            if (unread == 0) {
                // everything is sent; the confirmation is still to come
                if (!pace.Ignore())
                    return Fail(InvalidReplyText(), true);
                break;
            }
            if (auto failed = unread > static_cast<quint64>(chunk)
                                  ? sendNext(Code::UploadMore, chunk)
                                  : sendNext(Code::UploadLast, static_cast<qint64>(unread)))
                return *failed;
            pace.Moved();
            break;
        case Code::UploadDone:
            // A confirmation before the last byte was sent cannot be true.
            if (unread != 0)
                return Fail(InvalidReplyText(), true);
            return {true, QStringLiteral("传输完成")};
        case Code::WriteFailed:
            return Fail(QStringLiteral("服务端写文件失败"), false);
        case Code::FileExists:
            // another upload gave the name its file while this one's data came
            return Fail(FileExistsText(remoteName), false);
        default:
            // other codes are not for this exchange
            if (!pace.Ignore())
                return Fail(InvalidReplyText(), true);
            break;
        }
    }
}

FileServerResult CFileServerClient::Download(const QString& folder, const QString& name,
                                             const QString& localPath, DownloadMode mode,
                                             const Progress& progress, const std::atomic_bool* cancel)
{
    std::lock_guard lock(m_mutex);
    if (const QString bad = InvalidRemoteNameText(folder, name); !bad.isEmpty())
        return Fail(bad, false);
    QString error;
    if (!EnsureConnected(&error, cancel))
        return Fail(error, false);
    if (!SendAllBytes(m_socket, Request(Code::Download, folder, name), m_timeouts.transferStallMs))
        return Fail(SendFailedText(m_socket.LastError()), true);

    CDownloadFile local(localPath, mode != DownloadMode::CreateNew);
    quint64 announced = 0;
    bool sizeSeen = false;
    quint64 received = 0; // of the file being written
    quint64 taken = 0;    // data bytes of the whole exchange, a file started again included
    // The announced size is a u32: it can be checked against the data only below 4 GiB.
    auto announcedKnown = [&] { return announced > 0 && announced < kFileServerLargestFile; };
    auto refuseLocal = [&](const QString& message) {
        SendAllBytes(m_socket, FileServerAck{Code::WriteFailed}.Encode(), m_timeouts.transferStallMs);
        return Fail(message, false);
    };
    QByteArray body;
    CExchangePace pace(m_timeouts.transferStallMs, m_limits.ignoredMessagesMax);
    for (;;) {
        switch (WaitForMessage(pace.Deadline(), cancel)) {
        case WaitResult::Cancelled:
            return Fail({}, true);
        case WaitResult::TimedOut:
            return Fail(StallText(), true);
        case WaitResult::Ready:
            break;
        }
        const ReadPacketResult read =
            mode == DownloadMode::ReplacePicture
                ? ReadServerPacketRetry(m_socket, &body, m_timeouts.transferStallMs)
                : ReadServerPacket(m_socket, &body, m_timeouts.transferStallMs, m_timeouts.transferStallMs);
        if (read != ReadPacketResult::Ok)
            return Fail(ReadFailureText(read, m_socket.LastError()), true);

        const quint16 command = BodyCommand(body);
        if (command == Code::FileSize) {
            if (body.size() < 6 || (sizeSeen && !pace.Ignore()))
                return Fail(InvalidReplyText(), true);
            if (!sizeSeen)
                pace.Moved();
            sizeSeen = true;
            announced = GetU32(body.constData() + 2);
            if (!SendAllBytes(m_socket, FileServerAck{Code::FileSizeAck}.Encode(),
                              m_timeouts.transferStallMs))
                return Fail(QStringLiteral("发送数据失败"), true);
            continue;
        }
        if (command == Code::ServerReadFailed) {
            const QString failed = QStringLiteral("服务端下载文件: %1失败").arg(VisibleFileName(localPath));
            if (GoneFromServer(folder, name, cancel))
                return {false, failed + QStringLiteral("，服务端已没有该文件"), true};
            return Fail(failed, false);
        }
        const bool first = command == Code::DownloadFirst || command == Code::DownloadWhole;
        const bool last = command == Code::DownloadLast || command == Code::DownloadWhole;
        if (!first && !last && command != Code::DownloadMore) {
            // codes that are not part of a download are ignored
            if (!pace.Ignore())
                return Fail(InvalidReplyText(), true);
            continue;
        }

        // The data length must be exactly what arrived after the header.
        FileServerPacket packet;
        if (!FileServerPacket::DecodeBody(body, &packet) ||
            packet.dataLength != static_cast<quint64>(packet.data.size()))
            return Fail(InvalidReplyText(), true);
        // An empty part before the last moves nothing; no download is longer than the limit.
        if (packet.data.isEmpty() && !last && !pace.Ignore())
            return Fail(InvalidReplyText(), true);
        taken += packet.dataLength;
        if (taken > m_limits.downloadMaxBytes)
            return Fail(InvalidReplyText(), true);
        if (!packet.data.isEmpty() || last)
            pace.Moved();
        if (first) {
            received = 0;
            if (!local.Create())
                return refuseLocal(QStringLiteral("创建文件: %1失败").arg(VisibleFileName(localPath)));
        } else if (!local.IsOpen()) {
            return refuseLocal(QStringLiteral("打开文件: %1失败").arg(VisibleFileName(localPath)));
        }
        if (!local.Append(packet.data)) {
            if (command == Code::DownloadWhole)
                return refuseLocal(QStringLiteral("创建文件失败异常"));
            if (command == Code::DownloadMore)
                return refuseLocal(QStringLiteral("写文件失败异常"));
            return refuseLocal(QStringLiteral("写文件: %1异常").arg(VisibleFileName(localPath)));
        }
        received += packet.dataLength;
        if (announcedKnown() && (received > announced || (last && received != announced)))
            return Fail(InvalidReplyText(), true);
        Report(progress, received, announced);
        if (!last) {
            if (!SendAllBytes(m_socket, FileServerAck{Code::DownloadMore}.Encode(),
                              m_timeouts.transferStallMs))
                return Fail(QStringLiteral("发送数据失败"), true);
            continue;
        }
        switch (local.Commit()) {
        case CDownloadFile::CommitResult::Ok:
            break;
        case CDownloadFile::CommitResult::Exists:
            return refuseLocal(QStringLiteral("创建文件: %1失败").arg(VisibleFileName(localPath)));
        case CDownloadFile::CommitResult::Failed:
            return refuseLocal(QStringLiteral("写文件: %1异常").arg(VisibleFileName(localPath)));
        }
        // The file is in place; a lost acknowledgement does not undo it.
        if (!SendAllBytes(m_socket, FileServerAck{Code::DownloadDone}.Encode(), m_timeouts.transferStallMs))
            m_socket.Close();
        return {true, {}};
    }
}

FileServerResult CFileServerClient::Delete(const QString& folder, const QString& name,
                                           const std::atomic_bool* cancel)
{
    std::lock_guard lock(m_mutex);
    if (const QString bad = InvalidRemoteNameText(folder, name); !bad.isEmpty())
        return Fail(bad, false);
    QString error;
    if (!EnsureConnected(&error, cancel))
        return Fail(error, false);
    if (!SendAllBytes(m_socket, Request(Code::Delete, folder, name), m_timeouts.deleteStallMs))
        return Fail(SendFailedText(m_socket.LastError()), true);
    QByteArray body;
    // Only the answer moves a delete on: the stall limit counts from the request.
    CExchangePace pace(m_timeouts.deleteStallMs, m_limits.ignoredMessagesMax);
    for (;;) {
        switch (WaitForMessage(pace.Deadline(), cancel)) {
        case WaitResult::Ready:
            break;
        case WaitResult::Cancelled:
            // whether the server deleted it is unknown: the connection goes with the answer
            return Fail({}, true);
        case WaitResult::TimedOut:
            return Fail(QStringLiteral("删除超时"), true);
        }
        const ReadPacketResult read =
            ReadServerPacket(m_socket, &body, m_timeouts.deleteStallMs, m_timeouts.deleteStallMs);
        if (read != ReadPacketResult::Ok)
            return Fail(ReadFailureText(read, m_socket.LastError()), true);
        switch (BodyCommand(body)) {
        case Code::DeleteOk:
            return {true, {}};
        case Code::DeleteFailed:
            // a file that is gone already is as deleted as the user wants it
            if (GoneFromServer(folder, name, cancel))
                return {true, {}, true};
            return Fail(QStringLiteral("删除文件失败"), false);
        default:
            if (!pace.Ignore())
                return Fail(InvalidReplyText(), true);
            break;
        }
    }
}

FileServerResult CFileServerClient::ListServerFolder(const QString& folder,
                                                     std::vector<RemoteFileEntry>* entries,
                                                     const std::atomic_bool* cancel)
{
    std::lock_guard lock(m_mutex);
    return ListFolderLocked(folder, entries, cancel);
}

bool CFileServerClient::GoneFromServer(const QString& folder, const QString& name,
                                       const std::atomic_bool* cancel)
{
    std::vector<RemoteFileEntry> entries;
    const FileServerResult listed = ListFolderLocked(folder, &entries, cancel);
    // Past a cut, the file may well be there still. The files a listing leaves out are those whose
    // names cannot travel, and so none the client can ask for; only a server of the version before
    // this one also left out names holding a control character, which travel: beside files left out,
    // such a name may be there still.
    if (!listed.ok || listed.full || (listed.leftOut > 0 && !IsNewRemoteName(name)))
        return false;
    return std::none_of(entries.cbegin(), entries.cend(),
                        [&name](const RemoteFileEntry& e) { return e.name == name; });
}

FileServerResult CFileServerClient::ListFolderLocked(const QString& folder,
                                                     std::vector<RemoteFileEntry>* entries,
                                                     const std::atomic_bool* cancel)
{
    entries->clear();
    if (!IsSafeRemoteFolder(folder))
        return Fail(InvalidRemoteFolderText(folder), false);
    QString error;
    if (!EnsureConnected(&error, cancel))
        return Fail(error, false);
    if (!SendAllBytes(m_socket, Request(Code::ListFolder, folder, {}), m_timeouts.replyMs))
        return Fail(SendFailedText(m_socket.LastError()), true);
    char header[kFolderListHeaderSize];
    if (!ReceiveAllBytes(m_socket, header, kFolderListHeaderSize, m_timeouts.replyMs))
        return Fail(QStringLiteral("接收数据错误: %1").arg(m_socket.LastError()), true);
    const quint32 totalLength = GetU32(header);
    const quint16 code = GetU16(header + 4);
    const quint16 count = GetU16(header + 6);
    if (code != Code::FolderList || count == 0) {
        // A reply that claims more bytes than its header is not understood.
        if (totalLength != kFolderListHeaderSize)
            return Fail(InvalidReplyText(), true);
        // Any other code is the server's refusal (too busy, a folder it cannot name, or one it
        // cannot read): a folder it did not list is not an empty one.
        if (code != Code::FolderList) {
            FileServerResult refused = Fail(code == Code::ServerReadFailed ? FolderUnreadableText(folder)
                                                                           : FolderListingRefusedText(),
                                            false);
            refused.refused = true;
            return refused;
        }
        return {true, {}};
    }
    if (totalLength != kFolderListHeaderSize + static_cast<quint32>(count) * kRemoteFileEntrySize)
        return Fail(InvalidReplyText(), true);
    QByteArray bytes(static_cast<qsizetype>(count) * kRemoteFileEntrySize, '\0');
    if (!ReceiveAllBytesRetry(m_socket, bytes.data(), bytes.size()))
        return Fail(QStringLiteral("接收数据错误2: %1").arg(m_socket.LastError()), true);
    FileServerResult result{true, {}};
    for (int i = 0; i < count; ++i) {
        const char* bytesOfEntry = bytes.constData() + qsizetype(i) * kRemoteFileEntrySize;
        // the server's word on the files it left out names no file
        if (const std::optional<quint64> leftOut = LeftOutOf(bytesOfEntry)) {
            result.leftOut += qint64(std::min<quint64>(*leftOut, quint64(INT_MAX)));
            continue;
        }
        RemoteFileEntry entry = RemoteFileEntry::Decode(bytesOfEntry);
        // Callers store the files under these names: one that could leave their folder, or that the
        // server could not be asked for again, is left out with the others.
        if (IsSafeRemoteName(entry.name))
            entries->push_back(std::move(entry));
        else
            ++result.leftOut;
    }
    // A listing that takes every place was cut there unless its last entry says it was not (a
    // server that does not say so may have cut it).
    result.full =
        count >= kFolderListMost &&
        ListingCutOf(bytes.constData() + qsizetype(count - 1) * kRemoteFileEntrySize).value_or(true);
    return result;
}

QString CFileServerClient::QueryServerFileMd5(const QString& name, const QString& folder)
{
    std::lock_guard lock(m_mutex);
    if (!IsSafeRemoteName(name) || !IsSafeRemoteFolder(folder) || !EnsureConnected(nullptr))
        return {};
    if (!SendAllBytes(m_socket, Request(Code::FileMd5, folder, name), m_timeouts.replyMs)) {
        m_socket.Close();
        return {};
    }
    // u32 totalLength, then the digest text: bounded by its bytes and by the reply buffer.
    char lengthBytes[4];
    if (!ReceiveAllBytes(m_socket, lengthBytes, 4, m_timeouts.replyMs)) {
        m_socket.Close();
        return {};
    }
    const quint32 totalLength = GetU32(lengthBytes);
    if (totalLength < 4 || totalLength - 4 > static_cast<quint32>(kDigestReplyMax)) {
        m_socket.Close();
        return {};
    }
    QByteArray text(static_cast<qsizetype>(totalLength - 4), '\0');
    if (!ReceiveAllBytes(m_socket, text.data(), text.size(), m_timeouts.replyMs)) {
        m_socket.Close();
        return {};
    }
    return QString::fromLatin1(BoundedText(text.constData(), text.size()));
}

FileServerResult CFileServerClient::SetDatabasePassword(const QString& password,
                                                        const std::atomic_bool* cancel)
{
    std::lock_guard lock(m_mutex);
    const QString failed = QStringLiteral("修改失败");
    const QByteArray bytes = ToGbk(password);
    if (bytes.isEmpty() || bytes.size() > kPasswordReplyMax - kFileServerAckSize)
        return Fail(failed, false);
    QString error;
    if (!EnsureConnected(&error, cancel))
        return Fail(error, false);
    QByteArray request(kFileServerAckSize, '\0');
    PutU32(request.data(), static_cast<quint32>(kFileServerAckSize + bytes.size()));
    PutU16(request.data() + 4, Code::SetDbPassword);
    request += bytes;
    if (!SendAllBytes(m_socket, request, m_timeouts.replyMs))
        return Fail(failed, true);
    switch (WaitForMessage(After(m_timeouts.replyMs), cancel)) {
    case WaitResult::Cancelled:
        return Fail({}, true);
    case WaitResult::TimedOut:
        return Fail(failed, true);
    case WaitResult::Ready:
        break;
    }
    // The reply {u32 length, u16 code, text} fits in 100 bytes; its text ends at its first NUL or
    // at its last byte.
    char lengthBytes[4];
    if (!ReceiveAllBytes(m_socket, lengthBytes, 4, m_timeouts.replyMs))
        return Fail(failed, true);
    const quint32 totalLength = GetU32(lengthBytes);
    if (totalLength < static_cast<quint32>(kFileServerAckSize) ||
        totalLength > static_cast<quint32>(kPasswordReplyMax))
        return Fail(failed, true);
    QByteArray reply(static_cast<qsizetype>(totalLength - 4), '\0');
    if (!ReceiveAllBytes(m_socket, reply.data(), reply.size(), m_timeouts.replyMs))
        return Fail(failed, true);
    return {true, FromGbk(BoundedText(reply.constData() + 2, reply.size() - 2))};
}
