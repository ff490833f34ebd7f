#pragma once

#include "platform/Socket.h"
#include "platform/fileserver/FileServerProtocol.h"
#include "support/FileServerPeer.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// A peer that plays a script on each connection it accepts, on its own thread.
class CScriptedPeer
{
public:
    using Script = std::function<void(CTcpSocket& socket, int connection)>;
    explicit CScriptedPeer(Script script);
    ~CScriptedPeer(); // stops accepting and waits for the script to end
    quint16 Port() const { return m_listener.Port(); }

private:
    CTcpListener m_listener;
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};

// One whole message from the socket (length field included), or empty after 5 s or a failure.
QByteArray ReadMessage(CTcpSocket& socket);
// One request to the server at port on a connection of its own; the whole first reply, or empty.
QByteArray RawExchange(quint16 port, const FileServerPacket& request);
// Waits until the other side closes the connection (at most 5 s).
void WaitForClose(CTcpSocket& socket);
// Message builders for scripts.
QByteArray Message(quint16 code, const QByteArray& rest = {});
QByteArray DataMessage(quint16 code, const QByteArray& data, quint64 claimedLength);
// Bytes of a given size that differ from position to position.
QByteArray Pattern(qsizetype size, int seed = 0);
