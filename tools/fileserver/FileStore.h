#pragma once

#include "DigestCache.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A descriptor, closed when it goes.
class CFd
{
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd();
    CFd(CFd&& other) noexcept;
    CFd& operator=(CFd&& other) noexcept;
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Where a client's folder or file lies below the root: the local names of the folder's parts
// and of the file (empty for a folder).
struct StoredName
{
    QList<QByteArray> folder;
    QByteArray name;
};

// The plain files of a folder in name order, with their digests, kept compactly: a listing may
// hold 65,535 of them for each client that asks at the same time.
class CFolderListing
{
public:
    int Count() const { return static_cast<int>(m_starts.size()); }
    QString Name(int i) const;
    // The digest as lower-case hex, empty when the file could not be read.
    QString DigestText(int i) const;

private:
    friend class CFileStore;
    QByteArray m_names; // local names, each ended by a NUL
    std::vector<quint32> m_starts;
    std::vector<std::optional<CDigestCache::Digest>> m_digests;
};

class CFileStore;

// An upload being received: a temporary file in the server's own folder, with room of the free
// space set aside for the bytes still to come. Dropped before it is published, the file goes and
// its room is free again.
class CUpload
{
public:
    ~CUpload();
    bool Write(const QByteArray& data);
    // Gives the file its name, unless anything has that name meanwhile.
    bool Publish(const StoredName& target);

private:
    friend class CFileStore;
    CUpload(CFileStore& store, CFd fd, QByteArray temporaryName, quint64 reserved);

    CFileStore& m_store;
    CFd m_fd;
    QFile m_file; // writes through m_fd
    QByteArray m_temporaryName;
    quint64 m_reserved;
    bool m_published = false;
};

// The folder tree the file server keeps its files in. Folders and names arrive from clients in
// GBK and are mapped below the root only when every part is a plain name: nothing a client sends
// reaches outside the root or into the server's own folder (".pelto-fileserver", which holds the
// unfinished uploads and the database-password digest).
// Paths are walked one part at a time from the root's descriptor without following a link, and
// only plain files are served: a link that anyone places in the tree leads nowhere, so it cannot
// take a client's reads, writes or deletions outside the root. Files and folders are made with the
// permissions the server's umask leaves.
class CFileStore
{
public:
    explicit CFileStore(const QString& root);

    // Creates the root and the server's own folder and clears unfinished uploads of an earlier run.
    bool Prepare();
    QString Root() const { return m_root; }

    // A client's folder, or folder and name; false when either is not acceptable.
    static bool ParseFolder(const QByteArray& folderGbk, StoredName* out);
    static bool ParseFile(const QByteArray& folderGbk, const QByteArray& nameGbk, StoredName* out);

    enum class Place
    {
        Free,    // nothing has the name; an upload may take it
        Taken,   // something has it, a file, a folder or a link
        Unusable // a part of the folder is not a plain folder
    };
    Place Look(const StoredName& file) const;

    // A stored plain file opened for reading; closed when there is none.
    CFd OpenFile(const StoredName& file) const;
    bool Remove(const StoredName& file);
    // MD5 of a stored plain file as lower-case hex; empty when there is none or it cannot be read.
    QString Digest(const StoredName& file);
    // The plain files of a folder, at most `most` in name order. A folder that is not there (or not
    // a plain folder) has none.
    CFolderListing List(const StoredName& folder, int most);

    enum class UploadRefusal
    {
        DiskFull,
        WriteFailed
    };
    // A new upload of `size` bytes; null, with the reason, when there is no room or no file.
    // The sizes of the uploads under way count against the free space until each ends.
    std::unique_ptr<CUpload> StartUpload(quint64 size, UploadRefusal* refusal);

    // Replaces the database-password file with `content`.
    bool StorePassword(const QByteArray& content);

private:
    friend class CUpload;
    // The folder of `parts` below the root, made on the way when `create`; closed (with errno set)
    // when a part is missing or is not a plain folder.
    CFd OpenFolder(const QList<QByteArray>& parts, bool create) const;
    std::optional<CDigestCache::Digest> DigestAt(int folderFd, const char* name);
    // A temporary file of the server's own folder, open for writing.
    CFd CreateTemporary(int folderFd, const QByteArray& prefix, QByteArray* name) const;
    void ReleaseSpace(quint64 bytes);

    QString m_root;
    CFd m_rootFd;
    CFd m_ownFd;
    CFd m_uploadFd;
    CDigestCache m_digests;
    std::mutex m_spaceMutex;
    quint64 m_reservedBytes = 0; // announced by uploads under way and not yet written
};
