#pragma once

#include "DigestCache.h"
#include "StoreTypes.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

// Works out the digests of stored files that the cache does not know (files placed in the root
// behind the server's back, or changed there), on a thread of its own and the smallest files
// first, so that a listing or a digest query never waits on a large file: it asks, waits a
// little, and answers with what is known by then. A digest still being worked out goes on after
// the asker stopped waiting, so that the next listing finds it.
class CDigester
{
public:
    // Opens a stored file for reading and gives its state; closed when it is not a plain file.
    using Opener = std::function<CFd(const StoredName& file, struct stat* info)>;
    struct Job
    {
        StoredName file;
        std::pair<dev_t, ino_t> key;
        bool done = false; // under the digester's lock
    };
    using Ticket = std::shared_ptr<Job>;
    // A file of one folder asked for: its local name (held by the caller) and its state now.
    struct Wanted
    {
        const char* name;
        CDigestCache::FileState state;
    };

    // Files waiting for their digest at most; beyond them nothing more is taken.
    static constexpr size_t kMaxQueued = 65536;
    // How often a waiter looks at its tickets, besides when every file asked for is done.
    static constexpr std::chrono::milliseconds kWaitSlice{10};

    CDigester(CDigestCache& cache, Opener opener);
    // Stops: the digest being worked out is given up at its next block, and the thread is joined.
    ~CDigester();
    CDigester(const CDigester&) = delete;
    CDigester& operator=(const CDigester&) = delete;

    // Asks for the digest of `file`, whose state is `info`; the digest lands in the cache. Null
    // when nothing will come of it: too many files wait already, or there is no thread.
    Ticket Request(const StoredName& file, const struct stat& info);
    // The same for many files of one folder at one taking of the lock (a listing's); the tickets
    // that are not null, in the order of `files`, in *tickets when it is given.
    void RequestMany(const QList<QByteArray>& folder, const std::vector<Wanted>& files,
                     std::vector<Ticket>* tickets = nullptr);
    // Waits until the digest of every ticket is worked out (or its file could not be read), or
    // until the deadline. The tickets are looked at in their order, each until it is done, every
    // kWaitSlice and whenever the digester has run out of files: many waiters of many tickets cost
    // the digester nothing for each file it works out.
    void Wait(const std::vector<Ticket>& tickets, std::chrono::steady_clock::time_point deadline);

private:
    // Under the lock: the ticket of the file, queued unless it is already; null when the queue is
    // full. Valid while the lock is held.
    const Ticket* Queue(const QList<QByteArray>& folder, const char* name, std::pair<dev_t, ino_t> key,
                        off_t size);
    void Run();
    // Digests the file with the thread's one block and hash.
    void Work(const StoredName& file, QByteArray& block, QCryptographicHash& hash);

    CDigestCache& m_cache;
    Opener m_opener;
    std::mutex m_mutex;
    std::condition_variable m_jobAdded; // the thread waits on it for files, and for the stop
    std::condition_variable m_idle;     // told when the thread has no file left to work on
    // The files waiting, the smallest first, and the same by device and inode, so that a file
    // asked for twice is worked out once.
    std::multimap<off_t, Ticket> m_queue;
    struct KeyHash
    {
        size_t operator()(const std::pair<dev_t, ino_t>& key) const;
    };
    std::unordered_map<std::pair<dev_t, ino_t>, Ticket, KeyHash> m_queued;
    std::atomic_bool m_stop{false};
    std::thread m_thread;
};
