#include "platform/WorkerThread.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

// What the user is told when a job ended by an exception.
QString FailureText(const QString& what)
{
    return QStringLiteral("后台任务出错：%1").arg(what);
}

} // namespace

CWorkerThread::CWorkerThread(QObject* parent) : QObject(parent) {}

CWorkerThread::~CWorkerThread()
{
    Stop();
}

void CWorkerThread::Cancel()
{
    m_waiting = {};
    m_cancel = true;
}

void CWorkerThread::Restart(Job job)
{
    if (!m_running) {
        Start(std::move(job));
        return;
    }
    m_waiting = std::move(job);
    m_cancel = true;
}

void CWorkerThread::Stop()
{
    m_waiting = {};
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
    // The end the job posted is dropped: nothing is running any more.
    m_running = false;
}

bool CWorkerThread::Start(Job job)
{
    if (m_running)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_cancel = false;
    m_failure.clear();
    const quint64 id = ++m_jobs;
    auto run = [this, id, job = std::move(job)] {
        QString failure;
        // nothing may escape a thread: what leaves the job is its failure
        try {
            job(m_cancel);
        } catch (const std::exception& e) {
            failure = FailureText(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            failure = FailureText(QStringLiteral("未知错误"));
        }
        QMetaObject::invokeMethod(
            this, [this, id, failure] { OnJobEnded(id, failure); }, Qt::QueuedConnection);
    };
    m_running = true;
    try {
        m_thread = std::thread(run);
    } catch (const std::system_error&) {
        run(); // no thread to be had: the job runs here, and still ends through `finished`
    }
    return true;
}

bool CWorkerThread::WaitFinished(int timeoutMs)
{
    if (!m_running)
        return true;
    bool ended = false;
    QEventLoop loop;
    connect(this, &CWorkerThread::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // the worker's owner may close meanwhile: its end stops the wait too
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return ended;
}

void CWorkerThread::OnJobEnded(quint64 id, const QString& failure)
{
    if (!m_running || id != m_jobs)
        return; // a job that was stopped
    if (m_thread.joinable())
        m_thread.join(); // the job has returned: this waits only for the thread to leave
    m_running = false;
    if (m_waiting) {
        // the job replaced by this one is not reported
        Start(std::exchange(m_waiting, {}));
        return;
    }
    m_failure = failure;
    Q_EMIT finished(failure.isEmpty());
}

namespace {

// The threads of StartUnwaitedJob: the ended ones are joined whenever another starts, the rest
// when the program exits (this object is made at the first start, so it goes before everything
// that was there earlier, the leak check at exit included).
class CUnwaitedJobs
{
public:
    ~CUnwaitedJobs()
    {
        std::lock_guard lock(m_mutex);
        for (Entry& entry : m_threads)
            entry.thread.join();
    }

    bool Start(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_threads, [](Entry& entry) {
            if (!entry.ended->load())
                return false;
            entry.thread.join(); // its job has returned: only the thread's end is waited for
            return true;
        });
        auto ended = std::make_shared<std::atomic_bool>(false);
        try {
            m_threads.push_back({std::thread([job = std::move(job), ended] {
                                     try {
                                         job();
                                     } catch (...) {
                                         // nothing may escape a thread
                                     }
                                     ended->store(true);
                                 }),
                                 ended});
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

private:
    struct Entry
    {
        std::thread thread;
        std::shared_ptr<std::atomic_bool> ended;
    };
    std::mutex m_mutex;
    std::list<Entry> m_threads;
};

} // namespace

bool StartUnwaitedJob(std::function<void()> job)
{
    static CUnwaitedJobs jobs;
    return jobs.Start(std::move(job));
}
