#include "support/FileServerPeer.h"

#include "platform/fileserver/FileServerClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <ctime>

RemovedAtEnd::~RemovedAtEnd()
{
    for (const QByteArray& path : paths)
        ::unlink(path.constData());
}

QString TestBinaryDir()
{
    const QString named = qEnvironmentVariable("PELTO_BINARY_DIR");
    return named.isEmpty() ? QCoreApplication::applicationDirPath() : named;
}

QString FileServerBinary()
{
    return TestBinaryDir() + QStringLiteral("/tools/fileserver/pelto-fileserver");
}

QStringList PreloadedInServer(const QString& library)
{
    // The sanitizers' library need not come first: the libraries loaded so bring none.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    return {QStringLiteral("LD_PRELOAD=") + TestBinaryDir() + QStringLiteral("/tests/") + library +
                QStringLiteral(".so"),
            QStringLiteral("ASAN_OPTIONS=") + asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) +
                QStringLiteral("verify_asan_link_order=0")};
}

CFileServerProcess::CFileServerProcess(const QStringList& options, int umask, const QStringList& environment)
{
    m_root = m_dir.filePath(QStringLiteral("root"));
    m_process.setProgram(FileServerBinary());
    m_process.setArguments(
        QStringList{QStringLiteral("--root"), m_root, QStringLiteral("--port"), QStringLiteral("0")} +
        options);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            env.insert(entry.left(equals), entry.mid(equals + 1));
        }
        m_process.setProcessEnvironment(env);
    }
    // The server goes when the test goes, even when the test dies without cleaning up.
    if (!QFileInfo(m_process.program()).isExecutable()) {
        ADD_FAILURE() << "no file server at " << qPrintable(m_process.program())
                      << ": build the target pelto-fileserver, or set PELTO_BINARY_DIR to the build folder";
        return;
    }
    m_process.setChildProcessModifier([umask] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (umask >= 0)
            ::umask(static_cast<mode_t>(umask));
    });
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return;
    // The server names its port on its first line.
    QByteArray line;
    while (!line.contains('\n') && m_process.waitForReadyRead(10000))
        line += m_process.readAllStandardOutput();
    const auto match = QRegularExpression(QStringLiteral(":(\\d+),")).match(QString::fromUtf8(line));
    if (match.hasMatch())
        m_port = static_cast<quint16>(match.captured(1).toUInt());
}

CFileServerProcess::~CFileServerProcess()
{
    Stop();
}

bool CFileServerProcess::Stop(int waitMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    Resume();
    m_process.terminate();
    if (m_process.waitForFinished(waitMs))
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    m_process.kill();
    m_process.waitForFinished(5000);
    return false;
}

namespace {

// Whether every thread of the process is in the state `stopped` asks for. A SIGSTOP stops the
// threads only once the kernel schedules them, and on a busy machine a thread that is not yet
// stopped may still answer a request sent after kill() returned.
bool AllThreadsStopped(qint64 pid, bool stopped)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return true; // the process is gone
    for (const QString& thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // a thread that has just ended
        const QByteArray line = stat.readAll();
        // "pid (name) S ...": the name may hold spaces and brackets, the state follows the last ')'
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0 || close + 2 >= line.size())
            return false;
        const char state = line[close + 2];
        if ((state == 'T' || state == 't') != stopped)
            return false;
    }
    return true;
}

void WaitForThreads(qint64 pid, bool stopped)
{
    const QDeadlineTimer deadline(10000);
    while (!AllThreadsStopped(pid, stopped) && !deadline.hasExpired())
        QThread::msleep(1);
}

} // namespace

void CFileServerProcess::Pause()
{
    const qint64 pid = m_process.processId();
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGSTOP);
    WaitForThreads(pid, true);
}

void CFileServerProcess::Resume()
{
    const qint64 pid = m_process.processId();
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGCONT);
    WaitForThreads(pid, false);
}

CFileServerClientHold::CFileServerClientHold(CFileServerClient& client)
{
    static std::atomic_int holds{0};
    const QString name =
        QStringLiteral("hold-%1-%2.bin").arg(QCoreApplication::applicationPid()).arg(++holds);
    const QString source = m_dir.filePath(name);
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write("held") != 4)
        return;
    file.close();
    m_thread = std::thread([this, &client, source, name] {
        // The callback runs while the upload holds the client.
        client.Upload(source, QStringLiteral("hold"), name, [this](double) {
            std::unique_lock lock(m_mutex);
            m_holding = true;
            m_changed.notify_all();
            // Never longer than ten seconds, so that a window that waits for the client on its own
            // thread cannot hang the test.
            m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_released; });
        });
        std::lock_guard lock(m_mutex);
        m_holding = false;
        m_released = true;
        m_changed.notify_all();
    });
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_holding || m_released; });
}

CFileServerClientHold::~CFileServerClientHold()
{
    Release();
    if (m_thread.joinable())
        m_thread.join();
}

bool CFileServerClientHold::Holding()
{
    std::lock_guard lock(m_mutex);
    return m_holding;
}

void CFileServerClientHold::Release()
{
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // The result is that of the call that held: done() may do work of its own (open a dialog and
    // a connection), which one more call to learn the result would do again.
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

namespace {

qint64 LongestTurn(const std::function<qint64()>& now, const std::function<void()>& action,
                   const std::function<bool()>& done, int timeoutMs)
{
    qint64 last = now();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 at = now();
        longest = std::max(longest, at - last);
        last = at;
    });
    tick.start();
    bool acted = false;
    QTimer::singleShot(0, [&] {
        action();
        acted = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return acted && done(); }, timeoutMs));
    return std::max(longest, now() - last);
}

} // namespace

qint64 LongestStall(const std::function<void()>& action, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    return LongestTurn([&] { return clock.elapsed(); }, action, done, timeoutMs);
}

qint64 LongestBusyStall(const std::function<void()>& action, const std::function<bool()>& done, int timeoutMs)
{
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    return LongestTurn(threadMs, action, done, timeoutMs);
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
