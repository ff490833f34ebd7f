#include "DigestCache.h"

#include <functional>

size_t CDigestCache::KeyHash::operator()(const Key& key) const
{
    return std::hash<quint64>()(static_cast<quint64>(key.inode)) ^
           (std::hash<quint64>()(static_cast<quint64>(key.device)) << 1);
}

bool CDigestCache::Unchanged(const Entry& entry, const struct stat& info)
{
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return entry.size == info.st_size && same(entry.modified, info.st_mtim) &&
           same(entry.changed, info.st_ctim);
}

std::optional<CDigestCache::Digest> CDigestCache::Find(const struct stat& info)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_index.find(KeyOf(info));
    if (found == m_index.end() || !Unchanged(*found->second, info))
        return {};
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->digest;
}

void CDigestCache::Insert(const struct stat& info, const Digest& digest)
{
    std::lock_guard lock(m_mutex);
    const Key key = KeyOf(info);
    const Entry entry{key, info.st_size, info.st_mtim, info.st_ctim, digest};
    if (const auto found = m_index.find(key); found != m_index.end()) {
        *found->second = entry;
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return;
    }
    if (m_entries.size() >= kMaxEntries) {
        m_index.erase(m_entries.back().key);
        m_entries.pop_back();
    }
    m_entries.push_front(entry);
    m_index.emplace(key, m_entries.begin());
}

void CDigestCache::Forget(const struct stat& info)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_index.find(KeyOf(info));
    if (found == m_index.end())
        return;
    m_entries.erase(found->second);
    m_index.erase(found);
}
