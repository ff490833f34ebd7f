/*
 * Edits a mail body as rich text and turns it to and from HTML. Loading sets the base folder along
 * with the text, and saving writes the current document to a file the user picks. Dropped or
 * pasted data passes one picture test, which decides between placing image files and the stock
 * insertion.
 */
#include "messaging/mail/MailHtmlEdit.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace {

// imageFormat looks into the file itself, so a picture counts whatever its extension; remote URLs
// are skipped.
QStringList PictureFiles(const QMimeData* source)
{
    QStringList files;
    if (!source->hasUrls())
        return files;
    for (const QUrl& url : source->urls()) {
        if (url.isLocalFile() && !QImageReader::imageFormat(url.toLocalFile()).isEmpty())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

CMailHtmlEdit::CMailHtmlEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

void CMailHtmlEdit::SetDocumentHtml(const QString& html, const QString& baseFolder)
{
    m_baseFolder = baseFolder;
    // The closing slash matters: without it, URL resolution would drop the last folder name and
    // look beside the folder.
    document()->setBaseUrl(baseFolder.isEmpty()
                               ? QUrl()
                               : QUrl::fromLocalFile(QDir(baseFolder).absolutePath() + QLatin1Char('/')));
    setHtml(html);
}

QString CMailHtmlEdit::DocumentHtml() const
{
    return toHtml();
}

bool CMailHtmlEdit::SaveAs()
{
    const QString path =
        PickSaveFile(QStringLiteral("保存到模板"), QStringLiteral("HTML files (*.htm *.html)"));
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    const QByteArray bytes = toHtml().toUtf8();
    // QSaveFile replaces the target only in commit, so a failure at any of these steps leaves an
    // existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowMessage(QStringLiteral("模板无法保存到%1").arg(path));
        return false;
    }
    return true;
}

bool CMailHtmlEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return !PictureFiles(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void CMailHtmlEdit::insertFromMimeData(const QMimeData* source)
{
    const QStringList pictures = PictureFiles(source);
    if (pictures.isEmpty()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    for (const QString& path : pictures)
        textCursor().insertImage(QFileInfo(path).absoluteFilePath());
}
