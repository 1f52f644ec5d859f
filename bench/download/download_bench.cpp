// A full download of the monitor's 2 MiB data memory (32 full blocks of
// records of 66 bytes) through the program's whole road: termios port,
// exchange, commands, engine, temporary file and rename.
//
// Unthrottled: the program's own time for the download (goal: at most 2 s).
// Throttled to 250000 Bd: the wire limit is the time the bytes that crossed
// the line (requests and replies, counted by the emulated monitor's
// terminal) need at 25000 bytes per second; the download should reach at
// least 98 % of it.
#include "datafile/DownloadEngine.h"
#include "datafile/DownloadGlobals.h"
#include "link/Exchange.h"
#include "link/PortLayer.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "sim/FlashFill.h"
#include "sim/PtyServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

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

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void FullDownload(benchmark::State& state) {
    const uint32_t baud = static_cast<uint32_t>(state.range(0));
    const std::string dir = (std::filesystem::temp_directory_path() / "vrx20-download-bench").string();
    std::filesystem::create_directories(dir);
    vrx::SetProgramDir(dir + "/");
    vrx::LanguageTable texts;
    for (int id = 1; id <= 2900; ++id)
        texts.texts.push_back("T" + std::to_string(id));
    vrx::SetLanguageTable(texts);

    vrxsim::Monitor monitor;
    vrxsim::Measurement m;
    m.quantities = vrxsim::AllQuantities();
    m.recordCount = 32 * (65536 / 66);
    monitor.Edit([&](vrxsim::MonitorState& s) { return vrxsim::FillFlash(s, m); });
    vrxsim::PtyServer server(monitor);
    std::string error;
    if (!server.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    server.SetBaudRate(baud);
    vrx::SetLinkPort(server.PortName());
    vrx::SetLinkBaudRate(baud ? baud : vrx::DefaultBaudRate);
    vrx::DataFileName = dir + "/full.vrx";
    vrx::SetLinkPacketLength(vrx::DefaultPacketLength);

    NullView view;
    double wall = 0, cpu = 0;
    uint64_t wireBytes = 0, fileBytes = 0;
    for (auto _ : state) {
        vrx::DownloadSelection.fill(1);
        const uint64_t before = server.BytesReceived() + server.BytesSent();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        vrx::DownloadOutcome outcome = vrx::DownloadToDataFile(view);
        cpu += CpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wireBytes += server.BytesReceived() + server.BytesSent() - before;
        if (outcome != vrx::DownloadOutcome::Complete) {
            state.SkipWithError("the download did not complete");
            break;
        }
        fileBytes = std::filesystem::file_size(vrx::DataFileName);
    }
    vrx::ClosePort();
    server.Stop();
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
    ->Name("FullDownload/unthrottled");
BENCHMARK(FullDownload)
    ->Arg(250000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime()
    ->Name("FullDownload/250000Bd");

BENCHMARK_MAIN();
