// One refresh cycle of the live meter against the emulated monitor over a
// pseudo-terminal, every channel ticked and the phasor, spectrum and table
// windows open, offscreen.
//
// program_ms: the program's own time per cycle, the CPU time of the window
// thread (the emulated monitor runs on a thread of its own; waiting for the
// wire costs no CPU). Goal: at most 10 ms.
// wire_ms: the time the bytes of one cycle (requests and replies, counted by
// the emulated monitor's terminal) need at 250000 Bd.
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

#include <cstdlib>
#include <ctime>

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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

    vrxsim::Monitor monitor;
    monitor.State().deviceState = 2; // live display already: no wait after "S2"
    vrxsim::PtyServer server(monitor);
    std::string error;
    if (!server.Start(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    constexpr uint32_t baud = 250000;
    vrx::SetLinkPort(server.PortName());
    vrx::SetLinkBaudRate(baud);

    vrx::Form_meridlo = new vrx::TForm_meridlo();
    vrx::Form_fazory = new vrx::TForm_fazory();
    vrx::Form_fft = new vrx::TForm_fft();
    vrx::Form_fft_tabulka = new vrx::TForm_fft_tabulka();
    vrx::Form_meridlo->show();
    vrx::Form_meridlo->fft1Click();
    vrx::Form_meridlo->ffttabulka1Click();
    vrx::Form_meridlo->Celkovfzorovdiagram1Click();
    QApplication::processEvents();

    double cpu = 0;
    uint64_t wireBytes = 0;
    for (auto _ : state) {
        const uint64_t before = server.BytesReceived() + server.BytesSent();
        const double start = ThreadCpuSeconds();
        vrx::Form_meridlo->Timer1Timer();
        QApplication::processEvents(); // the pictures painted
        cpu += ThreadCpuSeconds() - start;
        wireBytes += server.BytesReceived() + server.BytesSent() - before;
        if (vrx::Form_meridlo->LiveValuesValid != 1) {
            state.SkipWithError("the refresh failed");
            break;
        }
    }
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
    server.Stop();

    const double n = static_cast<double>(state.iterations());
    state.counters["program_ms"] = 1000.0 * cpu / n;
    state.counters["goal_ms"] = 10.0;
    state.counters["wire_bytes"] = static_cast<double>(wireBytes) / n;
    state.counters["wire_ms"] = 1000.0 * static_cast<double>(wireBytes) / n * 10.0 / baud;
}

} // namespace

BENCHMARK(RefreshCycle)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

BENCHMARK_MAIN();
