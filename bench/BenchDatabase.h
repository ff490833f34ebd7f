#pragma once

// What the list benchmarks set up before they store their rows: Qt's offscreen platform, and a
// fresh data.db in a temporary folder, open as the program's database with the administrator
// logged in.

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "platform/AppPaths.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

// Qt's offscreen platform unless QT_QPA_PLATFORM names another; call before the QApplication.
inline void PreferOffscreenPlatform()
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

// Makes `dir` the program's folder (with its config folder), opens a fresh data.db there as the
// program's database and logs the administrator in. The database's path; empty, with the reason
// printed, when it cannot be opened.
inline QString OpenBenchDatabase(const QTemporaryDir& dir)
{
    g_appDir = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    const QString path = dir.path() + QStringLiteral("/data.db");
    g_localDb.SetPath(path);
    QString error;
    if (!g_localDb.Open(&error)) {
        std::fprintf(stderr, "cannot open the database: %s\n", qPrintable(error));
        return {};
    }
    g_currentUser.loggedIn = 1;
    g_currentUser.name = QStringLiteral("admin");
    g_currentUser.rightId = -1;
    return path;
}

// The command-line argument at `index` (1 is the first after the program's name) as a number;
// `fallback` when there is none.
inline int BenchArgument(int argc, char** argv, int index, int fallback)
{
    return argc > index ? QString::fromLocal8Bit(argv[index]).toInt() : fallback;
}
