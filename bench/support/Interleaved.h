#pragma once
// Side-by-side timing for the benchmarks: the program's work and its
// reference run in turn, A B A B ..., so that a change in the machine's load
// falls on both; the figures are medians with their spread, and the ratio is
// printed with its goal, so that one run shows whether the goal holds.
//
// Before every timed step the page cache's unwritten data goes to the disk
// (outside the clock): a step that leaves its bytes unsynced (a plain write)
// would otherwise hand their writeback to the step after it, and another
// program's writes on a shared machine would fall on whichever step comes
// next. The CPU time is the whole process's (every thread: the safe writer's
// thread, Qt's pool), not the calling thread's alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vrxbench {

inline double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A median with the lowest and highest figure beside it.
struct Spread {
    double median = 0, low = 0, high = 0;
};
inline Spread SpreadOf(const std::vector<double>& v) {
    if (v.empty())
        return {};
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return {Median(v), *low, *high};
}

// The number of interleaved rounds: VRX20_BENCH_ROUNDS when set (0 skips the
// comparison, as under callgrind), else `fallback`.
inline int Rounds(int fallback) {
    const char* set = std::getenv("VRX20_BENCH_ROUNDS");
    return set ? std::atoi(set) : fallback;
}

// CPU time of every thread of the process so far, in ms.
inline double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Timed {
    Timed(std::string what, std::function<void()> run) : name(std::move(what)), work(std::move(run)) {}
    std::string name;
    std::function<void()> work;
    std::vector<double> ms, cpuMs; // real time and the process's CPU time, one figure per round
};

// Runs every piece of work once per round, in the order given, `rounds`
// times after one round that warms up, each after a sync outside the clock;
// every round's figures (ms) stay in `works`.
inline void RunInterleaved(std::vector<Timed>& works, int rounds) {
    using Clock = std::chrono::steady_clock;
    for (int round = -1; round < rounds; ++round)
        for (Timed& w : works) {
            sync();
            const double cpu = ProcessCpuMs();
            const Clock::time_point start = Clock::now();
            w.work();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const double cpuMs = ProcessCpuMs() - cpu;
            if (round >= 0) {
                w.ms.push_back(ms);
                w.cpuMs.push_back(cpuMs);
            }
        }
}

enum class Measure { Real, Cpu };

// Two pieces of work of one interleaved run: the medians and their spread
// (lowest-highest), the ratio of the medians against the goal (0: none), and
// the spread of the ratios of the rounds (each round's pair measured side by
// side).
inline void PrintComparison(const Timed& work, const Timed& reference, double goal,
                            Measure measure = Measure::Real) {
    const std::vector<double>& a = measure == Measure::Real ? work.ms : work.cpuMs;
    const std::vector<double>& b = measure == Measure::Real ? reference.ms : reference.cpuMs;
    std::vector<double> ratios;
    for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
        if (b[k] > 0)
            ratios.push_back(a[k] / b[k]);
    const Spread sa = SpreadOf(a), sb = SpreadOf(b), sr = SpreadOf(ratios);
    const double ratio = sb.median > 0 ? sa.median / sb.median : 0;
    std::printf("%-26s %8.2f ms (%.2f-%.2f) against %-22s %8.2f ms (%.2f-%.2f): %5.2f x (rounds %.2f-%.2f)",
                work.name.c_str(), sa.median, sa.low, sa.high, reference.name.c_str(), sb.median, sb.low,
                sb.high, ratio, sr.low, sr.high);
    if (goal > 0)
        std::printf(" (goal <= %g)%s", goal, ratio <= goal ? " met" : " NOT MET");
    std::printf("\n");
}

} // namespace vrxbench
