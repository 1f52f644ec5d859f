// The interval table of the largest data file the monitor's memory can
// fill, 262 144 records, each figure beside its reference in one run:
//
// - Memory: what the program holds with that file loaded, its interval
//   table and its time-course graph open, over the program idle without a
//   file (started as its command starts it, the controls of the windows
//   shown here made as their first use makes them). Goal: at most 8 MiB.
// - First open: the window shown offscreen until its first rows are
//   painted. Goal: at most 50 ms.
// - Export formatting: the export's bytes made in memory, against a plain
//   write of the same bytes (one buffered write, no sync). Goal: at most 2 x.
// - The whole export (formatting and the safe write: temporary file, sync,
//   rename), against the safe write of the same bytes. Goal: at most 1.3 x.
//
// Each timed figure is the median of 5 repetitions; the two export
// comparisons are then run again interleaved with their references
// (VRX20_BENCH_ROUNDS rounds, 15 unless set), so that a change in the
// machine's load falls on both sides: the export goals are judged there. The temporary folder is removed at
// the end.
//
// Memory on the 8-core build machine, before and after:
//   before: 14.7 MiB over the bare program (15.5 with the two windows'
//           controls counted): a row header section per record 4.2 MB, a
//           copy of the records 2.1 MB, the graph's picture 1.6 MB, the
//           loaded arrays 3.7 MB (and 0.6 MB of angle tables made for a file
//           without angles), the two windows' buffers 2.8 MB;
//   after:  6.7 MiB over the program idle without a file: the table is a
//           grid that keeps nothing per row and reads its rows from the open
//           file, the graph keeps its picture packed (tens of kilobytes),
//           the angle tables wait for a file with angles; what remains is
//           the loaded arrays (3.5 MiB) and the two windows' buffers.
#include "datafile/DataFileLoader.h"
#include "evaluation/Intervaly.h"
#include "evaluation/Prubehy.h"
#include "evaluation/Veliciny.h"
#include "hub/Startup.h"
#include "shell/CellGrid.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"

#include "bench/support/Interleaved.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

std::string folder;

// Bytes the program has taken from the allocator and not given back.
double HeapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

struct MemoryFigure {
    double heap = 0, resident = 0;
};
MemoryFigure memory;

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    return static_cast<bool>(f << bytes);
}

// The program as it stands idle without a file: started as its command
// starts it (every window made, the main window shown and painted), with a
// settings folder whose port does not exist and the shipped English texts,
// and the controls of the interval table, the graph and its choice of
// quantities made as their first use makes them. Then the largest file is opened with its interval table and
// time-course graph shown: what that adds is the figure.
void OpenLargestFile(int& argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string home = folder + "/home";
    std::filesystem::create_directories(home + "/ports");
    // The stored port: 10 bytes of name, the baud rate little-endian.
    WriteBytes(home + "/config.r20", std::string("nosuchtty\0", 10) + std::string("\x00\xC2\x01\x00", 4));
    WriteBytes(home + "/jazyk.r20", std::string(VRX20_SOURCE_DIR) + "/lang/english.lng");
    setenv("VRX20_HOME", home.c_str(), 1);
    setenv("VRX20_PORT_DIR", (home + "/ports").c_str(), 1);
    setenv("VRX20_NO_SPLASH_PAUSE", "1", 1);
    vrxsim::Measurement m;
    m.quantities = {vrx::U1pru};
    m.recordCount = 262144;
    m.intervalSeconds = 60;
    m.overloadEvery = 97;
    m.missingEvery = 101;
    const std::string path = folder + "/largest.vrx";
    vrxsim::WriteDataFile(path, m);

    new QApplication(argc, argv);
    vrx::StartProgram(argc > 0 ? 1 : 0, argv, false);
    for (int k = 0; k < 5; ++k)
        QApplication::processEvents();
    for (const vrx::TFormBase* window :
         {static_cast<vrx::TFormBase*>(vrx::Form_intervaly), static_cast<vrx::TFormBase*>(vrx::Form_prubehy),
          static_cast<vrx::TFormBase*>(vrx::Form_veliciny)})
        window->EnsureContents();
    QApplication::processEvents();
    malloc_trim(0);
    const MemoryFigure bare{HeapMiB(), ResidentMiB()};

    vrx::OpenDataFile(path);
    vrx::Form_intervaly->show();
    QApplication::processEvents();
    // The graph asks for its quantities: the one the file holds.
    QTimer::singleShot(0, [] {
        for (QCheckBox* box : vrx::Form_veliciny->CheckBox)
            box->setChecked(false);
        vrx::Form_veliciny->CheckBox[0]->setChecked(true);
        vrx::Form_veliciny->BitBtn1->click();
    });
    vrx::Form_prubehy->show();
    QApplication::processEvents();
    malloc_trim(0);
    memory = {HeapMiB() - bare.heap, ResidentMiB() - bare.resident};
    vrx::Form_prubehy->hide();
    vrx::Form_intervaly->hide();
    QApplication::processEvents();
}

