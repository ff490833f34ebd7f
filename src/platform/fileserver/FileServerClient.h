#pragma once

#include "platform/Socket.h"
#include "platform/fileserver/FileServerProtocol.h"
#include "platform/fileserver/FileServerTexts.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

// Outcome of one exchange: ok, and the text to show (the designed message of the failure, or of
// the success where there is one, such as "传输完成"). A cancelled transfer is not ok and has no text.
struct FileServerResult
{
    bool ok = false;
    QString message;
    // The server no longer has the file that a download or a delete named: it refused the file,
    // and a listing of its folder made right then (not cut) does not name it. The files a listing
    // leaves out have names that cannot travel, so none the client could ask for, but for names
    // holding a control character, which an older server left out: such a name counts as gone only
    // beside a listing that left nothing out. A delete of such a file is done; a download is not,
    // and its message says that the file is gone.
    bool gone = false;
    // The server answered a listing but listed nothing: too busy, or a folder it cannot name
    // ("服务端读取文件列表失败"), or one it cannot read ("服务端的文件夹: …无法读取"). Such a folder is
    // no empty one.
    bool refused = false;
    // A listing the server cut at the most entries one carries (kFolderListMost): the folder holds
    // more files, past the ones named. A server that does not say whether it cut a listing that
    // takes every place is taken to have cut it.
    bool full = false;
    // The files of a listed folder that the listing does not name: their names cannot travel (they
    // are no text on the server's disk, or too long for the wire), as the server says, or are none
    // the program may store a file under.
    qint64 leftOut = 0;
};

// Time limits of the exchanges, in milliseconds. A stall limit counts from the last message read.
struct FileServerTimeouts
{
    int connectMs = 5000;
    int replyMs = 2000;        // folder listing, digest query, database password
    int firstAnswerMs = 30000; // the server's answer to an upload request
    int transferStallMs = 180000;
    int deleteStallMs = 60000;
};

// What a server may make one exchange do.
struct FileServerLimits
{
    // Bytes one download may bring. The size message carries a u32, so no announced file is longer;
    // a server that announces nothing is held to the same bound.
    quint64 downloadMaxBytes = kFileServerLargestFile;
    // Messages that take an exchange no further (codes that are not for it, a repeated size
    // message, empty data messages) are ignored as the protocol wants, up to this many; one more
    // makes the reply invalid. They do not restart the stall limit either.
    int ignoredMessagesMax = 16;
};

// Where a download goes: the batch download never replaces a local file, the single-file and
// picture fetches do. Picture fetches also give up sooner on a message that stops midway.
enum class DownloadMode
{
    CreateNew,
    Replace,
    ReplacePicture
};

// Where the file server is: config/fileserver.ini, section "FileServer", keys "host" (default
// "127.0.0.1") and "port" (default 6666).
struct FileServerEndpoint
{
    QString host;
    quint16 port = 6666;
};
FileServerEndpoint ReadFileServerEndpoint();

// The client of the file server: one connection, kept open between exchanges and used by one
// exchange at a time (a mutex serialises them, so worker threads and the GUI thread may share it;
// an exchange waits while another one runs, up to that one's time limits).
// After a failure whose end state is unclear (time-out, broken or malformed reply, cancel in the
// middle of a transfer) the connection is closed and the next exchange connects again.
// Remote folders keep the designed backslashes ("\BillInfo\PayRecord_3"); names and folders go
// on the wire in GBK's superset (GB18030 that keeps GBK's bytes). A name with a separator or "..",
// and a name or folder longer than 255 bytes on the wire, is refused before anything is sent,
// with a message that says why; so is the name of a new upload that holds a control character.
// A name the server lists (a control character in it or not) is fetched and deleted as itself.
// Progress callbacks run on the caller's thread while the exchange holds the client: they must
// not call the client themselves (a worker forwards the value through a queued signal).
class CFileServerClient
{
public:
    using Progress = std::function<void(double percent)>;

    // Endpoint read from the settings at each connection.
    CFileServerClient() = default;
    // A fixed endpoint (tests, tools).
    CFileServerClient(const QString& host, quint16 port);
    ~CFileServerClient();
    CFileServerClient(const CFileServerClient&) = delete;
    CFileServerClient& operator=(const CFileServerClient&) = delete;

