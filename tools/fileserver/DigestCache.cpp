/*
 * Holds the digests in a list ordered by use, with an index into it by device and inode, and
 * mirrors changes in a journal file. Insert and Forget change memory first and then call Append,
 * which adds one record or has Rewrite replace the whole journal. KeepIn replays an existing
 * journal through Put and Erase, then compacts it with Rewrite. Public methods that touch the
 * entries take m_mutex; the private helpers expect it held and must not take it again, as it is
 * not recursive. While m_journal is closed, the cache works from memory alone.
 */
#include "DigestCache.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// One record of the journal, in the machine's own byte order (the journal never leaves it):
// a mark, the kind, the file's device, inode, size and times, and the digest.
constexpr char kRecordMark[4] = {'P', 'D', 'G', '1'};
// These values are stored in the journal, so changing them would make records already written
// unreadable or give them another meaning.
constexpr quint32 kPut = 1;
constexpr quint32 kForget = 2;
// Mark and kind take 4 bytes each, seven 8-byte numbers follow from offset 8, and the 16-byte
// digest starts at 64: 8 + 56 + 16 = 80.
constexpr size_t kRecordSize = 80;
// The journal is written anew once it holds this many times as many records as there are entries.
constexpr size_t kJournalGrowth = 4;

// Copying bytes avoids any demand on the alignment of `at`. T fixes how many bytes are written, so
// callers name it explicitly.
template <typename T> void Store(char* to, size_t at, T value)
{
    std::memcpy(to + at, &value, sizeof value);
}

template <typename T> T Load(const char* from, size_t at)
{
    T value;
    std::memcpy(&value, from + at, sizeof value);
    return value;
}

} // namespace

// Size and times stay out of the key, so a changed file still finds its old entry and replaces it
// instead of adding a second one.
size_t CDigestCache::KeyHash::operator()(const Key& key) const
{
    return HashOfFile(key.device, key.inode);
}

CDigestCache::Digest CDigestCache::DigestOf(const QCryptographicHash& md5)
{
    const QByteArray raw = md5.result();
    Digest digest{};
    // An MD5 result has 16 bytes and fills the digest exactly; the bound keeps the copy inside
    // both buffers.
    std::copy_n(raw.constData(), std::min<size_t>(raw.size(), digest.size()), digest.begin());
    return digest;
}

QByteArrayView CDigestCache::Hex(const Digest& digest, char (&hex)[kHexSize])
{
    constexpr char kHexDigits[] = "0123456789abcdef";
    for (size_t b = 0; b < digest.size(); ++b) {
        // High half first: the byte 0x3f becomes '3' and then 'f'. No NUL is written, so the text
        // ends only by the view's length.
        hex[2 * b] = kHexDigits[digest[b] >> 4];
        hex[2 * b + 1] = kHexDigits[digest[b] & 0xf];
    }
    return QByteArrayView(hex, kHexSize);
}

CDigestCache::FileState CDigestCache::FileState::Of(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// Device and inode are not compared: Lookup has already matched them through the index, and other
// callers must pass two states of the same file.
bool CDigestCache::Same(const FileState& a, const FileState& b)
{
    const auto same = [](const timespec& x, const timespec& y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    return a.size == b.size && same(a.modified, b.modified) && same(a.changed, b.changed);
}

bool CDigestCache::SameState(const struct stat& a, const struct stat& b)
{
    return Same(FileState::Of(a), FileState::Of(b));
}

std::optional<CDigestCache::Digest> CDigestCache::Lookup(const FileState& state)
{
    const auto found = m_index.find(KeyOf(state));
    // An entry with another size or time counts as unknown but stays in place until an Insert
    // overwrites it, a Forget removes it or it is pushed out.
    if (found == m_index.end() || !Same(found->second->state, state))
        return {};
    // Splicing moves the node without invalidating iterators, so the index needs no update. This
    // new order is not journalled until the next Rewrite.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->digest;
}

std::optional<CDigestCache::Digest> CDigestCache::Find(const struct stat& info)
{
    std::lock_guard lock(m_mutex);
    return Lookup(FileState::Of(info));
}

void CDigestCache::FindMany(const std::vector<FileState>& states, std::vector<std::optional<Digest>>* digests)
{
    // Each slot is assigned below, unknown files included, so results left from an earlier call
    // don't survive.
    digests->resize(states.size());
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < states.size(); ++i)
        (*digests)[i] = Lookup(states[i]);
}

void CDigestCache::Insert(const struct stat& info, const Digest& digest)
{
    std::lock_guard lock(m_mutex);
    const Entry entry{FileState::Of(info), digest};
    // Put comes before Append because Append may rewrite the journal from the entries, which must
    // already hold this one.
    Put(entry);
    Append(entry, false);
}

void CDigestCache::Forget(const struct stat& info)
{
    std::lock_guard lock(m_mutex);
    const Key key = KeyOf(FileState::Of(info));
    // A file without an entry adds no record, so repeated calls don't make the journal grow.
    if (!m_index.contains(key))
        return;
    Erase(key);
    // A forget record needs only the device and inode; size, times and digest are written as zeros
    // and ignored on reading.
    Append(Entry{FileState{key.device, key.inode, 0, {}, {}}, {}}, true);
}

void CDigestCache::Put(const Entry& entry)
{
    if (const auto found = m_index.find(KeyOf(entry.state)); found != m_index.end()) {
        *found->second = entry;
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return;
    }
    if (m_entries.size() >= kMaxEntries) {
        // The index entry goes first, while the list node that supplies its key still exists.
        m_index.erase(KeyOf(m_entries.back().state));
        m_entries.pop_back();
    }
    m_entries.push_front(entry);
    m_index.emplace(KeyOf(entry.state), m_entries.begin());
}

void CDigestCache::Erase(const Key& key)
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return;
    // The node is erased through the iterator held in the index, so the index entry has to go
    // last.
    m_entries.erase(found->second);
    m_index.erase(found);
}

