#include "platform/WorkerThread.h"

#include <system_error>

CWorkerThread::CWorkerThread(QObject* parent) : QObject(parent) {}

CWorkerThread::~CWorkerThread()
{
    Stop();
}

void CWorkerThread::Stop()
{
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
    const quint64 id = ++m_jobs;
    auto run = [this, id, job = std::move(job)] {
        try {
            job(m_cancel);
        } catch (...) {
            // nothing may escape a thread; the owner's result stays the failure it started as
        }
        QMetaObject::invokeMethod(
            this, [this, id] { OnJobEnded(id); }, Qt::QueuedConnection);
    };
    m_running = true;
    try {
        m_thread = std::thread(run);
    } catch (const std::system_error&) {
        run(); // no thread to be had: the job runs here, and still ends through `finished`
    }
    return true;
}

void CWorkerThread::OnJobEnded(quint64 id)
{
    if (!m_running || id != m_jobs)
        return; // a job that was stopped
    if (m_thread.joinable())
        m_thread.join(); // the job has returned: this waits only for the thread to leave
    m_running = false;
    Q_EMIT finished();
}
