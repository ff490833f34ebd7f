#pragma once

// A list page's query timed beside the bare scan of the same rows (BareScan.h) and the page's
// loader alone, to tell reading from filling.

#include "BareScan.h"
#include "BenchTiming.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>

struct ListFigure
{
    const char* name;
    const char* bareSql;
    std::vector<QByteArray> bareTexts; // bound to the bare scan's parameters
    std::function<void()> load;        // the page's loader alone
    std::function<size_t()> shown;     // the rows the page loaded
};

// Runs the bare scan, the page's query (OnQuery and the events it posts) and the loader in turn,
// kRuns rounds, so that a machine busy with other work slows all three alike; the best of each
// counts. Prints the figures and the ratio of the query to the bare scan.
template <class View> void MeasureListQuery(const QString& path, View& view, const ListFigure& figure)
{
    constexpr int kRuns = 5;
    BestTime bare, list, loader;
    size_t bareRows = 0;
    for (int run = 0; run < kRuns; ++run) {
        BareScan(path, figure.bareSql, &bareRows, &bare, figure.bareTexts);
        list.Run([&] {
            view.OnQuery();
            QCoreApplication::processEvents();
        });
        loader.Run(figure.load);
    }
    std::printf(
        "%s: bare scan of %zu rows %.1f ms (cpu %.1f), list of %zu rows %.1f ms (cpu %.1f), ratio %.2f "
        "(cpu %.2f); the loader alone %.1f ms (cpu %.1f)\n",
        figure.name, bareRows, bare.wallMs, bare.cpuMs, figure.shown(), list.wallMs, list.cpuMs,
        list.wallMs / bare.wallMs, list.cpuMs / bare.cpuMs, loader.wallMs, loader.cpuMs);
}
