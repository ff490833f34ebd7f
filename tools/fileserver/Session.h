#pragma once

#include "platform/Socket.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <memory>

class CFileStore;
struct FileServerPacket;

// One client connection: reads requests until the client goes away, stays quiet between requests
// for longer than idleMs, or sends something that cannot be framed, and answers each one as the
// client expects.
class CSession
{
public:
    CSession(CTcpSocket socket, CFileStore& store, int idleMs);
    void Run();
    // The connection of a client that came when the server was full: its first request gets the
    // refusal that request can have, and the connection is closed.
    void Refuse();

private:
    // An upload between its request and its last data message.
    struct PendingUpload
    {
        QByteArray folder;
        QByteArray name;
        QString target;
        quint64 size = 0;
        quint64 received = 0;
        std::unique_ptr<QTemporaryFile> file;
    };

    bool Send(const QByteArray& bytes);
    bool SendCode(quint16 code);
    // Reads the next message body: its length within waitMs, the rest stalling at most stallMs.
    // False when the connection is over.
    bool ReadBody(QByteArray* body, int waitMs, int stallMs);
    // Waits for one of the client's download acknowledgements; 0 when the connection failed.
    quint16 WaitForAck(quint16 wanted);

    bool HandleDatabasePassword(const QByteArray& body);
    bool HandleUpload(const FileServerPacket& request);
    bool HandleUploadData(const FileServerPacket& message);
    bool HandleDownload(const FileServerPacket& request);
    bool HandleDelete(const FileServerPacket& request);
    bool HandleDigest(const FileServerPacket& request);
    bool HandleListFolder(const FileServerPacket& request);

    CTcpSocket m_socket;
    CFileStore& m_store;
    int m_idleMs;
    std::unique_ptr<PendingUpload> m_upload;
};
