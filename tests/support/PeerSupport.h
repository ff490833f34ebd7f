#pragma once

#include "platform/Socket.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// pelto-fileserver started on a free loopback port with its root in a temporary folder.
class CFileServerProcess
{
public:
    CFileServerProcess();
    ~CFileServerProcess();
    bool Started() const { return m_port != 0; }
    quint16 Port() const { return m_port; }
    QString Root() const { return m_root; }
    // A folder beside the root, outside what the server may touch.
    QString Outside() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_root;
    QProcess m_process;
    quint16 m_port = 0;
};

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
// Waits until the other side closes the connection (at most 5 s).
void WaitForClose(CTcpSocket& socket);
// Message builders for scripts.
QByteArray Message(quint16 code, const QByteArray& rest = {});
QByteArray DataMessage(quint16 code, const QByteArray& data, quint64 claimedLength);
// Bytes of a given size that differ from position to position.
QByteArray Pattern(qsizetype size, int seed = 0);
