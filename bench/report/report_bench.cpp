// The summary report of the largest data file the monitor's memory can give:
// 262 144 records of one quantity, an event in every 500th record (and, as
// the worst case, in every record). Building the document (goal: at most
// 300 ms) and writing it as an RTF file, against one buffered write of the
// same bytes (goal: at most twice as long). The program's own save (through
// a synced temporary file) is measured beside the same safe write of the
// finished bytes.
//
// Before and after the event list reserved its lines and wrote its
// date-times in place, the document listed its fonts as lines were added and
// the RTF was made piece by piece into a reused buffer (best of 6 runs each,
// both binaries in one session, a shared 8-core machine; event in every record):
//   building the document          143 ms -> 58 ms   (events every 500: 0.9 -> 1.7 ms)
//   RTF made and written           150 ms -> 33 ms   (events every 500: 0.22 -> 0.32 ms)
//   one buffered write, same bytes  14 ms    14 ms   (ratio 10.4x -> 2.4x; 2.0x in a quieter run)
//   SaveReportRtf 50 ms against WriteFileAtomic of the finished bytes 32 ms.
// Timings on this machine swing by 2-3x with the load of other work; compare
// binaries only within one run.
#include "datafile/DataFileLoader.h"
#include "quality/ReportRtf.h"
#include "quality/ReportSections.h"
#include "quality/SummaryReport.h"
#include "shell/Language.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct ReportFile {
    vrx::DataFileHeader header;
    vrx::LoadedDataFile model;
};

ReportFile& Largest(bool everyRecord) {
    static ReportFile files[2];
    ReportFile& f = files[everyRecord ? 1 : 0];
    if (f.model.RecordCount == 0) {
        vrxsim::Measurement m;
        m.quantities = {vrx::U1pru};
        m.intervalSeconds = 60;
        m.recordCount = 262144;
        for (int r = 0; r < m.recordCount; r += everyRecord ? 1 : 500)
            m.events.push_back({r, static_cast<uint8_t>(1 + r % 31)});
        const std::vector<uint8_t> bytes = vrxsim::BuildDataFile(m);
        vrx::DecodeHeader(bytes, f.header);
        vrx::DecodeDataFile(bytes, f.model);
    }
    return f;
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()))).string();
}

void WriteBuffered(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_BuildReport(benchmark::State& state) {
    const ReportFile& f = Largest(state.range(0) != 0);
    size_t lines = 0;
    for (auto _ : state) {
        vrx::ReportDocument doc = vrx::BuildReport(f.header, f.model);
        lines = doc.Paragraphs().size();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// The RTF made piece by piece and written as it is made.
void BM_WriteRtfFile(benchmark::State& state) {
    const ReportFile& f = Largest(state.range(0) != 0);
    const vrx::ReportDocument doc = vrx::BuildReport(f.header, f.model);
    const std::string path = TempPath("vrx20-report-bench-rtf");
    size_t bytes = 0;
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        bytes = 0;
        vrx::WriteRtf(doc, [&](std::string_view piece) {
            bytes += piece.size();
            return std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
        });
        std::fclose(file);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_BufferedWriteOfTheSameBytes(benchmark::State& state) {
    const ReportFile& f = Largest(state.range(0) != 0);
    const std::string rtf = vrx::WriteRtf(vrx::BuildReport(f.header, f.model));
    const std::string path = TempPath("vrx20-report-bench-raw");
    for (auto _ : state)
        WriteBuffered(path, rtf);
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}

// The program's own save (through a temporary file that is synced and
// renamed into place) against the same safe write of the finished bytes.
void BM_SaveReportRtf(benchmark::State& state) {
    const ReportFile& f = Largest(state.range(0) != 0);
    const vrx::ReportDocument doc = vrx::BuildReport(f.header, f.model);
    const std::string path = TempPath("vrx20-report-bench-save");
    for (auto _ : state)
        vrx::SaveReportRtf(path, doc);
    std::filesystem::remove(path);
}

void BM_SafeWriteOfTheSameBytes(benchmark::State& state) {
    const ReportFile& f = Largest(state.range(0) != 0);
    const std::string rtf = vrx::WriteRtf(vrx::BuildReport(f.header, f.model));
    const std::string path = TempPath("vrx20-report-bench-safe");
    for (auto _ : state)
        vrx::WriteFileAtomic(path, rtf);
    std::filesystem::remove(path);
}

// Argument: 0 an event in every 500th record, 1 in every record.
BENCHMARK(BM_BuildReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_WriteRtfFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_BufferedWriteOfTheSameBytes)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SaveReportRtf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SafeWriteOfTheSameBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    vrx::LanguageTable table;
    for (int id = 1; id <= 3000; ++id)
        table.texts.push_back("Text " + std::to_string(id));
    vrx::SetLanguageTable(std::move(table), true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
