// The voltage-quality evaluation of the largest 1-minute file of the three
// phase voltages (174 752 records, every slot of the monitor's memory): the
// 10-minute means, percentages, keys, sorts and extremes over the whole file.
// The same run starts numpy_quality.py on the same file and prints how the
// evaluation's time compares with numpy's; the goal is at most 1.5 times.
//
// Both sides time the same work: they start from the values in volts (the
// loader's decoded arrays here, an array decoded before the clock starts
// there), and both figures are medians. numpy runs single-threaded as the
// evaluation does, whatever thread and CPU-type variables of the numerical
// libraries the calling environment holds.
//
// Results (8-core machine shared with seven other builds, three runs each):
//   as measured before (numpy timed with its decoding, fastest runs
//   compared, the environment's library variables passed on): evaluation
//   5.5-5.6 ms against numpy 10.0-11.2 ms, 0.49-0.56 x;
//   the same work on both sides, medians: evaluation 7.1-8.1 ms against
//   numpy 5.7-6.6 ms, 1.07-1.35 x (goal 1.5 x).
#include "datafile/DataFileLoader.h"
#include "quality/VoltageQuality.h"
#include "shell/ProgramDir.h"
#include "sim/datagen/DataGen.h"

#include "bench/support/Interleaved.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string dataFile;
std::vector<double> evaluationMs; // every timed evaluation of every repetition

void BM_EvaluateVoltageQuality(benchmark::State& state) {
    const vrx::LoadedDataFile& f = vrx::LoadedData();
    const vrx::QualityRange range{f.RecordTimes[0], f.RecordTimes[f.RecordCount - 1]};
    size_t values = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        vrx::VoltageQualityResult r = vrx::EvaluateVoltageQuality(f, range, vrx::QualityLimits{});
        evaluationMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        values = r.phases[0].values.size();
        benchmark::DoNotOptimize(r.phases[2].max95);
    }
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_EvaluateVoltageQuality)->Unit(benchmark::kMillisecond)->Repetitions(5)->MeasureProcessCPUTime();

// The numerical libraries' own settings are dropped from the environment and
// one thread asked for, so that numpy does the work as the evaluation does.
void SingleThreadedNumericalLibraries() {
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        for (const char* prefix : {"OPENBLAS_", "GOTO", "OMP_", "MKL_", "NVPL_", "BLIS_", "NUMEXPR_"})
            if (entry.rfind(prefix, 0) == 0)
                names.push_back(entry.substr(0, entry.find('=')));
    }
    for (const std::string& name : names)
        unsetenv(name.c_str());
    for (const char* name : {"OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"})
        setenv(name, "1", 1);
}

// numpy's median of its timed runs; 0 when it did not run.
double RunNumpy() {
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string command = std::string(python) + " " + NUMPY_REFERENCE + " " + dataFile;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return 0;
    char line[1024];
    double median = 0;
    while (std::fgets(line, sizeof line, p)) {
        std::fputs(line, stdout);
        char path[900];
        double min = 0;
        long values = 0;
        if (std::sscanf(line, "%899s median_ms=%lf min_ms=%lf values=%ld", path, &median, &min, &values) != 4)
            median = 0;
    }
    pclose(p);
    return median;
}

} // namespace

int main(int argc, char** argv) {
    char name[] = "/tmp/vrx-bench-XXXXXX";
    const std::string dir = mkdtemp(name);
    vrx::SetProgramDir(dir + "/");
    vrxsim::Measurement m;
    m.quantities = {vrx::U1pru, vrx::U2pru, vrx::U3pru};
    m.intervalSeconds = 60;
    m.recordCount = 32 * (65536 / 12);
    dataFile = dir + "/three_voltages.vrx";
    if (!vrxsim::WriteDataFile(dataFile, m) || !vrx::OpenDataFile(dataFile).Loaded()) {
        std::fprintf(stderr, "cannot write or load %s\n", dataFile.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    SingleThreadedNumericalLibraries();
    // numpy runs before and after the evaluation, so that a change in the
    // machine's load shows on both sides; its figure is the mean of the two
    // medians.
    std::printf("numpy reference (%s), single-threaded:\n", NUMPY_REFERENCE);
    const double numpyBefore = RunNumpy();
    benchmark::RunSpecifiedBenchmarks();
    const double numpyAfter = RunNumpy();
    benchmark::Shutdown();
    const double numpyMs = (numpyBefore + numpyAfter) / 2;
    const double ms = vrxbench::Median(evaluationMs);
    if (numpyBefore > 0 && numpyAfter > 0)
        std::printf("\nevaluation %.3f ms (median of %zu)  numpy %.3f ms (medians %.3f, %.3f)  ratio %.2f "
                    "(goal <= 1.5)%s\n",
                    ms, evaluationMs.size(), numpyMs, numpyBefore, numpyAfter, ms / numpyMs,
                    ms / numpyMs <= 1.5 ? "" : "  over the goal");
    else
        std::printf("\nnumpy reference did not run (python3-numpy missing?)\n");
    std::filesystem::remove_all(dir);
    return 0;
}
