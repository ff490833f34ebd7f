#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QTextDocument;

// Shows pages in a child process of the test program, so that a page that freezes or crashes its
// viewer fails its test instead of ending the run.
//
// The parent calls ShowInChildren with the page files and the name of a disabled test of the
// same program ("Suite.DISABLED_Name"). That test, run as the child, shows each page of
// PagesForChild() in turn in the viewer under test and hands its document to ReportShownPage.

// What the viewer made of one page.
struct ShownPage
{
    bool shown = false;
    QString failure; // why it was not
    int tables = 0;
    int tableDepth = 0; // how deep tables lie inside one another
    QString text;       // the viewer's text of the page
};

// Runs the child test over the pages, one after the other, each within a limit of the work it may
// cost; a child that crashes or overruns is killed and a new one goes on from the page after. `folder` is a
// temporary folder of the parent's.
std::vector<ShownPage> ShowInChildren(const QStringList& pages, const QString& folder, const char* childTest);

// In the child: the pages to show, in order.
QStringList PagesForChild();

// In the child: lays the shown page out at a window's width and reports it to the parent.
void ReportShownPage(const QString& page, QTextDocument* document);
