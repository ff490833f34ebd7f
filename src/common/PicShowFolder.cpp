// Bringing a local picture folder up to a server folder: the plan, the local digests kept across
// runs, and carrying the plan out.
#include "common/DialogPicShow.h"

#include "data/Md5.h"
#include "platform/AppPaths.h"
#include "platform/fileserver/FileServerClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <utility>

CDialogPicShow::FolderPlan CDialogPicShow::PlanFolder(const std::vector<RemoteFileEntry>& server,
                                                      const std::vector<RemoteFileEntry>& local)
{
    // a digest nobody knows (the server's not worked out yet) is no content that is here
    QHash<QString, QString> localDigest;
    QSet<QString> here;
    for (const RemoteFileEntry& e : local) {
        localDigest.insert(e.name, e.digest);
        if (!e.digest.isEmpty())
            here.insert(e.digest);
    }
    FolderPlan plan;
    for (const RemoteFileEntry& e : server) {
        if (!IsSafeRemoteName(e.name) || e.name.contains(u'/') || e.name.contains(u'\\'))
            continue;
        // exact comparisons, of names and digests alike
        const auto namesake = localDigest.constFind(e.name);
        if (!e.digest.isEmpty() && namesake != localDigest.cend() && *namesake == e.digest)
            continue; // here as it is on the server
        if (here.contains(e.digest)) {
            plan.copy.push_back(e);
        } else {
            plan.fetch.push_back(e);
            if (!e.digest.isEmpty())
                here.insert(e.digest); // a later file of the same content is copied from this one
        }
    }
    return plan;
}

namespace {

std::atomic_int g_digestsWorkedOut{0};

// What is known of a file: it is the same file, of the same size, last changed at the same times.
struct FileState
{
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds
    bool operator==(const FileState&) const = default;
};

bool StateOf(const QString& path, FileState* state)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    *state = {qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_size),
              qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
              qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    return true;
}

struct KnownFile
{
    FileState state;
    QString digest;
};

// The file in the config folder that keeps what is known of a local folder's files.
QString KnownFilesPath(const QString& folder)
{
    const QByteArray key =
        QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Md5).toHex();
    return ConfigPath(QStringLiteral("picturedigests/%1.txt").arg(QString::fromLatin1(key)));
}

// One line a file: digest, device, inode, size, the two times, and the name percent-encoded. Lines
// that do not read so are passed over: their files are read again.
QHash<QString, KnownFile> ReadKnownFiles(const QString& folder)
{
    QHash<QString, KnownFile> known;
    QFile file(KnownFilesPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return known;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 7 || f[0].size() != 32)
            continue;
        KnownFile k;
        k.digest = QString::fromLatin1(f[0]);
        bool ok[5] = {};
        k.state = {f[1].toLongLong(&ok[0]), f[2].toLongLong(&ok[1]), f[3].toLongLong(&ok[2]),
                   f[4].toLongLong(&ok[3]), f[5].toLongLong(&ok[4])};
        if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
            known.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(f[6])), k);
    }
    return known;
}

void WriteKnownFiles(const QString& folder, const QHash<QString, KnownFile>& known)
{
    const QString path = KnownFilesPath(folder);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return;
    QByteArray text;
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        const FileState& s = it->state;
        text += it->digest.toLatin1();
        for (qint64 v : {s.device, s.inode, s.size, s.modified, s.changed})
            text += '\t' + QByteArray::number(v);
        text += '\t' + it.key().toUtf8().toPercentEncoding() + '\n';
    }
    // written whole or not at all: another window may read it meanwhile
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size())
        file.commit();
}

// What is known of files just written in a folder: their state now, and the digest of the bytes
// written (a fetched file's as the server listed it). The files' next listing reads none of them.
void RecordWrittenFiles(const QString& folder, const QHash<QString, QString>& written)
{
    if (written.isEmpty())
        return;
    QHash<QString, KnownFile> known = ReadKnownFiles(folder);
    const QDir dir(folder);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        FileState state;
        if (it->size() == 32 && StateOf(dir.filePath(it.key()), &state))
            known.insert(it.key(), {state, *it});
        else
            known.remove(it.key());
    }
    WriteKnownFiles(folder, known);
}

// Copies a file to a new file beside `target` and hands back its path, and the digest of what it
// copied; empty on failure.
QString CopyBeside(const QString& source, const QString& target, QString* digest)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QTemporaryFile out(target + QStringLiteral(".copy-XXXXXX"));
    if (!out.open())
        return {};
    QCryptographicHash md5(QCryptographicHash::Md5);
    std::vector<char> chunk(size_t(std::clamp<qint64>(in.size(), 1, 256 * 1024)));
    for (;;) {
        const qint64 n = in.read(chunk.data(), qint64(chunk.size()));
        if (n < 0 || (n > 0 && out.write(chunk.data(), n) != n))
            return {};
        if (n == 0)
            break;
        md5.addData(QByteArrayView(chunk.data(), n));
    }
    if (!out.flush())
        return {};
    out.setAutoRemove(false);
    *digest = QString::fromLatin1(md5.result().toHex());
    return out.fileName();
}

// Puts a copy made by CopyBeside in the place of `target`, replacing what is there at once.
bool PutInPlace(const QString& copy, const QString& target)
{
    if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(copy);
    return false;
}

} // namespace

int CDialogPicShow::DigestsWorkedOut()
{
    return g_digestsWorkedOut.load();
}

