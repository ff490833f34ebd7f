#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

// Blocking TCP over POSIX sockets. Every wait goes through poll() with a time-out, so no call
// blocks for ever: a time-out counts from the last byte that moved (a stalled peer times out,
// a slow one that keeps sending does not). A time-out of -1 waits without limit.
// Failures leave the reason in LastError(): an errno value, ETIMEDOUT for a time-out and
// ECONNRESET when the peer closed the connection.

class CTcpSocket
{
public:
    enum class ConnectResult
    {
        Ok,
        ResolveFailed,
        ConnectFailed
    };

    CTcpSocket() = default;
    // Takes over a connected descriptor (and makes it non-blocking).
    explicit CTcpSocket(int descriptor);
    ~CTcpSocket();
    CTcpSocket(CTcpSocket&& other) noexcept;
    CTcpSocket& operator=(CTcpSocket&& other) noexcept;
    CTcpSocket(const CTcpSocket&) = delete;
    CTcpSocket& operator=(const CTcpSocket&) = delete;

    // Connects to host:port (a dotted address or a name; an empty host is the local machine).
    // Closes any connection held before. The time-out covers the name lookup and the connection
    // together; a lookup that takes longer gives ResolveFailed with ETIMEDOUT. When cancel is
    // set, the waits stop within a tenth of a second and the result is ConnectFailed with
    // ECANCELED.
    ConnectResult Connect(const QString& host, quint16 port, int timeoutMs,
                          const std::atomic_bool* cancel = nullptr);

    // Sends all bytes; false on an error or when the peer takes nothing for timeoutMs.
    bool SendAll(const char* data, qsizetype length, int timeoutMs);
    bool SendAll(const QByteArray& data, int timeoutMs)
    {
        return SendAll(data.constData(), data.size(), timeoutMs);
    }

    // Sends `length` bytes of the open file `fileFd` from `offset`, straight from the file to the
    // connection (no copy passes through the process); false on an error, when the peer takes
    // nothing for timeoutMs, or when the file ends first (EIO). A peer that has gone raises SIGPIPE,
    // which a server that uses this ignores.
    bool SendFile(int fileFd, qint64 offset, qint64 length, int timeoutMs);

    // Receives exactly length bytes; false on an error, a time-out or the peer closing first.
    bool ReceiveExactly(char* buffer, qsizetype length, int timeoutMs);

    // Receives what has arrived, at most maxLength bytes, waiting up to timeoutMs for the first
    // byte. The count received (>0), 0 when the peer closed, -1 on an error or time-out.
    qsizetype ReceiveSome(char* buffer, qsizetype maxLength, int timeoutMs);

    // True when a read would not block (data, or the peer closed) within timeoutMs.
    bool WaitReadable(int timeoutMs);

    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    int LastError() const { return m_lastError; }

private:
    bool Wait(short events, int timeoutMs);

    int m_fd = -1;
    int m_lastError = 0;
};

// Looks up the IPv4 address of a host name; false when there is none. Runs on a thread of its own
// while Connect waits for it up to its time-out, so it may block as long as the resolver likes.
using NameLookup = std::function<bool(const QByteArray& name, quint32* addressInNetworkOrder)>;
// Tests put a slow resolver in place of the system's; a null lookup restores the system's.
void SetNameLookup(NameLookup lookup);

// A listening TCP socket for the servers of the tools and the peers of the tests.
class CTcpListener
{
public:
    CTcpListener() = default;
    ~CTcpListener();
    CTcpListener(const CTcpListener&) = delete;
    CTcpListener& operator=(const CTcpListener&) = delete;

    // Listens on address:port (a dotted IPv4 address; port 0 picks a free port). Up to `backlog`
    // connections wait to be accepted (the system caps it at net.core.somaxconn); beyond them a
    // client's connection is put off until there is room.
    bool Listen(const QString& address, quint16 port, int backlog = 16);
    // The port listened on (the one picked when 0 was asked for).
    quint16 Port() const { return m_port; }

    // Waits up to timeoutMs (-1: no limit) for a connection; a closed socket on time-out or error.
    CTcpSocket Accept(int timeoutMs);

    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // For a poll() that waits for connections beside other things.
    int Descriptor() const { return m_fd; }
    int LastError() const { return m_lastError; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    int m_lastError = 0;
};
