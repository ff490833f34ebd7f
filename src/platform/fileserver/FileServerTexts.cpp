#include "platform/fileserver/FileServerTexts.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QFileInfo>

namespace {

// The mark a character that draws nothing is shown in.
constexpr char16_t kMarkOpens = u'\u2039';
constexpr char16_t kMarkCloses = u'\u203A';

bool IsBlank(char32_t c)
{
    return QChar::category(c) == QChar::Separator_Space;
}

// Whether a character draws nothing, or nothing that tells it from another, in a shown name.
bool DrawsNothing(char32_t c)
{
    // the mark's own opening: no name reads as another one's marks
    if (c == kMarkOpens)
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Separator_Space:
        return c != 0x20 && c != 0x3000;
    default:
        break;
    }
    // letters and marks that draw nothing of their own: the combining grapheme joiner, the Hangul
    // fillers, Khmer's inherent vowels, the Mongolian selectors and variation selectors but those of
    // text and emoji presentation
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
           (c >= 0x180B && c <= 0x180F) || c == 0x3164 || c == 0xFFA0 || (c >= 0xFE00 && c <= 0xFE0D) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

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
        return QStringLiteral("文件名: %1太长，不能上传").arg(VisibleFileName(name));
    for (const QString& part : RemoteFolderParts(folder)) {
        if (TooLong(part))
            return QStringLiteral("文件夹名: %1太长，不能上传").arg(VisibleFileName(part));
    }
    return {};
}

} // namespace

QString VisibleFileName(const QString& name)
{
    // Most names show as they are: they are copied only from their first character that does not.
    QString shown;
    qsizetype copied = 0; // the characters before it are in `shown`
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n;) {
        // a pair of surrogates is one character; a lone one is marked as itself
        char32_t c = name[i].unicode();
        qsizetype width = 1;
        if (name[i].isHighSurrogate() && i + 1 < n && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            width = 2;
        }
        if (DrawsNothing(c) || ((i == 0 || i + width == n) && IsBlank(c))) {
            shown += QStringView(name).mid(copied, i - copied);
            shown += QChar(kMarkOpens);
            shown += CodePointText(c);
            shown += QChar(kMarkCloses);
            copied = i + width;
        }
        i += width;
    }
    if (copied == 0)
        return name;
    shown += QStringView(name).mid(copied);
    return shown;
}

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
        return QStringLiteral("文件夹名无效: %1（%2）").arg(VisibleFileName(part), fault);
    return {};
}

namespace {

QString InvalidNameText(const QString& name, const QString& fault)
{
    return QStringLiteral("文件名无效: %1（%2）").arg(VisibleFileName(name), fault);
}

} // namespace

QString InvalidRemoteNameText(const QString& folder, const QString& name)
{
    if (const QString fault = RemoteNameFault(name); !fault.isEmpty())
        return InvalidNameText(name, fault);
    return InvalidRemoteFolderText(folder);
}

QString UploadRefusal(const QString& folder, const QString& name)
{
    if (QString tooLong = TooLongText(folder, name); !tooLong.isEmpty())
        return tooLong;
    if (const QString fault = NewRemoteNameFault(name); !fault.isEmpty())
        return InvalidNameText(name, fault);
    return InvalidRemoteFolderText(folder);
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
