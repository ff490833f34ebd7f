#pragma once

#include "StoreTypes.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QtGlobal>

#include <sys/stat.h>

#include <array>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

// The MD5 digests of stored files, so that listings and digest queries answer without reading the
// files again. An entry belongs to one file (device and inode) and holds while the file's size and
// times stay the same (a file renamed into place has a new change time even with the same size and
// time). At most kMaxEntries are kept, the one used least recently going first, so files deleted or
// replaced behind the server's back cost nothing for long.
// Kept in a journal, the digests outlive the server: a restarted server knows them at once instead
// of reading every file again. Each change is appended to the journal as one record; the journal
// is written anew from the entries when it is opened and whenever it has grown to several times
// their number. A record cut short (a run that was killed, a full disk) ends the reading.
class CDigestCache
{
public:
    using Digest = std::array<quint8, 16>;
    // A whole folder of the largest listing the protocol carries.
    static constexpr size_t kMaxEntries = 65536;

    // Reads the digests kept in the journal `name` of the folder `folderFd` and keeps every change
    // there from now on. False when it cannot be written: the digests then last as long as the server.
    bool KeepIn(int folderFd, const char* name);

    // What tells a file's content: the file (device and inode) and its size and times.
    struct FileState
    {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        timespec changed;
        static FileState Of(const struct stat& info);
    };

    // The digest of the file `info` describes, when it is known and the file is unchanged.
    std::optional<Digest> Find(const struct stat& info);
    // The same for many files at one taking of the lock (a listing's): (*digests)[i] is the digest
    // of states[i].
    void FindMany(const std::vector<FileState>& states, std::vector<std::optional<Digest>>* digests);
    void Insert(const struct stat& info, const Digest& digest);
    void Forget(const struct stat& info);

    // The digest an MD5 hash that took a whole file has come to.
    static Digest DigestOf(const QCryptographicHash& md5);
    // A digest as lower-case hex, written into `hex`, and a view of it.
    static constexpr int kHexSize = 32;
    static QByteArrayView Hex(const Digest& digest, char (&hex)[kHexSize]);
    // Whether two states of one file show the same content (size and times alike).
    static bool SameState(const struct stat& a, const struct stat& b);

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
        FileState state;
        Digest digest;
    };
    static Key KeyOf(const FileState& state) { return {state.device, state.inode}; }
    static bool Same(const FileState& a, const FileState& b);

    // Under the lock: the digest of an unchanged file, which becomes the most recently used.
    std::optional<Digest> Lookup(const FileState& state);

    // The entries alone, under the lock.
    void Put(const Entry& entry);
    void Erase(const Key& key);
    // The journal, under the lock.
    void Append(const Entry& entry, bool forget);
    bool Rewrite();

    std::mutex m_mutex;
    std::list<Entry> m_entries; // the most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_index;
    CFd m_folder;
    QByteArray m_journalName;
    CFd m_journal; // open for appending while the journal is kept
    size_t m_journalRecords = 0;
};
