#pragma once

#include "FileStore.h"
#include "platform/Socket.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>

struct FileServerPacket;

// One client connection: reads requests until the client goes away, sends something that cannot
// be framed, or is too slow, and answers each one as the client expects.
// Too slow is: quiet for longer than idleMs between requests, or, within a request, an upload or
// a download, quiet for longer than the stall limit (idleMs, and never more than the client's own
// 180 s); or a message, coming or going, that takes longer as a whole than the stall limit plus
// one second for each 16 KiB of it; or an upload whose data come slower than that on the whole.
// So a client that trickles a byte now and then keeps its connection, and the room its upload
// set aside, no longer than one that says nothing.
// Messages are never held whole: data go from the socket to the upload's file and from the
// downloaded file to the socket a piece at a time, so a client that stops in the middle of one
// holds no more than a piece.
class CSession
{
public:
    CSession(CTcpSocket socket, CFileStore& store, int idleMs);
    void Run();

    // The failure answer the client already knows for a request that the server cannot take (too
    // busy, or the request cannot be read); empty for a message that is not a request.
    static QByteArray Refusal(quint16 command);

private:
    using Clock = std::chrono::steady_clock;

    // An upload between its request and its last data message.
    struct PendingUpload
    {
        QByteArray folder;
        QByteArray name;
        StoredName target;
        quint64 size = 0;
        quint64 received = 0;
        Clock::time_point start;
        std::unique_ptr<CUpload> file;
    };

    // The start of a message: its length and the first bytes of its body (command, folder, name
    // and data-length fields, or all of a shorter message); the rest, the data, is still to be
    // read before `deadline`.
    struct Head
    {
        QByteArray body;
        qint64 rest = 0;
        Clock::time_point deadline;
    };

    // By when a message of `bytes` that starts now must be through.
    Clock::time_point MessageDeadline(Clock::time_point start, qint64 bytes) const;
    // By when the pending upload must have taken its next message.
    Clock::time_point UploadDeadline() const;
    bool ReceiveBy(char* to, qsizetype length, Clock::time_point deadline);
    // Reads `length` bytes a piece at a time, handing each piece to `take`.
    bool ReceivePiecesBy(qint64 length, Clock::time_point deadline,
                         const std::function<void(const char*, qsizetype)>& take);
    // Reads and drops `length` bytes.
    bool SkipBy(qint64 length, Clock::time_point deadline);
    bool SendBy(const QByteArray& bytes, Clock::time_point deadline);
    bool SendFileBy(int fd, qint64 offset, qint64 length, Clock::time_point deadline);
    bool Send(const QByteArray& bytes);
    bool SendCode(quint16 code);
    // Reads the head of the next message, waiting up to waitMs for its first byte. False when the
    // connection is over.
    bool ReadHead(Head* head, int waitMs);
    // Reads the next message whole, dropping any data it carries (requests and acknowledgements
    // carry none).
    bool ReadRequest(QByteArray* body, int waitMs);
    // Waits for one of the client's download acknowledgements; 0 when the connection failed.
    quint16 WaitForAck(quint16 wanted);

    bool HandleRequest(quint16 command, const QByteArray& body);
    bool HandleDatabasePassword(const QByteArray& body);
    bool HandleUpload(const FileServerPacket& request);
    bool HandleUploadData(const Head& head);
    bool HandleDownload(const FileServerPacket& request);
    bool HandleDelete(const FileServerPacket& request);
    bool HandleDigest(const FileServerPacket& request);
    bool HandleListFolder(const FileServerPacket& request);

    CTcpSocket m_socket;
    CFileStore& m_store;
    int m_idleMs;
    int m_stallMs;
    std::unique_ptr<PendingUpload> m_upload;
};
