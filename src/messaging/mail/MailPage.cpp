#include "messaging/mail/MailPage.h"

#include "common/MailHtmlBounds.h"
#include "common/MailHtmlText.h"
#include "platform/FileMode.h"
#include "platform/PictureBytes.h"
#include "platform/mail/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <algorithm>
#include <limits>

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

// A content id as a page names it: ids match whole, whatever their letter case.
QString ContentIdKey(const QString& contentId)
{
    return contentId.trimmed().toLower();
}

bool IsText(const MailPart& part)
{
    return part.kind != MailPart::Kind::File;
}

// Whether the part after a text is the text's own file: a named text is shown and listed under its
// name as well (MailPart::Kind::File).
bool FileFollows(const std::vector<MailPart>& parts, size_t text)
{
    if (text + 1 >= parts.size())
        return false;
    const MailPart& file = parts[text + 1];
    return !IsText(file) && !file.fileName.isEmpty() && file.contentType == parts[text].contentType &&
           file.data == parts[text].data;
}

// The longest file name a file system takes, in UTF-8 bytes.
constexpr qsizetype kMaxNameBytes = 255;
// An extension kept whole when a name is numbered ("tar.gz").
constexpr qsizetype kMaxSuffixChars = 16;

// "name (n).ext", within the bytes a file system takes of a name: the stem is shortened (never
// a character cut in two), the number and the extension kept.
QString NumberedName(const QString& name, int n)
{
    const QFileInfo info(name);
    QString suffix = info.completeSuffix();
    if (suffix.size() > kMaxSuffixChars)
        suffix = info.suffix();
    if (suffix.size() > kMaxSuffixChars || suffix.size() + 1 >= name.size())
        suffix.clear();
    QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    const QString tail =
        QStringLiteral(" (%1)").arg(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    const qsizetype room = kMaxNameBytes - tail.toUtf8().size();
    qsizetype bytes = stem.toUtf8().size();
    while (!stem.isEmpty() && bytes > room) {
        const qsizetype cut = stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1;
        bytes -= stem.right(cut).toUtf8().size();
        stem.chop(cut);
    }
    return stem + tail;
}

// The pictures the texts of a letter name by content id, each looked up by its id and written
// beside the page the first time a text shown names it: reading a letter takes time in
// proportion to its size, however many parts it has.
class CNamedPictures
{
public:
    CNamedPictures(const ParsedMail& mail, const QString& folder, const std::atomic_bool* cancel)
        : m_mail(mail), m_folder(folder), m_cancel(cancel)
    {
        for (size_t i = 0; i < mail.parts.size(); ++i) {
            const MailPart& part = mail.parts[i];
            const QString id = ContentIdKey(part.contentId);
            if (!IsText(part) && !id.isEmpty() && !m_parts.contains(id))
                m_parts.insert(id, i); // the first of an id
        }
    }

    // Whether an HTML text may name one of the pictures ("cid:").
    bool MayName(const QString& html) const
    {
        return !m_parts.isEmpty() && html.contains(QLatin1StringView("cid"), Qt::CaseInsensitive);
    }

    // The extension of the file of the picture of the id; empty when the letter has none.
    QString Suffix(const QString& id)
    {
        const auto known = m_suffixes.constFind(id);
        if (known != m_suffixes.constEnd())
            return *known;
        const auto part = m_parts.constFind(id);
        const QString suffix =
            part == m_parts.constEnd() ? QString() : PictureSuffix(m_mail.parts[*part].data);
        m_suffixes.insert(id, suffix);
        return suffix;
    }

    // The file of the picture of the id, written the first time it is asked for; empty when the
    // letter has none.
    QString File(const QString& id)
    {
        const auto known = m_files.constFind(id);
        if (known != m_files.constEnd())
            return *known;
        QString name;
        const QString suffix = Suffix(id);
        if (!suffix.isEmpty() && !(m_cancel && m_cancel->load())) {
            const QByteArray& data = m_mail.parts[m_parts.value(id)].data;
            name = QStringLiteral("cid-%1.%2").arg(++m_written).arg(suffix);
            QFile file(FileInFolder(m_folder, name));
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
                m_failed = true;
                name.clear();
            }
        }
        m_files.insert(id, name);
        return name;
    }

    // Removes the files written of the pictures that no text shown places.
    void KeepOnly(const QSet<QString>& placed)
    {
        for (auto file = m_files.constBegin(); file != m_files.constEnd(); ++file) {
            if (!file->isEmpty() && !placed.contains(file.key()))
                QFile::remove(FileInFolder(m_folder, *file));
        }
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
    QString m_folder;
    const std::atomic_bool* m_cancel;
    QHash<QString, size_t> m_parts;     // content id -> part
    QHash<QString, QString> m_suffixes; // content id -> the extension of its picture, empty for none
    QHash<QString, QString> m_files;    // content id -> its file, empty for none
    int m_written = 0;
    bool m_failed = false;
};

// An HTML text within the bounds, with the files of the pictures it places written beside the
// page, and of no others. The bounds read a picture's file for its size as they write the text,
// and its size changes only the page's height, which they look at last: so the text is first
// written without the files and without a bound on its height. Where that does not fit, no
// picture would make it fit: it is shown as text only, and none of its pictures is written.
BoundedMailHtml BoundHtmlPlacingPictures(const QString& html, const MailHtmlBounds& bounds,
                                         CNamedPictures& named, const QString& folder)
{
    MailHtmlPictures pictures;
    pictures.folder = folder;
    pictures.named = [&named](const QString& id) { return named.File(id); };
    // a text longer than the bounds (its line ends read as one character each) is shown as text
    // only before any picture is named
    const bool tooLong = html.size() - html.count(u'\r') > bounds.maxChars;
    if (tooLong || !named.MayName(html))
        return BoundMailHtml(html, bounds, pictures);
    MailHtmlPictures unwritten; // named as they would be, no file read
    unwritten.named = [&named](const QString& id) {
        return named.Suffix(id).isEmpty() ? QString() : QStringLiteral("cid");
    };
    MailHtmlBounds anyHeight = bounds;
    anyHeight.maxHeightPx = std::numeric_limits<double>::max();
    if (BoundMailHtml(html, anyHeight, unwritten).shape != BoundedMailHtml::Shape::TextOnly)
        return BoundMailHtml(html, bounds, pictures);
    return BoundMailHtml(html, bounds, unwritten);
}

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
constexpr qsizetype kMessageNameColumns = 64;
// A note of the program's own before a text.
constexpr qsizetype kNoteChars = 200;
// How far into a body its first table's first cell is looked for.
constexpr qsizetype kBlockLookAhead = 4000;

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

// Whether a character can move others around it when the line is laid out: a right-to-left letter
// or number, or an embedding, override or isolate of its own.
bool Reorders(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// A field of the first line, isolated from the rest of the line (FSI … PDI, each field in the
// direction of its own first letter) where it holds a character that could move others: whatever
// a subject or a name holds, no character of it turns another field around. A field of
// left-to-right text is written as it stands, so that what the user copies is its own characters.
// Inside the isolate, an isolate the field closes without opening it is left out (it would end
// ours), and each it leaves open is closed. The isolates added are left out of what the user
// copies.
QString Isolated(const QString& field)
{
    const QList<uint> chars = field.toUcs4();
    if (std::none_of(chars.begin(), chars.end(), [](uint c) { return Reorders(char32_t(c)); }))
        return field;
    const QString added = QString(QChar(CHtmlTextWriter::kEndIsolate)) + QChar(CHtmlTextWriter::kBreak);
    QString isolated = QString(QChar(CHtmlTextWriter::kIsolate)) + QChar(CHtmlTextWriter::kBreak);
    int open = 0;
    for (const uint c : chars) {
        const QChar::Direction direction = QChar::direction(char32_t(c));
        if (direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI) {
            ++open;
        } else if (direction == QChar::DirPDI) {
            if (open == 0)
                continue;
            --open;
        }
        isolated += QChar::fromUcs4(char32_t(c));
    }
    isolated += added.repeated(open + 1);
    return isolated;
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

// Whether a character takes two columns of a line: Chinese, Japanese and Korean, and pictographs.
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x1F300;
}

// A file name as a line of a message box shows it: within so many columns (a wide character two),
// cut before its number and its extension ("name (2).pdf"), which stay in sight.
QString MessageName(const QString& name)
{
    const auto columns = [](QStringView text) {
        qsizetype n = 0;
        for (const char32_t c : text.toUcs4())
            n += IsWide(c) ? 2 : 1;
        return n;
    };
    if (columns(name) <= kMessageNameColumns)
        return name;
    static const QRegularExpression end(QStringLiteral("( \\([0-9]+\\))?(\\.[A-Za-z0-9]{1,10})?$"));
    const QString tail = end.match(name).captured(0);
    qsizetype room = kMessageNameColumns - columns(tail) - 1;
    qsizetype kept = 0; // UTF-16 units of the name's beginning that fit
    for (const char32_t c : QStringView(name).left(name.size() - tail.size()).toUcs4()) {
        room -= IsWide(c) ? 2 : 1;
        if (room < 0)
            break;
        kept += c > 0xFFFF ? 2 : 1;
    }
    return name.left(kept) + u'…' + tail;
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
        const QString entry = SizedName(Isolated(LineName(AttachmentFileName(part, int(named)))), part);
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
        mail.subject.isEmpty() ? QStringLiteral("空") : Isolated(LineField(mail.subject, kFieldChars));
    return QStringLiteral("主题: ") + subject + QStringLiteral(" 来源: ") +
           Isolated(LineField(mail.from, kFieldChars)) + QStringLiteral(" 附件: ") + names;
}

// A body as it follows the block before it (the first line, a rule, a note) on the page: in a
// block of its own. An empty block of no height, which the body's first block takes for its own,
// stands before it; not before a table, which begins its own (one without cells is followed by an
// empty block of the writer's), and after which the viewer would leave it empty.
QString InABlockOfItsOwn(const QString& html)
{
    static const QRegularExpression table(QStringLiteral("^(<style>[^<]*</style>)?<table\\b"));
    if (table.match(QStringView(html).left(kBlockLookAhead)).hasMatch())
        return html;
    return QStringLiteral("<div style=\"margin: 0\"></div>") + html;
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

    CNamedPictures named(mail, dir.absolutePath(), cancel);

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
        beforeSpent += SpentAtMost(ParagraphRoom(1)); // the body's own block
        MailHtmlSpent taken = spent;
        taken += beforeSpent;
        taken += SpentAtMost(NoteRoom());
        MailHtmlBounds left = BoundsLeft(bounds, taken);
        left.afterBlock = true; // after the first line, a note or a rule
        if (!LeavesRoomForBody(left)) {
            listing[i] = true; // no room left on the page
            continue;
        }
        const BoundedMailHtml bounded =
            part.kind == MailPart::Kind::Html
                ? BoundHtmlPlacingPictures(part.text, left, named, dir.absolutePath())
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
        body += InABlockOfItsOwn(bounded.html);
    }
    named.KeepOnly(shownPictures);
    if (named.Failed()) {
        *error = QStringLiteral("写入邮件文件异常");
        return false;
    }
    if (cancel && cancel->load())
        return false;
    // a file the page does not show in place; a text it cuts short or finds no room for, unless
    // its own file is listed, whole, under its name
    const auto listsFile = [&](size_t i) {
        const MailPart& part = mail.parts[i];
        return !IsText(part) && (part.attached || !named.Shows(i, shownPictures));
    };
    for (size_t i = 0; i < mail.parts.size(); ++i) {
        if (listsFile(i) || (listing[i] && !(FileFollows(mail.parts, i) && listsFile(i + 1))))
            listed->push_back(mail.parts[i]);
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
                     QString* error, const std::atomic_bool* cancel, const std::function<void(int)>& progress)
{
    // a temporary file is private to its owner; a saved part is the user's, as any file he makes
    const mode_t mode = NewFileMode();
    QStringList failed;
    QHash<QString, int> nextNumber; // the number a taken name goes on from
    for (size_t i = 0; i < listed.size(); ++i) {
        if (cancel && cancel->load()) {
            *error = QStringLiteral("保存已取消");
            return false;
        }
        const MailPart& part = listed[i];
        const QString name = AttachmentFileName(part, int(i));
        QTemporaryFile temporary(FileInFolder(folder, QStringLiteral(".pelto-attachment-XXXXXX")));
        bool placed = false;
        QString target = name;
        if (temporary.open() && ::fchmod(temporary.handle(), mode) == 0 &&
            temporary.write(part.data) == part.data.size() && temporary.flush()) {
            temporary.close();
            // rename never replaces: a taken name moves on to the next number
            int n = nextNumber.value(name, 2);
            while (!placed) {
                placed = QFile::rename(temporary.fileName(), FileInFolder(folder, target));
                if (placed)
                    temporary.setAutoRemove(false);
                else if (QFileInfo::exists(FileInFolder(folder, target)))
                    target = NumberedName(name, n++);
                else
                    break;
            }
            nextNumber.insert(name, n);
        }
        if (placed)
            saved->append(target);
        else
            failed.append(name);
        if (progress)
            progress(int(i) + 1);
    }
    if (failed.isEmpty())
        return true;
    *error = failed.size() == 1
                 ? QStringLiteral("附件%1无法保存到%2").arg(MessageName(failed.front()), folder)
                 : QStringLiteral("附件%1等%2个附件无法保存到%3")
                       .arg(MessageName(failed.front()))
                       .arg(failed.size())
                       .arg(folder);
    return false;
}

QString SavedAttachmentsText(const QString& folder, const QStringList& saved, qsizetype total)
{
    QStringList lines{QStringLiteral("共%1个附件, 已保存%2个到%3:").arg(total).arg(saved.size()).arg(folder)};
    for (qsizetype i = 0; i < saved.size() && i < kMaxMessageNames; ++i)
        lines << MessageName(saved[i]);
    if (saved.size() > kMaxMessageNames)
        lines << QStringLiteral("……及另外%1个").arg(saved.size() - kMaxMessageNames);
    return lines.join(QLatin1Char('\n'));
}
