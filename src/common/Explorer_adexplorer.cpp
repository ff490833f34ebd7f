#include "common/Explorer_adexplorer.h"

#include <QFileInfo>
#include <QUrl>

CExplorer_adexplorer::CExplorer_adexplorer(QWidget* parent) : QTextBrowser(parent)
{
    setOpenExternalLinks(true);
    setOpenLinks(true);
}

void CExplorer_adexplorer::Navigate(const QString& address)
{
    QUrl url;
    if (QFileInfo::exists(address))
        url = QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
    else
        url = QUrl(address);
    if (url.isLocalFile()) {
        setSource(url);
        return;
    }
    const QString escaped = address.toHtmlEscaped();
    setHtml(QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(escaped));
}

QVariant CExplorer_adexplorer::loadResource(int type, const QUrl& name)
{
    // only files of this machine are read; nothing is fetched from the network
    if (!name.isRelative() && !name.isLocalFile())
        return {};
    return QTextBrowser::loadResource(type, name);
}
