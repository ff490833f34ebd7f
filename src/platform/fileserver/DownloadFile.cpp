#include "platform/fileserver/DownloadFile.h"

#include "platform/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdio>

CDownloadFile::CDownloadFile(const QString& targetPath, bool replaceExisting)
    : m_target(targetPath), m_replace(replaceExisting)
{
}

bool CDownloadFile::Create()
{
    m_file.reset();
    const QFileInfo target(m_target);
    if (!m_replace && (target.exists() || target.isSymLink()))
        return false;
    auto file =
        std::make_unique<QTemporaryFile>(target.dir().filePath(QStringLiteral(".pelto-download-XXXXXX")));
    if (!file->open())
        return false;
    // A temporary file is private to its owner; the finished download gets the mode of any file
    // the user makes, or keeps the one of the file it replaces.
    if (::fchmod(file->handle(), UserFileMode(m_target)) != 0)
        return false;
    m_file = std::move(file);
    return true;
}

bool CDownloadFile::Append(const QByteArray& data)
{
    return m_file && m_file->write(data) == data.size();
}

CDownloadFile::CommitResult CDownloadFile::Commit()
{
    if (!m_file)
        return CommitResult::Failed;
    const bool flushed = m_file->flush();
    const QString temporary = m_file->fileName();
    m_file->close();
    bool renamed = false;
    if (flushed) {
        // QFile::rename never replaces an existing file; rename(2) replaces it atomically.
        renamed = m_replace ? std::rename(QFile::encodeName(temporary).constData(),
                                          QFile::encodeName(m_target).constData()) == 0
                            : QFile::rename(temporary, m_target);
    }
    if (!renamed) {
        const bool exists = !m_replace && QFileInfo::exists(m_target);
        m_file.reset(); // removes the temporary file
        return exists ? CommitResult::Exists : CommitResult::Failed;
    }
    m_file->setAutoRemove(false);
    m_file.reset();
    return CommitResult::Ok;
}
