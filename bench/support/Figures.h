// One row of the table tools/bench prints at the end: a figure, its time,
// the floor measured in the same run, the ratio of the medians and the goal.
// Work and floor run in turn, so noise of the disk or the machine falls on
// both alike; the medians keep one slow repetition from deciding the ratio.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vorendel::bench {

// What a repetition is measured by.
enum class Clock {
    Wall,         // steady clock
    ThreadCpu,    // CPU time of the calling thread
    ProcessCpu,   // CPU time of this process and of the children it waited for
};

inline double cpuMilliseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// User and system time of the children this process has waited for.
inline double childrenCpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

inline double nowMilliseconds(Clock clock)
{
    switch (clock) {
    case Clock::Wall:
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    case Clock::ThreadCpu:
        return cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    case Clock::ProcessCpu:
        return cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) + childrenCpuMilliseconds();
    }
    return 0;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline std::string formatMilliseconds(double ms)
{
    char text[32];
    if (ms >= 1000)
        std::snprintf(text, sizeof text, "%.2f s", ms / 1000);
    else if (ms >= 1)
        std::snprintf(text, sizeof text, "%.2f ms", ms);
    else
        std::snprintf(text, sizeof text, "%.0f µs", ms * 1000);
    return text;
}

// The row as tools/bench collects it: FIGURE|figure|time|floor|ratio|goal.
inline void printFigure(const std::string &figure, const std::string &time, const std::string &floor,
                        const std::string &ratio, const std::string &goal)
{
    std::printf("FIGURE|%s|%s|%s|%s|%s\n", figure.c_str(), time.c_str(), floor.c_str(), ratio.c_str(), goal.c_str());
    std::fflush(stdout);
}

inline void printFigure(const std::string &figure, double timeMs, double floorMs, const std::string &goal)
{
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2f×", floorMs > 0 ? timeMs / floorMs : 0.0);
    printFigure(figure, formatMilliseconds(timeMs), formatMilliseconds(floorMs), ratio, goal);
}

// The medians of one repetition's cost, measured by the clock.
struct Medians {
    double work = 0;
    double floor = 0;
};

// Runs work and floor in turn, repetitions times each, after one warm-up of
// both that is not counted.
inline Medians measureInTurn(int repetitions, Clock clock, const std::function<void()> &work,
                             const std::function<void()> &floor)
{
    work();
    floor();
    std::vector<double> workTimes;
    std::vector<double> floorTimes;
    for (int i = 0; i < repetitions; ++i) {
        double start = nowMilliseconds(clock);
        work();
        double between = nowMilliseconds(clock);
        floor();
        const double end = nowMilliseconds(clock);
        workTimes.push_back(between - start);
        floorTimes.push_back(end - between);
    }
    return {median(workTimes), median(floorTimes)};
}

}  // namespace vorendel::bench
