#include "messaging/mail/MailPage.h"

#include "common/MailHtmlBounds.h"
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
        const MailPart& part = listed[i];
        const qint64 kilobytes = (part.data.size() + 1023) / 1024;
        text += AttachmentFileName(part, int(i)) + QStringLiteral("(%1KB)").arg(kilobytes);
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

    // the texts one after another, together within the bounds of one page
    MailHtmlBounds bounds;
    bounds.styleSheets = std::count_if(mail.parts.begin(), mail.parts.end(), IsText) <= 1;
    MailHtmlSpent spent;
    std::vector<bool> listing(mail.parts.size(), false);
    QSet<QString> shownPictures;
    QString notes; // of the first text: they follow the page's first line
    QString body;
    int shownTexts = 0;
    for (size_t i = 0; i < mail.parts.size(); ++i) {
        const MailPart& part = mail.parts[i];
        if (!IsText(part))
            continue;
        if (cancel && cancel->load())
            return false;
        const bool first = shownTexts == 0;
        if (!first) {
            // the rule before it: an element, a line
            ++spent.elements;
            ++spent.chars;
        }
        const MailHtmlBounds left = BoundsLeft(bounds, spent);
        if (left.maxChars == 0) {
            listing[i] = true; // no room left on the page
            continue;
        }
        const BoundedMailHtml bounded = part.kind == MailPart::Kind::Html
                                            ? BoundMailHtml(part.text, left, pictures)
                                            : BoundPlainText(part.text, left);
        ++shownTexts;
        listing[i] = bounded.cut; // what the page cuts short the user can save whole
        spent.chars += bounded.spent.chars;
        spent.elements += bounded.spent.elements;
        spent.heightPx += bounded.spent.heightPx;
        spent.layoutMicroseconds += bounded.spent.layoutMicroseconds;
        shownPictures.unite(bounded.pictures);
        const QString note = BoundedMailNote(bounded);
        const QString noted = note.isEmpty() ? QString() : QStringLiteral("<p>%1</p>\r\n").arg(note);
        if (first)
            notes = noted;
        else
            body += QLatin1StringView("<hr>") + noted;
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

    const QString subject = mail.subject.isEmpty() ? QStringLiteral("空") : mail.subject;
    const QString attachments = listed->empty() ? QStringLiteral("无") : AttachmentListText(*listed);
    const QString header = QStringLiteral("主题: ") + subject.toHtmlEscaped() + QStringLiteral(" 来源: ") +
                           mail.from.toHtmlEscaped() + QStringLiteral(" 附件: ") +
                           attachments.toHtmlEscaped();
    // the byte-order mark settles the charset whatever <meta> the message's own HTML carries
    const QByteArray page = "\xEF\xBB\xBF<p>" + header.toUtf8() + "</p>\r\n" + notes.toUtf8() + body.toUtf8();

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
