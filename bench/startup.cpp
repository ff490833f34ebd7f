// Program start to the login window: starts itself as the program would start (a new process
// running the program's own start-up: the application object, CPeltoApp::InitInstance) and
// times from the moment before the process was spawned to the login window's first paint,
// with the moments main() began, the application object stood and the login window was made.
// Then, in one process, what the start-up leaves until it is needed: the workbook libraries,
// opened by the first workbook written, the first .xlsx read and the first .xls looked at
// (each beside the same work done again).
//
//     bench_startup [runs]      (default 15; the first, warming the file cache, is not counted)
#include "app/LoginDialog.h"
#include "app/PeltoApp.h"
#include "platform/Dialogs.h"
#include "platform/Workbook.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

long long NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Shows the dialog and returns once it has been painted.
void ShowUntilPainted(QDialog* dialog)
{
    struct PaintSeen : QObject
    {
        bool painted = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted = true;
            return QObject::eventFilter(watched, event);
        }
    } seen;
    dialog->installEventFilter(&seen);
    dialog->show();
    const long long give = NowNs() + 5000000000LL;
    while (!seen.painted && NowNs() < give)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    dialog->removeEventFilter(&seen);
}

// The program's start as main.cpp does it, with the login window answered by the bench.
int Child(int argc, char** argv, long long spawnNs)
{
    const long long mainNs = NowNs();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tandrel"));
    const long long appNs = NowNs();
    long long madeNs = 0, shownNs = 0;
    SetMessageHook([](const QString& text, unsigned, const QString&) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return IDOK;
    });
    SetModalHook([&madeNs, &shownNs](QDialog* dialog) {
        if (qobject_cast<CLoginDialog*>(dialog) && !shownNs) {
            madeNs = NowNs();
            ShowUntilPainted(dialog);
            shownNs = NowNs();
        }
        return static_cast<int>(IDCANCEL);
    });
    CPeltoApp peltoApp;
    peltoApp.InitInstance();
    std::printf("%lld %lld %lld %lld\n", mainNs - spawnNs, appNs - spawnNs, madeNs ? madeNs - spawnNs : -1,
                shownNs ? shownNs - spawnNs : -1);
    return 0;
}

struct Run
{
    double mainMs = 0, appMs = 0, madeMs = 0, shownMs = 0;
};

bool SpawnChild(const char* self, Run* run)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string spawnArg = std::to_string(NowNs());
    char* args[] = {const_cast<char*>(self), const_cast<char*>("--child"),
                    const_cast<char*>(spawnArg.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buf[256];
    ssize_t n = 0;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    long long mainNs = 0, appNs = 0, madeNs = 0, shownNs = 0;
    if (std::sscanf(text.c_str(), "%lld %lld %lld %lld", &mainNs, &appNs, &madeNs, &shownNs) != 4 ||
        shownNs < 0)
        return false;
    run->mainMs = static_cast<double>(mainNs) / 1e6;
    run->appMs = static_cast<double>(appNs) / 1e6;
    run->madeMs = static_cast<double>(madeNs) / 1e6;
    run->shownMs = static_cast<double>(shownNs) / 1e6;
    return true;
}

void PrintRange(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-36s min %7.1f   median %7.1f   max %7.1f ms\n", what, values.front(),
                values[values.size() / 2], values.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0)
        return Child(argc, argv, std::atoll(argv[2]));

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    // A data folder and a temp folder of the bench's own: a fresh start, and a single-instance
    // lock no other copy of the program holds.
    QTemporaryDir home;
    setenv("PELTO_HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("TMPDIR", home.path().toLocal8Bit().constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<double> mainMs, appMs, madeMs, shownMs;
    for (int i = 0; i <= runs; ++i) {
        Run run;
        if (!SpawnChild("/proc/self/exe", &run)) {
            std::fprintf(stderr, "the start-up did not reach the login window\n");
            return 1;
        }
        if (i == 0)
            continue;
        mainMs.push_back(run.mainMs);
        appMs.push_back(run.appMs);
        madeMs.push_back(run.madeMs);
        shownMs.push_back(run.shownMs);
    }
    std::printf("platform %s, %d starts\n", getenv("QT_QPA_PLATFORM"), runs);
    PrintRange("spawn to main()", mainMs);
    PrintRange("spawn to application object", appMs);
    PrintRange("spawn to login window made", madeMs);
    PrintRange("spawn to login window painted", shownMs);

    // What start-up leaves until it is needed: the workbook libraries, opened by the first
    // workbook written, .xlsx read and .xls looked at; each timed twice.
    QApplication app(argc, argv);
    const QString book = home.filePath(QStringLiteral("book.xlsx"));
    const QString oldBook = home.filePath(QStringLiteral("book.xls"));
    QFile xls(oldBook);
    if (xls.open(QIODevice::WriteOnly))
        xls.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0')); // no workbook inside
    xls.close();
    const struct
    {
        const char* what;
        std::function<void()> work;
    } steps[] = {
        {"write a small workbook",
         [&] {
             WorkbookError error = WorkbookError::None;
             WriteXlsxSheet(book, QStringLiteral("客户"), {QStringLiteral("名称")}, {{QStringLiteral("甲")}},
                            &error);
         }},
        {"read it back",
         [&] {
             std::vector<QStringList> rows;
             WorkbookError error = WorkbookError::None;
             ReadWorkbookSheet(book, QStringLiteral("客户"), &rows, &error);
         }},
        {"look at an .xls",
         [&] {
             WorkbookError error = WorkbookError::None;
             ReadWorkbookSheetNames(oldBook, &error);
         }},
    };
    for (const auto& step : steps) {
        double first = 0;
        for (int run = 0; run < 2; ++run) {
            const long long t = NowNs();
            step.work();
            const double ms = static_cast<double>(NowNs() - t) / 1e6;
            if (run == 0)
                first = ms;
            else
                std::printf("%-36s first %7.1f   again %7.1f ms\n", step.what, first, ms);
        }
    }
    return 0;
}
