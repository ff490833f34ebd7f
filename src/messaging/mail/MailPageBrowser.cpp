/*
 * Shows a page file in a text browser and decides, resource by resource, what may be read for it.
 * ShowPage records the page's folder before it sets the source, because loading then asks
 * loadResource for the page and its pictures, and each is compared with that folder. Clicked links
 * are kept from the browser's own navigation and go to OnAnchorClicked.
 */
#include "messaging/mail/MailPageBrowser.h"

#include "platform/ShellServices.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

CMailPageBrowser::CMailPageBrowser(QWidget* parent) : CExplorer_adexplorer(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &CMailPageBrowser::OnAnchorClicked);
}

void CMailPageBrowser::ShowPage(const QString& pageFile)
{
    const QFileInfo page(pageFile);
    m_folder = page.absoluteDir().canonicalPath();
    // every message is shown from the same file: the same address is read again
    const QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
    if (source() == url)
        reload();
    else
        setSource(url);
}

QVariant CMailPageBrowser::loadResource(int type, const QUrl& name)
{
    const QVariant none = type == QTextDocument::ImageResource ? QVariant(MissingPicture()) : QVariant();
    if (m_folder.isEmpty())
        return none;
    QUrl url = name;
    if (url.isRelative())
        url = QUrl::fromLocalFile(m_folder + QLatin1Char('/')).resolved(name);
    if (!url.isLocalFile())
        return none;
    // The canonical path has symbolic links and ".." resolved, so a link inside the folder that
    // points elsewhere fails the comparison with m_folder; a file that does not exist gives an
    // empty path.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty() || QFileInfo(path).absolutePath() != m_folder)
        return none;
    return CExplorer_adexplorer::loadResource(type, QUrl::fromLocalFile(path));
}

void CMailPageBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    QTextBrowser::doSetSource(name, type);
}

void CMailPageBrowser::OnAnchorClicked(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        OpenWebAddress(url.toString());
}
