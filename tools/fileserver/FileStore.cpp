#include "FileStore.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

const QString kOwnFolder = QStringLiteral(".pelto-fileserver");
constexpr char kPasswordFile[] = "dbpassword";
constexpr char kDigestJournal[] = "digests";
constexpr char kLockFile[] = "lock";

// A folder below an open one, never through a link; made first when `create` (with the
// permissions the umask leaves). Closed, with errno set, when it cannot be had.
CFd OpenSubfolder(int parentFd, const char* name, bool create)
{
    if (create && ::mkdirat(parentFd, name, 0777) != 0 && errno != EEXIST)
        return CFd();
    return CFd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A plain file of an open folder for reading, never through a link, and without waiting on a
// pipe someone may have placed there. Closed when the name is anything else.
CFd OpenPlainFile(int folderFd, const char* name, struct stat* info)
{
    CFd file(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen() || ::fstat(file.Get(), info) != 0 || !S_ISREG(info->st_mode))
        return CFd();
    return file;
}

QString HexOf(const std::optional<CDigestCache::Digest>& digest)
{
    char hex[CDigestCache::kHexSize];
    return digest ? QString::fromLatin1(CDigestCache::Hex(*digest, hex)) : QString();
}

} // namespace

CUpload::CUpload(CFileStore& store, CFd fd, QByteArray temporaryName, quint64 reserved, QByteArray claim)
    : m_store(store), m_fd(std::move(fd)), m_temporaryName(std::move(temporaryName)), m_reserved(reserved),
      m_claim(std::move(claim))
{
}

CUpload::~CUpload()
{
    if (!m_published)
        ::unlinkat(m_store.m_uploadFd.Get(), m_temporaryName.constData(), 0);
    m_store.ReleaseSpace(m_reserved);
    m_store.ReleaseClaim(m_claim);
}

bool CUpload::Write(const char* data, qsizetype size)
{
    if (!WriteAll(m_fd.Get(), data, static_cast<size_t>(size)))
        return false;
    m_hash.addData(QByteArrayView(data, size));
    // Bytes on the disk show in its free space: they need no room set aside any more.
    const quint64 written = std::min<quint64>(m_reserved, static_cast<quint64>(size));
    m_reserved -= written;
    m_store.ReleaseSpace(written);
    return true;
}

