#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// One worker thread that a window owns: the only way background work runs in the program. The job
// runs on its own thread and watches the cancel flag; it never touches widgets or the database
// and reports through queued signals of its owner. When the job has ended, `finished` arrives on
// the owner's thread after everything the job sent before it, and the thread has left by then.
// A window that closes cancels and waits for `finished` while its event loop runs on, instead of
// blocking it; a new job waits for `finished` of the one before (IsRunning).
class CWorkerThread final : public QObject
{
    Q_OBJECT

public:
    using Job = std::function<void(const std::atomic_bool& cancel)>;

    explicit CWorkerThread(QObject* parent = nullptr);
    // Stops: the last resort when the owner goes away without waiting for `finished`.
    ~CWorkerThread() override;

    // Starts the job; false (and nothing runs) while an earlier job has not finished. When the
    // system has no thread to give, the job runs at once on the caller's thread.
    bool Start(Job job);
    // Starts the job, or, while an earlier one runs, cancels that one and starts this one as soon
    // as it has ended (a later Restart replaces a job still waiting). Only the end of the job that
    // was not replaced is sent by `finished`: the latest listing or transfer wins.
    void Restart(Job job);
    // Cancels the running job and drops one still waiting to start.
    void Cancel();
    // Cancels and joins, blocking until the job has seen the flag; `finished` is not sent then.
    // Owners whose job uses the owner itself call it in their destructor.
    void Stop();
    bool IsCancelled() const { return m_cancel.load(); }
    // From Start until `finished` was sent (a job waiting to start included).
    bool IsRunning() const { return m_running; }
    // Waits for the running job with the event loop running on (windows repaint, timers fire),
    // at most timeoutMs: true when `finished` was sent (or nothing was running), false when the
    // time ran out or the worker went away meanwhile. For a short fetch a window waits for; a
    // long job reports through `finished` instead.
    bool WaitFinished(int timeoutMs);
    // Why the last job failed, as the user reads it: an exception left it. Empty when it returned.
    QString Failure() const { return m_failure; }

Q_SIGNALS:
    // The job has ended: ok false when an exception left it (Failure() says which).
    void finished(bool ok);

private:
    void OnJobEnded(quint64 id, const QString& failure);

    std::thread m_thread;
    quint64 m_jobs = 0; // the number of the job started last
    std::atomic_bool m_cancel{false};
    bool m_running = false;
    Job m_waiting; // the job Restart starts when the running one has ended
    QString m_failure;
};

// A short blocking call that a caller may stop waiting for (a name lookup with a time-out): runs the
// job on a thread of its own, which ends when the job returns. The caller does not wait for it, but
// the program does: every such thread still running is joined when the program exits, so that no
// thread outlives main() (the leak check at exit must never run beside one). The job owns
// everything it touches (shared state, copies); an exception that leaves it is dropped. False when
// the system has no thread to give: nothing runs then.
bool StartUnwaitedJob(std::function<void()> job);
