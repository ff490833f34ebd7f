#include "FileStore.h"

#include "data/Md5.h"
#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kOwnFolder = QStringLiteral(".pelto-fileserver");

// Text from the wire only when it is GBK as it stands (a stray byte would otherwise turn into
// a different name).
bool DecodeName(const QByteArray& gbk, QString* out)
{
    *out = FromGbk(gbk);
    return ToGbk(*out) == gbk;
}

} // namespace

CFileStore::CFileStore(const QString& root) : m_root(QDir(root).absolutePath()) {}

bool CFileStore::Prepare()
{
    QDir upload(UploadFolder());
    if (!QDir().mkpath(m_root) || !QDir().mkpath(upload.path()))
        return false;
    for (const QString& stale : upload.entryList(QDir::Files | QDir::Hidden))
        upload.remove(stale);
    return true;
}

QString CFileStore::UploadFolder() const
{
    return m_root + QLatin1Char('/') + kOwnFolder + QStringLiteral("/uploads");
}

QString CFileStore::PasswordFile() const
{
    return m_root + QLatin1Char('/') + kOwnFolder + QStringLiteral("/dbpassword");
}

QString CFileStore::FolderPath(const QByteArray& folderGbk) const
{
    QString folder;
    if (!DecodeName(folderGbk, &folder) || !IsSafeRemoteFolder(folder))
        return {};
    const QStringList parts = RemoteFolderParts(folder);
    if (!parts.isEmpty() && parts.first() == kOwnFolder)
        return {};
    QString path = m_root;
    for (const QString& part : parts)
        path += QLatin1Char('/') + part;
    return path;
}

QString CFileStore::FilePath(const QByteArray& folderGbk, const QByteArray& nameGbk) const
{
    QString name;
    const QString folder = FolderPath(folderGbk);
    if (folder.isEmpty() || !DecodeName(nameGbk, &name) || !IsSafeRemoteName(name))
        return {};
    return folder + QLatin1Char('/') + name;
}

bool CFileStore::Publish(const QString& temporary, const QString& target)
{
    std::lock_guard lock(m_mutex);
    if (!QDir().mkpath(QFileInfo(target).path()))
        return false;
    return QFile::rename(temporary, target); // never replaces an existing file
}

bool CFileStore::Remove(const QString& path)
{
    std::lock_guard lock(m_mutex);
    const QFileInfo info(path);
    return info.isFile() && QFile::remove(path);
}

QString CFileStore::Digest(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    const QDateTime changed = info.metadataChangeTime();
    {
        std::lock_guard lock(m_digestMutex);
        const auto known = m_digests.constFind(path);
        if (known != m_digests.constEnd() && known->size == size && known->modified == modified &&
            known->changed == changed)
            return known->md5;
    }
    const QString md5 = GetFileMd5(path);
    if (!md5.isEmpty()) {
        std::lock_guard lock(m_digestMutex);
        m_digests.insert(path, {size, modified, changed, md5});
    }
    return md5;
}
