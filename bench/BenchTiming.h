#pragma once

// Timing for the benchmarks. The machine is shared with builds: a figure is taken as the best of
// a few runs, both as wall-clock time and as the CPU time of the calling thread, which waiting
// for a processor does not count (the kernel's work for the thread, such as page faults, does).

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>

inline double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The best (smallest) wall and CPU times of the runs measured.
struct BestTime
{
    double wallMs = 1e30;
    double cpuMs = 1e30;

    // Times one run of `work`.
    template <class Work> void Run(Work&& work)
    {
        QElapsedTimer wall;
        const double cpu = ThreadCpuMs();
        wall.start();
        work();
        wallMs = std::min(wallMs, static_cast<double>(wall.nsecsElapsed()) / 1e6);
        cpuMs = std::min(cpuMs, ThreadCpuMs() - cpu);
    }
};
