#pragma once

#include <QtGlobal>

#include <sys/stat.h>

#include <array>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

// The MD5 digests of stored files, so that listings of large folders answer quickly. An entry
// belongs to one file (device and inode) and holds while the file's size and times stay the
// same (a file renamed into place has a new change time even with the same size and time).
// At most kMaxEntries are kept, the one used least recently going first, so files deleted or
// replaced behind the server's back cost nothing for long.
class CDigestCache
{
public:
    using Digest = std::array<quint8, 16>;
    // A whole folder of the largest listing the protocol carries.
    static constexpr size_t kMaxEntries = 65536;

    // The digest of the file `info` describes, when it is known and the file is unchanged.
    std::optional<Digest> Find(const struct stat& info);
    void Insert(const struct stat& info, const Digest& digest);
    void Forget(const struct stat& info);

private:
    struct Key
    {
        dev_t device;
        ino_t inode;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const;
    };
    struct Entry
    {
        Key key;
        off_t size;
        timespec modified;
        timespec changed;
        Digest digest;
    };
    static Key KeyOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }
    static bool Unchanged(const Entry& entry, const struct stat& info);

    std::mutex m_mutex;
    std::list<Entry> m_entries; // the most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_index;
};
