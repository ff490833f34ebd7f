#pragma once

// Timing for the benchmarks. The machine is shared with builds: a figure is taken over a few runs
// (kBenchRuns unless a bench says otherwise), as wall-clock time and as the CPU time of the
// calling thread, which waiting for a processor does not count (the kernel's work for the thread,
// such as page faults, does). The figure printed is the median of the runs: one run slowed (or
// spared) by the machine's other work moves it little. The best and worst runs show the spread.

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <vector>

// The runs a figure is taken over.
constexpr int kBenchRuns = 5;

inline double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The median of some times (the mean of the middle two of an even count); 0 for none.
inline double MedianMs(std::vector<double> times)
{
    if (times.empty())
        return 0;
    const size_t middle = times.size() / 2;
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle), times.end());
    const double upper = times[middle];
    if (times.size() % 2 != 0)
        return upper;
    return (*std::max_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(middle)) + upper) /
           2;
}

// The wall and CPU times of the runs of one figure.
class RunTimes
{
public:
    // Times one run of `work`.
    template <class Work> void Run(Work&& work)
    {
        QElapsedTimer wall;
        const double cpu = ThreadCpuMs();
        wall.start();
        work();
        Add(static_cast<double>(wall.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu);
    }
    // A run timed elsewhere.
    void Add(double wallMs, double cpuMs)
    {
        m_wall.push_back(wallMs);
        m_cpu.push_back(cpuMs);
    }
    // The runs of `other` too.
    void Add(const RunTimes& other)
    {
        m_wall.insert(m_wall.end(), other.m_wall.begin(), other.m_wall.end());
        m_cpu.insert(m_cpu.end(), other.m_cpu.begin(), other.m_cpu.end());
    }

    // The medians: the figures.
    double WallMs() const { return MedianMs(m_wall); }
    double CpuMs() const { return MedianMs(m_cpu); }
    // The spread of the wall-clock times.
    double BestWallMs() const { return m_wall.empty() ? 0 : *std::min_element(m_wall.begin(), m_wall.end()); }
    double WorstWallMs() const
    {
        return m_wall.empty() ? 0 : *std::max_element(m_wall.begin(), m_wall.end());
    }
    int Runs() const { return static_cast<int>(m_wall.size()); }

private:
    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};
