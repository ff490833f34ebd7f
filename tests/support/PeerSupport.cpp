#include "support/PeerSupport.h"

#include "platform/fileserver/FileServerProtocol.h"

#include <poll.h>

CScriptedPeer::CScriptedPeer(Script script)
{
    // Listening starts before the thread does, so Port() can be used as soon as the constructor
    // returns.
    m_listener.Listen(QStringLiteral("127.0.0.1"), 0);
    m_thread = std::thread([this, script = std::move(script)] {
        for (int connection = 0; !m_stop.load();) {
            CTcpSocket socket = m_listener.Accept(50);
            // The script runs on the accepting thread, so connections are served one after
            // another, numbered from 0. The destructor waits for a running script.
            if (socket.IsOpen())
                script(socket, connection++);
        }
    });
}

CScriptedPeer::~CScriptedPeer()
{
    m_stop = true;
    m_thread.join();
}

CCountingRelay::CCountingRelay(quint16 serverPort) : m_serverPort(serverPort)
{
    m_listener.Listen(QStringLiteral("127.0.0.1"), 0);
    m_thread = std::thread([this] {
        while (!m_stop.load()) {
            CTcpSocket client = m_listener.Accept(50);
            if (!client.IsOpen())
                continue;
            std::lock_guard lock(m_mutex);
            m_carriers.emplace_back([this, c = std::move(client)]() mutable { Carry(std::move(c)); });
        }
    });
}

CCountingRelay::~CCountingRelay()
{
    m_stop = true;
    // The accepting thread is joined first; after that no carrier can be added while the loop
    // below walks the list.
    m_thread.join();
    for (std::thread& carrier : m_carriers)
        carrier.join();
}

void CCountingRelay::Carry(CTcpSocket client)
{
    CTcpSocket server;
    if (server.Connect(QStringLiteral("127.0.0.1"), m_serverPort, 5000) != CTcpSocket::ConnectResult::Ok)
        return;
    char buffer[64 * 1024];
    while (!m_stop.load()) {
        pollfd polls[] = {{client.Descriptor(), POLLIN, 0}, {server.Descriptor(), POLLIN, 0}};
        if (::poll(polls, 2, 50) <= 0)
            continue;
        for (int side = 0; side < 2; ++side) {
            // poll also reports a hang-up or an error, which was not asked for; the receive below
            // then ends the relay.
            if (polls[side].revents == 0)
                continue;
            CTcpSocket& from = side == 0 ? client : server;
            CTcpSocket& to = side == 0 ? server : client;
            const qsizetype n = from.ReceiveSome(buffer, sizeof buffer, 0);
            if (n <= 0)
                return; // one side closed: the other goes with it
            // Counted before passing on, so once the program has received bytes, ServerBytes()
            // already includes them.
            if (side == 1)
                m_serverBytes += n;
            if (!to.SendAll(buffer, n, 5000))
                return;
        }
    }
}

QByteArray ReadMessage(CTcpSocket& socket)
{
    char lengthBytes[4];
    if (!socket.ReceiveExactly(lengthBytes, 4, 5000))
        return {};
    const quint32 length = GetU32(lengthBytes);
    // The length counts its own 4 bytes: a value of 10 means 6 more to read. Less than 4 is
    // impossible, and the upper bound of 8 MiB keeps a bad length from causing a huge allocation.
    if (length < 4 || length > 8 * 1024 * 1024)
        return {};
    QByteArray message(lengthBytes, 4);
    message.resize(length);
    if (!socket.ReceiveExactly(message.data() + 4, length - 4, 5000))
        return {};
    return message;
}

QByteArray RawExchange(quint16 port, const FileServerPacket& request)
{
    CTcpSocket socket;
    if (socket.Connect(QStringLiteral("127.0.0.1"), port, 5000) != CTcpSocket::ConnectResult::Ok ||
        !socket.SendAll(request.Encode(), 5000))
        return {};
    return ReadMessage(socket);
}

void WaitForClose(CTcpSocket& socket)
{
    char buffer[4096];
    while (socket.ReceiveSome(buffer, sizeof buffer, 5000) > 0) {
    }
}

QByteArray Message(quint16 code, const QByteArray& rest)
{
    // Four bytes of length and two of code: with 3 bytes of rest the length field holds 9.
    QByteArray message(6, '\0');
    PutU32(message.data(), static_cast<quint32>(6 + rest.size()));
    PutU16(message.data() + 4, code);
    return message + rest;
}

QByteArray DataMessage(quint16 code, const QByteArray& data, quint64 claimedLength)
{
    FileServerPacket packet;
    packet.command = code;
    packet.name = "f.bin";
    // Set apart from the size of the data, so a script can announce more or fewer bytes than it
    // sends.
    packet.dataLength = claimedLength;
    packet.data = data;
    return packet.Encode();
}

QByteArray Pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, '\0');
    char* p = bytes.data();
    // 131 is odd, so its multiples pass through all 256 byte values before repeating; i / 4093
    // shifts the run, so bytes 4096 apart differ too.
    for (qsizetype i = 0; i < size; ++i)
        p[i] = static_cast<char>((i * 131 + i / 4093 + seed) & 0xff);
    return bytes;
}
