#include "Digester.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cerrno>
#include <system_error>

namespace {

// Files are read this much at a time, and a stop is seen between two blocks.
constexpr qsizetype kBlock = 1024 * 1024;

} // namespace

CDigester::CDigester(CDigestCache& cache, Opener opener) : m_cache(cache), m_opener(std::move(opener))
{
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // no thread: nothing is worked out in the background, and no one waits for it
    }
}

CDigester::~CDigester()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

CDigester::Ticket CDigester::Request(const StoredName& file, const struct stat& info)
{
    if (!m_thread.joinable())
        return {};
    std::lock_guard lock(m_mutex);
    const std::pair<dev_t, ino_t> key{info.st_dev, info.st_ino};
    if (const auto found = m_queued.find(key); found != m_queued.end())
        return found->second;
    if (m_queued.size() >= kMaxQueued)
        return {};
    auto ticket = std::make_shared<Job>(Job{file, key, false});
    m_queue.emplace(info.st_size, ticket);
    m_queued.emplace(key, ticket);
    m_changed.notify_all();
    return ticket;
}

void CDigester::Wait(const std::vector<Ticket>& tickets, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_until(lock, deadline, [&] {
        for (const Ticket& ticket : tickets) {
            if (ticket && !ticket->done)
                return false;
        }
        return true;
    });
}

void CDigester::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop.load() || !m_queue.empty(); });
        if (m_stop)
            return;
        const Ticket ticket = m_queue.begin()->second;
        m_queue.erase(m_queue.begin());
        m_queued.erase(ticket->key);
        lock.unlock();
        Work(ticket->file);
        lock.lock();
        ticket->done = true;
        m_changed.notify_all();
    }
}

void CDigester::Work(const StoredName& file)
{
    // The file's state is taken before it is read and again after: a file that changed meanwhile
    // gets no digest (the next listing asks again).
    struct stat before;
    const CFd fd = m_opener(file, &before);
    if (!fd.IsOpen() || m_cache.Find(before))
        return;
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray block(kBlock, Qt::Uninitialized);
    for (;;) {
        if (m_stop)
            return;
        const ssize_t n = ::read(fd.Get(), block.data(), static_cast<size_t>(kBlock));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return;
        if (n == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), n));
    }
    struct stat after;
    if (::fstat(fd.Get(), &after) != 0 || !CDigestCache::SameState(before, after))
        return;
    m_cache.Insert(before, CDigestCache::DigestOf(hash));
}
