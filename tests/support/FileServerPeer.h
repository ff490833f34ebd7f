#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CFileServerClient;

// Writes a file, making its folder first.
bool WriteAll(const QString& path, const QByteArray& bytes);
// The whole content of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);

// Files removed when it goes: those whose names are no UTF-8, which QTemporaryDir cannot remove.
struct RemovedAtEnd
{
    std::vector<QByteArray> paths;
    ~RemovedAtEnd();
};

// The build folder: PELTO_BINARY_DIR (ctest sets it), else the folder of the test executable, which
// the build puts at its top.
QString TestBinaryDir();
// The pelto-fileserver of the build.
QString FileServerBinary();

// The server's environment entries ("NAME=value") that load a library of the test build's tests
// folder into it (tests/support/preload: another program at work beside the server, a count of
// what it calls).
QStringList PreloadedInServer(const QString& library);

// pelto-fileserver started on a free loopback port with its root in a temporary folder; options
// are added to its command line. A umask of 0 or more is the server's instead of the test's;
// environment entries ("NAME=value") are added to its environment.
// It is stopped as its administrator would stop it (SIGTERM), and killed only when it does not
// stop within ten seconds.
class CFileServerProcess
{
public:
    explicit CFileServerProcess(const QStringList& options = {}, int umask = -1,
                                const QStringList& environment = {});
    ~CFileServerProcess(); // Stop()
    bool Started() const { return m_port != 0; }
    quint16 Port() const { return m_port; }
    qint64 ProcessId() const { return m_process.processId(); }
    QString Root() const { return m_root; }
    // A folder beside the root, outside what the server may touch.
    QString Outside() const { return m_dir.path(); }
    // Stops the server (SIGSTOP) and lets it go on (SIGCONT): while paused, connections are
    // still taken by the system but nothing is answered, as from a server that hangs.
    void Pause();
    void Resume();
    // Asks the server to stop (SIGTERM) and waits for it; true when it ended by itself within
    // waitMs with exit status 0 (its threads joined and, in the sanitizer build, its leak check
    // passed). Killed otherwise.
    bool Stop(int waitMs = 10000);

private:
    QTemporaryDir m_dir;
    QString m_root;
    QProcess m_process;
    quint16 m_port = 0;
};

// Keeps a file-server client busy: an upload on a thread of its own whose progress callback waits
// until Release(), so every other user of the client queues behind it. Holding once constructed.
class CFileServerClientHold
{
public:
    explicit CFileServerClientHold(CFileServerClient& client);
    ~CFileServerClientHold(); // releases and waits for the upload to end
    bool Holding();
    void Release();

private:
    QTemporaryDir m_dir;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_released = false;
    std::thread m_thread;
};

// Runs the event loop until done() holds or timeoutMs have passed; whether it held. done() is not
// called again once it held.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000);

// A window that waited for a silent server would stall for its whole wait (500 ms and more);
// a loaded test machine alone can hold the event loop for a tenth of a second.
constexpr qint64 kStallLimitMs = 300;

// The longest the event loop went without turning while `action` ran and until `done` held (a
// 10-ms timer marks each turn); a failure of the test when done() did not hold within timeoutMs.
qint64 LongestStall(const std::function<void()>& action, const std::function<bool()>& done,
                    int timeoutMs = 20000);
// The same, counted in the time the window's thread itself worked between two turns rather than
// on the wall clock: work the window does on its own thread (reading thousands of files) counts,
// a loaded machine that leaves the thread waiting for a processor does not. A wait for a silent
// peer costs no work: LongestStall catches that.
qint64 LongestBusyStall(const std::function<void()>& action, const std::function<bool()>& done,
                        int timeoutMs = 20000);
