/*
 * Opens connections to the file server and moves raw bytes and length-prefixed messages over them.
 * A message is read in two steps, prefix then body, each with its own time limit. A message that
 * fails at either step closes the socket, so the caller must connect again before the next
 * exchange.
 */
#include "platform/fileserver/FileServerIo.h"

#include "platform/fileserver/FileServerProtocol.h"

#include <cerrno>

CTcpSocket ConnectToFileServer(const QString& host, quint16 port, int timeoutMs, QString* error,
                               const std::atomic_bool* cancel)
{
    CTcpSocket socket;
    const CTcpSocket::ConnectResult result = socket.Connect(host, port, timeoutMs, cancel);
    // Tested before the switch, since a cancel would otherwise be reported as a failure; an empty
    // text tells the caller the two apart.
    if (result != CTcpSocket::ConnectResult::Ok && socket.LastError() == ECANCELED) {
        if (error)
            error->clear();
        return socket;
    }
    switch (result) {
    case CTcpSocket::ConnectResult::Ok:
        break;
    case CTcpSocket::ConnectResult::ResolveFailed:
        if (error)
            *error = QStringLiteral("无法解析域名");
        break;
    case CTcpSocket::ConnectResult::ConnectFailed:
        if (error)
            *error =
                QStringLiteral("dwcode: %1 连接服务端失败，请检查服务端是否开启").arg(socket.LastError());
        break;
    }
    return socket;
}

bool SendAllBytes(CTcpSocket& socket, const QByteArray& bytes, int stallMs)
{
    return socket.SendAll(bytes, stallMs);
}

namespace {
constexpr int kRetryStallMs = 6 * 200;
}

bool ReceiveAllBytes(CTcpSocket& socket, char* buffer, qsizetype size, int stallMs)
{
    return socket.ReceiveExactly(buffer, size, stallMs);
}

bool ReceiveAllBytesRetry(CTcpSocket& socket, char* buffer, qsizetype size)
{
    return socket.ReceiveExactly(buffer, size, kRetryStallMs);
}

ReadPacketResult ReadServerPacket(CTcpSocket& socket, QByteArray* body, int waitMs, int stallMs)
{
    body->clear();
    char lengthBytes[4];
    if (!ReceiveAllBytes(socket, lengthBytes, 4, waitMs)) {
        socket.Close();
        return ReadPacketResult::LengthFailed;
    }
    const quint32 totalLength = GetU32(lengthBytes);
    // Checked before the resize, so the number the server sent cannot make the buffer exceed the
    // largest message.
    if (totalLength < kFileServerAckSize || totalLength > kFileServerMaxMessage) {
        socket.Close();
        return ReadPacketResult::Invalid;
    }
    // The prefix counts its own four bytes: 100 announced leaves 96 to read.
    body->resize(static_cast<qsizetype>(totalLength) - 4);
    if (!ReceiveAllBytes(socket, body->data(), body->size(), stallMs)) {
        body->clear();
        socket.Close();
        return ReadPacketResult::BodyFailed;
    }
    return ReadPacketResult::Ok;
}

ReadPacketResult ReadServerPacketRetry(CTcpSocket& socket, QByteArray* body, int waitMs)
{
    // The fixed limit of 1200 ms covers the body only; waitMs still governs the prefix.
    return ReadServerPacket(socket, body, waitMs, kRetryStallMs);
}
