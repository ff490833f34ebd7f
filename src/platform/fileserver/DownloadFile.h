#pragma once

#include <QString>
#include <QTemporaryFile>

#include <memory>

// The local file of one download: written to a hidden temporary file in the target's folder and
// renamed to the target only when the download is complete, so a failed or cancelled download
// leaves neither a partial target nor the temporary file.
class CDownloadFile
{
public:
    enum class CommitResult
    {
        Ok,
        Exists, // the target exists and may not be replaced
        Failed
    };

    CDownloadFile(const QString& targetPath, bool replaceExisting);

    // Starts (or starts again) an empty file. False when the target exists and may not be
    // replaced, or the temporary file cannot be made.
    bool Create();
    bool IsOpen() const { return m_file != nullptr; }
    bool Append(const QByteArray& data);
    // Closes the file and gives it the target's name.
    CommitResult Commit();

private:
    QString m_target;
    bool m_replace;
    std::unique_ptr<QTemporaryFile> m_file;
};