void BM_OpenIntervalTable262144Records(benchmark::State& state) {
    vrx::TForm_intervaly& w = *vrx::Form_intervaly;
    for (auto _ : state) {
        w.show(); // the activation reads the file and builds the table
        w.Tabulka_intervaly->viewport()->repaint();
        benchmark::DoNotOptimize(w.Tabulka_intervaly->RowCount());
        state.PauseTiming();
        w.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

const vrx::IntervalTable& ShownTable() {
    if (!vrx::Form_intervaly->isVisible())
        vrx::Form_intervaly->show();
    return vrx::Form_intervaly->Table();
}

// The export's bytes, made beforehand for the reference writes.
const std::string& ExportBytes() {
    static const std::string bytes = vrx::IntervalExportText(ShownTable(), true);
    return bytes;
}

void BM_ExportFormatting(benchmark::State& state) {
    const vrx::IntervalTable& table = ShownTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(vrx::IntervalExportText(table, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ExportBytes().size()));
}

// One buffered write of the same bytes, without a sync.
void BM_PlainWriteSameBytes(benchmark::State& state) {
    const std::string& bytes = ExportBytes();
    const std::string path = folder + "/plain.csv";
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The same bytes through the safe write (temporary file, sync, rename), as
// every file of the program is written.
void BM_SafeWriteSameBytes(benchmark::State& state) {
    const std::string& bytes = ExportBytes();
    const std::string path = folder + "/safe.csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(vrx::WriteFileAtomic(path, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_ExportIntervalTable262144Records(benchmark::State& state) {
    const vrx::IntervalTable& table = ShownTable();
    const std::string path = folder + "/export.csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(vrx::ExportIntervalTableToFile(table, path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ExportBytes().size()));
}

BENCHMARK(BM_OpenIntervalTable262144Records)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ExportFormatting)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainWriteSameBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SafeWriteSameBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ExportIntervalTable262144Records)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Collects the real time of every repetition of every benchmark.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                ms[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
    // The median in ms; 0 when the benchmark did not run.
    double Median(const std::string& name) {
        std::vector<double>& times = ms[name];
        if (times.empty())
            return 0;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }
    std::map<std::string, std::vector<double>> ms;
};

void PrintRatio(const char* what, double figure, const char* reference, double base, double goal,
                const char* unit) {
    if (figure <= 0 || base <= 0)
        return;
    const double ratio = figure / base;
    if (goal <= 0) { // judged by the interleaved comparison below
        std::printf("  %-22s %8.2f %s  %-24s %8.2f %s  ratio %.2f (judged interleaved below)\n", what, figure,
                    unit, reference, base, unit, ratio);
        return;
    }
    std::printf("  %-22s %8.2f %s  %-24s %8.2f %s  ratio %.2f (goal %.2f)%s\n", what, figure, unit, reference,
                base, unit, ratio, goal, ratio <= goal ? "" : "  OVER THE GOAL");
}

// The export and its references in turn, A B C D A B C D ...
void CompareExportInterleaved(int rounds) {
    const vrx::IntervalTable& table = ShownTable();
    const std::string& bytes = ExportBytes();
    std::vector<vrxbench::Timed> works{
        {"formatting", [&] { benchmark::DoNotOptimize(vrx::IntervalExportText(table, true)); }},
        {"plain write",
         [&] {
             FILE* f = std::fopen((folder + "/plain.csv").c_str(), "wb");
             std::fwrite(bytes.data(), 1, bytes.size(), f);
             std::fclose(f);
         }},
        {"export", [&] { vrx::ExportIntervalTableToFile(table, folder + "/export.csv"); }},
        {"safe write", [&] { vrx::WriteFileAtomic(folder + "/safe.csv", bytes); }},
    };
    const vrxbench::Medians t = vrxbench::RunInterleaved(works, rounds);
    std::printf("\n%d interleaved rounds, medians (%.1f MB exported), real time:\n", rounds,
                static_cast<double>(bytes.size()) / 1e6);
    vrxbench::PrintRatio("export formatting", t.ms[0], "plain write (no sync)", t.ms[1], 2);
    vrxbench::PrintRatio("whole export", t.ms[2], "safe write (fsync)", t.ms[3], 1.3);
    std::printf("CPU time:\n");
    vrxbench::PrintRatio("export formatting", t.cpuMs[0], "plain write (no sync)", t.cpuMs[1], 0);
    vrxbench::PrintRatio("whole export", t.cpuMs[2], "safe write (fsync)", t.cpuMs[3], 0);
}

} // namespace

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vrx20-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    OpenLargestFile(argc, argv);
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nThe interval table of 262144 records (medians of the repetitions):\n");
    PrintRatio("memory held", memory.heap, "goal", 8.0, 1.0, "MiB");
    std::printf("  %-22s %8.2f MiB resident over the program idle without a file\n", "", memory.resident);
    PrintRatio("first open", reporter.Median("BM_OpenIntervalTable262144Records"), "goal", 50.0, 1.0, "ms");
    PrintRatio("export formatting", reporter.Median("BM_ExportFormatting"), "plain write, same bytes",
               reporter.Median("BM_PlainWriteSameBytes"), 0, "ms");
    PrintRatio("whole export", reporter.Median("BM_ExportIntervalTable262144Records"),
               "safe write, same bytes", reporter.Median("BM_SafeWriteSameBytes"), 0, "ms");
    if (const int rounds = vrxbench::Rounds(15); rounds > 0)
        CompareExportInterleaved(rounds);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
