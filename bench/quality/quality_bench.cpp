// The voltage-quality evaluation of the largest 1-minute file of the three
// phase voltages (174 752 records, every slot of the monitor's memory): the
// 10-minute means, percentages, keys, sorts and extremes over the whole file.
// The same run starts numpy_quality.py on the same file and prints how the
// evaluation's time compares with numpy's; the goal is at most 1.5 times.
#include "datafile/DataFileLoader.h"
#include "quality/VoltageQuality.h"
#include "shell/ProgramDir.h"
#include "sim/datagen/DataGen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string dataFile;
double fastestMs = 0;

void BM_EvaluateVoltageQuality(benchmark::State& state) {
    const vrx::LoadedDataFile& f = vrx::LoadedData();
    const vrx::QualityRange range{f.RecordTimes[0], f.RecordTimes[f.RecordCount - 1]};
    size_t values = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        vrx::VoltageQualityResult r = vrx::EvaluateVoltageQuality(f, range, vrx::QualityLimits{});
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (fastestMs == 0 || ms < fastestMs)
            fastestMs = ms;
        values = r.phases[0].values.size();
        benchmark::DoNotOptimize(r.phases[2].max95);
    }
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_EvaluateVoltageQuality)->Unit(benchmark::kMillisecond)->Repetitions(5);

double RunNumpy() {
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string command = std::string(python) + " " + NUMPY_REFERENCE + " " + dataFile;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return 0;
    char line[1024];
    double min = 0;
    while (std::fgets(line, sizeof line, p)) {
        std::fputs(line, stdout);
        char path[900];
        double median = 0;
        long values = 0;
        if (std::sscanf(line, "%899s median_ms=%lf min_ms=%lf values=%ld", path, &median, &min, &values) != 4)
            min = 0;
    }
    pclose(p);
    return min;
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
    std::printf("numpy reference (%s):\n", NUMPY_REFERENCE);
    const double numpyMs = RunNumpy();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (numpyMs > 0)
        std::printf("\nevaluation against numpy (fastest runs): %.3f ms  numpy %.3f ms  ratio %.2f%s\n",
                    fastestMs, numpyMs, fastestMs / numpyMs,
                    fastestMs / numpyMs <= 1.5 ? "" : "  (over the goal)");
    else
        std::printf("\nnumpy reference did not run (python3-numpy missing?)\n");
    std::filesystem::remove_all(dir);
    return 0;
}
