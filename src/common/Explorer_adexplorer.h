#pragma once

#include <QTextBrowser>

// The page viewer of the help, shared-file audit and mailbox dialogs. It shows local HTML files
// and the pages built into the program (Qt resources), with their pictures, without scripts and
// without loading anything from the network; a web address is shown as a link the user can open
// in the desktop's browser.
class CExplorer_adexplorer : public QTextBrowser
{
    Q_OBJECT

public:
    explicit CExplorer_adexplorer(QWidget* parent = nullptr);

    // A local file path, a file:// address, a built-in page (":/..." or "qrc:/...") or a web
    // address.
    void Navigate(const QString& address);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    static bool IsBuiltIn(const QUrl& url);
};
