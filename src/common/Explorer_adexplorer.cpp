#include "common/Explorer_adexplorer.h"

#include <QFileInfo>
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

QVariant CExplorer_adexplorer::loadResource(int type, const QUrl& name)
{
    // only files of this machine and of the program are read; nothing is fetched from the network
    if (!name.isRelative() && !name.isLocalFile() && !IsBuiltIn(name))
        return {};
    return QTextBrowser::loadResource(type, name);
}
