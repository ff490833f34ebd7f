#pragma once

#include "common/Explorer_adexplorer.h"

// The viewer of a received message's page: it reads nothing but the files of the page's own
// folder (the page and the pictures the message carries), so a message cannot make it load a
// file of this machine or anything from the network. Web links open in the desktop's browser
// when clicked; other links do nothing.
class CMailPageBrowser : public CExplorer_adexplorer
{
    Q_OBJECT

public:
    explicit CMailPageBrowser(QWidget* parent = nullptr);

    // Shows the page; only files of its folder are read for it.
    void ShowPage(const QString& pageFile);

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    // The page is the program's own, written out of the bounded message (WriteMessagePage): it
    // shows as it is.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    void OnAnchorClicked(const QUrl& url);

    QString m_folder;
};
