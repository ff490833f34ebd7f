#pragma once

#include "platform/Socket.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// The connection and message primitives of the file-server client.

// Connects to the file server. On failure the socket is closed and *error (when given) holds the
// text to show: "无法解析域名" or the connection failure with its error number.
// A set cancel flag stops the attempt within a tenth of a second, with no text.
CTcpSocket ConnectToFileServer(const QString& host, quint16 port, int timeoutMs, QString* error = nullptr,
                               const std::atomic_bool* cancel = nullptr);

// Sends the whole buffer; false when the peer takes nothing for stallMs or the connection fails.
bool SendAllBytes(CTcpSocket& socket, const QByteArray& bytes, int stallMs);

// Receives exactly size bytes; false when the peer stalls for stallMs, closes or fails.
bool ReceiveAllBytes(CTcpSocket& socket, char* buffer, qsizetype size, int stallMs);
// The same with the short patience of the retry readers: six waits of 200 ms.
bool ReceiveAllBytesRetry(CTcpSocket& socket, char* buffer, qsizetype size);

enum class ReadPacketResult
{
    Ok,
    LengthFailed, // the u32 length did not arrive
    BodyFailed,   // the body did not arrive in full
    Invalid       // a length outside 6 .. 4,194,900
};

// Reads one message from the server and stores its body (the message without its u32 length).
// The length must arrive within waitMs; the rest may stall at most stallMs between bytes.
// On any failure the socket is closed: what follows on it could no longer be framed.
ReadPacketResult ReadServerPacket(CTcpSocket& socket, QByteArray* body, int waitMs, int stallMs);

// The same for picture fetches, which give up on a message that stops in the middle after six
// waits of 200 ms.
ReadPacketResult ReadServerPacketRetry(CTcpSocket& socket, QByteArray* body, int waitMs);