    void SetEndpoint(const QString& host, quint16 port);
    void SetTimeouts(const FileServerTimeouts& timeouts);
    void SetLimits(const FileServerLimits& limits);

    // Uploads a local file as folder/remoteName. Done only when the server confirmed the whole file
    // ("传输完成"). Progress reports the share of the file sent so far. A name the server cannot
    // store for its length, and a file too large for the protocol to bring back (4 GiB or more),
    // are refused before anything is sent; a name that another upload took
    // first is refused as existing, whether the server says so at once or once the data are sent.
    FileServerResult Upload(const QString& localPath, const QString& folder, const QString& remoteName,
                            const Progress& progress = {}, const std::atomic_bool* cancel = nullptr);

    // Downloads folder/name to localPath. The data go to a temporary file beside localPath that
    // is renamed when complete; a failed or cancelled download leaves no file behind.
    // Progress reports the share received when the server announced the size. A file the server
    // refuses is looked for in its folder: when it is gone, the result says so.
    FileServerResult Download(const QString& folder, const QString& name, const QString& localPath,
                              DownloadMode mode, const Progress& progress = {},
                              const std::atomic_bool* cancel = nullptr);

    // Deletes folder/name on the server. A cancel stops the wait for the answer (the server may
    // still delete the file it was asked for); nothing is asked once the flag is set. A file the
    // server refuses to delete because it is gone already counts as deleted.
    FileServerResult Delete(const QString& folder, const QString& name,
                            const std::atomic_bool* cancel = nullptr);

    // The files of a server folder with their digests (the first ones in the server's order when
    // the listing is full). Entries whose names could leave the folder are dropped; the result counts
    // them with those the server left out. Not ok when the server
    // cannot be reached, refuses the listing (too busy: "服务端读取文件列表失败"), cannot read the
    // folder (no descriptor left, no right to read it: "服务端的文件夹: …无法读取") or the reply is
    // malformed.
    // A cancel stops the connecting; the reply itself is short and bounded by the reply limit.
    FileServerResult ListServerFolder(const QString& folder, std::vector<RemoteFileEntry>* entries,
                                      const std::atomic_bool* cancel = nullptr);

    // The MD5 (lower-case hex) of the server's copy of folder/name; empty on any failure, so it
    // never equals a local digest.
    QString QueryServerFileMd5(const QString& name, const QString& folder);

    // Sends a new database password; message is the server's reply text, or the connection
    // failure, or "修改失败". A cancelled exchange is not ok and has no text.
    FileServerResult SetDatabasePassword(const QString& password, const std::atomic_bool* cancel = nullptr);

    // Closes the kept connection (batch transfers do so when they end); the next exchange connects.
    void Disconnect();
    bool IsConnected() const;

private:
    // Connects unless connected; *error (when given) receives the failure text, empty when cancelled.
    bool EnsureConnected(QString* error, const std::atomic_bool* cancel = nullptr);
    // Waits until the deadline for the next message while watching the cancel flag.
    enum class WaitResult
    {
        Ready,
        TimedOut,
        Cancelled
    };
    WaitResult WaitForMessage(std::chrono::steady_clock::time_point deadline, const std::atomic_bool* cancel);
    FileServerResult Fail(const QString& message, bool closeConnection);
    // The listing exchange.
    FileServerResult ListFolderLocked(const QString& folder, std::vector<RemoteFileEntry>* entries,
                                      const std::atomic_bool* cancel);
    // Whether a listing of the folder made now shows that the server no longer has `name`: the
    // folder is listed (not cut) and the name is not in it. Files it leaves out for their names
    // cannot be this one, unless the name holds a control character (an older server left those out).
    bool GoneFromServer(const QString& folder, const QString& name, const std::atomic_bool* cancel);

    mutable std::mutex m_mutex;
    CTcpSocket m_socket;
    bool m_fixedEndpoint = false;
    FileServerEndpoint m_endpoint;
    FileServerTimeouts m_timeouts;
    FileServerLimits m_limits;
};

// The program's one file-server client.
extern CFileServerClient g_fileServer;
