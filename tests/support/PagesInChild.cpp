/*
 * Runs pages through a viewer in a child process of the same test executable and gathers what
 * became of each. Parent and child share a list file, whose path travels in an environment
 * variable, and a line protocol on the child's standard output: "ready" once, then "shown <tables>
 * <depth>" per page. The page's text goes through a file beside the page, written before its line
 * is printed. Lines carry no page name, so the child must report pages in list order.
 */
#include "support/PagesInChild.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const char kPagesVariable[] = "PELTO_CHILD_PAGES";

// The processor time the process has used so far; -1 when it cannot be read.
qint64 ProcessorMs(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // After the ')' the first field is the line's 3rd, so index 11 is the 14th and 13 entries are
    // needed. With 100 ticks a second, 250 ticks give 2500 ms.
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which may hold blanks, begin after its ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // utime and stime, the 14th and 15th fields of the line, in clock ticks
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

// How deep tables lie inside one another under the frame, and how many there are.
int TableDepth(QTextFrame* frame, int* tables)
{
    int deepest = 0;
    const QList<QTextFrame*> children = frame->childFrames();
    for (QTextFrame* child : children) {
        const bool table = qobject_cast<QTextTable*>(child) != nullptr;
        *tables += table ? 1 : 0;
        // A table inside a table gives depth 2 and count 2; two tables side by side give depth 1
        // and count 2.
        deepest = std::max(deepest, TableDepth(child, tables) + (table ? 1 : 0));
    }
    return deepest;
}

} // namespace

// Results stand in the order of the pages. With pages a, b, c and a crash on b, the first child
// yields a, b gets the failure, and a second child starts with c alone.
std::vector<ShownPage> ShowInChildren(const QStringList& pages, const QString& folder, const char* childTest,
                                      const PageLimits& limits)
{
    std::vector<ShownPage> results(size_t(pages.size()));
    // each failure names its page: a test that shows many says which one failed
    const auto fail = [&](qsizetype page, const QString& why) {
        results[size_t(page)].failure = pages[page] + u": "_s + why;
    };
    // The first page without an outcome. Each failure below moves it on by one, so a bad page
    // cannot start children forever.
    qsizetype next = 0;
    while (next < pages.size()) {
        QFile list(folder + u"/pages.txt"_s);
        if (!list.open(QIODevice::WriteOnly))
            break;
        // Only the pages still open are listed, and the file is closed before the child starts, so
        // the child reads it whole.
        list.write(pages.mid(next).join(u'\n').toUtf8());
        list.close();
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        // The child test is a disabled one, which keeps it out of ordinary runs; without the first
        // argument the filter alone would not run it.
        child.setArguments(
            {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter="_s + QLatin1String(childTest)});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kPagesVariable), list.fileName());
        child.setProcessEnvironment(environment);
        // Standard output carries the protocol; standard error stays apart for the message about a
        // crash.
        child.setProcessChannelMode(QProcess::SeparateChannels);
        // Has the kernel kill the child when its parent dies, so that a frozen viewer does not
        // outlive an aborted run.
        child.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        child.start();
        if (!child.waitForStarted(10000)) {
            fail(next, u"the child did not start"_s);
            ++next;
            continue;
        }
        QByteArray output;
        bool ready = false; // the child has set up and reads its pages
        QDeadlineTimer silence(limits.startMs);
        // Base of the work count, taken anew at "ready" and after each shown page, so that a page
        // is charged only with its own processor time.
        qint64 workAtLastPage = ProcessorMs(child.processId());
        while (next < pages.size()) {
            // Complete lines are used up before the child's state and the limits are looked at, so
            // a page already reported is not blamed for what came after it.
            const qsizetype line = output.indexOf('\n');
            if (line >= 0) {
                const QList<QByteArray> words = output.left(line).trimmed().split(' ');
                output.remove(0, line + 1);
                if (words == QList<QByteArray>{"ready"} && !ready) {
                    ready = true;
                    silence.setRemainingTime(limits.wallMs);
                    workAtLastPage = ProcessorMs(child.processId());
                    continue;
                }
                // Other output, such as gtest's own lines, is passed over and does not restart the
                // clocks.
                if (words.size() != 3 || words[0] != "shown")
                    continue;
                ShownPage& page = results[size_t(next)];
                page.shown = true;
                page.tables = words[1].toInt();
                page.tableDepth = words[2].toInt();
                QFile text(pages[next] + u".txt"_s);
                if (text.open(QIODevice::ReadOnly))
                    page.text = QString::fromUtf8(text.readAll());
                ++next;
                silence.setRemainingTime(limits.wallMs);
                workAtLastPage = ProcessorMs(child.processId());
                continue;
            }
            // The last output may arrive together with the exit. The page fails only once no
            // complete line is left to read.
            if (child.state() == QProcess::NotRunning) {
                output += child.readAllStandardOutput();
                if (output.contains('\n'))
                    continue;
                fail(next,
                     u"the viewer crashed: "_s + QString::fromUtf8(child.readAllStandardError().right(2000)));
                ++next;
                break;
            }
            // When the processor time cannot be read, the -1 gives no overrun, and the silence
            // limit still ends the wait.
            const qint64 work = ProcessorMs(child.processId()) - workAtLastPage;
            if (work > limits.workMs || silence.hasExpired()) {
                ::kill(pid_t(child.processId()), SIGKILL);
                child.waitForFinished(10000);
                fail(next, work > limits.workMs
                               ? u"the viewer worked longer than %1 s"_s.arg(double(limits.workMs) / 1000)
                           : ready
                               ? u"the viewer showed nothing for %1 s"_s.arg(double(limits.wallMs) / 1000)
                               : u"the child was not ready after %1 s"_s.arg(double(limits.startMs) / 1000));
                ++next;
                break;
            }
            // Waits at most 200 ms, so the limits are checked even while the child prints nothing.
            child.waitForReadyRead(200);
            output += child.readAllStandardOutput();
        }
        // Reached with a running child only after its last page; it gets 30 s to finish its test
        // by itself.
        if (child.state() != QProcess::NotRunning)
            child.waitForFinished(30000);
    }
    return results;
}

QStringList PagesForChild()
{
    QFile list(QString::fromLocal8Bit(qgetenv(kPagesVariable)));
    if (!list.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "run only as the child of ShowInChildren";
        return {};
    }
    // The leading newline puts the word on a line of its own even when other output left a line
    // unfinished. Standard output is buffered in blocks on a pipe, so the flush is what lets the
    // parent see it in time.
    std::printf("\nready\n");
    std::fflush(stdout);
    return QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void ReportShownPage(const QString& page, QTextDocument* document)
{
    document->setTextWidth(600);
    // Asking for the size makes the layout finish here, so its cost falls within this page's
    // limits.
    document->size();
    int tables = 0;
    const int depth = TableDepth(document->rootFrame(), &tables);
    QFile text(page + u".txt"_s);
    if (!text.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << text.fileName().toStdString();
        return;
    }
    text.write(document->toPlainText().toUtf8());
    // Closed before the line is printed, since the parent opens the file as soon as it reads that
    // line.
    text.close();
    std::printf("\nshown %d %d\n", tables, depth);
    std::fflush(stdout);
}
