#include "messaging/mail/MailPage.h"

#include "common/MailHtmlBounds.h"
#include "common/MailHtmlText.h"
#include "platform/mail/SafeFileName.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>

namespace {

// The extension a part's type implies, the one the programs that open it expect ("jpg", "eml",
// "ics" for an invitation, "vcf" for a contact card); a text of a type without one of its own (a
// delivery report) is "txt"; a part of no known type is named by what its bytes are. Empty when
// nothing implies one.
QString TypeSuffix(const MailPart& part)
{
    static const std::pair<QLatin1StringView, QLatin1StringView> kOpenedAs[] = {
        {QLatin1StringView("text/calendar"), QLatin1StringView("ics")},
        {QLatin1StringView("text/vcard"), QLatin1StringView("vcf")}, // text/x-vcard and text/directory too
    };
    const QMimeDatabase types;
    QMimeType type = types.mimeTypeForName(part.contentType);
    if (!type.isValid() && part.contentType.startsWith(QLatin1StringView("text/")))
        return QStringLiteral("txt");
    if (!type.isValid() || type.isDefault())
        type = types.mimeTypeForData(part.data);
    for (const auto& [name, suffix] : kOpenedAs) {
        if (type.name() == name)
            return suffix;
    }
    QString suffix = type.preferredSuffix();
    suffix.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    if (suffix.isEmpty() && type.inherits(QStringLiteral("text/plain")))
        return QStringLiteral("txt");
    return suffix;
}

// Whether a name ends in an extension ("a.pdf", "archive.tar.gz"); "IMG_1234", "Invoice No. 123"
// and "_etc_cron.d_x" do not.
bool HasExtension(const QString& name)
{
    static const QRegularExpression extension(QStringLiteral("^.+\\.[A-Za-z0-9]{1,10}$"));
    return extension.match(name).hasMatch();
}

// The extension of the picture file of a part whose bytes the viewer reads as a picture; empty
// for any other part, which the page lists instead of a picture it could not show.
QString PictureSuffix(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {};
    QString suffix = QString::fromLatin1(reader.format()).toLower();
    suffix.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    return suffix.isEmpty() ? QStringLiteral("img") : suffix;
}

// A content id as a page names it: ids match whole, whatever their letter case.
QString ContentIdKey(const QString& contentId)
{
    return contentId.trimmed().toLower();
}

bool IsText(const MailPart& part)
{
    return part.kind != MailPart::Kind::File;
}

// "name (n).ext"
QString NumberedName(const QString& name, int n)
{
    const QFileInfo info(name);
    const QString suffix = info.completeSuffix();
    const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    const QString numbered = QStringLiteral("%1 (%2)").arg(stem).arg(n);
    return suffix.isEmpty() ? numbered : numbered + QLatin1Char('.') + suffix;
}

// The pictures the texts of a letter name by content id, each looked up by its id and written
// beside the page the first time a text shown names it: reading a letter takes time in
// proportion to its size, however many parts it has.
class CNamedPictures
{
public:
    CNamedPictures(const ParsedMail& mail, const QDir& folder, const std::atomic_bool* cancel)
        : m_mail(mail), m_folder(folder), m_cancel(cancel)
    {
        for (size_t i = 0; i < mail.parts.size(); ++i) {
            const MailPart& part = mail.parts[i];
            const QString id = ContentIdKey(part.contentId);
            if (!IsText(part) && !id.isEmpty() && !m_parts.contains(id))
                m_parts.insert(id, i); // the first of an id
        }
    }

    // The file of the picture of the id; empty when the letter has none.
    QString File(const QString& id)
    {
        const auto known = m_files.constFind(id);
        if (known != m_files.constEnd())
            return *known;
        QString name;
        const auto part = m_parts.constFind(id);
        if (part != m_parts.constEnd() && !(m_cancel && m_cancel->load())) {
            const QByteArray& data = m_mail.parts[*part].data;
            const QString suffix = PictureSuffix(data);
            if (!suffix.isEmpty()) {
                name = QStringLiteral("cid-%1.%2").arg(++m_written).arg(suffix);
                QFile file(m_folder.filePath(name));
                if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
                    m_failed = true;
                    name.clear();
                }
            }
        }
        m_files.insert(id, name);
        return name;
    }

    // Whether the part is the picture of its id, which a text shown names.
    bool Shows(size_t index, const QSet<QString>& named) const
    {
        const QString id = ContentIdKey(m_mail.parts[index].contentId);
        const auto part = m_parts.constFind(id);
        return part != m_parts.constEnd() && *part == index && named.contains(id);
    }

    bool Failed() const { return m_failed; }

private:
    const ParsedMail& m_mail;
    QDir m_folder;
    const std::atomic_bool* m_cancel;
    QHash<QString, size_t> m_parts;  // content id -> part
    QHash<QString, QString> m_files; // content id -> its file, empty for none
    int m_written = 0;
    bool m_failed = false;
};

