#include "Digester.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cerrno>
#include <system_error>

namespace {

// Files are read this much at a time, and a stop is seen between two blocks.
constexpr qsizetype kBlock = 1024 * 1024;

} // namespace

size_t CDigester::KeyHash::operator()(const std::pair<dev_t, ino_t>& key) const
{
    return HashOfFile(key.first, key.second);
}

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
    m_jobAdded.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

const CDigester::Ticket* CDigester::Queue(const QList<QByteArray>& folder, const char* name,
                                          std::pair<dev_t, ino_t> key, off_t size)
{
    if (const auto found = m_queued.find(key); found != m_queued.end())
        return &found->second;
    if (m_queued.size() >= kMaxQueued)
        return nullptr;
    auto ticket = std::make_shared<Job>(Job{StoredName{folder, QByteArray(name)}, key, false});
    m_queue.emplace(size, ticket);
    return &m_queued.emplace(key, std::move(ticket)).first->second;
}

CDigester::Ticket CDigester::Request(const StoredName& file, const struct stat& info)
{
    if (!m_thread.joinable())
        return {};
    Ticket ticket;
    {
        std::lock_guard lock(m_mutex);
        if (const Ticket* queued =
                Queue(file.folder, file.name.constData(), {info.st_dev, info.st_ino}, info.st_size))
            ticket = *queued;
    }
    m_jobAdded.notify_all();
    return ticket;
}

void CDigester::RequestMany(const QList<QByteArray>& folder, const std::vector<Wanted>& files,
                            std::vector<Ticket>* tickets)
{
    if (tickets)
        tickets->clear();
    if (!m_thread.joinable() || files.empty())
        return;
    if (tickets)
        tickets->reserve(files.size());
    {
        std::lock_guard lock(m_mutex);
        for (const Wanted& wanted : files) {
            const Ticket* queued =
                Queue(folder, wanted.name, {wanted.state.device, wanted.state.inode}, wanted.state.size);
            if (queued && tickets)
                tickets->push_back(*queued);
        }
    }
    m_jobAdded.notify_all();
}

void CDigester::Wait(const std::vector<Ticket>& tickets, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // The tickets before `next` are done: each is looked at until it is, and never again.
    size_t next = 0;
    for (;;) {
        while (next < tickets.size() && (!tickets[next] || tickets[next]->done))
            ++next;
        const auto now = std::chrono::steady_clock::now();
        if (next == tickets.size() || now >= deadline)
            return;
        m_idle.wait_until(lock, std::min(deadline, now + kWaitSlice));
    }
}

void CDigester::Run()
{
    // One block and one hash for every file: a block had afresh for each file cost far more than
    // digesting a small file (a buffer this large is mapped and unmapped each time).
    QByteArray block(kBlock, Qt::Uninitialized);
    QCryptographicHash hash(QCryptographicHash::Md5);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_jobAdded.wait(lock, [this] { return m_stop.load() || !m_queue.empty(); });
        if (m_stop)
            return;
        const Ticket ticket = m_queue.begin()->second;
        m_queue.erase(m_queue.begin());
        m_queued.erase(ticket->key);
        lock.unlock();
        Work(ticket->file, block, hash);
        lock.lock();
        ticket->done = true;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

void CDigester::Work(const StoredName& file, QByteArray& block, QCryptographicHash& hash)
{
    // The file's state is taken before it is read and again after: a file that changed meanwhile
    // gets no digest (the next listing asks again).
    struct stat before;
    const CFd fd = m_opener(file, &before);
    if (!fd.IsOpen() || m_cache.Find(before))
        return;
    hash.reset();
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
