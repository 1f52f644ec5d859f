// ComputeEnergy over 262 144 one-minute records with 15-minute intervals,
// against one plain pass over the same arrays that sums P x t (goal: at most
// 3 times that pass); and the database export of the same file against one
// buffered write of the same bytes (goal: at most 2 times that write).
//
// ComputeEnergy, fastest of 8 repetitions against the plain pass of the same
// run (8-core AMD EPYC shared with other builds, RelWithDebInfo -O2):
//   before: 2.28 .. 2.60 ms against 0.48 .. 0.53 ms, 4.3 .. 5.2 x
//           (sums indexed by quadrant in memory, a branch per record)
//   after:  1.10 .. 1.38 ms against 0.48 .. 0.56 ms, 2.2 .. 2.5 x
//           (the three phases side by side in the lanes of one vector,
//           the quadrant chosen by masks; same sums bit for bit)
//
// Results (medians of 5, same run): export 86.9 ms against the write 29.2 ms
// (3.0 x) with the lines appended digit by digit and one read per record;
// export 52.3 ms against 31.1 ms (1.7 x) with value and date texts looked
// up, lines put straight into one buffer and records read 4096 at a time.
#include "datafile/DataFileLoader.h"
#include "evaluation/DatabaseExport.h"
#include "evaluation/EnergyEvaluation.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int Records = 262144;

struct Data {
    vrx::LoadedDataFile model;
    std::string source, target, folder;
    std::string exportBytes;
    Data() {
        folder = (std::filesystem::temp_directory_path() / ("vrx-energy-bench-" + std::to_string(getpid())))
                     .string();
        std::filesystem::create_directories(folder);
        vrxsim::Measurement m;
        m.quantities = {vrx::U1pru, vrx::U2pru, vrx::U3pru, vrx::I1pru, vrx::I2pru,
                        vrx::I3pru, vrx::F1pru, vrx::F2pru, vrx::F3pru};
        m.intervalSeconds = 60;
        m.recordCount = Records;
        m.curves[vrx::F1pru] = {180, 175, 97, 0};
        const std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
        source = folder + "/big.vrx";
        target = folder + "/big.csv";
        vrxsim::WriteBytes(source, bytes);
        vrx::DecodeDataFile(bytes, model);
        vrx::WriteDatabaseExport(source, target);
        vrx::ReadWholeFile(target, exportBytes);
    }
    ~Data() { std::filesystem::remove_all(folder); }
};

Data& TheData() {
    static Data data;
    return data;
}

void BM_ComputeEnergy(benchmark::State& state) {
    const vrx::LoadedDataFile& m = TheData().model;
    const vrx::EnergyRequest request{m.RecordTimes[0], m.RecordTimes[Records - 1], {0, 15}};
    for (auto _ : state) {
        vrx::EnergyResult r = vrx::ComputeEnergy(m, request, [](int32_t, int32_t) {});
        benchmark::DoNotOptimize(r.intervals.data());
    }
    state.SetItemsProcessed(state.iterations() * Records);
}

// The plain pass: every record's P x t summed for the three phases.
void BM_PlainPowerSum(benchmark::State& state) {
    const vrx::LoadedDataFile& m = TheData().model;
    const float t = static_cast<float>(m.AveragingPeriod);
    for (auto _ : state) {
        float sum[3] = {};
        for (int p = 0; p < 3; ++p) {
            const float* a = m.ActivePowerArrays[static_cast<size_t>(p)].get();
            for (int i = 0; i < Records; ++i)
                sum[p] += t * a[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Records);
}

void BM_DatabaseExport(benchmark::State& state) {
    Data& d = TheData();
    for (auto _ : state) {
        const vrx::DatabaseExportOutcome o = vrx::WriteDatabaseExport(d.source, d.target);
        benchmark::DoNotOptimize(o.recordsWritten);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.exportBytes.size()));
}

// One buffered write of the same bytes, also through a temporary file.
void BM_BufferedWrite(benchmark::State& state) {
    Data& d = TheData();
    for (auto _ : state)
        benchmark::DoNotOptimize(vrx::WriteFileAtomic(d.target, d.exportBytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.exportBytes.size()));
}

BENCHMARK(BM_ComputeEnergy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPowerSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
