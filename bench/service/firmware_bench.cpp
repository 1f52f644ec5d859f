// Writing a 128 KiB firmware image into the emulated monitor in 64-byte
// blocks and verifying it by reading it back, through the program's whole
// road: termios port, exchange, the "sv" and "rd" commands.
//
// Unthrottled: the program's own time for write and verification.
// Throttled to 250000 Bd: the wire limit is the time the bytes that crossed
// the line (requests and replies, counted by the emulated monitor's terminal)
// need at 25000 bytes per second; the transfer should reach at least 95 % of it.
// The emulated monitor runs in a process of its own, so program_cpu_s (the
// CPU time of every thread of this process) is the program's alone (with
// the monitor's thread in this process it counted the monitor's work too:
// 0.50 s unthrottled and 1.54 s at 250000 Bd in one run, the program's own
// 0.15-0.53 s and 0.51-1.03 s in runs beside it on a busy machine).
//
// Results (8 virtual CPUs, shared and loaded machine; 4096 exchanges of about
// 77 wire bytes, wire limit 12.66 s; runs scatter by several percent):
//   before: unthrottled 0.24 s; 250000 Bd 13.8-14.9 s = 84.6-91.5 % of the wire limit
//   after:  unthrottled 0.24-0.32 s; 250000 Bd 13.9-15.1 s = 83.7-91.0 % of the wire limit
// The goal is not reached, and not because of the program. Timestamps taken
// per exchange at 250000 Bd put the 0.2-0.6 ms over the wire time here:
//   program, complete reply to request written:  35-60 us (purge 6-10 us, the
//     write call 20-45 us, the exchange's own code a few microseconds)
//   pseudo-terminal to the program (the kernel hands the emulated monitor's
//     bytes on in a work queue, then wakes the sleeping reader):  165-285 us
//   pseudo-terminal to the emulated monitor, likewise:          100-200 us
//   emulated monitor's paced write waking late:          80-220 us per sleep
// The exchange itself holds no sleep, no tcdrain, no per-byte reads (a reply
// is read as its length byte and then the rest), no reopening, and drains late
// replies only after a try that timed out. The emulated monitor now sleeps
// without the kernel's default timer slack; keeping it awake before each
// moment instead took the late wake-ups away but slowed the terminal's hand-
// overs more than it gained, so it was not kept.
#include "link/MemoryCommands.h"
#include "link/PortLayer.h"
#include "service/FirmwareUpdate.h"
#include "shell/Language.h"

#include "bench/support/Interleaved.h"
#include "bench/support/MonitorProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

vrxbench::MonitorProcess* monitor = nullptr;

void FirmwareWriteAndVerify(benchmark::State& state) {
    const uint32_t baud = static_cast<uint32_t>(state.range(0));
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
    if (vrx::StartFirmwareUpdate() != 0) {
        state.SkipWithError("the monitor did not enter its update mode");
        return;
    }
    vrx::FirmwareImage image(vrx::FirmwareImageSize);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 13 + i / 251);

    double wall = 0, cpu = 0;
    uint64_t wireBytes = 0;
    for (auto _ : state) {
        const uint64_t before = monitor->WireBytes();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = vrxbench::ProcessCpuMs() / 1000;
        const bool written = vrx::WriteFirmwareImage(image, {}).complete;
        const vrx::FirmwareVerifyOutcome verified = vrx::VerifyFirmwareImage(image, {});
        cpu += vrxbench::ProcessCpuMs() / 1000 - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wireBytes += monitor->WireBytes() - before;
        if (!written || !verified.read.complete || verified.differences != 0) {
            state.SkipWithError("the firmware was not written and verified");
            break;
        }
    }
    vrx::ClosePort();

    const double n = static_cast<double>(state.iterations());
    state.counters["wall_s"] = wall / n;
    state.counters["program_cpu_s"] = cpu / n;
    if (baud != 0) {
        const double limit = static_cast<double>(wireBytes) / n * 10.0 / baud;
        state.counters["wire_bytes"] = static_cast<double>(wireBytes) / n;
        state.counters["wire_limit_s"] = limit;
        state.counters["of_wire_limit_pct"] = 100.0 * limit / (wall / n);
        state.counters["goal_pct"] = 95.0;
    }
}

} // namespace

BENCHMARK(FirmwareWriteAndVerify)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Name("FirmwareWriteAndVerify/unthrottled");
BENCHMARK(FirmwareWriteAndVerify)
    ->Arg(250000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Name("FirmwareWriteAndVerify/250000Bd");

int main(int argc, char** argv) {
    return vrxbench::RunBenchmarksBesideMonitor(
        argc, argv, [](vrxsim::Monitor&) {}, monitor);
}
