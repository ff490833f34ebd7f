#pragma once

#include <QTextBrowser>

class QFileInfo;

// The page viewer of the help, shared-file audit and mailbox dialogs, without scripts and without
// loading anything from the network. The pages built into the program (Qt resources) show as
// they are. A file of this machine is someone else's page: an HTML file shows only as the HTML
// bounds write it out (MailHtmlBounds.h), with the pictures of its folder; any other file shows
// as plain text within the same bounds, never read as markup. A web address is shown as a link
// the user can open in the desktop's browser. What the user copies is the text as shown, without
// the break opportunities the bounds gave long words.
class CExplorer_adexplorer : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CExplorer_adexplorer(QWidget* parent = nullptr);

    // A local file path, a file:// address, a built-in page (":/..." or "qrc:/...") or a web
    // address.
    void Navigate(const QString& address);

    // A picture it does not load (from elsewhere, missing, unreadable) is MissingPicture(), which
    // the page keeps: it is never looked for again, nor read from anywhere else.
    QVariant loadResource(int type, const QUrl& name) override;

    // What the viewer shows in place of a picture it does not load: a small empty frame.
    static QImage MissingPicture();

protected:
    // Every address the viewer is to show comes here: from Navigate, a clicked link or the history.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    static bool IsBuiltIn(const QUrl& url);
    static bool IsInside(const QFileInfo& file, const QString& folder);
    void ShowLocalFile(const QString& path);

    QString m_pageFolder; // the folder of the shown file; empty while no file is shown
};