std::vector<RemoteFileEntry> CDialogPicShow::LocalFileDigests(const QString& folder,
                                                              const std::atomic_bool* cancel)
{
    const QHash<QString, KnownFile> known = ReadKnownFiles(folder);
    QHash<QString, KnownFile> now;
    std::vector<RemoteFileEntry> digests;
    bool changed = false;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (cancel && cancel->load())
            break;
        const QString path = dir.filePath(name);
        FileState state;
        if (!StateOf(path, &state))
            continue;
        const auto found = known.constFind(name);
        if (found != known.cend() && found->state == state) {
            now.insert(name, *found);
            digests.push_back({name, found->digest});
            continue;
        }
        changed = true;
        ++g_digestsWorkedOut;
        const QString digest = GetFileMd5(path);
        if (digest.isEmpty())
            continue;
        digests.push_back({name, digest});
        // kept when worked out from what the file held when it was looked at, not changed meanwhile
        FileState after;
        if (StateOf(path, &after) && after == state)
            now.insert(name, {state, digest});
    }
    if (changed || now.size() != known.size())
        WriteKnownFiles(folder, now);
    return digests;
}

CDialogPicShow::FolderUpdate CDialogPicShow::UpdateFolder(const QString& serverFolder,
                                                          const QString& localFolder, const FolderPlan& plan,
                                                          const std::vector<RemoteFileEntry>& local,
                                                          const std::atomic_bool& cancel,
                                                          const std::function<void(int, int)>& progress)
{
    FolderUpdate update;
    const QDir dir(localFolder);
    const int total = int(plan.fetch.size() + plan.copy.size());
    int done = 0;
    const auto handled = [&] {
        ++done;
        if (progress)
            progress(done, total);
    };
    const auto fail = [&update](const QString& failure, const QString& name) {
        if (update.complete)
            update.failure = failure;
        update.complete = false;
        update.unfetched << name;
    };
    if (progress)
        progress(0, total);
    if (total == 0)
        return update;
    if (!QDir().mkpath(localFolder)) {
        update.complete = false;
        update.failure = QStringLiteral("创建文件夹%1失败").arg(localFolder);
        for (const auto* list : {&plan.fetch, &plan.copy})
            for (const RemoteFileEntry& e : *list)
                update.unfetched << e.name;
        return update;
    }
    QHash<QString, QString> heldBy; // digest -> a local file of that content
    for (const RemoteFileEntry& e : local)
        if (!e.digest.isEmpty())
            heldBy.insert(e.digest, e.name);
    // content held here: every copy is made before any takes its place, so that a file that is
    // both a source and a target gives its old content
    struct Staged
    {
        QString copy;
        QString digest;
        const RemoteFileEntry* entry;
    };
    std::vector<Staged> staged;
    QHash<QString, QString> written; // name -> the digest of what was written under it
    std::vector<const RemoteFileEntry*> fromFetched;
    for (const RemoteFileEntry& e : plan.copy) {
        if (cancel.load())
            break;
        const auto source = heldBy.constFind(e.digest);
        if (source == heldBy.cend()) {
            fromFetched.push_back(&e);
            continue;
        }
        QString digest;
        const QString copy = CopyBeside(dir.filePath(*source), dir.filePath(e.name), &digest);
        if (copy.isEmpty())
            fail(QStringLiteral("复制文件%1失败").arg(*source), e.name);
        else
            staged.push_back({copy, digest, &e});
    }
    for (const Staged& s : staged) {
        if (PutInPlace(s.copy, dir.filePath(s.entry->name))) {
            ++update.brought;
            written.insert(s.entry->name, s.digest);
        } else {
            fail(QStringLiteral("复制文件%1失败").arg(s.entry->name), s.entry->name);
        }
        handled();
    }
    QHash<QString, QString> fetchedBy;
    std::vector<RemoteFileEntry> fetches = plan.fetch;
    const auto fetch = [&](const RemoteFileEntry& e) {
        if (!update.complete || cancel.load()) {
            if (!cancel.load())
                update.unfetched << e.name;
            return;
        }
        // the local file is replaced only when the whole file has arrived
        const FileServerResult r = g_fileServer.Download(serverFolder, e.name, dir.filePath(e.name),
                                                         DownloadMode::ReplacePicture, {}, &cancel);
        // a file deleted on the server since the listing is passed over, and so is one the server
        // refused to read while it stays connected (gone beside names its listing leaves out, or no
        // right to read it: its designed message "服务端下载文件: …失败"); any other failure (a file
        // that cannot be written here included) ends the run, and what it leaves behind is named with it
        if (r.ok) {
            ++update.brought;
            written.insert(e.name, e.digest);
            if (!e.digest.isEmpty())
                fetchedBy.insert(e.digest, e.name);
        } else if (r.gone) {
            update.gone << e.name;
        } else if (!cancel.load() && g_fileServer.IsConnected() &&
                   r.message.startsWith(QStringLiteral("服务端下载文件"))) {
            update.refused << e.name;
        } else if (!cancel.load()) {
            fail(r.message, e.name);
        }
        handled();
    };
    for (const RemoteFileEntry& e : fetches)
        fetch(e);
    // content fetched in this run; a file whose source did not come is fetched itself
    for (const RemoteFileEntry* e : fromFetched) {
        const auto source = fetchedBy.constFind(e->digest);
        if (source == fetchedBy.cend() || !update.complete || cancel.load()) {
            fetch(*e);
            continue;
        }
        QString digest;
        const QString copy = CopyBeside(dir.filePath(*source), dir.filePath(e->name), &digest);
        if (!copy.isEmpty() && PutInPlace(copy, dir.filePath(e->name))) {
            ++update.brought;
            written.insert(e->name, digest);
        } else {
            fail(QStringLiteral("复制文件%1失败").arg(e->name), e->name);
        }
        handled();
    }
    RecordWrittenFiles(localFolder, written);
    if (cancel.load())
        update.complete = false;
    return update;
}
