#pragma once
// Side-by-side timing for the benchmarks: the program's work and its
// reference run in turn, A B A B ..., so that a change in the machine's load
// falls on both; the figures are medians and the ratio is printed with its
// goal, so that one run shows whether the goal holds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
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

// The number of interleaved rounds: VRX20_BENCH_ROUNDS when set (0 skips the
// comparison, as under callgrind), else `fallback`.
inline int Rounds(int fallback) {
    const char* set = std::getenv("VRX20_BENCH_ROUNDS");
    return set ? std::atoi(set) : fallback;
}

struct Timed {
    Timed(std::string what, std::function<void()> run) : name(std::move(what)), work(std::move(run)) {}
    std::string name;
    std::function<void()> work;
    std::vector<double> ms, cpuMs; // real and CPU time of the calling thread, one figure per round
};

inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Medians {
    std::vector<double> ms, cpuMs;
};

// Runs every piece of work once per round, in the order given, `rounds`
// times after one round that warms up; returns the medians of each, in ms.
inline Medians RunInterleaved(std::vector<Timed>& works, int rounds) {
    using Clock = std::chrono::steady_clock;
    for (int round = -1; round < rounds; ++round)
        for (Timed& w : works) {
            const double cpu = ThreadCpuMs();
            const Clock::time_point start = Clock::now();
            w.work();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (round >= 0) {
                w.ms.push_back(ms);
                w.cpuMs.push_back(ThreadCpuMs() - cpu);
            }
        }
    Medians m;
    for (const Timed& w : works) {
        m.ms.push_back(Median(w.ms));
        m.cpuMs.push_back(Median(w.cpuMs));
    }
    return m;
}

// "<what> 12.3 ms against <reference> 4.5 ms: 2.73 x (goal <= 3)"; a goal
// of 0 prints the ratio alone.
inline void PrintRatio(const char* what, double ms, const char* reference, double referenceMs, double goal) {
    const double ratio = referenceMs > 0 ? ms / referenceMs : 0;
    std::printf("%-28s %8.3f ms against %-22s %8.3f ms: %5.2f x", what, ms, reference, referenceMs, ratio);
    if (goal > 0)
        std::printf(" (goal <= %g)%s", goal, ratio <= goal ? " met" : " NOT MET");
    std::printf("\n");
}

} // namespace vrxbench
