// One refresh cycle of the live meter against the emulated monitor over a
// pseudo-terminal, every channel ticked and the phasor, spectrum and table
// windows open, offscreen.
//
// The emulated monitor runs in a process of its own and paces its bytes as
// a 250000 Bd line carries them (10 bits a byte), so the program waits for
// the wire as it does against a real monitor, and the CPU time of every
// thread of this process is the program's own.
//
// program_ms:  CPU time of all threads of the process per cycle (goal: at
//              most 10 ms per cycle, the meter refreshing every 1.5 s).
// main_ms:     of it, the window thread's.
// other_ms:    of it, every other thread's (Qt's thread pool and the like).
// threads:     threads the process holds after the run.
// wakeups:     voluntary context switches of the window thread per cycle:
//              each time it waited (for the wire, mostly) and woke again.
// wire_ms:     the time the bytes of one cycle (requests and replies, as the
//              emulated monitor counts them) need at 250000 Bd.
// The table's Time column is the cycle's real time, from its start to the
// pictures painted.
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
#include "link/Exchange.h"
#include "link/PortLayer.h"
#include "live/Fazory.h"
#include "live/Fft.h"
#include "live/Fft_tabulka.h"
#include "live/Meridlo.h"
#include "shell/Globals.h"
#include "shell/Language.h"
#include "shell/QtUiHooks.h"
#include "sim/PtyServer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The emulated monitor in a child process, serving a pseudo-terminal at the
// line's pace. The parent asks it for its byte counts over a pipe; closing
// the pipe ends it.
struct MonitorProcess {
    pid_t pid = -1;
    int ask = -1, answer = -1;
    std::string port;

    bool Start(std::string& error) {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) {
            error = "no pipe";
            return false;
        }
        pid = fork();
        if (pid < 0) {
            error = "no fork";
            return false;
        }
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            vrxsim::Monitor monitor;
            monitor.State().deviceState = 2; // live display already: no wait after "S2"
            vrxsim::PtyServer server(monitor);
            server.SetBaudRate(Baud);
            std::string e;
            const std::string said = server.Start(&e) ? server.PortName() + "\n" : "!" + e + "\n";
            if (write(up[1], said.data(), said.size()) < 0)
                _exit(1);
            char c;
            while (read(down[0], &c, 1) == 1) {
                const uint64_t counts[2] = {server.BytesReceived(), server.BytesSent()};
                if (write(up[1], counts, sizeof counts) < 0)
                    break;
            }
            server.Stop();
            _exit(0);
        }
        close(down[0]);
        close(up[1]);
        ask = down[1];
        answer = up[0];
        std::string said;
        char c;
        while (read(answer, &c, 1) == 1 && c != '\n')
            said += c;
        if (said.empty() || said[0] == '!') {
            error = said.empty() ? "the emulated monitor did not start" : said.substr(1);
            return false;
        }
        port = said;
        return true;
    }

    uint64_t WireBytes() const {
        uint64_t counts[2] = {};
        if (write(ask, "c", 1) != 1 || read(answer, counts, sizeof counts) != sizeof counts)
            return 0;
        return counts[0] + counts[1];
    }

    ~MonitorProcess() {
        if (pid > 0) {
            close(ask);
            close(answer);
            waitpid(pid, nullptr, 0);
        }
    }
};

MonitorProcess* monitorProcess = nullptr;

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

    vrx::SetLinkPort(monitorProcess->port);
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

    double all = 0, main = 0;
    uint64_t wireBytes = 0;
    long wakeups = 0;
    for (auto _ : state) {
        const uint64_t before = monitorProcess->WireBytes();
        const long switches = StatusCount("voluntary_ctxt_switches");
        const double startAll = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double startMain = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        vrx::Form_meridlo->Timer1Timer();
        QApplication::processEvents(); // the pictures painted
        main += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - startMain;
        all += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - startAll;
        wakeups += StatusCount("voluntary_ctxt_switches") - switches;
        wireBytes += monitorProcess->WireBytes() - before;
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

    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = 1000.0 * all / n;
    state.counters["main_ms"] = 1000.0 * main / n;
    state.counters["other_ms"] = 1000.0 * (all - main) / n;
    state.counters["goal_ms"] = 10.0;
    state.counters["wakeups"] = static_cast<double>(wakeups) / n;
    state.counters["wire_bytes"] = static_cast<double>(wireBytes) / n;
    state.counters["wire_ms"] = 1000.0 * static_cast<double>(wireBytes) / n * 10.0 / Baud;
    std::printf("all threads' CPU per cycle %.2f ms (window thread %.2f ms, others %.2f ms) against the goal "
                "10 ms: %s\n",
                1000.0 * all / n, 1000.0 * main / n, 1000.0 * (all - main) / n,
                1000.0 * all / n <= 10.0 ? "met" : "NOT MET");
}

} // namespace

BENCHMARK(RefreshCycle)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

int main(int argc, char** argv) {
    // The emulated monitor's process is started before any thread exists.
    MonitorProcess monitor;
    std::string error;
    if (!monitor.Start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    monitorProcess = &monitor;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
