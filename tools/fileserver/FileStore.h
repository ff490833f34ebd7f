#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>

// The folder tree the file server keeps its files in. Folders and names arrive from clients in
// GBK and are mapped below the root only when every part is a plain name: nothing a client sends
// reaches outside the root or into the server's own folder (".pelto-fileserver", which holds the
// unfinished uploads and the database-password digest).
class CFileStore
{
public:
    explicit CFileStore(const QString& root);

    // Creates the root and the server's own folder and clears unfinished uploads of an earlier run.
    bool Prepare();
    QString Root() const { return m_root; }

    // The local folder of a client folder, or empty when the folder is not acceptable.
    QString FolderPath(const QByteArray& folderGbk) const;
    // The local path of folder/name, or empty when either is not acceptable.
    QString FilePath(const QByteArray& folderGbk, const QByteArray& nameGbk) const;
    // Where unfinished uploads are written (on the root's file system, so a rename finishes them).
    QString UploadFolder() const;
    QString PasswordFile() const;

    // Gives a finished upload its name unless a file of that name exists meanwhile.
    bool Publish(const QString& temporary, const QString& target);
    bool Remove(const QString& path);

    // MD5 of a stored file as lower-case hex, empty when it cannot be read. Digests are kept
    // while a file's size and time stay the same, so listings of large folders answer quickly.
    QString Digest(const QString& path);

private:
    QString m_root;
    std::mutex m_mutex; // renames and removals of different connections
    struct KnownDigest
    {
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed; // a file renamed into place changes this even with the same size and time
        QString md5;
    };
    std::mutex m_digestMutex;
    QHash<QString, KnownDigest> m_digests;
};
