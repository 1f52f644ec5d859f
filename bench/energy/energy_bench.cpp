// ComputeEnergy over 262 144 one-minute records with 15-minute intervals,
// against one plain pass over the same arrays that sums P x t (goal: at most
// 3 times that pass); and the database export of the same file against two
// references that write the same bytes:
//   plain write: fopen, one fwrite, fclose; no sync, so the bytes may still
//                be in the page cache when it returns;
//   safe write:  WriteFileAtomic, as every file of the program is written
//                (temporary file, write, fsync, rename).
// Goals: the formatting alone (every line of the export put into memory from
// the file's bytes in memory) at most 2 x the plain write, and the whole
// export (read, format, safe write) at most 1.3 x the safe write.
// After the Google Benchmark table, the same work runs interleaved and the
// medians and ratios are printed.
//
// ComputeEnergy, fastest of 8 repetitions against the plain pass of the same
// run (8-core AMD EPYC shared with other builds, RelWithDebInfo -O2):
//   before: 2.28 .. 2.60 ms against 0.48 .. 0.53 ms, 4.3 .. 5.2 x
//           (sums indexed by quadrant in memory, a branch per record)
//   after:  1.10 .. 1.38 ms against 0.48 .. 0.56 ms, 2.2 .. 2.5 x
//           (the three phases side by side in the lanes of one vector,
//           the quadrant chosen by masks; same sums bit for bit)
//
// Results (medians of 5, same run; the reference then was the safe write,
// named "buffered write"): export 86.9 ms against the write 29.2 ms (3.0 x)
// with the lines appended digit by digit and one read per record; export
// 52.3 ms against 31.1 ms (1.7 x) with value and date texts looked up, lines
// put straight into one buffer and records read 4096 at a time.
//
// Database export, 20.9 MB, interleaved medians, the program before and
// after in turn (8-core machine shared with seven other builds):
//   before: formatting CPU 15.8-16.6 ms against the plain write's 9.2-10.7 ms
//           (1.47-1.82 x); export 57.2-61.6 ms against the safe write's
//           39.9-50.5 ms (1.22-1.44 x);
//   after:  formatting CPU 14.4-14.5 ms against 11.1-11.6 ms (1.25-1.30 x),
//           10.8 ms alone in the Google Benchmark table (16.9 ms before:
//           each value is now the whole part from a 5 KB table and two
//           digits, where a 512 KB table of every raw value missed the
//           caches); export 59.3-70.2 ms against 49.1-63.7 ms (1.10-1.21 x):
//           the safe write hands every written megabyte to the disk at
//           once, so the final sync waits for little more than the last one.
// Those export figures left the plain write's bytes to be written back in
// the next step's time (that benchmark, three runs of 11 rounds, busy
// machine: export 1.37-2.30 x the safe write, the safe writer's thread
// writing after the first megabyte). With a sync outside the clock before
// every step: with the thread 1.36-1.64 x, and 0.99-1.15 x the time of the
// same export written in place in the same runs (five runs of 11-19
// rounds); the writer now writes in place: 1.38-1.55 x (three runs of 11
// rounds; goal 1.3 x, not met). The export's formatting and its reading of
// the data file (8-12 ms) come before the final sync, whose fixed 4-7 ms
// cannot begin before the last byte is written.
// The export handed 64 KB pieces to the safe writer (320 write calls); the
// system's cost per byte falls with the size of the write (64 KB pieces
// took half as much CPU again as 1 MiB ones). With 1 MiB pieces: export
// 33.7-33.9 ms against the safe write's 28.9-29.1 ms, 1.16-1.18 x, its CPU
// 12.6 ms against 18.3 ms before (two runs of 11 rounds; 1.55 x before the
// same day; 1.33 x in a third run in which the formatting itself slowed
// from 7.6 to 11.2 ms under the machine's other load).
#include "datafile/DataFileLoader.h"
#include "evaluation/DatabaseExport.h"
#include "evaluation/EnergyEvaluation.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"

#include "bench/support/Interleaved.h"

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
    std::vector<uint8_t> sourceBytes;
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
        sourceBytes = vrxsim::BuildDataFile(m);
        source = folder + "/big.vrx";
        target = folder + "/big.csv";
        vrxsim::WriteBytes(source, sourceBytes);
        vrx::DecodeDataFile(sourceBytes, model);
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

