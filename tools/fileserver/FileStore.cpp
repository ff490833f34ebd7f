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

// Text from the wire only when it is GBK as it stands (a stray byte would otherwise turn into
// a different name).
bool DecodeName(const QByteArray& gbk, QString* out)
{
    *out = FromGbk(gbk);
    return ToGbk(*out) == gbk;
}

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

// Whether a name of an open folder is a plain file (a link is not followed); its state in *info.
bool IsPlainFile(int folderFd, const char* name, struct stat* info)
{
    return ::fstatat(folderFd, name, info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info->st_mode);
}

// Calls visit(entry) with each entry of an open folder but "." and "..".
template <typename Visit> void ForEachEntry(int folderFd, Visit visit)
{
    // A descriptor of its own, which closedir closes: readdir moves its position.
    const int own = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
        if (own >= 0)
            ::close(own);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            visit(*entry);
    }
    ::closedir(dir);
}

QString HexOf(const std::optional<CDigestCache::Digest>& digest)
{
    if (!digest)
        return {};
    const QByteArray raw(reinterpret_cast<const char*>(digest->data()),
                         static_cast<qsizetype>(digest->size()));
    return QString::fromLatin1(raw.toHex());
}

// What a client is given for a local name: its GBK bytes, when it is a name the client can ask for
// again (a safe name that GBK holds exactly and its text field holds). The same test as
// IsSafeRemoteName on the decoded name, told from the bytes with the listing's one converter.
bool WireName(CGbkConverter& converter, const char* local, QByteArray* wire)
{
    const QByteArrayView name(local);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\' || c == '/')
            return false;
    }
    return name != "." && name != ".." && converter.Utf8ToGbk(name, wire) &&
           wire->size() < kFileServerTextField;
}

// The names of an open folder, sorted byte by byte: each ended by a NUL in *names, at *starts.
void SortedNames(int folderFd, QByteArray* names, std::vector<quint32>* starts)
{
    ForEachEntry(folderFd, [&](const dirent& entry) {
        starts->push_back(static_cast<quint32>(names->size()));
        names->append(entry.d_name).append('\0');
    });
    const char* text = names->constData();
    std::sort(starts->begin(), starts->end(),
              [text](quint32 a, quint32 b) { return std::strcmp(text + a, text + b) < 0; });
}

} // namespace

QByteArrayView CFolderListing::WireName(int i) const
{
    return QByteArrayView(m_names.constData() + m_starts[static_cast<size_t>(i)]);
}

QByteArrayView CFolderListing::DigestText(int i, char (&hex)[32]) const
{
    const std::optional<CDigestCache::Digest>& digest = m_digests[static_cast<size_t>(i)];
    if (!digest)
        return {};
    constexpr char kHexDigits[] = "0123456789abcdef";
    for (size_t b = 0; b < digest->size(); ++b) {
        hex[2 * b] = kHexDigits[(*digest)[b] >> 4];
        hex[2 * b + 1] = kHexDigits[(*digest)[b] & 0xf];
    }
    return QByteArrayView(hex, sizeof hex);
}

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

bool CFileStore::ParseFolder(const QByteArray& folderGbk, StoredName* out)
{
    QString folder;
    if (!DecodeName(folderGbk, &folder) || !IsSafeRemoteFolder(folder))
        return false;
    const QStringList parts = RemoteFolderParts(folder);
    if (!parts.isEmpty() && parts.first() == kOwnFolder)
        return false;
    out->folder.clear();
    for (const QString& part : parts)
        out->folder.append(QFile::encodeName(part));
    out->name.clear();
    return true;
}

bool CFileStore::ParseFile(const QByteArray& folderGbk, const QByteArray& nameGbk, StoredName* out)
{
    QString name;
    if (!ParseFolder(folderGbk, out) || !DecodeName(nameGbk, &name) || !IsSafeRemoteName(name))
        return false;
    out->name = QFile::encodeName(name);
    return true;
}

CFd CFileStore::OpenFolder(const QList<QByteArray>& parts, bool create) const
{
    CFd folder(::fcntl(m_rootFd.Get(), F_DUPFD_CLOEXEC, 0));
    for (const QByteArray& part : parts) {
        if (!folder.IsOpen())
            break;
        CFd next = OpenSubfolder(folder.Get(), part.constData(), create);
        const int error = errno;
        folder = std::move(next);
        errno = error;
    }
    return folder;
}

