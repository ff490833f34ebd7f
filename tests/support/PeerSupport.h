#pragma once

#include "platform/Socket.h"
#include "platform/fileserver/FileServerProtocol.h"
#include "support/FileServerPeer.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

// A relay between the program and a server on 127.0.0.1 that counts the bytes the server sends: the
// program connects to Port(), and each of its connections is carried to the server's port, both ways,
// on a thread of its own.
class CCountingRelay
{
public:
    explicit CCountingRelay(quint16 serverPort);
    ~CCountingRelay(); // stops relaying and waits for its threads
    quint16 Port() const { return m_listener.Port(); }
    // The bytes the server has sent through the relay so far (each counted before it is passed on).
    qint64 ServerBytes() const { return m_serverBytes.load(); }

private:
    void Carry(CTcpSocket client);

    quint16 m_serverPort;
    CTcpListener m_listener;
    std::atomic_bool m_stop{false};
    std::atomic<qint64> m_serverBytes{0};
    std::mutex m_mutex;
    std::vector<std::thread> m_carriers;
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
