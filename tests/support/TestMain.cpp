// Test entry point: an offscreen QApplication for every test executable.
#include <QApplication>
#include <QByteArray>
#include <QLocale>

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The threads of this process but the main one, by their names.
std::string OtherThreads()
{
    std::string names;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return names;
    const std::string self = std::to_string(::getpid());
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.' || self == task->d_name)
            continue;
        char name[64] = "?";
        if (FILE* comm =
                std::fopen(("/proc/self/task/" + std::string(task->d_name) + "/comm").c_str(), "r")) {
            if (std::fgets(name, sizeof name, comm))
                name[std::strcspn(name, "\n")] = '\0';
            std::fclose(comm);
        }
        names += std::string(names.empty() ? "" : ", ") + task->d_name + " (" + name + ")";
    }
    ::closedir(tasks);
    return names;
}

// Every thread a test or the program starts is joined before the process ends: the leak check at
// exit must never run beside a live thread (it can die then, after every test passed). This runs
// after the static objects that join their threads have gone; a thread still there a second later
// is named, and the run fails.
void RequireNoThreadLeft()
{
    std::string left = OtherThreads();
    for (int wait = 0; !left.empty() && wait < 100; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // a joined thread is leaving
        left = OtherThreads();
    }
    if (left.empty())
        return;
    std::fprintf(stderr, "Threads still running at exit: %s\n", left.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    std::atexit(RequireNoThreadLeft);
    // The offscreen screen is the one the program is made for, 1280x800 (Qt's own is 800x600):
    // windows are laid out in the tests as a user sees them.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const QByteArray source = qgetenv("PELTO_SOURCE_DIR");
        const QByteArray screen = QByteArray("offscreen:configfile=") +
                                  (source.isEmpty() ? QByteArray(PELTO_SOURCE_DIR_FALLBACK) : source) +
                                  QByteArray("/tests/support/offscreen-1280x800.json");
        setenv("QT_QPA_PLATFORM", screen.constData(), 1);
    }
    setenv("TZ", "Asia/Shanghai", 0);
    tzset();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