CUpload::Published CUpload::Publish(const StoredName& target)
{
    // The bytes are on the disk before the name is: a file under its name is whole, and so is the
    // digest kept for it.
    if (::fdatasync(m_fd.Get()) != 0)
        return Published::Failed;
    const CFd folder = m_store.OpenFolder(target.folder, true);
    if (!folder.IsOpen())
        return Published::Failed;
    // The file's state before the renaming, which changes its change time and nothing else: a write
    // that lands between the renaming and the look after it shows in the size or the modification
    // time, and then no digest is kept for the file (it is worked out anew when asked for).
    struct stat before;
    const bool stated = ::fstat(m_fd.Get(), &before) == 0;
    const int from = m_store.m_uploadFd.Get();
    // Never replaces what has the name meanwhile, a link least of all.
    int result = ::renameat2(from, m_temporaryName.constData(), folder.Get(), target.name.constData(),
                             RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system that cannot rename so: a second name replaces nothing either.
        result = ::linkat(from, m_temporaryName.constData(), folder.Get(), target.name.constData(), 0);
        if (result == 0)
            ::unlinkat(from, m_temporaryName.constData(), 0);
    }
    if (result != 0)
        return errno == EEXIST ? Published::Exists : Published::Failed;
    m_published = true;
    struct stat after;
    if (stated && ::fstat(m_fd.Get(), &after) == 0 && after.st_size == before.st_size &&
        after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
        m_store.m_digests.Insert(after, CDigestCache::DigestOf(m_hash));
    return Published::Done;
}

CFileStore::CFileStore(const QString& root) : m_root(QDir(root).absolutePath()) {}

CFileStore::~CFileStore() = default;

CFileStore::Prepared CFileStore::Prepare()
{
    // The root itself is the administrator's choice, and may well be reached through a link.
    if (!QDir().mkpath(m_root))
        return Prepared::Unusable;
    m_rootFd = CFd(::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (m_rootFd.IsOpen())
        m_ownFd = OpenSubfolder(m_rootFd.Get(), QFile::encodeName(kOwnFolder).constData(), true);
    if (!m_ownFd.IsOpen())
        return Prepared::Unusable;
    // The lock goes with the descriptor, so with the server however it ends; nothing of the root
    // is touched before it is held.
    m_lockFd = CFd(::openat(m_ownFd.Get(), kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!m_lockFd.IsOpen())
        return Prepared::Unusable;
    if (::flock(m_lockFd.Get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Prepared::InUse : Prepared::Unusable;
    m_uploadFd = OpenSubfolder(m_ownFd.Get(), "uploads", true);
    if (!m_uploadFd.IsOpen())
        return Prepared::Unusable;
    QList<QByteArray> stale;
    ForEachEntry(m_uploadFd.Get(), [&stale](const dirent& entry) { stale.append(QByteArray(entry.d_name)); });
    for (const QByteArray& name : stale)
        ::unlinkat(m_uploadFd.Get(), name.constData(), 0);
    // Digests known to an earlier run are known at once; without the journal they are worked out again.
    if (!m_digests.KeepIn(m_ownFd.Get(), kDigestJournal))
        std::fprintf(stderr, "pelto-fileserver: digests of the files are not kept across runs\n");
    m_digester = std::make_unique<CDigester>(
        m_digests, [this](const StoredName& file, struct stat* info) { return OpenFile(file, info); });
    return Prepared::Ready;
}

bool CFileStore::ParseFolder(const QByteArray& folderWire, StoredName* out)
{
    // Text only when the bytes are the one form of a text: a stray byte would otherwise turn into
    // a different name.
    QString folder;
    if (!FromGbkSuperset(folderWire, &folder) || !IsSafeRemoteFolder(folder))
        return false;
    const QStringList parts = RemoteFolderParts(folder);
    if (!parts.isEmpty() && parts.first() == kOwnFolder)
        return false;
    // Kept in UTF-8, character for character as the client named them.
    out->folder.clear();
    for (const QString& part : parts)
        out->folder.append(part.toUtf8());
    out->name.clear();
    return true;
}

bool CFileStore::ParseFile(const QByteArray& folderWire, const QByteArray& nameWire, StoredName* out)
{
    QString name;
    if (!ParseFolder(folderWire, out) || !FromGbkSuperset(nameWire, &name) || !IsSafeRemoteName(name))
        return false;
    out->name = name.toUtf8();
    return true;
}

bool CFileStore::ParseNewFile(const QByteArray& folderWire, const QByteArray& nameWire, StoredName* out)
{
    QString name;
    return FromGbkSuperset(nameWire, &name) && IsNewRemoteName(name) && ParseFile(folderWire, nameWire, out);
}

bool CFileStore::IsNewFolderName(const QByteArray& part)
{
    return IsNewRemoteName(QString::fromUtf8(part));
}

bool CFileStore::MayMakeFolder(const QList<QByteArray>& parts) const
{
    // the folders up to the last one that would not be made must be there
    qsizetype kept = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!IsNewFolderName(parts[i]))
            kept = i + 1;
    }
    return kept == 0 || OpenFolder(parts.mid(0, kept), false).IsOpen();
}

CFd CFileStore::OpenFolder(const QList<QByteArray>& parts, bool create) const
{
    CFd folder(::fcntl(m_rootFd.Get(), F_DUPFD_CLOEXEC, 0));
    for (const QByteArray& part : parts) {
        if (!folder.IsOpen())
            break;
        // a folder is made only under a name a new file may have
        CFd next = OpenSubfolder(folder.Get(), part.constData(), create && IsNewFolderName(part));
        const int error = errno;
        folder = std::move(next);
        errno = error;
    }
    return folder;
}

CFileStore::Place CFileStore::Look(const StoredName& file) const
{
    const CFd folder = OpenFolder(file.folder, false);
    if (!folder.IsOpen()) {
        // a missing folder is made by the upload, unless its name holds a control character
        return errno == ENOENT && MayMakeFolder(file.folder) ? Place::Free : Place::Unusable;
    }
    struct stat info;
    if (::fstatat(folder.Get(), file.name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return Place::Taken;
    return errno == ENOENT ? Place::Free : Place::Unusable;
}

CFd CFileStore::OpenFile(const StoredName& file, struct stat* info) const
{
    const CFd folder = OpenFolder(file.folder, false);
    return folder.IsOpen() ? OpenPlainFile(folder.Get(), file.name.constData(), info) : CFd();
}

bool CFileStore::Remove(const StoredName& file)
{
    const CFd folder = OpenFolder(file.folder, false);
    struct stat info;
    if (!folder.IsOpen() || !IsPlainFile(folder.Get(), file.name.constData(), &info))
        return false;
    // unlinkat takes the name itself: should it have become a link meanwhile, the link goes.
    if (::unlinkat(folder.Get(), file.name.constData(), 0) != 0)
        return false;
    m_digests.Forget(info);
    return true;
}

bool CFileStore::DigestIn(int folderFd, const StoredName& file, std::optional<CDigestCache::Digest>* digest)
{
    struct stat info;
    if (!IsPlainFile(folderFd, file.name.constData(), &info))
        return false;
    *digest = m_digests.Find(info);
    if (*digest)
        return true;
    if (const CDigester::Ticket ticket = m_digester->Request(file, info))
        m_digester->Wait({ticket},
                         std::chrono::steady_clock::now() + std::chrono::milliseconds(kDigestWaitMs));
    if (!IsPlainFile(folderFd, file.name.constData(), &info))
        return false;
    *digest = m_digests.Find(info);
    return true;
}

QString CFileStore::Digest(const StoredName& file)
{
    const CFd folder = OpenFolder(file.folder, false);
    std::optional<CDigestCache::Digest> digest;
    return folder.IsOpen() && DigestIn(folder.Get(), file, &digest) ? HexOf(digest) : QString();
}

CFolderListing CFileStore::ListFolder(const StoredName& folder, int most, bool* readable)
{
    *readable = true;
    const auto start = std::chrono::steady_clock::now();
    CFd open = OpenFolder(folder.folder, false);
    if (!open.IsOpen()) {
        // not there, or a part of it is a file or a link: a folder of no files
        *readable = errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
        return CFolderListing();
    }
    struct stat info;
    // The folder's state is taken before its names are read: a change meanwhile shows in the next.
    if (::fstat(open.Get(), &info) != 0) {
        *readable = false;
        return CFolderListing();
    }
    const int fd = open.Get();
    std::shared_ptr<const CChosenNames::Names> names =
        m_chosen.Get(info, most, [fd, most] { return CFolderListing::Choose(fd, most); });
    if (names->unreadable) {
        *readable = false;
        return CFolderListing();
    }
    // The wait for digests ends kDigestWaitMs after the listing began, however long counting took.
    const auto digestsBy = start + std::chrono::milliseconds(kDigestWaitMs);
    return CFolderListing(std::move(open), folder.folder, std::move(names), m_digests, *m_digester,
                          digestsBy);
}

std::unique_ptr<CUpload> CFileStore::StartUpload(const StoredName& target, quint64 size,
                                                 UploadRefusal* refusal)
{
    // Parts and name hold no '/': joined so, they name one file.
    QByteArray claim;
    for (const QByteArray& part : target.folder)
        claim += part + '/';
    claim += target.name;
    quint64 reserved = 0;
    {
        std::unique_lock lock(m_spaceMutex);
        // A client that gave up an upload and tries again at once may come before its first session
        // has seen the connection close: a name held by an upload is waited for a moment.
        if (!m_claimReleased.wait_for(lock, std::chrono::milliseconds(kClaimWaitMs),
                                      [&] { return !m_claims.contains(claim); })) {
            *refusal = UploadRefusal::Exists;
            return nullptr;
        }
        struct statvfs disk;
        if (::fstatvfs(m_uploadFd.Get(), &disk) == 0) {
            const quint64 available = static_cast<quint64>(disk.f_bavail) * disk.f_frsize;
            if (available < m_reservedBytes || available - m_reservedBytes < size) {
                *refusal = UploadRefusal::DiskFull;
                return nullptr;
            }
            m_reservedBytes += size;
            reserved = size;
        }
        m_claims.insert(claim);
    }
    QByteArray name;
    CFd fd = CreateTemporary(m_uploadFd.Get(), "upload-", &name);
    if (!fd.IsOpen()) {
        ReleaseSpace(reserved);
        ReleaseClaim(claim);
        *refusal = UploadRefusal::WriteFailed;
        return nullptr;
    }
    return std::unique_ptr<CUpload>(
        new CUpload(*this, std::move(fd), std::move(name), reserved, std::move(claim)));
}

void CFileStore::ReleaseSpace(quint64 bytes)
{
    std::lock_guard lock(m_spaceMutex);
    m_reservedBytes -= std::min(bytes, m_reservedBytes);
}

void CFileStore::ReleaseClaim(const QByteArray& claim)
{
    {
        std::lock_guard lock(m_spaceMutex);
        m_claims.erase(claim);
    }
    m_claimReleased.notify_all();
}

CFd CFileStore::CreateTemporary(int folderFd, const QByteArray& prefix, QByteArray* name) const
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *name = prefix + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        // O_EXCL makes the file new, never a link's target; 0666 leaves the rest to the umask.
        CFd fd(::openat(folderFd, name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.IsOpen() || errno != EEXIST)
            return fd;
    }
    return CFd();
}

bool CFileStore::StorePassword(const QByteArray& content)
{
    // Written beside the unfinished uploads (so that a run cut short leaves nothing behind for
    // long) and renamed into place: a rename replaces the name itself, never a link's target.
    QByteArray name;
    const CFd fd = CreateTemporary(m_uploadFd.Get(), "dbpassword-", &name);
    if (!fd.IsOpen())
        return false;
    QFile file;
    const bool written =
        file.open(fd.Get(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle) &&
        file.write(content) == content.size() && ::fsync(fd.Get()) == 0;
    file.close();
    if (written && ::renameat(m_uploadFd.Get(), name.constData(), m_ownFd.Get(), kPasswordFile) == 0)
        return true;
    ::unlinkat(m_uploadFd.Get(), name.constData(), 0);
    return false;
}
