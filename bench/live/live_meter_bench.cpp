// One refresh cycle of the live meter against the emulated monitor over a
// pseudo-terminal, every channel ticked and the phasor, spectrum and table
// windows open, offscreen.
//
// The emulated monitor runs in a process of its own and paces its bytes as
// a 250000 Bd line carries them (10 bits a byte), so the program waits for
// the wire as it does against a real monitor, and the CPU time of every
// thread of this process is the program's own.
//
// Each figure is the median of the cycles; a line after the table gives the
// lowest and highest beside it.
// program_ms:  CPU time of all threads of the process per cycle (goal: at
//              most 10 ms per cycle, the meter refreshing every 1.5 s).
// main_ms:     of it, the window thread's.
// other_ms:    of it, every other thread's (Qt's thread pool and the like).
// threads:     threads the process holds after the run.
// wakeups:     voluntary context switches of the window thread per cycle:
//              each time it waited (for the wire, mostly) and woke again.
// wire_ms:     the time the bytes of one cycle (requests and replies, as the
//              emulated monitor counts them) need at 250000 Bd.
// The table's Time column is the mean real time of a cycle, from its start
// to the pictures painted (the line after it gives the median).
//
// Results (8-core machine shared with seven other builds, three runs each,
// the program before and after in turn):
//   before: all threads 10.9-14.0 ms per cycle (window thread 8.9-11.2 ms,
//           others 2.0-3.1 ms), 9 threads, 59-91 wake-ups of the window
//           thread; Qt's raster engine handed about 150 pieces of line
//           fills per cycle to its thread pool (counted with a breakpoint
//           on QThreadPool::start: 3202 in a run of 21 refreshes);
//   after:  all threads 7.9-8.6 ms (window thread 6.8-7.3 ms, others
//           1.0-1.3 ms), 3-4 threads, 25-27 wake-ups; one hand-off per
//           picture (67 in the same run), the shapes painted on a thread
//           of the pool itself.
// Those figures were means of the cycles, which a few slow cycles on a busy
// machine pull up. The median of the same cycles, five runs on a machine
// busier than then: all threads 8.5-13.7 ms per cycle, the cycles of one run
// 6.2-50.4 ms; their mean 13.8-15.6 ms (the old figure, 13.9-16.9 ms in
// runs beside them).
#include "link/Exchange.h"
#include "link/PortLayer.h"
#include "live/Fazory.h"
#include "live/Fft.h"
#include "live/Fft_tabulka.h"
#include "live/Meridlo.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/QtUiHooks.h"

#include "bench/support/Interleaved.h"
#include "bench/support/MonitorProcess.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t Baud = 250000;

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The count of a line "<name>:\t<n>" of the calling thread's status.
long StatusCount(const char* name) {
    std::ifstream f("/proc/thread-self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(f, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return 0;
}

int ThreadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

vrxbench::MonitorProcess* monitorProcess = nullptr;

void RefreshCycle(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_live_meter";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    vrx::InstallQtUiHooks();
    vrx::LanguageTable texts;
    for (int id = 1; id <= 3000; ++id)
        texts.texts.push_back("T" + std::to_string(id));
    vrx::SetLanguageTable(texts);

    if (!monitorProcess->SetBaudRate(Baud)) {
        state.SkipWithError("the emulated monitor does not answer");
        return;
    }
    vrx::SetLinkPort(monitorProcess->PortName());
    vrx::SetLinkBaudRate(Baud);

    vrx::Form_meridlo = new vrx::TForm_meridlo();
    vrx::Form_fazory = new vrx::TForm_fazory();
    vrx::Form_fft = new vrx::TForm_fft();
    vrx::Form_fft_tabulka = new vrx::TForm_fft_tabulka();
    vrx::Form_meridlo->show();
    vrx::Form_meridlo->fft1Click();
    vrx::Form_meridlo->ffttabulka1Click();
    vrx::Form_meridlo->Celkovfzorovdiagram1Click();
    QApplication::processEvents();

    // Per cycle: CPU of all threads and of the window thread, real time,
    // wake-ups, wire bytes.
    std::vector<double> all, main, real, wakeups, wireBytes;
    for (auto _ : state) {
        const uint64_t before = monitorProcess->WireBytes();
        const long switches = StatusCount("voluntary_ctxt_switches");
        const auto start = std::chrono::steady_clock::now();
        const double startAll = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double startMain = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        vrx::Form_meridlo->Timer1Timer();
        QApplication::processEvents(); // the pictures painted
        main.push_back(1000.0 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - startMain));
        all.push_back(1000.0 * (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - startAll));
        real.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        wakeups.push_back(static_cast<double>(StatusCount("voluntary_ctxt_switches") - switches));
        wireBytes.push_back(static_cast<double>(monitorProcess->WireBytes() - before));
        if (vrx::Form_meridlo->LiveValuesValid != 1) {
            state.SkipWithError("the refresh failed");
            break;
        }
    }
    state.counters["threads"] = ThreadCount();
    vrx::Form_meridlo->hide();
    delete vrx::Form_fft_tabulka;
    delete vrx::Form_fft;
    delete vrx::Form_fazory;
    delete vrx::Form_meridlo;
    vrx::Form_fft_tabulka = nullptr;
    vrx::Form_fft = nullptr;
    vrx::Form_fazory = nullptr;
    vrx::Form_meridlo = nullptr;
    vrx::ClosePort();

    const vrxbench::Spread cpu = vrxbench::SpreadOf(all), window = vrxbench::SpreadOf(main),
                           cycle = vrxbench::SpreadOf(real);
    std::vector<double> others;
    for (size_t k = 0; k < all.size(); ++k)
        others.push_back(all[k] - main[k]);
    state.counters["program_ms"] = cpu.median;
    state.counters["main_ms"] = window.median;
    state.counters["other_ms"] = vrxbench::Median(others);
    state.counters["goal_ms"] = 10.0;
    state.counters["wakeups"] = vrxbench::Median(wakeups);
    state.counters["wire_bytes"] = vrxbench::Median(wireBytes);
    state.counters["wire_ms"] = 1000.0 * vrxbench::Median(wireBytes) * 10.0 / Baud;
    std::printf("%zu cycles, median (lowest-highest): all threads' CPU %.2f ms (%.2f-%.2f), window thread "
                "%.2f ms (%.2f-%.2f), real time %.1f ms (%.1f-%.1f); against the goal 10 ms: %s\n",
                all.size(), cpu.median, cpu.low, cpu.high, window.median, window.low, window.high,
                cycle.median, cycle.low, cycle.high, cpu.median <= 10.0 ? "met" : "NOT MET");
}

} // namespace

BENCHMARK(RefreshCycle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

int main(int argc, char** argv) {
    // The monitor shows its live display already: no wait after "S2".
    return vrxbench::RunBenchmarksBesideMonitor(
        argc, argv, [](vrxsim::Monitor& m) { m.State().deviceState = 2; }, monitorProcess);
}
