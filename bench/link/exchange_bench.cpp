// Exchanges per second between the program and the emulated monitor: over an
// unthrottled pseudo-terminal (the real termios path, the monitor in a process
// of its own) and behind the emulated USB bridge (no system calls). The CPU
// column is the time of every thread of the process: over the
// pseudo-terminal the program's share of an exchange; behind the bridge the
// monitor answers within the program's call, so its work counts too.
#include "link/Exchange.h"
#include "link/FtApi.h"
#include "link/PortLayer.h"
#include "shell/Globals.h"
#include "sim/EmulatedBridge.h"
#include "sim/Monitor.h"

#include "bench/support/MonitorProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using namespace vrx;

// "??", or the emulator's long-reply hook "#L" with a count of data bytes.
void PrepareExchange(int dataBytes) {
    if (dataBytes == 0) {
        PrepareRequest('?', '?');
    } else {
        PrepareRequest('#', 'L', 2);
        Link().RequestBuffer[3] = static_cast<uint8_t>(dataBytes >> 8);
        Link().RequestBuffer[4] = static_cast<uint8_t>(dataBytes);
    }
}

void RunExchanges(benchmark::State& state, int dataBytes) {
    for (auto _ : state) {
        PrepareExchange(dataBytes);
        if (SendCommand(0) != 0) {
            state.SkipWithError("exchange failed");
            break;
        }
        benchmark::DoNotOptimize(Link().ReplyBuffer[3]);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * (dataBytes + 24));
}

vrxbench::MonitorProcess* ptyMonitor = nullptr;

void BM_PtyExchange(benchmark::State& state) {
    SetLinkPort(ptyMonitor->PortName());
    SetLinkBaudRate(DefaultBaudRate);
    RunExchanges(state, static_cast<int>(state.range(0)));
    ClosePort();
}
BENCHMARK(BM_PtyExchange)->Arg(0)->Arg(4000)->ArgName("dataBytes")->UseRealTime()->MeasureProcessCPUTime();

void BM_BridgeExchange(benchmark::State& state) {
    vrxsim::Monitor monitor;
    vrxsim::EmulatedBridge bridge;
    bridge.Attach(4113, &monitor);
    SetFtBackend(&bridge);
    SetLinkPort("4113");
    RunExchanges(state, static_cast<int>(state.range(0)));
    ClosePort();
    SetFtBackend(nullptr);
}
BENCHMARK(BM_BridgeExchange)->Arg(0)->Arg(4000)->ArgName("dataBytes")->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    return vrxbench::RunBenchmarksBesideMonitor(
        argc, argv, [](vrxsim::Monitor&) {}, ptyMonitor);
}
