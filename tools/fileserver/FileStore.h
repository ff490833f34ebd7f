#pragma once

#include "DigestCache.h"
#include "Digester.h"
#include "FolderListing.h"
#include "StoreTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

class CFileStore;

// An upload being received: a temporary file in the server's own folder, with room of the free
// space set aside for the bytes still to come, and its name claimed against other uploads of it.
// Dropped before it is published, the file goes and its room and name are free again. Its digest
// is worked out as its bytes come, so that it is known once the file is in place.
class CUpload
{
public:
    ~CUpload();
    bool Write(const char* data, qsizetype size);
    enum class Published
    {
        Done,
        Exists, // something took the name meanwhile
        Failed
    };
    // Gives the file its name, unless anything has that name meanwhile.
    Published Publish(const StoredName& target);

private:
    friend class CFileStore;
    CUpload(CFileStore& store, CFd fd, QByteArray temporaryName, quint64 reserved, QByteArray claim);

    CFileStore& m_store;
    CFd m_fd;
    QByteArray m_temporaryName;
    quint64 m_reserved;
    QByteArray m_claim;
    QCryptographicHash m_hash{QCryptographicHash::Md5};
    bool m_published = false;
};

// The folder tree the file server keeps its files in. Folders and names arrive from clients in
// GBK's superset (GB18030 that keeps GBK's bytes) and are kept in UTF-8 below the root, mapped
// only when every part is a plain name: nothing a client sends
// reaches outside the root or into the server's own folder (".pelto-fileserver", which holds the
// unfinished uploads, the digests of the files and the database-password digest).
// Paths are walked one part at a time from the root's descriptor without following a link, and
// only plain files are served: a link that anyone places in the tree leads nowhere, so it cannot
// take a client's reads, writes or deletions outside the root. Files and folders are made with the
// permissions the server's umask leaves.
class CFileStore
{
public:
    explicit CFileStore(const QString& root);
    ~CFileStore();
    CFileStore(const CFileStore&) = delete;
    CFileStore& operator=(const CFileStore&) = delete;

    enum class Prepared
    {
        Ready,
        Unusable, // the root or the server's own folder cannot be made or opened
        InUse     // another server keeps its files in the root
    };
    // Creates the root and the server's own folder, takes the root for this server alone (until it
    // ends) and clears unfinished uploads of an earlier run. A server started on a root that
    // another one uses changes nothing there.
    Prepared Prepare();
    QString Root() const { return m_root; }

    // A client's folder, or folder and name; false when either is not acceptable. Any name a file
    // may be stored under is (IsSafeRemoteName), whatever it holds: a file stored before is reached by
    // its very name. A new file's name holds no control character either (IsNewRemoteName).
    static bool ParseFolder(const QByteArray& folderWire, StoredName* out);
    static bool ParseFile(const QByteArray& folderWire, const QByteArray& nameWire, StoredName* out);
    static bool ParseNewFile(const QByteArray& folderWire, const QByteArray& nameWire, StoredName* out);

    enum class Place
    {
        Free,    // nothing has the name; an upload may take it
        Taken,   // something has it, a file, a folder or a link
        Unusable // a part of the folder is not a plain folder, or is missing and may not be made
    };
    Place Look(const StoredName& file) const;

    // A stored plain file opened for reading, with its state; closed when there is none.
    CFd OpenFile(const StoredName& file, struct stat* info) const;
    bool Remove(const StoredName& file);
    // MD5 of a stored plain file as lower-case hex; empty when there is none, it cannot be read, or
    // its digest is not worked out within kDigestWaitMs (it is known soon after).
    QString Digest(const StoredName& file);
    // The plain files of a folder, at most `most` in name order, counted now (or shared with a
    // listing of the folder as it is now), their entries made as they go out (see CFolderListing).
    // A folder that is not there (or not a plain folder) has none. A folder there that cannot be
    // read (no descriptor left, no right to read it) is no folder without files: *readable is
    // cleared, and the listing is empty.
    CFolderListing ListFolder(const StoredName& folder, int most, bool* readable);
    // How long a digest query waits for a digest not known yet, and a listing (from its start) for
    // those of its entries: well within the client's 2 s for an answer, and within the 1.2 s it
    // waits for the entries once the listing's header has come.
    static constexpr int kDigestWaitMs = 500;

    enum class UploadRefusal
    {
        DiskFull,
        Exists, // another upload of the name is under way
        WriteFailed
    };
    // A new upload of `size` bytes to `target`; null, with the reason, when there is no room or no
    // file, or when another upload has the name. The sizes of the uploads under way count against
    // the free space until each ends; the first upload of a name holds it until it ends.
    std::unique_ptr<CUpload> StartUpload(const StoredName& target, quint64 size, UploadRefusal* refusal);
    // How long a new upload waits for another upload of its name to end: well within the client's
    // 2 s for an answer.
    static constexpr int kClaimWaitMs = 1000;

    // Replaces the database-password file with `content`.
    bool StorePassword(const QByteArray& content);

private:
    friend class CUpload;
    // The folder of `parts` below the root, made on the way when `create`; closed (with errno set)
    // when a part is missing or is not a plain folder.
    CFd OpenFolder(const QList<QByteArray>& parts, bool create) const;
    // Whether a folder of this name may be made: its name is one a new file may have (no control
    // character). A folder of another name stored before is used, never made.
    static bool IsNewFolderName(const QByteArray& part);
    // Whether the folders of `parts` are there or may be made.
    bool MayMakeFolder(const QList<QByteArray>& parts) const;
    // The digest of a file of an open folder, waiting up to kDigestWaitMs for one not known yet;
    // false when the file is not (or no longer) a plain file there.
    bool DigestIn(int folderFd, const StoredName& file, std::optional<CDigestCache::Digest>* digest);
    // A temporary file of the server's own folder, open for writing.
    CFd CreateTemporary(int folderFd, const QByteArray& prefix, QByteArray* name) const;
    void ReleaseSpace(quint64 bytes);
    void ReleaseClaim(const QByteArray& claim);

    QString m_root;
    CFd m_rootFd;
    CFd m_lockFd; // holds the root's lock while the server runs
    CFd m_ownFd;
    CFd m_uploadFd;
    CDigestCache m_digests;
    std::unique_ptr<CDigester> m_digester; // stopped before the cache it fills goes
    CChosenNames m_chosen;                 // the names of the folders listed last
    std::mutex m_spaceMutex;
    quint64 m_reservedBytes = 0;   // announced by uploads under way and not yet written
    std::set<QByteArray> m_claims; // names of the uploads under way, under m_spaceMutex
    std::condition_variable m_claimReleased;
};