namespace {

void EncodeRecord(char* record, quint32 kind, const CDigestCache::FileState& state,
                  const CDigestCache::Digest& digest)
{
    std::memcpy(record, kRecordMark, sizeof kRecordMark);
    Store<quint32>(record, 4, kind);
    Store<quint64>(record, 8, static_cast<quint64>(state.device));
    Store<quint64>(record, 16, static_cast<quint64>(state.inode));
    Store<qint64>(record, 24, static_cast<qint64>(state.size));
    Store<qint64>(record, 32, static_cast<qint64>(state.modified.tv_sec));
    Store<qint64>(record, 40, static_cast<qint64>(state.modified.tv_nsec));
    Store<qint64>(record, 48, static_cast<qint64>(state.changed.tv_sec));
    Store<qint64>(record, 56, static_cast<qint64>(state.changed.tv_nsec));
    std::memcpy(record + 64, digest.data(), digest.size());
}

} // namespace

void CDigestCache::Append(const Entry& entry, bool forget)
{
    if (!m_journal.IsOpen())
        return;
    // The floor of 4096 spares a small cache constant rewriting: with 100 entries the limit is
    // 16384 records, with the full 65536 it is 262144.
    if (m_journalRecords >= kJournalGrowth * std::max<size_t>(m_entries.size(), 4096)) {
        Rewrite(); // the journal goes on as the entries stand now, this change included
        return;
    }
    char record[kRecordSize];
    EncodeRecord(record, forget ? kForget : kPut, entry.state, entry.digest);
    ++m_journalRecords;
    // A record cut short ends the journal: nothing is appended behind it.
    if (!WriteAll(m_journal.Get(), record, kRecordSize))
        m_journal = CFd();
}

// Writes a complete new file beside the journal and renames it over the old one, so the journal's
// name never refers to a half-written file. On failure the new file is removed, m_journal stays
// closed and later changes are not recorded.
bool CDigestCache::Rewrite()
{
    m_journal = CFd();
    const QByteArray fresh = m_journalName + ".new";
    CFd file(::openat(m_folder.Get(), fresh.constData(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.IsOpen())
        return false;
    // The least recently used first, so that reading the journal back keeps the order.
    std::vector<char> records;
    records.reserve(m_entries.size() * kRecordSize);
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        char record[kRecordSize];
        EncodeRecord(record, kPut, it->state, it->digest);
        records.insert(records.end(), record, record + kRecordSize);
    }
    if (!WriteAll(file.Get(), records.data(), records.size()) ||
        ::renameat(m_folder.Get(), fresh.constData(), m_folder.Get(), m_journalName.constData()) != 0) {
        ::unlinkat(m_folder.Get(), fresh.constData(), 0);
        return false;
    }
    // The descriptor follows the file through the rename, and O_APPEND puts later records behind
    // the ones just written.
    m_journal = std::move(file);
    m_journalRecords = m_entries.size();
    return true;
}

bool CDigestCache::KeepIn(int folderFd, const char* name)
{
    std::lock_guard lock(m_mutex);
    // A duplicate of its own lets later rewrites reach the folder whatever the caller does with
    // folderFd.
    m_folder = CFd(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    m_journalName = name;
    if (!m_folder.IsOpen())
        return false;
    // A journal that cannot be opened, as on a first run, is no failure: the cache starts with
    // what it holds and Rewrite creates the file.
    const CFd old(::openat(m_folder.Get(), name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (old.IsOpen()) {
        // Read a block of records at a time; a record cut short at the end is left out.
        std::vector<char> block(4096 * kRecordSize);
        size_t have = 0;
        for (;;) {
            const ssize_t n = ::read(old.Get(), block.data() + have, block.size() - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            have += static_cast<size_t>(n);
            size_t at = 0;
            for (; at + kRecordSize <= have; at += kRecordSize) {
                const char* r = block.data() + at;
                const quint32 kind = Load<quint32>(r, 4);
                // A record with an unknown mark or kind is skipped by its full length, so the ones
                // behind it are still read.
                if (std::memcmp(r, kRecordMark, sizeof kRecordMark) != 0 || (kind != kPut && kind != kForget))
                    continue;
                Entry entry{};
                entry.state.device = static_cast<dev_t>(Load<quint64>(r, 8));
                entry.state.inode = static_cast<ino_t>(Load<quint64>(r, 16));
                if (kind == kForget) {
                    Erase(KeyOf(entry.state));
                    continue;
                }
                entry.state.size = static_cast<off_t>(Load<qint64>(r, 24));
                entry.state.modified = {static_cast<time_t>(Load<qint64>(r, 32)),
                                        static_cast<long>(Load<qint64>(r, 40))};
                entry.state.changed = {static_cast<time_t>(Load<qint64>(r, 48)),
                                       static_cast<long>(Load<qint64>(r, 56))};
                std::memcpy(entry.digest.data(), r + 64, entry.digest.size());
                // Put and not Insert, which would lock again and append what is being read. Later
                // records win over earlier ones for the same file, and the order of use builds up
                // as the records are replayed.
                Put(entry);
            }
            // Carries an incomplete record to the front for the next read: of 200 bytes, 160 are
            // used and 40 move. Fewer than 80 bytes ever remain, so the next read has room.
            std::memmove(block.data(), block.data() + at, have - at);
            have -= at;
        }
    }
    // Even an unchanged journal is written anew, which drops superseded and forgotten records and
    // opens m_journal for appending.
    return Rewrite();
}
