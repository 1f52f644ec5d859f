// Repairing the largest data files the monitor's memory can fill: 262 144
// records of one quantity and 31 744 records of all 30, with the clock set
// back (so the copy is sorted) and the voltages scaled (so the statistics are
// recomputed). The "events" variants let pending events run at every
// progress report, as the repair window does.
#include "datafile/RepairCopy.h"
#include "sim/datagen/DataGen.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const std::vector<uint8_t>& LargestFile(bool allQuantities) {
    static std::vector<uint8_t> files[2];
    std::vector<uint8_t>& f = files[allQuantities];
    if (f.empty()) {
        vrxsim::Measurement m;
        m.quantities = allQuantities ? vrxsim::AllQuantities() : std::vector<int>{vrx::U1pru};
        m.recordCount = allQuantities ? 31744 : 262144;
        m.intervalSeconds = 60;
        m.overloadEvery = 97;
        m.missingEvery = 101;
        // The clock set back by a day in the middle of the measurement.
        m.jumps = {{m.recordCount / 2, -1440}};
        f = vrxsim::BuildDataFile(m);
    }
    return f;
}

void Repair(benchmark::State& state, bool allQuantities, bool events) {
    const std::vector<uint8_t>& source = LargestFile(allQuantities);
    vrx::RepairScanResult scan;
    vrx::ScanRepairSource(source, scan);
    vrx::DataFileHeader header;
    vrx::DecodeHeader(source, header);
    vrx::RepairOptions options = vrx::DefaultRepairOptions(header, scan);
    options.voltageFactor = 4;
    options.turnPhase = {true, true, true};
    vrx::RepairProgress progress;
    if (events) {
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        progress = [](int) { QCoreApplication::processEvents(); };
    }
    std::vector<uint8_t> copy;
    for (auto _ : state) {
        vrx::RepairScanResult s;
        vrx::ScanRepairSource(source, s, progress);
        vrx::BuildRepairedCopy(source, options, copy, nullptr, progress);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}

void BM_Repair262144Records(benchmark::State& state) {
    Repair(state, false, false);
}
void BM_Repair262144RecordsEvents(benchmark::State& state) {
    Repair(state, false, true);
}
void BM_Repair31744RecordsOf30(benchmark::State& state) {
    Repair(state, true, false);
}
void BM_Repair31744RecordsOf30Events(benchmark::State& state) {
    Repair(state, true, true);
}

BENCHMARK(BM_Repair262144Records)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Repair262144RecordsEvents)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Repair31744RecordsOf30)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Repair31744RecordsOf30Events)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
