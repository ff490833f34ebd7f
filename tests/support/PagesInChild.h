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

// What one page may take the child: the work it does (its processor time; on a loaded machine a
// page shown at once in a sanitised build may wait far longer than that for a processor), and the
// time that passes, however little it works (it waits for something that never comes). A child
// starting (a sanitised program, its test's fixture) may take longer before its first page.
struct PageLimits
{
    qint64 workMs = 20000;
    qint64 wallMs = 60000;
    qint64 startMs = 120000;
};

// Runs the child test over the pages, one after the other, each within the limits; a child that
// crashes or overruns is killed, the failure names the page, and a new child goes on from the page
// after. `folder` is a temporary folder of the parent's.
std::vector<ShownPage> ShowInChildren(const QStringList& pages, const QString& folder, const char* childTest,
                                      const PageLimits& limits = {});

// In the child: the pages to show, in order; the parent counts the time of a page from here.
QStringList PagesForChild();

// In the child: lays the shown page out at a window's width and reports it to the parent.
void ReportShownPage(const QString& page, QTextDocument* document);
