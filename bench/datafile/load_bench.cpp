// Loading the two largest data files the monitor's memory can give: 31 744
// records of all 30 quantities (66-byte records) and 262 144 records of one
// quantity (8-byte records). Each is decoded from the file as the loader does,
// with no UI hook, with a recording hook that does some work and with a turn
// of the Qt event loop whenever the loader lets pending events run (every 100
// records), and through OpenDataFile as a whole. The same run starts numpy_reference.py on the same files and
// prints how the loader's time compares with numpy's; the goal is at most 1.5 times.
#include "datafile/DataFileLoader.h"
#include "datafile/FileHistory.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "shell/UiHooks.h"
#include "sim/datagen/DataGen.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

std::string allQuantitiesFile, oneQuantityFile;

// A UI hook that records each event turn and does a little work there, as
// a progress bar's repaint would.
class WorkingUi : public vrx::UiHooks {
public:
    vrx::MsgAnswer Message(const vrx::MessageRequest&) override { return vrx::MsgAnswer::Ok; }
    void ProcessEvents() override {
        ++turns;
        for (int k = 0; k < 256; ++k)
            canvas[static_cast<size_t>(k * 16 + turns % 16)] ^= static_cast<uint8_t>(k);
        benchmark::DoNotOptimize(canvas.data());
    }
    void Beep() override {}
    long turns = 0;
    std::array<uint8_t, 4096> canvas{};
};

// The program's own hook: a turn of the Qt event loop with nothing pending.
class QtEventsUi : public vrx::UiHooks {
public:
    vrx::MsgAnswer Message(const vrx::MessageRequest&) override { return vrx::MsgAnswer::Ok; }
    void ProcessEvents() override {
        ++turns;
        QCoreApplication::processEvents();
    }
    void Beep() override {}
    long turns = 0;
};

class EventsProgress : public vrx::DecodeProgress {
public:
    void AtRecord(int32_t, int32_t) override { vrx::ProcessPendingEvents(); }
};

const std::string& FileOf(int which) {
    return which == 0 ? allQuantitiesFile : oneQuantityFile;
}

// Reads and decodes the file as the loader does; hook 0: no UI hook,
// 1: the working hook, 2: a Qt event-loop turn.
void BM_Decode(benchmark::State& state) {
    const std::string& path = FileOf(static_cast<int>(state.range(0)));
    WorkingUi working;
    QtEventsUi qt;
    if (state.range(1) == 1)
        vrx::SetUiHooks(&working);
    if (state.range(1) == 2)
        vrx::SetUiHooks(&qt);
    EventsProgress progress;
    int64_t records = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        vrx::ReadWholeFile(path, bytes);
        vrx::LoadedDataFile model;
        vrx::DecodeOutcome o = vrx::DecodeDataFile(bytes, model, &progress);
        if (o.status != vrx::DecodeStatus::Ok)
            state.SkipWithError("decoding failed");
        records = model.RecordCount;
        benchmark::DoNotOptimize(model.RecordTimes.get());
    }
    vrx::SetUiHooks(nullptr);
    state.counters["records"] = static_cast<double>(records);
    state.counters["event_turns"] =
        static_cast<double>(working.turns) / static_cast<double>(state.iterations());
}

// The whole OpenDataFile: reading, checks, the history entry (a settings
// file written and synced), decoding, swapping the model in.
void BM_OpenDataFile(benchmark::State& state) {
    const std::string& path = FileOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!vrx::OpenDataFile(path).Loaded())
            state.SkipWithError("load failed");
    }
}

BENCHMARK(BM_Decode)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"file", "hook"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_OpenDataFile)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("file")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Collects the real time per iteration of every run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                // The fastest repetition: other work on the machine only adds time.
                const std::string name = r.run_name.function_name + "/" + r.run_name.args;
                const double t = r.GetAdjustedRealTime(); // in the run's unit (ms)
                auto it = ms.find(name);
                if (it == ms.end() || t < it->second)
                    ms[name] = t;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

std::map<std::string, double> RunNumpy() {
    std::map<std::string, double> result;
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string command =
        std::string(python) + " " + NUMPY_REFERENCE + " " + allQuantitiesFile + " " + oneQuantityFile;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return result;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        std::fputs(line, stdout);
        char path[900];
        double median = 0, min = 0;
        long records = 0;
        if (std::sscanf(line, "%899s median_ms=%lf min_ms=%lf records=%ld", path, &median, &min, &records) ==
            4)
            result[path] = min;
    }
    pclose(p);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    char name[] = "/tmp/vrx-bench-XXXXXX";
    const std::string dir = mkdtemp(name);
    vrx::SetProgramDir(dir + "/");

    vrxsim::Measurement all;
    all.quantities = vrxsim::AllQuantities();
    all.recordCount = 32 * 992; // every slot of the memory
    all.overloadEvery = 97;
    all.missingEvery = 101;
    all.intervalSeconds = 60;
    vrxsim::Measurement one;
    one.quantities = {vrx::U1pru};
    one.recordCount = 32 * 8192;
    one.intervalSeconds = 60;
    allQuantitiesFile = dir + "/all_quantities.vrx";
    oneQuantityFile = dir + "/one_quantity.vrx";
    if (!vrxsim::WriteDataFile(allQuantitiesFile, all) || !vrxsim::WriteDataFile(oneQuantityFile, one)) {
        std::fprintf(stderr, "cannot write the data files in %s\n", dir.c_str());
        return 1;
    }

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("numpy reference (%s):\n", NUMPY_REFERENCE);
    const auto numpy = RunNumpy();
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nloader against numpy (fastest runs of each; goal at most 1.5):\n");
    for (int which = 0; which < 2; ++which) {
        const std::string& path = FileOf(which);
        auto n = numpy.find(path);
        for (int hook = 0; hook < 3; ++hook) {
            const std::string key =
                "BM_Decode/file:" + std::to_string(which) + "/hook:" + std::to_string(hook);
            auto ours = reporter.ms.find(key);
            if (n == numpy.end() || ours == reporter.ms.end())
                continue;
            std::printf("  %-30s %8.3f ms  numpy %8.3f ms  ratio %.2f%s\n", key.c_str(), ours->second,
                        n->second, ours->second / n->second,
                        ours->second / n->second <= 1.5 ? "" : "  (over the goal)");
        }
    }
    if (numpy.empty())
        std::printf("  numpy reference did not run (python3-numpy missing?)\n");
    std::filesystem::remove_all(dir);
    return 0;
}