// The page's first line: its fields cut to these many characters ("…" the last where one is cut),
// at most so many names of the listed parts, within so many characters together (a few lines above
// the letter's words), then "……共N个附件". It is a paragraph of its own, with room for its break
// opportunities.
constexpr qsizetype kFieldChars = 200;
constexpr qsizetype kNameChars = 100;
constexpr int kMaxLineNames = 30;
constexpr qsizetype kLineNamesChars = 600;
constexpr qsizetype kFirstLineChars = 1500;
// The names a message of saved attachments shows, one a line, so that it fits the screen.
constexpr int kMaxMessageNames = 20;
// A note of the program's own before a text.
constexpr qsizetype kNoteChars = 200;

MailHtmlBounds FirstLineRoom()
{
    return ParagraphRoom(kFirstLineChars);
}

MailHtmlBounds NoteRoom()
{
    return ParagraphRoom(kNoteChars);
}

// A field of the first line: on the line (its line breaks and other controls are blanks), no longer
// than `limit` characters, cut with "…" where it is longer.
QString LineField(const QString& text, qsizetype limit)
{
    QString field = text.size() > limit ? text.left(limit - 1) : text;
    if (field.size() < text.size()) {
        if (field.back().isHighSurrogate())
            field.chop(1); // a character is never cut in two
        field += u'…';
    }
    for (QChar& c : field) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return field;
}

// A file name on the first line: cut before its extension, which stays in sight.
QString LineName(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix();
    if (name.size() <= kNameChars || suffix.isEmpty() || suffix.size() > 10)
        return LineField(name, kNameChars);
    const QString stem = name.left(name.size() - suffix.size() - 1);
    return LineField(stem, kNameChars - suffix.size() - 1) + u'.' + suffix;
}

// "名称(%dKB)": a listed part's name and its size in kilobytes, rounded up; "名称(%dKB, 不完整)" for a
// part the letter's end cut short.
QString SizedName(const QString& name, const MailPart& part)
{
    const qint64 kilobytes = (part.data.size() + 1023) / 1024;
    return name + (part.cut ? QStringLiteral("(%1KB, 不完整)") : QStringLiteral("(%1KB)")).arg(kilobytes);
}

// "主题: <subject> 来源: <sender> 附件: <names>", a break opportunity between names.
QString FirstLine(const ParsedMail& mail, const std::vector<MailPart>& listed)
{
    QString names;
    qsizetype named = 0;
    for (; named < qsizetype(listed.size()) && named < kMaxLineNames; ++named) {
        const MailPart& part = listed[size_t(named)];
        const QString entry = SizedName(LineName(AttachmentFileName(part, int(named))), part);
        if (named > 0 && names.size() + entry.size() > kLineNamesChars)
            break;
        if (named > 0)
            names += QChar(CHtmlTextWriter::kBreak);
        names += entry;
    }
    if (listed.empty())
        names = QStringLiteral("无");
    else if (named < qsizetype(listed.size()))
        names += QChar(CHtmlTextWriter::kBreak) + QStringLiteral("……共%1个附件").arg(listed.size());
    const QString subject =
        mail.subject.isEmpty() ? QStringLiteral("空") : LineField(mail.subject, kFieldChars);
    return QStringLiteral("主题: ") + subject + QStringLiteral(" 来源: ") +
           LineField(mail.from, kFieldChars) + QStringLiteral(" 附件: ") + names;
}

} // namespace

QString AttachmentFileName(const MailPart& part, int index)
{
    const QString name = SafeFileComponent(part.fileName, QString());
    if (name.isEmpty()) {
        const QString suffix = TypeSuffix(part);
        return QStringLiteral("附件%1.%2")
            .arg(index + 1)
            .arg(suffix.isEmpty() ? QStringLiteral("bin") : suffix);
    }
    if (HasExtension(name))
        return name;
    // opened by a double click as its type says, the sender's name before the extension
    const QString suffix = TypeSuffix(part);
    return suffix.isEmpty() ? name : SafeFileComponent(name + QLatin1Char('.') + suffix, name);
}

QString AttachmentListText(const std::vector<MailPart>& listed)
{
    QString text;
    for (size_t i = 0; i < listed.size(); ++i) {
        text += SizedName(AttachmentFileName(listed[i], int(i)), listed[i]);
    }
    return text;
}

QString MessagePageFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("recv.html"));
}

