// Where the file-server client looks for its server.
#include "support/PeerSupport.h"

#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/fileserver/FileServerClient.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

namespace Code = FileServerCode;

using FileServerSettingsTest = TempAppDirTest;

// Checks that the client reaches the server named by the settings file or by its constructor. The
// peer answers every message with DeleteOk until the connection ends, so a delete that succeeds
// shows that the client found that peer's port.
CScriptedPeer::Script AnswerDeletes()
{
    return [](CTcpSocket& socket, int) {
        while (!ReadMessage(socket).isEmpty())
            socket.SendAll(FileServerAck{Code::DeleteOk}.Encode(), 5000);
    };
}

TEST_F(FileServerSettingsTest, EndpointComesFromTheSettings)
{
    // Read before anything is written to fileserver.ini, so these are the built-in values.
    const FileServerEndpoint defaults = ReadFileServerEndpoint();
    EXPECT_EQ(defaults.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(defaults.port, 6666);

    CScriptedPeer peer(AnswerDeletes());
    const QString ini = ConfigPath(QStringLiteral("fileserver.ini"));
    ASSERT_TRUE(WriteProfileString(ini, QStringLiteral("FileServer"), QStringLiteral("host"),
                                   QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(WriteProfileInt(ini, QStringLiteral("FileServer"), QStringLiteral("port"), peer.Port()));
    // Made without host or port. The peer listens on a port of its own, so success means the port
    // was taken from the file.
    CFileServerClient client; // reads the settings when it connects
    EXPECT_TRUE(client.Delete(QStringLiteral("x"), QStringLiteral("a.txt")).ok);
}

TEST_F(FileServerSettingsTest, EmptyHostIsTheLocalMachine)
{
    CScriptedPeer peer(AnswerDeletes());
    // The null host is given together with an explicit port, so the host alone falls back.
    CFileServerClient client(QString(), peer.Port());
    EXPECT_TRUE(client.Delete(QStringLiteral("x"), QStringLiteral("a.txt")).ok);
}

} // namespace
