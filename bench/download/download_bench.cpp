// A full download of the monitor's 2 MiB data memory (32 full blocks of
// records of 66 bytes) through the program's whole road: termios port,
// exchange, commands, engine, temporary file and rename.
//
// Unthrottled: the program's own time for the download (goal: at most 2 s).
// Throttled to 250000 Bd: the wire limit is the time the bytes that crossed
// the line (requests and replies, counted by the emulated monitor's
// terminal) need at 25000 bytes per second; the download should reach at
// least 98 % of it.
//
// The emulated monitor runs in a process of its own, so program_cpu_s (the
// CPU time of every thread of this process) is the program's alone. With
// the monitor's thread in this process it counted the monitor's work too:
// 0.29 s unthrottled and 5.4-9.3 s at 250000 Bd, where the program's own is
// 0.17 s and 3.3-3.4 s (busy machine).
#include "datafile/DownloadEngine.h"
#include "datafile/DownloadGlobals.h"
#include "link/Exchange.h"
#include "link/PortLayer.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "sim/FlashFill.h"

#include "bench/support/Interleaved.h"
#include "bench/support/MonitorProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

vrxbench::MonitorProcess* monitor = nullptr;

// The monitor's memory: 32 full blocks of records of every quantity.
void FillMemory(vrxsim::Monitor& m) {
    vrxsim::Measurement measurement;
    measurement.quantities = vrxsim::AllQuantities();
    measurement.recordCount = 32 * (65536 / 66);
    m.Edit([&](vrxsim::MonitorState& s) { return vrxsim::FillFlash(s, measurement); });
}

class NullView : public vrx::DownloadView {
public:
    void ClearLog() override {}
    void AddLogLine(const std::string&) override {}
    void AppendToLastLogLine(const std::string&) override {}
    void SetProgressShown(bool) override {}
    void SetBlockProgress(int) override {}
    void SetTotalProgress(int) override {}
    void SetButtonText(const std::string&) override {}
};

void FullDownload(benchmark::State& state) {
    const uint32_t baud = static_cast<uint32_t>(state.range(0));
    const std::string dir = (std::filesystem::temp_directory_path() / "vrx20-download-bench").string();
    std::filesystem::create_directories(dir);
    vrx::SetProgramDir(dir + "/");
    vrx::LanguageTable texts;
    for (int id = 1; id <= 2900; ++id)
        texts.texts.push_back("T" + std::to_string(id));
    vrx::SetLanguageTable(texts);

    if (!monitor->SetBaudRate(baud)) {
        state.SkipWithError("the emulated monitor does not answer");
        return;
    }
    vrx::SetLinkPort(monitor->PortName());
    vrx::SetLinkBaudRate(baud ? baud : vrx::DefaultBaudRate);
    vrx::DataFileName = dir + "/full.vrx";
    vrx::SetLinkPacketLength(vrx::DefaultPacketLength);

    NullView view;
    double wall = 0, cpu = 0;
    uint64_t wireBytes = 0, fileBytes = 0;
    for (auto _ : state) {
        vrx::DownloadSelection.fill(1);
        const uint64_t before = monitor->WireBytes();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = vrxbench::ProcessCpuMs() / 1000;
        vrx::DownloadOutcome outcome = vrx::DownloadToDataFile(view);
        cpu += vrxbench::ProcessCpuMs() / 1000 - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wireBytes += monitor->WireBytes() - before;
        if (outcome != vrx::DownloadOutcome::Complete) {
            state.SkipWithError("the download did not complete");
            break;
        }
        fileBytes = std::filesystem::file_size(vrx::DataFileName);
    }
    vrx::ClosePort();
    std::filesystem::remove_all(dir);

    const double n = static_cast<double>(state.iterations());
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
    state.counters["wall_s"] = wall / n;
    state.counters["program_cpu_s"] = cpu / n;
    if (baud == 0) {
        state.counters["goal_s"] = 2.0;
    } else {
        const double limit = static_cast<double>(wireBytes) / n * 10.0 / baud;
        state.counters["wire_bytes"] = static_cast<double>(wireBytes) / n;
        state.counters["wire_limit_s"] = limit;
        state.counters["of_wire_limit_pct"] = 100.0 * limit / (wall / n);
        state.counters["goal_pct"] = 98.0;
    }
}

} // namespace

BENCHMARK(FullDownload)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Name("FullDownload/unthrottled");
BENCHMARK(FullDownload)
    ->Arg(250000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Name("FullDownload/250000Bd");

int main(int argc, char** argv) {
    return vrxbench::RunBenchmarksBesideMonitor(argc, argv, FillMemory, monitor);
}
