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

// The best of `runs` queries of the view, each with the events it posts.
template <class View> BestTime TimeQueries(View& view, int runs)
{
    BestTime best;
    for (int run = 0; run < runs; ++run)
        best.Run([&] {
            view.OnQuery();
            QCoreApplication::processEvents();
        });
    return best;
}

// One list's figures beside its bare scan: rows, then wall and CPU ms and the ratios.
inline void PrintListFigures(const char* what, size_t bareRows, int shown, const BestTime& bare,
                             const BestTime& view)
{
    std::printf("%-30s rows %8zu (shown %d)\n", what, bareRows, shown);
    std::printf("  bare scan                  %10.1f %10.1f\n", bare.wallMs, bare.cpuMs);
    std::printf("  view query + fill          %10.1f %10.1f\n", view.wallMs, view.cpuMs);
    std::printf("  view / bare                %10.2f %10.2f\n", view.wallMs / bare.wallMs,
                view.cpuMs / bare.cpuMs);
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
    BestTime bare;
    BestTime view;
};

// The cases as a table: rows on each side, wall and CPU ms, and the ratios.
inline void PrintBenchCases(const std::vector<BenchCase>& cases, const char* bareRowsTitle,
                            const char* viewRowsTitle)
{
    std::printf("%-30s %6s %6s %9s %9s %9s %9s %7s %7s\n", "case", bareRowsTitle, viewRowsTitle, "bare",
                "bare cpu", "view", "view cpu", "ratio", "cpu r.");
    for (const BenchCase& c : cases)
        std::printf("%-30s %6zu %6zu %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f\n", c.name, c.bareRows, c.viewRows,
                    c.bare.wallMs, c.bare.cpuMs, c.view.wallMs, c.view.cpuMs, c.view.wallMs / c.bare.wallMs,
                    c.view.cpuMs / c.bare.cpuMs);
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
