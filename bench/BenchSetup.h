#pragma once

// What the list benchmarks set up alike: the offscreen application, a fresh data.db in a
// temporary folder with the administrator logged in, the count arguments, and a list view
// opened, queried and timed as a user opens and queries it.

#include "BenchTiming.h"

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/Seeding.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <vector>

// Before the QApplication: the offscreen platform unless QT_QPA_PLATFORM names another.
inline void UseOffscreenUnlessTold()
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

// The count given as argument `index`, else `fallback`.
inline int CountArgument(int argc, char** argv, int index, int fallback)
{
    return argc > index ? QString::fromLocal8Bit(argv[index]).toInt() : fallback;
}

// A fresh data.db in a temporary folder (g_appDir, with its config folder), open, with the
// administrator logged in. `ok` says whether the database opened (the reason went to stderr).
class CBenchDatabase
{
public:
    CBenchDatabase()
    {
        g_appDir = m_dir.path();
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        m_path = m_dir.path() + QStringLiteral("/data.db");
        g_localDb.SetPath(m_path);
        QString error;
        ok = g_localDb.Open(&error);
        if (!ok) {
            std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(error));
            return;
        }
        g_currentUser.loggedIn = 1;
        g_currentUser.name = QStringLiteral("admin");
        g_currentUser.rightId = -1;
    }
    ~CBenchDatabase() { g_localDb.Close(); }
    CBenchDatabase(const CBenchDatabase&) = delete;
    CBenchDatabase& operator=(const CBenchDatabase&) = delete;

    // The file, for the bare scans' own connections.
    const QString& Path() const { return m_path; }

    bool ok = false;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Shows a list view at a working size, after its first update, as the navigation opens it.
template <class View> void ShowListView(View& view)
{
    view.resize(1400, 900);
    view.OnInitialUpdate();
    view.show();
    QCoreApplication::processEvents();
}

// `runs` queries of the view, each with the events it posts.
template <class View> RunTimes TimeQueries(View& view, int runs)
{
    RunTimes times;
    for (int run = 0; run < runs; ++run)
        times.Run([&] {
            view.OnQuery();
            QCoreApplication::processEvents();
        });
    return times;
}

// One line of list figures: the median wall-clock ms with the best and worst runs, the median CPU
// ms.
inline void PrintListTimes(const char* what, const RunTimes& times)
{
    std::printf("  %-26s %9.1f  (%9.1f %9.1f) %9.1f\n", what, times.WallMs(), times.BestWallMs(),
                times.WorstWallMs(), times.CpuMs());
}

// One list's figures beside its bare scan: rows, then the times (PrintListTimes) and the ratios
// of the medians.
inline void PrintListFigures(const char* what, size_t bareRows, int shown, const RunTimes& bare,
                             const RunTimes& view)
{
    std::printf("%s: %zu rows (shown %d); median of %d runs\n", what, bareRows, shown, view.Runs());
    std::printf("  %-26s %9s  (%9s %9s) %9s\n", "", "wall ms", "best", "worst", "cpu ms");
    PrintListTimes("bare scan", bare);
    PrintListTimes("view query + fill", view);
    std::printf("  %-26s %9.2f  %21s %9.2f\n", "view / bare", view.WallMs() / bare.WallMs(), "",
                view.CpuMs() / bare.CpuMs());
}

// The settings tables a fresh database gets on the first login; false, with the reason printed,
// when they cannot be filled.
inline bool SeedSettingsTables()
{
    if (SeedConfigTables() != 0)
        return true;
    std::fprintf(stderr, "cannot fill the settings tables\n");
    return false;
}

// One measured case of a benchmark that compares views with bare statements.
struct BenchCase
{
    const char* name;
    size_t bareRows = 0;
    size_t viewRows = 0;
    RunTimes bare;
    RunTimes view;
};

// The cases as a table: rows on each side, wall and CPU ms, and the ratios.
inline void PrintBenchCases(const std::vector<BenchCase>& cases, const char* bareRowsTitle,
                            const char* viewRowsTitle)
{
    std::printf("%-30s %6s %6s %9s %9s %9s %9s %7s %7s\n", "case", bareRowsTitle, viewRowsTitle, "bare",
                "bare cpu", "view", "view cpu", "ratio", "cpu r.");
    for (const BenchCase& c : cases)
        std::printf("%-30s %6zu %6zu %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f\n", c.name, c.bareRows, c.viewRows,
                    c.bare.WallMs(), c.bare.CpuMs(), c.view.WallMs(), c.view.CpuMs(),
                    c.view.WallMs() / c.bare.WallMs(), c.view.CpuMs() / c.bare.CpuMs());
}

// The name of the seeded member `i` ("销售01", ...).
inline QString SellerName(int i)
{
    return QStringLiteral("销售%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// A random time of the four years 2023 to 2026, in the stored form.
inline QString TimeInFourYears(std::mt19937& rng)
{
    return QStringLiteral("%1-%2-%3 %4:%5:00")
        .arg(2023 + static_cast<int>(rng() % 4))
        .arg(static_cast<int>(rng() % 12) + 1, 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(rng() % 28) + 1, 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(rng() % 24), 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(rng() % 60), 2, 10, QLatin1Char('0'));
}
