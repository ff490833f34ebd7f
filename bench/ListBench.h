#pragma once

// A list page's query timed beside the bare scan of the same rows (BareScan.h) and the page's
// loader alone, to tell reading from filling.

#include "BareScan.h"
#include "BenchSetup.h"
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
// kBenchRuns rounds, so that a machine busy with other work slows all three alike; the median of
// each is its figure. Prints the figures (PrintListFigures) and the loader's.
template <class View> void MeasureListQuery(const QString& path, View& view, const ListFigure& figure)
{
    RunTimes bare, list, loader;
    size_t bareRows = 0;
    for (int run = 0; run < kBenchRuns; ++run) {
        BareScan(path, figure.bareSql, &bareRows, &bare, figure.bareTexts);
        list.Run([&] {
            view.OnQuery();
            QCoreApplication::processEvents();
        });
        loader.Run(figure.load);
    }
    PrintListFigures(figure.name, bareRows, static_cast<int>(figure.shown()), bare, list);
    PrintListTimes("of which the loader alone", loader);
}
