#include "platform/fileserver/FileServerTexts.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerProtocol.h"
#include "platform/fileserver/NameShaping.h"

#include <QFileInfo>

#include <vector>

namespace {

// The mark a character that draws nothing is shown in.
constexpr char16_t kMarkOpens = u'\u2039';
constexpr char16_t kMarkCloses = u'\u203A';

bool IsBlank(char32_t c)
{
    return QChar::category(c) == QChar::Separator_Space;
}

// Characters that draw nothing themselves but may shape the characters around them: the joiners,
// the bidi marks, the variation selectors (Mongolian ones and the vowel separator among them, and
// those of text and emoji presentation) and the tag characters of emoji flags. Where they shape
// nothing that is seen, a name holding one draws as its twin without it.
bool Shapes(char32_t c)
{
    return c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F || c == 0x061C ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x180B && c <= 0x180F) || (c >= 0xE0100 && c <= 0xE01EF) ||
           (c >= 0xE0020 && c <= 0xE007F);
}

// Format characters that draw a sign of their own (the number signs that span the digits after them).
bool FormatThatDraws(char32_t c)
{
    return (c >= 0x0600 && c <= 0x0605) || c == 0x06DD || c == 0x070F || c == 0x0890 || c == 0x0891 ||
           c == 0x08E2 || c == 0x110BD || c == 0x110CD;
}

// Code points kept for characters that draw nothing, assigned or not yet: a later character there
// draws nothing either. Others not assigned in the tables at hand (a newer emoji) may well draw.
bool KeptForNothing(char32_t c)
{
    return c == 0x2065 || (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0xE0000 && c <= 0xE0FFF) ||
           (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Whether a character draws nothing, or nothing that tells it from another, wherever it stands in a
// shown name (those that shape their neighbours aside).
bool DrawsNothing(char32_t c)
{
    // the mark's own opening: no name reads as another one's marks
    if (c == kMarkOpens)
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Other_Format:
        return !Shapes(c) && !FormatThatDraws(c);
    case QChar::Other_NotAssigned:
        return KeptForNothing(c);
    default:
        break;
    }
    // letters and marks that draw nothing of their own: the combining grapheme joiner, the Hangul
    // fillers, Khmer's inherent vowels
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || c == 0x3164 ||
           c == 0xFFA0 || KeptForNothing(c);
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
    // The characters of the name, a pair of surrogates as one; a lone one is marked as itself.
    struct Character
    {
        qsizetype at;
        qsizetype width;
        char32_t code;
        bool marked;
    };
    const qsizetype n = name.size();
    auto forEach = [&name, n](const auto& visit) {
        for (qsizetype i = 0; i < n;) {
            char32_t c = name[i].unicode();
            qsizetype width = 1;
            if (name[i].isHighSurrogate() && i + 1 < n && name[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(name[i], name[i + 1]);
                width = 2;
            }
            // a blank draws, but not so that one at an end is seen
            const bool marked = DrawsNothing(c) || ((i == 0 || i + width == n) && IsBlank(c));
            if (!visit(Character{i, width, c, marked}))
                return false;
            i += width;
        }
        return true;
    };
    // Most names show as they are: they are looked at once more only when they may not.
    if (forEach([](const Character& c) { return !c.marked && !Shapes(c.code); }))
        return name;
    std::vector<Character> characters;
    forEach([&characters](const Character& c) {
        characters.push_back(c);
        return true;
    });
    // Characters that shape their neighbours show as themselves only inside the sequence they shape
    // (ShapesWhereItStands); elsewhere, at a name's ends and beside a marked character included,
    // they shape nothing that is seen, and are marked.
    std::vector<char32_t> codes;
    std::vector<bool> marked;
    for (const Character& c : characters) {
        codes.push_back(c.code);
        marked.push_back(c.marked);
    }
    for (size_t k = 0; k < characters.size(); ++k) {
        if (Shapes(characters[k].code))
            characters[k].marked = !ShapesWhereItStands(codes, marked, k);
    }
    QString shown;
    qsizetype copied = 0; // the characters before it are in `shown`
    for (const Character& c : characters) {
        if (!c.marked)
            continue;
        shown += QStringView(name).mid(copied, c.at - copied);
        shown += QChar(kMarkOpens);
        shown += CodePointText(c.code);
        shown += QChar(kMarkCloses);
        copied = c.at + c.width;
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
    // A folder part a new file may not be named (a control character) may name a folder stored
    // before, which takes files: only the server knows whether the upload would make it.
    return InvalidRemoteFolderText(folder);
}

QString UnmadeFolderText(const QString& folder)
{
    // The server takes the file where the folders up to the last such part are there: when it does
    // not, that last part is one the upload would have made.
    const QStringList parts = RemoteFolderParts(folder);
    for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
        if (const QString fault = NewRemoteNameFault(*part); !fault.isEmpty())
            return QStringLiteral("文件夹名无效: %1（%2）").arg(VisibleFileName(*part), fault);
    }
    return {};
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

QString FolderUnreadableText(const QString& folder)
{
    return QStringLiteral("服务端的文件夹: %1无法读取")
        .arg(folder.isEmpty() ? QStringLiteral("\\") : VisibleFileName(folder));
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