// The export's text from the file's bytes in memory, through the same line
// writer as the export: its formatting without reading or writing a file.
void FormatExport(const std::vector<uint8_t>& bytes, std::string& out) {
    out.clear();
    vrx::DataFileHeader h;
    vrx::DecodeHeader(std::span<const uint8_t>(bytes.data(), vrx::DataFileHeaderSize), h);
    out += vrx::DatabaseHeaderLine(h);
    out += '\r';
    out += vrx::DatabaseQuantityLine(h);
    const auto length = static_cast<size_t>(h.RecordLength());
    const int valueCount = h.RecordedCount();
    for (size_t at = vrx::DataFileHeaderSize; at + length <= bytes.size(); at += length) {
        out += '\r';
        if (!vrx::AppendRecordLine(out, bytes.data() + at, valueCount))
            out.pop_back();
    }
}

void BM_DatabaseExportFormatting(benchmark::State& state) {
    Data& d = TheData();
    std::string text;
    text.reserve(d.exportBytes.size());
    for (auto _ : state) {
        FormatExport(d.sourceBytes, text);
        benchmark::DoNotOptimize(text.data());
    }
    if (text != d.exportBytes)
        state.SkipWithError("the formatted text differs from the export");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.exportBytes.size()));
}

void PlainWrite(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_DatabaseExport(benchmark::State& state) {
    Data& d = TheData();
    for (auto _ : state) {
        const vrx::DatabaseExportOutcome o = vrx::WriteDatabaseExport(d.source, d.target);
        benchmark::DoNotOptimize(o.recordsWritten);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.exportBytes.size()));
}

// The first reference: one plain buffered write of the same bytes, no sync.
void BM_PlainWrite(benchmark::State& state) {
    Data& d = TheData();
    const std::string path = d.folder + "/plain.csv";
    for (auto _ : state) {
        PlainWrite(path, d.exportBytes);
        // Its bytes go to the disk outside the clock, not in the next
        // benchmark's time.
        state.PauseTiming();
        sync();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.exportBytes.size()));
}

// The second reference: the same bytes through the safe write.
void BM_SafeWrite(benchmark::State& state) {
    Data& d = TheData();
    const std::string path = d.folder + "/safe.csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(vrx::WriteFileAtomic(path, d.exportBytes));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.exportBytes.size()));
}

BENCHMARK(BM_ComputeEnergy)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PlainPowerSum)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DatabaseExportFormatting)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DatabaseExport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SafeWrite)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The same work interleaved (a sync outside the clock before every step),
// medians and ratios against the goals.
void CompareWithReferences(int rounds) {
    Data& d = TheData();
    const vrx::LoadedDataFile& m = d.model;
    const vrx::EnergyRequest request{m.RecordTimes[0], m.RecordTimes[Records - 1], {0, 15}};
    std::string text;
    std::vector<vrxbench::Timed> works{
        {"energy",
         [&] { benchmark::DoNotOptimize(vrx::ComputeEnergy(m, request, [](int32_t, int32_t) {})); }},
        {"plain P x t pass",
         [&] {
             float sum[3] = {};
             const float t = static_cast<float>(m.AveragingPeriod);
             for (int p = 0; p < 3; ++p) {
                 const float* a = m.ActivePowerArrays[static_cast<size_t>(p)].get();
                 for (int i = 0; i < Records; ++i)
                     sum[p] += t * a[i];
             }
             benchmark::DoNotOptimize(sum);
         }},
        {"database export formatting", [&] { FormatExport(d.sourceBytes, text); }},
        {"plain write (no sync)", [&] { PlainWrite(d.folder + "/plain.csv", d.exportBytes); }},
        {"database export", [&] { vrx::WriteDatabaseExport(d.source, d.target); }},
        {"safe write (fsync)", [&] { vrx::WriteFileAtomic(d.folder + "/safe.csv", d.exportBytes); }},
    };
    vrxbench::RunInterleaved(works, rounds);
    std::printf("\n%d interleaved rounds (%.1f MB exported), median (lowest-highest), real time:\n", rounds,
                static_cast<double>(d.exportBytes.size()) / 1e6);
    vrxbench::PrintComparison(works[0], works[1], 3);
    vrxbench::PrintComparison(works[2], works[3], 2);
    vrxbench::PrintComparison(works[4], works[5], 1.3);
    // A plain write's real time includes waiting for the disk when earlier
    // writes have filled the page cache; its CPU time is the work itself.
    std::printf("CPU time of the process:\n");
    vrxbench::PrintComparison(works[2], works[3], 2, vrxbench::Measure::Cpu);
    vrxbench::PrintComparison(works[4], works[5], 0, vrxbench::Measure::Cpu);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (const int rounds = vrxbench::Rounds(11); rounds > 0)
        CompareWithReferences(rounds);
    return 0;
}
