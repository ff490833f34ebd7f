// The file-server client against scripted peers that misbehave on purpose.
#include "support/PeerSupport.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>

namespace {

namespace Code = FileServerCode;

// Runs the file-server client against a scripted peer on the local machine and checks results,
// messages, the state of the connection and the files left behind. A test hands the peer a script,
// which runs beside the test once per connection and is given that connection's number, counted
// from 0. The client connects when a request needs it, so Disconnect, or a failure that closed the
// connection, moves the next request on to the next number. Scripts capture the test's locals by
// reference, so those are declared before the peer and must outlive it. m_local holds both the
// files to upload and the download target.
class FileServerPeerTest : public ::testing::Test
{
protected:
    // A client of the peer with short limits, so that stalls end quickly.
    std::unique_ptr<CFileServerClient> ClientOf(const CScriptedPeer& peer)
    {
        auto client = std::make_unique<CFileServerClient>(QStringLiteral("127.0.0.1"), peer.Port());
        // These limits go over as one struct. A test that calls SetTimeouts again with a fresh
        // FileServerTimeouts starts from the defaults, so the 300 ms set here do not carry over to
        // the fields it leaves alone.
        FileServerTimeouts timeouts;
        timeouts.replyMs = 300;
        timeouts.firstAnswerMs = 300;
        timeouts.transferStallMs = 300;
        timeouts.deleteStallMs = 300;
        client->SetTimeouts(timeouts);
        return client;
    }
    // The path the download tests write to. Tests that loop over cases remove the file after a
    // success, so that the next case starts with an empty folder.
    QString Target() const { return m_local.filePath(QStringLiteral("f.bin")); }
    QStringList LocalEntries() const
    {
        // Hidden files are counted too, so a partial download left behind under a hidden name
        // would also show up as an entry.
        return QDir(m_local.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_local;
};

// A request is laid out as designed, its folder and name in GBK's superset: a name GBK holds keeps
// the GBK bytes it always had (the euro sign GBK's single byte), every other character takes
// GB18030's four.
TEST_F(FileServerPeerTest, RequestsAreLaidOutAsDesigned)
{
    const struct
    {
        QString folder;
        QString name;
        // The expected bytes are written out where the encoding itself is under test. The literal
        // for ß ends at \x38 and goes on in a second literal, because the letter e is a hex digit
        // and would otherwise be read as part of the escape.
        QByteArray folderBytes;
        QByteArray nameBytes;
    } cases[] = {
        {QStringLiteral("\\BillInfo\\合同"), QStringLiteral("报价.xls"),
         ToGbk(QStringLiteral("\\BillInfo\\合同")), ToGbk(QStringLiteral("报价.xls"))},
        {QStringLiteral("知识库"), QStringLiteral("价格€，说明.txt"), "\xD6\xAA\xCA\xB6\xBF\xE2",
         "\xBC\xDB\xB8\xF1\x80\xA3\xAC\xCB\xB5\xC3\xF7.txt"},
        {QStringLiteral("Straße"), QStringLiteral("한국어.doc"),
         "Stra\x81\x30\x89\x38"
         "e",
         "\x83\x36\x84\x33\x82\x37\xF4\x30\x83\x32\xEB\x35.doc"},
        {QStringLiteral("docs"), QStringLiteral("smile\U0001F600 Győr.txt"), "docs",
         "smile\x94\x39\xFC\x36 Gy\x81\x30\x93\x32r.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QByteArray request;
        QByteArray ack;
        {
            // The script fills request and ack while the client waits in Download. The block
            // around the peer ends both client and peer before the checks below read the two
            // buffers.
            CScriptedPeer peer([&](CTcpSocket& socket, int) {
                request = ReadMessage(socket);
                socket.SendAll(DataMessage(Code::DownloadWhole, "abc", 3), 5000);
                // The client has to answer the data with an acknowledgement; the last check of the
                // loop compares it with DownloadDone.
                ack = ReadMessage(socket);
            });
            auto client = ClientOf(peer);
            const FileServerResult result =
                client->Download(c.folder, c.name, Target(), DownloadMode::Replace);
            EXPECT_TRUE(result.ok) << result.message.toStdString();
        }
        // A request has a fixed size: 4 bytes of length, 2 of code, 256 of folder, 256 of name and
        // 8 of data length make 526. The fields therefore start at 0, 4, 6, 262 and 518. This is
        // an assertion because the reads below index into the buffer.
        ASSERT_EQ(request.size(), 526);
        EXPECT_EQ(GetU32(request.constData()), 526u);
        EXPECT_EQ(GetU16(request.constData() + 4), Code::Download);
        // Padding the expected text with zeros to 256 bytes checks the rest of the field as well,
        // so stray bytes after the text would fail here.
        EXPECT_EQ(request.mid(6, 256), c.folderBytes.leftJustified(256, '\0'));
        EXPECT_EQ(request.mid(262, 256), c.nameBytes.leftJustified(256, '\0'));
        // A download request carries no data, so its 8-byte data length is zero.
        EXPECT_EQ(request.mid(518, 8), QByteArray(8, '\0'));
        EXPECT_EQ(ack, FileServerAck{Code::DownloadDone}.Encode());
    }
}

// The peer accepts connections and never answers. Every kind of request must then come back by
// itself with a failure, a download without leaving a file, and the texts differ by request: a
// download and a delete have their own words, an upload reports the socket's error number.
TEST_F(FileServerPeerTest, StalledRepliesTimeOut)
{
    CScriptedPeer peer([](CTcpSocket& socket, int) { WaitForClose(socket); });
    auto client = ClientOf(peer);

    const FileServerResult download =
        client->Download(QStringLiteral("x"), QStringLiteral("f.bin"), Target(), DownloadMode::Replace);
    EXPECT_FALSE(download.ok);
    EXPECT_EQ(download.message, QStringLiteral("等待服务端回应超时"));
    EXPECT_FALSE(client->IsConnected());
    EXPECT_TRUE(LocalEntries().isEmpty());

    // No Disconnect is needed in between: the timed-out download has closed its connection, so
    // that a late answer to it cannot be taken for the answer to this delete.
    const FileServerResult removal = client->Delete(QStringLiteral("x"), QStringLiteral("f.bin"));
    EXPECT_EQ(removal.message, QStringLiteral("删除超时"));

    // The file to upload is made after the check that the folder is empty, since it lies in the
    // same folder as the download target.
    QFile source(m_local.filePath(QStringLiteral("up.bin")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write("data") == 4);
    source.close();
    const FileServerResult upload =
        client->Upload(source.fileName(), QStringLiteral("x"), QStringLiteral("up.bin"));
    EXPECT_EQ(upload.message, QStringLiteral("接收数据错误: %1").arg(ETIMEDOUT));

    // This call takes the file name first and the folder second, the reverse of Download and
    // Delete. Its failure shows as a null string, there being no result object to carry a message.
    EXPECT_EQ(client->QueryServerFileMd5(QStringLiteral("f.bin"), QStringLiteral("x")), QString());
    std::vector<RemoteFileEntry> entries;
    EXPECT_FALSE(client->ListServerFolder(QStringLiteral("x"), &entries).ok);
    EXPECT_FALSE(client->SetDatabasePassword(QStringLiteral("secret123")).ok);
}

// Download replies from a peer, each checked for what the client makes of it.
TEST_F(FileServerPeerTest, DownloadRepliesAreBoundedByTheirBytes)
{
    // The longest message the client takes is 4194900 bytes, and 526 of them are the fields before
    // the data, which leaves 4194374 bytes of data. The first case sends exactly that many, the
    // second announces one byte more for the whole message.
    const qsizetype largest = 4194900 - 526;
    struct Case
    {
        const char* what;
        QByteArray reply;
        bool ok;
        qsizetype fileSize;
    };
    // This is a length field alone. The case sends 64 bytes after it and then nothing, so the
    // expected message, which is not the one for a timeout, shows that the announced length is
    // refused without waiting for the rest.
    QByteArray overLong(4, '\0');
    PutU32(overLong.data(), 4194901);
    // The length counts its own 4 bytes, so a length of 4 leaves no room for the 2-byte code that
    // has to follow.
    QByteArray tooShort(4, '\0');
    PutU32(tooShort.data(), 4);
    // In the case with the high half set, the data length is 4294967301 while its low 32 bits read
    // 5, the true number of bytes. A client that looked at the low half alone would accept it. The
    // last case announces 9 bytes and then delivers 5 as a complete download.
    const Case cases[] = {
        {"longest message accepted", DataMessage(Code::DownloadWhole, Pattern(largest), largest), true,
         largest},
        {"one byte longer refused", overLong + QByteArray(64, 'x'), false, 0},
        {"length of four refused", tooShort, false, 0},
        {"data length above the bytes sent", DataMessage(Code::DownloadWhole, "abcde", 10), false, 0},
        {"data length below the bytes sent", DataMessage(Code::DownloadWhole, "abcde", 2), false, 0},
        {"high half of the data length set", DataMessage(Code::DownloadWhole, "abcde", 5 + (1ull << 32)),
         false, 0},
        {"size announced larger than the data",
         Message(Code::FileSize, QByteArray("\x09\0\0\0", 4)) + DataMessage(Code::DownloadWhole, "abcde", 5),
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedPeer peer([&](CTcpSocket& socket, int) {
            ReadMessage(socket);
            socket.SendAll(c.reply, 5000);
            // The peer keeps the connection open after its reply, so the disconnect checked below
            // is the client's own doing.
            WaitForClose(socket);
        });
        auto client = ClientOf(peer);
        const FileServerResult result =
            client->Download(QStringLiteral("x"), QStringLiteral("f.bin"), Target(), DownloadMode::Replace);
        EXPECT_EQ(result.ok, c.ok) << result.message.toStdString();
        if (c.ok) {
            EXPECT_EQ(QFileInfo(Target()).size(), c.fileSize);
            // Removing the good download lets the check after the branches hold for both outcomes:
            // nothing else, such as a temporary file, may remain.
            QFile::remove(Target());
        } else {
            EXPECT_EQ(result.message, QStringLiteral("服务端回应无效"));
            EXPECT_FALSE(client->IsConnected());
        }
        EXPECT_TRUE(LocalEntries().isEmpty()) << LocalEntries().join(QLatin1Char(' ')).toStdString();
    }
}

// Between the first and the last part the peer sends a code of 99 and an UploadDone, which has no
// place in a download. The client must pass over both without acknowledging them and join the
// parts to "abcde".
TEST_F(FileServerPeerTest, DownloadIgnoresStrayCodesAndNeedsNoSizeMessage)
{
    QList<quint16> acks;
    QList<double> progress;
    {
        CScriptedPeer peer([&](CTcpSocket& socket, int) {
            ReadMessage(socket);
            socket.SendAll(DataMessage(Code::DownloadFirst, "abc", 3), 5000);
            // The code follows the 4-byte length, hence the offset. The strays are sent after the
            // first acknowledgement, so if the client answered one of them, the second entry in
            // acks would not be DownloadDone.
            acks << GetU16(ReadMessage(socket).constData() + 4);
            socket.SendAll(Message(99) + Message(Code::UploadDone), 5000);
            socket.SendAll(DataMessage(Code::DownloadLast, "de", 2), 5000);
            acks << GetU16(ReadMessage(socket).constData() + 4);
        });
        auto client = ClientOf(peer);
        const FileServerResult result =
            client->Download(QStringLiteral("x"), QStringLiteral("f.bin"), Target(), DownloadMode::Replace,
                             [&](double p) { progress << p; });
        EXPECT_TRUE(result.ok) << result.message.toStdString();
    }
    QFile file(Target());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("abcde"));
    EXPECT_TRUE(progress.isEmpty()); // no size was announced
    EXPECT_EQ(acks, QList<quint16>({Code::DownloadMore, Code::DownloadDone}));
}

// A server that announces no size may still send no more than the download limit.
TEST_F(FileServerPeerTest, DownloadWithoutSizeIsHeldToTheLimit)
{
    // With a limit of 1000 bytes, 4 parts of 250 fill it exactly and are accepted. A fifth would
    // make 1250 and is refused, whether it is marked as the last part or as one of many more.
    const struct
    {
        const char* what;
        int parts; // of 250 bytes each, the last one LAST
        bool ok;
    } cases[] = {
        {"exactly the limit", 4, true},
        {"one part more", 5, false},
        {"a stream with no end in sight", 400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted by the script while the client is downloading, hence atomic.
        std::atomic_int sent{0};
        CScriptedPeer peer([&](CTcpSocket& socket, int) {
            ReadMessage(socket);
            for (int i = 0; i < c.parts; ++i) {
                const quint16 code = i == 0             ? Code::DownloadFirst
                                     : i == c.parts - 1 ? Code::DownloadLast
                                                        : Code::DownloadMore;
                if (!socket.SendAll(DataMessage(code, Pattern(250, i), 250), 5000))
                    break;
                ++sent;
                // The next part waits for the acknowledgement of this one. An empty read means the
                // client has gone, so the count shows how far it let the server get.
                if (ReadMessage(socket).isEmpty())
                    break;
            }
        });
        auto client = ClientOf(peer);
        FileServerLimits limits;
        limits.downloadMaxBytes = 1000;
        client->SetLimits(limits);
        const FileServerResult result =
            client->Download(QStringLiteral("x"), QStringLiteral("f.bin"), Target(), DownloadMode::Replace);
        EXPECT_EQ(result.ok, c.ok) << result.message.toStdString();
        if (c.ok) {
            EXPECT_EQ(QFileInfo(Target()).size(), 1000);
            QFile::remove(Target());
        } else {
            EXPECT_EQ(result.message, QStringLiteral("服务端回应无效"));
            EXPECT_FALSE(client->IsConnected());
            EXPECT_TRUE(LocalEntries().isEmpty()) << LocalEntries().join(QLatin1Char(' ')).toStdString();
        }
        // Ending the client closes its connection and so releases a script still waiting for a
        // message. With 400 parts offered, the fifth is the one that crosses the limit, so a
        // higher count would mean that the client had acknowledged data beyond it.
        client.reset();
        EXPECT_LE(sent.load(), 5); // the client read no further than one part over the limit
    }
}

// Codes that do not belong to an exchange are ignored, but a server that sends nothing else can
// hold neither the exchange nor, through it, the client's other users.
TEST_F(FileServerPeerTest, StrayMessagesCannotDrawAnExchangeOut)
{
    enum class Exchange
    {
        Download,
        Upload,
        Delete
    };
    // Flooded cases test the count: at 5 ms apart, 16 strays take some 80 ms, long before the
    // stall limit of 1000 ms. Trickled cases test the time: at 150 ms apart, six or seven strays
    // arrive in 1000 ms, far below the 1000 allowed, so a stall limit that started again at each
    // stray would never run out.
    const struct
    {
        const char* what;
        Exchange exchange;
        int everyMs;    // a stray message this often
        int ignoredMax; // of the client's limits
        QString message;
    } cases[] = {
        {"download flooded", Exchange::Download, 5, 16, QStringLiteral("服务端回应无效")},
        {"upload flooded", Exchange::Upload, 5, 16, QStringLiteral("服务端回应无效")},
        {"delete flooded", Exchange::Delete, 5, 16, QStringLiteral("服务端回应无效")},
        {"download trickled", Exchange::Download, 150, 1000, QStringLiteral("等待服务端回应超时")},
        {"upload trickled", Exchange::Upload, 150, 1000, QStringLiteral("等待服务端回应超时")},
        {"delete trickled", Exchange::Delete, 150, 1000, QStringLiteral("删除超时")},
    };
    QFile source(m_local.filePath(QStringLiteral("up.bin")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write("data") == 4);
    source.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedPeer peer([&](CTcpSocket& socket, int) {
            ReadMessage(socket);
            // An upload has two waits for the server. The script gets past the first by reporting
            // ready and taking the data, so that the strays fall into the wait for the final
            // confirmation.
            if (c.exchange == Exchange::Upload) {
                socket.SendAll(FileServerAck{Code::UploadReady}.Encode(), 5000);
                ReadMessage(socket);
            }
            // Until the client goes away, or ten seconds at most.
            for (int i = 0; i < 10000 / c.everyMs; ++i) {
                // Sending fails once the client has closed the connection, which is how the loop
                // normally ends.
                if (!socket.SendAll(Message(99), 1000))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(c.everyMs));
            }
        });
        auto client = ClientOf(peer);
        FileServerTimeouts timeouts;
        timeouts.transferStallMs = 1000;
        timeouts.deleteStallMs = 1000;
        client->SetTimeouts(timeouts);
        FileServerLimits limits;
        limits.ignoredMessagesMax = c.ignoredMax;
        client->SetLimits(limits);
        const auto start = std::chrono::steady_clock::now();
        FileServerResult result;
        switch (c.exchange) {
        case Exchange::Download:
            result = client->Download(QStringLiteral("x"), QStringLiteral("f.bin"), Target(),
                                      DownloadMode::Replace);
            break;
        case Exchange::Upload:
            result = client->Upload(source.fileName(), QStringLiteral("x"), QStringLiteral("up.bin"));
            break;
        case Exchange::Delete:
            result = client->Delete(QStringLiteral("x"), QStringLiteral("f.bin"));
            break;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        // Five seconds lie well above the 1000 ms stall limit and well below the ten seconds the
        // script would go on, so a client that merely outlasted the strays fails here.
        EXPECT_LT(elapsed, std::chrono::seconds(5));
        EXPECT_FALSE(client->IsConnected());
    }
}

// The message announces its full length, but only its first 300 bytes arrive, and the connection
// stays open. A download in the picture mode must end by a limit of its own here, reported with a
// text that differs from the one for a silent server.
TEST_F(FileServerPeerTest, PictureFetchGivesUpOnAMessageThatStopsMidway)
{
    CScriptedPeer peer([](CTcpSocket& socket, int) {
        ReadMessage(socket);
        const QByteArray whole = DataMessage(Code::DownloadWhole, QByteArray(100, 'p'), 100);
        socket.SendAll(whole.left(300), 5000);
        WaitForClose(socket);
    });
    auto client = ClientOf(peer);
    FileServerTimeouts patient;
    // With the general stall limit at a minute, a picture download that relied on it would hold
    // the test for that long and not pass unnoticed.
    patient.transferStallMs = 60000; // only the picture reader's own limit may end this
    client->SetTimeouts(patient);
    const FileServerResult result = client->Download(QStringLiteral("x"), QStringLiteral("f.bin"), Target(),
                                                     DownloadMode::ReplacePicture);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("接收数据错误2: %1").arg(ETIMEDOUT));
    EXPECT_TRUE(LocalEntries().isEmpty());
}

// Text replies need no terminating zero, so the client must take their end from the message
// length. One peer serves four replies, chosen by connection number: a digest of 32 characters, a
// digest far too long, a password text of the greatest length, and one a byte longer.
TEST_F(FileServerPeerTest, TextRepliesAreBoundedByTheirBytes)
{
    const QByteArray digest = "0123456789abcdef0123456789abcdef";
    QByteArray digestReply(4, '\0');
    // A digest reply has no code: the text follows the length directly, so 32 characters give a
    // length of 36.
    PutU32(digestReply.data(), 4 + digest.size()); // no terminating zero
    QByteArray hugeDigest(4, '\0');
    PutU32(hugeDigest.data(), 4 + 2000);
    // The password reply fills its 100 bytes with text and no zero; one byte more is refused.
    const QByteArray fullText(94, 'A');
    CScriptedPeer peer([&](CTcpSocket& socket, int connection) {
        ReadMessage(socket);
        switch (connection) {
        case 0:
            socket.SendAll(digestReply + digest, 5000);
            break;
        case 1:
            socket.SendAll(hugeDigest + QByteArray(2000, 'f'), 5000);
            break;
        case 2:
            socket.SendAll(Message(Code::SetDbPassword, fullText), 5000);
            break;
        default:
            socket.SendAll(Message(Code::SetDbPassword, fullText + 'B'), 5000);
            break;
        }
        WaitForClose(socket);
    });
    auto client = ClientOf(peer);
    EXPECT_EQ(client->QueryServerFileMd5(QStringLiteral("f.bin"), QStringLiteral("x")),
              QString::fromLatin1(digest));
    // The good reply leaves the connection open, so it is closed here to reach the script's case
    // 1. The refused digest closes the connection by itself, which is why no Disconnect stands
    // before the first password request.
    client->Disconnect();
    EXPECT_EQ(client->QueryServerFileMd5(QStringLiteral("f.bin"), QStringLiteral("x")), QString());
    EXPECT_FALSE(client->IsConnected());
    const FileServerResult full = client->SetDatabasePassword(QStringLiteral("secret123"));
    EXPECT_TRUE(full.ok);
    // On success the server's own text is passed on as the message, whole, although no zero ends
    // it.
    EXPECT_EQ(full.message, QString::fromLatin1(fullText));
    client->Disconnect();
    const FileServerResult over = client->SetDatabasePassword(QStringLiteral("secret123"));
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.message, QStringLiteral("修改失败"));
}

// Names in a listing come from the server and may be used to build local paths, so those with a
// slash or backslash, and "..", are dropped while the listing as a whole still succeeds. A listing
// whose length does not fit its content fails altogether.
TEST_F(FileServerPeerTest, ListingDropsNamesThatLeaveTheFolder)
{
    QList<QByteArray> replies;
    // Builds a reply by hand: length, code, number of entries, then the entries. claimedExtra is
    // added to the length alone, so the message can promise bytes that neither the count nor the
    // content has.
    const auto listing = [](const QList<RemoteFileEntry>& entries, int claimedExtra) -> QByteArray {
        QByteArray body(4, '\0');
        PutU16(body.data(), Code::FolderList);
        PutU16(body.data() + 2, static_cast<quint16>(entries.size()));
        for (const RemoteFileEntry& e : entries)
            body += e.Encode();
        QByteArray message(4, '\0');
        PutU32(message.data(), static_cast<quint32>(4 + body.size() + claimedExtra));
        return message + body;
    };
    replies << listing({{QStringLiteral("ok.jpg"), QStringLiteral("d1")},
                        {QStringLiteral("../evil.jpg"), QStringLiteral("d2")},
                        {QStringLiteral("a\\b.jpg"), QStringLiteral("d3")},
                        {QStringLiteral(".."), QStringLiteral("d4")}},
                       0);
    replies << listing({{QStringLiteral("ok.jpg"), QStringLiteral("d1")}}, 356); // claims one entry more
    CScriptedPeer peer([&](CTcpSocket& socket, int connection) {
        ReadMessage(socket);
        // The replies are complete before the peer starts, since the script reads the list while
        // the test runs. A connection beyond the second would get an empty reply, because value()
        // does not fail on an index past the end.
        socket.SendAll(replies.value(connection), 5000);
        WaitForClose(socket);
    });
    auto client = ClientOf(peer);
    std::vector<RemoteFileEntry> entries;
    ASSERT_TRUE(client->ListServerFolder(QStringLiteral("ProductImage\\Product_3"), &entries).ok);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, QStringLiteral("ok.jpg"));
    EXPECT_EQ(entries[0].digest, QStringLiteral("d1"));
    client->Disconnect();
    const FileServerResult bad =
        client->ListServerFolder(QStringLiteral("ProductImage\\Product_3"), &entries);
    EXPECT_FALSE(bad.ok);
    // The vector still held ok.jpg from the first listing, so this shows that a failed call
    // empties it and does not leave old entries to be taken for new ones.
    EXPECT_TRUE(entries.empty());
}

// A listing that takes every place a listing has was cut there, unless its server says in its last
// entry that it named every file; a server that does not say so (as every server did before) may
// have cut it.
TEST_F(FileServerPeerTest, AListingThatTakesEveryPlaceIsFullUnlessItsServerSaysOtherwise)
{
    // The message has 8 bytes before its entries: length, code and count. Entry i is named f and
    // five digits, so entry 7 is f00007 and the last one f65534.
    QByteArray full(8 + qsizetype(kFolderListMost) * kRemoteFileEntrySize, '\0');
    PutU32(full.data(), quint32(full.size()));
    PutU16(full.data() + 4, Code::FolderList);
    PutU16(full.data() + 6, quint16(kFolderListMost));
    for (int i = 0; i < kFolderListMost; ++i)
        PutRemoteFileEntry(full.data() + 8 + qsizetype(i) * kRemoteFileEntrySize,
                           QByteArray("f" + QByteArray::number(i).rightJustified(5, '0')), {});
    // Points into the buffer of full, so full must not be resized while this is in use.
    char* last = full.data() + full.size() - kRemoteFileEntrySize;
    const struct
    {
        const char* what;
        std::optional<bool> cut; // the word on the cut; none: no word
    } cases[] = {{"no word", std::nullopt}, {"cut", true}, {"named every file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last entry is written anew in every round before the server's word is put into it.
        // Both happen before the peer starts, as the script sends the same buffer by reference.
        PutRemoteFileEntry(last, "f65534", {});
        if (c.cut)
            PutListingEnd(last, *c.cut);
        CScriptedPeer peer([&full](CTcpSocket& socket, int) {
            ReadMessage(socket);
            socket.SendAll(full, 5000);
            WaitForClose(socket);
        });
        auto client = ClientOf(peer);
        std::vector<RemoteFileEntry> entries;
        const FileServerResult listed = client->ListServerFolder(QStringLiteral("docs"), &entries);
        ASSERT_TRUE(listed.ok);
        EXPECT_EQ(entries.size(), size_t(kFolderListMost));
        EXPECT_EQ(entries.back().name, QStringLiteral("f65534"));
        // The server's word on the cut must not reach the caller as the digest of the last file.
        EXPECT_EQ(entries.back().digest, QString());
        // Without a word the listing counts as full, since files may be missing from it; with one,
        // the word decides.
        EXPECT_EQ(listed.full, c.cut.value_or(true));
        EXPECT_EQ(listed.leftOut, 0);
    }
}

// An upload is answered twice, first that the server is ready and then, after the data, whether
// they were stored. Success may depend on the second answer alone: connection 0 reports a failed
// write, connection 1 the finished upload.
TEST_F(FileServerPeerTest, UploadCountsOnlyWhenTheServerConfirms)
{
    // The peer takes the data and then reports that it could not write them.
    CScriptedPeer peer([](CTcpSocket& socket, int connection) {
        ReadMessage(socket);
        socket.SendAll(FileServerAck{Code::UploadReady}.Encode(), 5000);
        ReadMessage(socket);
        socket.SendAll(FileServerAck{connection == 0 ? Code::WriteFailed : Code::UploadDone}.Encode(), 5000);
        WaitForClose(socket);
    });
    QFile source(m_local.filePath(QStringLiteral("up.bin")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write("data") == 4);
    source.close();
    auto client = ClientOf(peer);
    const FileServerResult failed =
        client->Upload(source.fileName(), QStringLiteral("x"), QStringLiteral("up.bin"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, QStringLiteral("服务端写文件失败"));
    // Ends connection 0, so that the second upload reaches the script as connection 1 and is
    // confirmed.
    client->Disconnect();
    const FileServerResult done =
        client->Upload(source.fileName(), QStringLiteral("x"), QStringLiteral("up.bin"));
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.message, QStringLiteral("传输完成"));
}

// The client keeps its connection after a successful request, and the server may close it in the
// meantime. The next request must then go out on a new connection and succeed, without the caller
// calling Disconnect.
TEST_F(FileServerPeerTest, AConnectionClosedByTheServerIsReplaced)
{
    // Each connection answers one delete and is then closed by the peer.
    std::atomic_int closed{0};
    CScriptedPeer peer([&](CTcpSocket& socket, int) {
        ReadMessage(socket);
        socket.SendAll(FileServerAck{Code::DeleteOk}.Encode(), 5000);
        socket.Close();
        ++closed;
    });
    auto client = ClientOf(peer);
    EXPECT_TRUE(client->Delete(QStringLiteral("x"), QStringLiteral("a.txt")).ok);
    // The second delete must start after the peer has closed, or it might still find the old
    // connection open and test something else. The script counts after Close, so a count above
    // zero means the closing is done.
    while (closed.load() == 0)
        std::this_thread::yield();
    EXPECT_TRUE(client->Delete(QStringLiteral("x"), QStringLiteral("b.txt")).ok);
}

} // namespace
