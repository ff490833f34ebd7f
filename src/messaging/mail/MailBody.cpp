/*
 * Prepares HTML for mailing: it decodes a file into text and turns local pictures in a body into
 * inline parts. The picture pass walks the img tags, resolves each quoted source to a file, and
 * splices a content id over the source while copying the rest unchanged. Any picture that cannot
 * be used ends the pass with a failure text, so callers must look at `failure` before using the
 * result.
 */
#include "messaging/mail/MailBody.h"

#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <map>

namespace {

QString UnescapeAttribute(QString value)
{
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&#39;"), QLatin1String("'"));
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand has to come last. "&amp;lt;" then becomes "&lt;", as it should; replaced
    // first, it would be unescaped twice and end as "<".
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

// The local file a picture source names; empty for sources that stay as they are.
// `named` is false for those.
QString LocalFileOf(const QString& source, const QString& baseFolder, bool* named)
{
    *named = false;
    const QString text = UnescapeAttribute(source).trimmed();
    if (text.isEmpty())
        return {};
    // The pattern needs at least two characters before the colon, so "C:/a.png" does not match and
    // goes on to the path tests below, while "cid:x" and "https:" match and are left alone.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(text);
    if (match.hasMatch()) {
        // a one-letter "scheme" is a drive letter of a Windows path
        if (match.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
            return {};
        *named = true;
        return QUrl(text).toLocalFile();
    }
    *named = true;
    if (QDir::isAbsolutePath(text))
        return QDir::cleanPath(text);
    // A relative source without a base folder gives an empty path while `named` stays true, which
    // the caller reports as a missing picture.
    return baseFolder.isEmpty() ? QString() : QDir(baseFolder).absoluteFilePath(text);
}

// Whether the file says its charset: a byte-order mark, or a charset in its <meta>.
bool NamesItsCharset(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        return true;
    static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset\\s*="),
                                         QRegularExpression::CaseInsensitiveOption);
    // the head is ASCII in every charset a template is written in
    return meta.match(QString::fromLatin1(bytes.left(4096))).hasMatch();
}

} // namespace

BodyPictures InlineBodyPictures(const QString& html, const QString& baseFolder, const QString& from)
{
    BodyPictures result;
    static const QRegularExpression imgTag(QStringLiteral("<img\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression srcAttribute(QStringLiteral("\\bsrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"),
                                                 QRegularExpression::CaseInsensitiveOption);
    std::map<QString, QString> contentIds; // source as written -> "cid:..."
    QString out;
    // `copied` is the position in `html` up to which the text is already in `out`. A tag that is
    // skipped does not move it, so its text is carried over by the next splice or by the final
    // copy.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator tags = imgTag.globalMatch(html);
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        const QRegularExpressionMatch src = srcAttribute.match(tag.captured(0));
        if (!src.hasMatch())
            continue;
        // Group 1 is the double-quoted form and group 2 the single-quoted one; an unmatched group
        // starts at -1. Testing the start, not the text, keeps an empty src="" in group 1.
        const int group = src.capturedStart(1) >= 0 ? 1 : 2;
        const QString source = src.captured(group);
        // A source repeated in the body reuses its content id, so the picture is attached once.
        // The key is the text as written; two spellings of one path make two parts.
        auto known = contentIds.find(source);
        if (known == contentIds.end()) {
            bool named = false;
            const QString path = LocalFileOf(source, baseFolder, &named);
            if (!named)
                continue;
            const QFileInfo file(path);
            if (path.isEmpty() || !file.isFile()) {
                result.failure = QStringLiteral("找不到图片%1, 邮件没有发送").arg(source);
                return result;
            }
            // Judged by content, so a text file renamed to .png is refused.
            const QString type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchContent).name();
            if (!type.startsWith(QLatin1String("image/"))) {
                result.failure = QStringLiteral("%1不是图片文件, 邮件没有发送").arg(source);
                return result;
            }
            const QString id = NewMailContentId(from);
            result.pictures.push_back({file.absoluteFilePath(), id});
            known = contentIds.emplace(source, QStringLiteral("cid:") + id).first;
        }
        // In <p><img src="a.png"></p> the tag starts at 3 and the source 10 further on, so start
        // is 13. The first 13 characters are copied, the id follows, and `copied` becomes 18, at
        // the closing quote.
        const qsizetype start = tag.capturedStart(0) + src.capturedStart(group);
        out += html.mid(copied, start - copied) + known->second;
        copied = start + src.capturedLength(group);
    }
    out += html.mid(copied);
    result.html = out;
    return result;
}

std::optional<QString> ReadHtmlFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    QString text;
    // This mark is tested first and cut off before decoding; the other byte-order marks take the
    // branch below.
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        text = decoder(bytes.mid(2));
        if (text.isEmpty())
            return std::nullopt;
    } else if (NamesItsCharset(bytes)) {
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        // A charset name that Qt cannot decode falls back to UTF-8.
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        text = decoder(bytes);
    } else {
        // no label: UTF-8 when the bytes are, else the Chinese code page older editors saved in
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        // The error state is known only after the whole text has been decoded, so the UTF-8 result
        // is made first and replaced if it was bad.
        if (utf8.hasError())
            text = FromGb18030(bytes);
    }
    // Drops what trails the last tag: in "<p>hi</p>" plus a newline the last ">" is at 8, and 9
    // characters stay. Text without any ">" gives an empty string, which is distinct from the
    // empty optional of a failed read.
    const qsizetype end = text.lastIndexOf(QLatin1Char('>'));
    return end < 0 ? QString() : text.left(end + 1);
}
