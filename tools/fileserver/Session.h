#pragma once

#include "platform/Socket.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <memory>

class CFileStore;
struct FileServerPacket;

// One client connection: reads requests until the client goes away or sends something that
// cannot be framed, and answers each one as the client expects.
class CSession
{
public:
    CSession(CTcpSocket socket, CFileStore& store);
    void Run();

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
    // Reads the next message body; false when the connection is over.
    bool ReadBody(QByteArray* body, int waitMs);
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
    std::unique_ptr<PendingUpload> m_upload;
};