CFileStore::Place CFileStore::Look(const StoredName& file) const
{
    const CFd folder = OpenFolder(file.folder, false);
    if (!folder.IsOpen())
        return errno == ENOENT ? Place::Free : Place::Unusable; // a missing folder is made by the upload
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

CFolderListing CFileStore::List(const StoredName& folder, int most)
{
    // The wait for digests ends kDigestWaitMs after the listing began, however long making it took.
    const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDigestWaitMs);
    CFolderListing listing;
    const CFd dir = OpenFolder(folder.folder, false);
    if (!dir.IsOpen())
        return listing;
    // The names first, each converted once with the listing's one converter, then the state of as
    // many files as the listing takes, in name order: one look at each.
    struct Found
    {
        quint32 local; // in locals
        quint32 wire;  // in listing.m_names
    };
    QByteArray locals; // local names, each ended by a NUL
    std::vector<Found> found;
    CGbkConverter converter;
    QByteArray wire;
    ForEachEntry(dir.Get(), [&](const dirent& entry) {
        // What the folder tells is not a plain file (a folder, a link) goes without a look at it.
        if ((entry.d_type != DT_REG && entry.d_type != DT_UNKNOWN) ||
            !WireName(converter, entry.d_name, &wire))
            return;
        found.push_back({static_cast<quint32>(locals.size()), static_cast<quint32>(listing.m_names.size())});
        locals.append(entry.d_name).append('\0');
        listing.m_names.append(wire).append('\0');
    });
    const char* names = locals.constData();
    std::sort(found.begin(), found.end(),
              [names](Found a, Found b) { return std::strcmp(names + a.local, names + b.local) < 0; });
    std::vector<CDigestCache::FileState> states;
    states.reserve(std::min(found.size(), static_cast<size_t>(most)));
    size_t kept = 0;
    for (size_t i = 0; i < found.size() && kept < static_cast<size_t>(most); ++i) {
        struct stat info;
        if (IsPlainFile(dir.Get(), names + found[i].local, &info)) {
            found[kept++] = found[i];
            states.push_back(CDigestCache::FileState::Of(info));
        }
    }
    found.resize(kept);
    m_digests.FindMany(states, &listing.m_digests);

    // The digests not known yet are asked for all at once, and waited for together.
    std::vector<size_t> unknown;
    std::vector<CDigester::Wanted> wanted;
    for (size_t i = 0; i < found.size(); ++i) {
        if (!listing.m_digests[i]) {
            unknown.push_back(i);
            wanted.push_back({names + found[i].local, states[i]});
        }
    }
    std::vector<CDigester::Ticket> tickets = m_digester->RequestMany(folder.folder, wanted);
    wanted = {};
    if (!tickets.empty()) {
        m_digester->Wait(tickets, waitEnd);
        tickets = {};
        std::vector<CDigestCache::FileState> waited;
        waited.reserve(unknown.size());
        for (const size_t i : unknown)
            waited.push_back(states[i]);
        std::vector<std::optional<CDigestCache::Digest>> digests;
        m_digests.FindMany(waited, &digests);
        for (size_t k = 0; k < unknown.size(); ++k)
            listing.m_digests[unknown[k]] = digests[k];

        // Time has passed: a file deleted meanwhile is left out. Both lists are in byte order.
        QByteArray present;
        std::vector<quint32> presentStarts;
        SortedNames(dir.Get(), &present, &presentStarts);
        kept = 0;
        size_t p = 0;
        for (size_t i = 0; i < found.size(); ++i) {
            const char* name = names + found[i].local;
            while (p < presentStarts.size() && std::strcmp(present.constData() + presentStarts[p], name) < 0)
                ++p;
            if (p < presentStarts.size() && std::strcmp(present.constData() + presentStarts[p], name) == 0) {
                found[kept] = found[i];
                listing.m_digests[kept] = listing.m_digests[i];
                ++kept;
            }
        }
        found.resize(kept);
        listing.m_digests.resize(kept);
    }
    listing.m_starts.reserve(found.size());
    for (const Found f : found)
        listing.m_starts.push_back(f.wire);
    return listing;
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
