// Connecting by name: the lookup counts against the connect time-out.
#include "platform/Socket.h"
#include "platform/fileserver/FileServerClient.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A resolver that knows one name and takes its time over every answer.
bool SlowLookup(const QByteArray& name, quint32* address)
{
    // The sleep cannot be interrupted, so a caller that waits for the answer takes 3 s whatever
    // its time-out; the 1500 ms bounds in the tests tell such a wait from a timely return.
    std::this_thread::sleep_for(name.startsWith("slow") ? 3s : 0s);
    // slow.test fails as well, after its sleep. ETIMEDOUT instead of EHOSTUNREACH in the cases
    // below therefore shows that the time-out ended the call and not the answer.
    if (name != "peer.test")
        return false;
    *address = htonl(INADDR_LOOPBACK);
    return true;
}

class SocketLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_listener.Listen(QStringLiteral("127.0.0.1"), 0));
        SetNameLookup(SlowLookup);
    }
    void TearDown() override { SetNameLookup({}); }

    CTcpListener m_listener;
};

TEST_F(SocketLookupTest, NamesAreLookedUpWithinTheTimeOut)
{
    const struct
    {
        QString host;
        CTcpSocket::ConnectResult result;
        int error;
    } cases[] = {
        {QStringLiteral("peer.test"), CTcpSocket::ConnectResult::Ok, 0},
        {QStringLiteral("127.0.0.1"), CTcpSocket::ConnectResult::Ok, 0}, // no lookup for an address
        {QString(), CTcpSocket::ConnectResult::Ok, 0},                   // the local machine
        {QStringLiteral("nowhere.test"), CTcpSocket::ConnectResult::ResolveFailed, EHOSTUNREACH},
        {QStringLiteral("slow.test"), CTcpSocket::ConnectResult::ResolveFailed, ETIMEDOUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        CTcpSocket socket;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(socket.Connect(c.host, m_listener.Port(), 400), c.result);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
        EXPECT_EQ(socket.LastError(), c.error);
        EXPECT_EQ(socket.IsOpen(), c.result == CTcpSocket::ConnectResult::Ok);
    }
}

// The 10 s time-out is longer than the 3 s lookup, so neither explains a return within 1500 ms: it
// comes from the flag set after 200 ms. The result is ConnectFailed, not ResolveFailed, with
// ECANCELED as the reason.
TEST_F(SocketLookupTest, ACancelStopsTheLookup)
{
    std::atomic_bool cancel{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    CTcpSocket socket;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.Connect(QStringLiteral("slow.test"), m_listener.Port(), 10000, &cancel),
              CTcpSocket::ConnectResult::ConnectFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    EXPECT_EQ(socket.LastError(), ECANCELED);
    // The thread writes to cancel by reference, so it is joined before cancel goes out of scope.
    canceller.join();
}

TEST_F(SocketLookupTest, TheFileServerClientReportsASlowLookupAsUnresolved)
{
    CFileServerClient client(QStringLiteral("slow.test"), m_listener.Port());
    FileServerTimeouts timeouts;
    // The client's connect time-out has to cover the lookup too: 400 ms pass long before the
    // resolver's 3 s, and the message is the one for a name that does not resolve.
    timeouts.connectMs = 400;
    client.SetTimeouts(timeouts);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.SetDatabasePassword(QStringLiteral("secret123")).message,
              QStringLiteral("无法解析域名"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

} // namespace