bool WriteMessagePage(const QString& folder, const ParsedMail& mail, std::vector<MailPart>* listed,
                      QString* error, const std::atomic_bool* cancel)
{
    listed->clear();
    error->clear();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("写入邮件文件失败");
        return false;
    }
    QDir dir(folder);
    for (const QString& old : dir.entryList({QStringLiteral("cid-*")}, QDir::Files))
        dir.remove(old);

    CNamedPictures named(mail, dir, cancel);
    MailHtmlPictures pictures;
    pictures.folder = dir.absolutePath();
    pictures.named = [&named](const QString& id) { return named.File(id); };

    // Everything written on the page counts against the bounds of one page: the first line, whose
    // room is kept first (it is written last: it names what the texts leave listed), then each
    // text with the rule before it and its notes. A text that finds no room gets none of them.
    MailHtmlBounds bounds;
    bounds.styleSheets = std::count_if(mail.parts.begin(), mail.parts.end(), IsText) <= 1;
    MailHtmlSpent spent = SpentAtMost(FirstLineRoom());
    std::vector<bool> listing(mail.parts.size(), false);
    QSet<QString> shownPictures;
    QString body;
    int shownTexts = 0;
    for (size_t i = 0; i < mail.parts.size(); ++i) {
        const MailPart& part = mail.parts[i];
        if (!IsText(part))
            continue;
        if (cancel && cancel->load())
            return false;
        // before it: the rule after the text before (an element and a line, as a paragraph of a
        // character takes), the part's own note, and room for the note of the bounds
        QString before;
        MailHtmlSpent beforeSpent;
        if (shownTexts > 0) {
            before = QStringLiteral("<hr>");
            beforeSpent = SpentAtMost(ParagraphRoom(1));
        }
        if (!part.note.isEmpty()) {
            before += BoundPlainText(part.note, NoteRoom()).html;
            beforeSpent += SpentAtMost(NoteRoom());
        }
        MailHtmlSpent taken = spent;
        taken += beforeSpent;
        taken += SpentAtMost(NoteRoom());
        MailHtmlBounds left = BoundsLeft(bounds, taken);
        left.afterBlock = true; // after the first line, a note or a rule
        if (!LeavesRoomForBody(left)) {
            listing[i] = true; // no room left on the page
            continue;
        }
        const BoundedMailHtml bounded = part.kind == MailPart::Kind::Html
                                            ? BoundMailHtml(part.text, left, pictures)
                                            : BoundPlainText(part.text, left);
        ++shownTexts;
        listing[i] = bounded.cut; // what the page cuts short the user can save whole
        spent += beforeSpent;
        spent += bounded.spent;
        shownPictures.unite(bounded.pictures);
        body += before;
        const QString note = BoundedMailNote(bounded);
        if (!note.isEmpty()) {
            body += BoundPlainText(note, NoteRoom()).html;
            spent += SpentAtMost(NoteRoom());
        }
        body += bounded.html;
    }
    if (named.Failed()) {
        *error = QStringLiteral("写入邮件文件异常");
        return false;
    }
    if (cancel && cancel->load())
        return false;
    for (size_t i = 0; i < mail.parts.size(); ++i) {
        const MailPart& part = mail.parts[i];
        if (listing[i] || (!IsText(part) && (part.attached || !named.Shows(i, shownPictures))))
            listed->push_back(part);
    }

    // the byte-order mark settles the charset whatever <meta> the message's own HTML carries
    const QString line = BoundPlainText(FirstLine(mail, *listed), FirstLineRoom()).html;
    const QByteArray page = "\xEF\xBB\xBF" + line.toUtf8() + body.toUtf8();

    QSaveFile file(MessagePageFile(folder));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("写入邮件文件失败");
        return false;
    }
    if (file.write(page) != page.size() || !file.commit()) {
        *error = QStringLiteral("写入邮件文件异常");
        return false;
    }
    return true;
}

bool SaveAttachments(const QString& folder, const std::vector<MailPart>& listed, QStringList* saved,
                     QString* error)
{
    const QDir dir(folder);
    for (size_t i = 0; i < listed.size(); ++i) {
        const MailPart& part = listed[i];
        const QString name = AttachmentFileName(part, int(i));
        QTemporaryFile temporary(dir.filePath(QStringLiteral(".pelto-attachment-XXXXXX")));
        if (!temporary.open() || temporary.write(part.data) != part.data.size() || !temporary.flush()) {
            *error = QStringLiteral("附件%1无法保存到%2").arg(name, folder);
            return false;
        }
        temporary.close();
        // rename never replaces: a taken name moves on to the next number
        QString target = name;
        bool placed = false;
        for (int n = 2; n < 1000 && !placed; ++n) {
            placed = QFile::rename(temporary.fileName(), dir.filePath(target));
            if (placed)
                temporary.setAutoRemove(false);
            else if (QFileInfo::exists(dir.filePath(target)))
                target = NumberedName(name, n);
            else
                break;
        }
        if (!placed) {
            *error = QStringLiteral("附件%1无法保存到%2").arg(name, folder);
            return false;
        }
        saved->append(target);
    }
    return true;
}

QString SavedAttachmentsText(const QString& folder, const QStringList& saved)
{
    QStringList lines{QStringLiteral("已保存%1个附件到%2:").arg(saved.size()).arg(folder)};
    for (qsizetype i = 0; i < saved.size() && i < kMaxMessageNames; ++i)
        lines << LineName(saved[i]);
    if (saved.size() > kMaxMessageNames)
        lines << QStringLiteral("……共%1个附件").arg(saved.size());
    return lines.join(QLatin1Char('\n'));
}
