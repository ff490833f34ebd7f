#pragma once

#include <QString>

// The program's single-instance lock: a lock file held locked (flock) while the program runs.
// The system lets go of it when the process ends, however it ends, so a crash leaves no stale
// lock; taking it writes nothing, so the start never waits for the disk.
class CSingleInstanceLock
{
public:
    enum class Outcome
    {
        Locked,      // this process holds the lock now
        HeldByOther, // another process holds it
        Unavailable, // the lock file cannot be opened at all
    };

    explicit CSingleInstanceLock(const QString& path);
    ~CSingleInstanceLock();
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    Outcome TryLock();

private:
    QString m_path;
    int m_fd = -1;
};
