#include "messaging/mail/MailPage.h"

#include "common/MailHtmlBounds.h"
#include "platform/mail/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

QString InlineFileSuffix(const QString& contentType)
{
    QString suffix = QMimeDatabase().mimeTypeForName(contentType).preferredSuffix();
    suffix.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    return suffix.isEmpty() ? QStringLiteral("bin") : suffix;
}

// The body as the viewer gets it: within the bounds that keep any message quick to show, its
// pictures taken from the files of `pictures`; `note` says when it is not shown as sent.
QString BodyHtml(const ParsedMail& mail, const MailHtmlPictures& pictures, QString* note)
{
    const BoundedMailHtml bounded =
        mail.isHtml ? BoundMailHtml(mail.body, {}, pictures) : BoundPlainText(mail.body);
    *note = BoundedMailNote(bounded);
    return bounded.html;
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

} // namespace

QString AttachmentFileName(const MailPart& part, int index)
{
    return SafeFileComponent(part.fileName, QStringLiteral("附件%1").arg(index + 1));
}

QString AttachmentListText(const ParsedMail& mail)
{
    QString text;
    for (size_t i = 0; i < mail.attachments.size(); ++i) {
        const MailPart& part = mail.attachments[i];
        const qint64 kilobytes = (part.data.size() + 1023) / 1024;
        text += AttachmentFileName(part, int(i)) + QStringLiteral("(%1KB)").arg(kilobytes);
    }
    return text;
}

QString MessagePageFile(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("recv.html"));
}

bool WriteMessagePage(const QString& folder, const ParsedMail& mail, QString* error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("写入邮件文件失败");
        return false;
    }
    QDir dir(folder);
    for (const QString& old : dir.entryList({QStringLiteral("cid-*")}, QDir::Files))
        dir.remove(old);

    MailHtmlPictures pictures; // "cid:<id>" -> the file beside the page
    pictures.folder = dir.absolutePath();
    for (size_t i = 0; i < mail.inlineParts.size(); ++i) {
        const MailPart& part = mail.inlineParts[i];
        const QString name = QStringLiteral("cid-%1.%2").arg(i + 1).arg(InlineFileSuffix(part.contentType));
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(part.data) != part.data.size()) {
            *error = QStringLiteral("写入邮件文件异常");
            return false;
        }
        const QString source = QStringLiteral("cid:") + part.contentId.trimmed().toLower();
        if (!pictures.named.contains(source))
            pictures.named.insert(source, name);
    }
    QString note;
    const QString body = BodyHtml(mail, pictures, &note);

    const QString subject = mail.subject.isEmpty() ? QStringLiteral("空") : mail.subject;
    const QString attachments = mail.attachments.empty() ? QStringLiteral("无") : AttachmentListText(mail);
    const QString header = QStringLiteral("主题: ") + subject.toHtmlEscaped() + QStringLiteral(" 来源: ") +
                           mail.from.toHtmlEscaped() + QStringLiteral(" 附件: ") +
                           attachments.toHtmlEscaped();
    // the byte-order mark settles the charset whatever <meta> the message's own HTML carries
    const QByteArray notice = note.isEmpty() ? QByteArray() : "<p>" + note.toUtf8() + "</p>\r\n";
    const QByteArray page = "\xEF\xBB\xBF<p>" + header.toUtf8() + "</p>\r\n" + notice + body.toUtf8();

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

bool SaveAttachments(const QString& folder, const ParsedMail& mail, QStringList* saved, QString* error)
{
    const QDir dir(folder);
    for (size_t i = 0; i < mail.attachments.size(); ++i) {
        const MailPart& part = mail.attachments[i];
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
