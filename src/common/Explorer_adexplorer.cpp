#include "common/Explorer_adexplorer.h"

#include "common/MailHtmlBounds.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

bool CExplorer_adexplorer::IsBuiltIn(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0;
}

CExplorer_adexplorer::CExplorer_adexplorer(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(true);
    setOpenLinks(true);
}

void CExplorer_adexplorer::Navigate(const QString& address)
{
    QUrl url;
    // pages built into the program: "qrc:/..." or ":/..."
    if (address.startsWith(QLatin1String(":/")))
        url = QUrl(QLatin1String("qrc") + address);
    else if (address.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive))
        url = QUrl(address);
    else if (QFileInfo::exists(address))
        url = QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
    else
        url = QUrl(address);
    if (url.isLocalFile() || IsBuiltIn(url)) {
        setSource(url);
        return;
    }
    const QString escaped = address.toHtmlEscaped();
    setHtml(QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(escaped));
}

void CExplorer_adexplorer::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    if (IsBuiltIn(name)) {
        QTextBrowser::doSetSource(name, type);
        return;
    }
    // a link of a shown file: to a place in it, or to a file beside it
    if (name.isRelative() && name.path().isEmpty()) {
        scrollToAnchor(name.fragment());
        return;
    }
    const QUrl url = document()->baseUrl().resolved(name);
    if (url.isLocalFile())
        ShowLocalFile(url.toLocalFile());
}

void CExplorer_adexplorer::ShowLocalFile(const QString& path)
{
    const MailHtmlBounds bounds;
    QFile file(path);
    // No character takes more than four bytes: a longer file is beyond the bounds whatever it
    // holds, and its beginning is all they show of it.
    const QByteArray bytes =
        file.open(QIODevice::ReadOnly) ? file.read(qint64(bounds.maxChars) * 4 + 4) : QByteArray();
    clear();
    // relative pictures and links are those of the file's folder
    document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/')));
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0) {
        // the charset its byte-order mark or <meta> names, else UTF-8
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        setHtml(BoundMailHtml(decoder(bytes), bounds).html);
        return;
    }
    QStringDecoder decoder(QStringDecoder::encodingForData(bytes).value_or(QStringDecoder::Utf8));
    QString text = decoder(bytes);
    if (text.size() > bounds.maxChars) {
        text.truncate(bounds.maxChars);
        text += QStringLiteral(" …");
    }
    setPlainText(text);
}

QVariant CExplorer_adexplorer::loadResource(int type, const QUrl& name)
{
    // only files of this machine and of the program are read; nothing is fetched from the network
    if (!name.isRelative() && !name.isLocalFile() && !IsBuiltIn(name))
        return {};
    return QTextBrowser::loadResource(type, name);
}
