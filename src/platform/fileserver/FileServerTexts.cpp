#include "platform/fileserver/FileServerTexts.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QFileInfo>

namespace {

// Whether a name that travels on the wire is too long for the server to store.
bool TooLong(const QString& name)
{
    QByteArray wire;
    return ToGbkSuperset(name, &wire) && !FitsServerNameLimit(name);
}

// The part of folder/name that is too long for the server to store; empty when none is.
QString TooLongText(const QString& folder, const QString& name)
{
    if (TooLong(name))
        return QStringLiteral("文件名: %1太长，不能上传").arg(name);
    for (const QString& part : RemoteFolderParts(folder)) {
        if (TooLong(part))
            return QStringLiteral("文件夹名: %1太长，不能上传").arg(part);
    }
    return {};
}

} // namespace

QString NamesAtMost(const QStringList& names, qsizetype most)
{
    QStringList lines = names.mid(0, most);
    if (names.size() > most)
        lines << QStringLiteral("……共%1个").arg(names.size());
    return lines.join(QLatin1Char('\n'));
}

QString InvalidRemoteFolderText(const QString& folder)
{
    QString part;
    if (const QString fault = RemoteFolderFault(folder, &part); !fault.isEmpty())
        return QStringLiteral("文件夹名无效: %1（%2）").arg(part, fault);
    return {};
}

QString InvalidRemoteNameText(const QString& folder, const QString& name)
{
    if (const QString fault = RemoteNameFault(name); !fault.isEmpty())
        return QStringLiteral("文件名无效: %1（%2）").arg(name, fault);
    return InvalidRemoteFolderText(folder);
}

QString UploadRefusal(const QString& folder, const QString& name)
{
    if (QString tooLong = TooLongText(folder, name); !tooLong.isEmpty())
        return tooLong;
    return InvalidRemoteNameText(folder, name);
}

QStringList UploadableFiles(const QStringList& paths, QString* refused)
{
    QStringList uploadable;
    QStringList reasons;
    for (const QString& path : paths) {
        if (const QString refusal = UploadRefusal({}, QFileInfo(path).fileName()); !refusal.isEmpty())
            reasons << refusal;
        else
            uploadable << path;
    }
    if (!reasons.isEmpty())
        *refused = QStringLiteral("以下文件不能上传到文件服务器：\n") + NamesAtMost(reasons, 20);
    return uploadable;
}

QString FolderListingRefusedText()
{
    return QStringLiteral("服务端读取文件列表失败");
}

QString FolderListingFullText()
{
    return QStringLiteral("文件夹的列表最多只能列出%1个文件, 超出的文件没有列出").arg(kFolderListMost);
}

QString FolderListingLeftOutText(qint64 leftOut)
{
    return QStringLiteral("有%1个文件的文件名无法识别或太长，没有列出").arg(leftOut);
}

QString FormatTransferPercent(double percent)
{
    return QString::asprintf("%.2f%%", percent);
}
