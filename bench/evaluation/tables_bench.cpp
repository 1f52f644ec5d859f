// The interval table of the largest data file the monitor's memory can
// fill, 262 144 records, each figure beside its reference in one run:
//
// - Memory: the peak resident size (VmHWM) of the program that opens that
//   file with its interval table and its time-course graph shown, against
//   the peak resident size of the program idle without a file; both are
//   fresh processes started as the program's command starts it (the
//   windows' controls made when first shown, as for the user), each taken
//   once its main window has been painted for the first time. Goal: at
//   most 8 MiB more.
// - First open: in a fresh process with the file loaded, the interval
//   table's command until the grid's first rows are painted (the window's
//   controls made, the file read through, the table built). Goal: at most
//   50 ms.
// - Export formatting: the export's bytes made in memory, against a plain
//   write of the same bytes (one buffered write, no sync). Goal: at most 2 x.
// - The whole export (formatting and the safe write: temporary file, sync,
//   rename), against the safe write of the same bytes. Goal: at most 1.3 x.
//
// The processes of the first two figures run in turn, VRX20_BENCH_ROUNDS
// rounds (11 unless set), and each figure is their median with the lowest
// and highest. The exports and their references run interleaved
// (VRX20_BENCH_ROUNDS rounds, 15 unless set) with a sync outside the clock
// before every step, so that the plain write's unsynced bytes are not
// written back during the step after it: the goals are judged there. The
// Google Benchmark table before it times the same work (the plain write's
// sync outside the clock as well). The temporary folder is removed at the end.
//
// Memory on the 8-core build machine, before and after (the earlier
// figures: the heap after malloc_trim, the windows' controls made before
// the reference was taken):
//   before: 14.7 MiB over the bare program (15.5 with the two windows'
//           controls counted): a row header section per record 4.2 MB, a
//           copy of the records 2.1 MB, the graph's picture 1.6 MB, the
//           loaded arrays 3.7 MB (and 0.6 MB of angle tables made for a file
//           without angles), the two windows' buffers 2.8 MB;
//   after:  6.7 MiB of heap over the program idle without a file: the table
//           is a grid that keeps nothing per row and reads its rows from the
//           open file, the graph keeps its picture packed (tens of
//           kilobytes), the angle tables wait for a file with angles; what
//           remains is the loaded arrays (3.5 MiB) and the two windows'
//           buffers.
// Measured as this benchmark now measures (three runs of 11 processes of
// each kind, the machine shared with seven other builds): peak resident
// 44.5 MiB with the file, table and graph against 32.4 MiB idle without a
// file, 12.1-12.2 MiB more (1.37-1.38 x): over the goal of 8 MiB; the heap
// figure (6.8 MiB) left out the two windows' controls, the allocator's
// unreturned memory and the peaks of the load. First open 31.3-32.1 ms
// (lowest 19.8, highest 93.2), inside the goal of 50 ms; the earlier figure
// (1.5-3.5 ms) was a show of a window already built and filled.
// The idle program was then measured at its first idle moment, before the
// window system had shown its main window, so that the main window's
// drawing buffer and first painting (1.4 MiB) counted against the file; it
// is now measured once the main window has been painted. Three to five runs
// of 11 processes of each kind, the machine quieter:
//   before the changes below: 44.6 MiB against 33.9 MiB, 10.7 MiB more;
//   the graph's blank picture kept packed from the start and its packed
//   picture painted a band of rows at a time (no second window-sized image
//   beside the one drawn or beside the window's buffer): 9.5 MiB more;
//   the loader reading the records 64 KB at a time instead of the whole
//   file (2.1 MB; freeing it also raised the allocator's threshold for
//   blocks mapped apart to 2 MB, so that the windows' buffers and the
//   graph's canvas came from the heap and their freed memory stayed
//   resident): 41.8-41.9 MiB against 33.8-33.9 MiB, 7.93-8.09 MiB more
//   (goal 8 MiB: met in one run of five).
// What remains: the loaded arrays 3.5 MiB (times as doubles 2 MiB, the one
// quantity 1 MiB, two status bytes a record 0.5 MiB), the two windows'
// drawing buffers 2.65 MiB (646 x 420 and 792 x 533 pixels of 4 bytes), code
// and font pages first touched by the two windows 0.7 MiB (the style's
// group box picture loads the image plug-ins), the two windows' and the
// quantity dialog's controls, fonts and style caches about 0.6 MiB, and
// 0.3-0.5 MiB of freed heap that the allocator keeps. First open 13-14 ms.
//
// The whole export against the safe write (interleaved medians of 15-25
// rounds a run, the machine shared with seven other builds):
//   as measured before (the plain write's bytes written back during the
//   next step, the calling thread's CPU time): 1.70-2.21 x;
//   the safe writer with its thread, a sync before every step: 1.40-1.78 x
//   (five runs); in the same runs the export with its thread took
//   0.87-1.20 x the time of the same export written in place (longer in
//   four runs of five; the database export 0.99-1.15 x): the thread copied
//   every piece into a fresh block, and its page faults and unmapping cost
//   more than writing beside the formatting gained (in the Google Benchmark
//   table, where exports follow each other without a sync, it took 117-129
//   ms of real time and 60 ms of CPU against 30-35 ms in two runs of
//   three). The thread was dropped. Handing the file to the disk every 1, 4
//   or 16 MiB or only at the final sync made no difference beyond the noise
//   (1.36-1.39 x each in one run, the database export 1.36-1.45 x);
//   after (the writer writes in place): 1.23-1.67 x (goal 1.3 x, not met
//   in two runs of three). The safe write of these 7.6 MB takes 13-16 ms, of
//   which 4-7 ms is the sync's fixed cost (a 10-byte file's safe write);
//   the export adds its formatting (3.2 ms of CPU) and its reads and writes
//   of 128 KB pieces before that sync, which cannot begin before the last
//   byte is written.
// Measured again, the safe write taking 9.6-12 ms: the export wrote pieces
// of about 110 KB (67 write calls), and the system's cost per byte falls
// with the size of the write (the same 7.6 MB written in pieces of 64 KB,
// 128 KB and 1 MiB took 2.6, 2.1-2.3 and 1.8 ms of CPU). The export now puts
// its rows into a 1 MiB block and writes it whole, and keeps its time and
// row-end texts with their sizes apart (its formatting 2.6 -> 2.3 ms on one
// processor): 1.21-1.27 x (three runs; 1.44-1.49 x before, the same day).
// Reserving the temporary file's size first (posix_fallocate) gained
// nothing (1.25 x against 1.23 x in one run) and was left out. What remains
// over the safe write is the formatting (2.8 ms of CPU): the waits are the
// same for both, the final sync 5.5-7 ms (writing the pieces to the disk
// early shortens it by about 1 ms here) and the rename 3.6-4.2 ms (it drops
// the previous file's 7.6 MB); a 10-byte file's sync takes 0.4-0.6 ms. The
// highest formatting figure (24-28 ms) is the first round after the warm-up,
// whose 8.5 MB text first comes from the heap: its pages are faulted in at
// 12-19 us a page on this virtual machine.
#include "datafile/DataFileLoader.h"
#include "evaluation/Intervaly.h"
#include "evaluation/Prubehy.h"
#include "evaluation/Veliciny.h"
#include "hub/Startup.h"
#include "hub/Vrx_20_hlavni_panel.h"
#include "shell/CellGrid.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"

#include "bench/support/ChildProcess.h"
#include "bench/support/Interleaved.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string folder;

std::string DataPath() {
    return folder + "/largest.vrx";
}

// The peak resident size of this process so far.
double PeakResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    return static_cast<bool>(f << bytes);
}

// The settings folder of the program as its command starts it (with a port
// that does not exist and the shipped English texts) and the largest file;
// the processes started later inherit the environment.
bool PrepareFolder() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string home = folder + "/home";
    std::filesystem::create_directories(home + "/ports");
    setenv("VRX20_HOME", home.c_str(), 1);
    setenv("VRX20_PORT_DIR", (home + "/ports").c_str(), 1);
    setenv("VRX20_NO_SPLASH_PAUSE", "1", 1);
    vrxsim::Measurement m;
    m.quantities = {vrx::U1pru};
    m.recordCount = 262144;
    m.intervalSeconds = 60;
    m.overloadEvery = 97;
    m.missingEvery = 101;
    // The stored port: 10 bytes of name, the baud rate little-endian.
    return WriteBytes(home + "/config.r20",
                      std::string("nosuchtty\0", 10) + std::string("\x00\xC2\x01\x00", 4)) &&
           WriteBytes(home + "/jazyk.r20", std::string(VRX20_SOURCE_DIR) + "/lang/english.lng") &&
           vrxsim::WriteDataFile(DataPath(), m);
}

// The program started as its command starts it (without a file argument),
// every window made and the main window shown.
void StartTheProgram(char** argv) {
    static int argc = 1;
    new QApplication(argc, argv);
    vrx::StartProgram(1, argv, false);
}

// Runs `step` when the events of what came before have been handled.
void WhenIdle(std::function<void()> step) {
    QTimer::singleShot(0, qApp, std::move(step));
}

// Runs `step` once the main window has been painted for the first time and
// the events of that moment have been handled: the program as the user first
// sees it. The window system shows the main window a few events after the
// start, later than the first idle moment; a figure taken before would
// leave out the main window's drawing buffer and what its painting loads.
// A main window never painted ends the process (exit status 3).
void WhenShownAndIdle(std::function<void()> step) {
    struct FirstPaint : QObject {
        std::function<void()> step;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && step)
                WhenIdle(std::exchange(step, {}));
            return false;
        }
    };
    auto* watch = new FirstPaint;
    watch->step = std::move(step);
    vrx::Form1->installEventFilter(watch);
    QTimer::singleShot(10000, qApp, [watch] {
        if (watch->step)
            QApplication::exit(3);
    });
}

// The interval table and the time-course graph of the loaded file shown;
// the graph asks for its quantities, and gets the one the file holds.
void ShowTableAndGraph() {
    vrx::Form_intervaly->Show();
    QApplication::processEvents();
    QTimer::singleShot(0, [] {
        for (QCheckBox* box : vrx::Form_veliciny->CheckBox)
            box->setChecked(false);
        vrx::Form_veliciny->CheckBox[0]->setChecked(true);
        vrx::Form_veliciny->BitBtn1->click();
    });
    vrx::Form_prubehy->Show();
    QApplication::processEvents();
}

// The processes of the memory and first-open figures: each prints its one
// figure and ends.
int RunChild(const std::string& what, char** argv) {
    StartTheProgram(argv);
    if (what == "idle") {
        WhenShownAndIdle([] {
            std::printf("%.3f\n", PeakResidentMiB());
            QApplication::quit();
        });
    } else if (what == "opened") {
        WhenShownAndIdle([] {
            if (!vrx::OpenDataFile(DataPath()).Loaded())
                return QApplication::exit(1);
            ShowTableAndGraph();
            WhenIdle([] {
                std::printf("%.3f\n", PeakResidentMiB());
                QApplication::quit();
            });
        });
    } else if (what == "first-open") {
        // The main window loads the file, as the user's open does; when it
        // is idle the interval table's command runs on the clock until the
        // grid's first paint has ended.
        using Clock = std::chrono::steady_clock;
        static Clock::time_point start;
        struct FirstPaint : QObject {
            bool seen = false;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint && !seen) {
                    seen = true;
                    QTimer::singleShot(0, [] {
                        const double ms =
                            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                        std::printf("%.3f\n", ms);
                        vrx::Form_intervaly->hide();
                    });
                }
                return false;
            }
        };
        static FirstPaint watch;
        WhenShownAndIdle([] {
            if (!vrx::OpenDataFile(DataPath()).Loaded())
                return QApplication::exit(1);
            WhenIdle([] {
                start = Clock::now();
                vrx::Form_intervaly->EnsureContents();
                vrx::Form_intervaly->Tabulka_intervaly->viewport()->installEventFilter(&watch);
                vrx::Form1->Zobrazitintervaly1Click(); // returns when the window is hidden
                QApplication::exit(watch.seen ? 0 : 1);
            });
        });
    } else {
        return 2;
    }
    return QApplication::exec();
}

// The figures of `rounds` processes of each kind, started in turn.
struct ChildFigures {
    std::vector<double> idleMiB, openedMiB, firstOpenMs;
};
bool MeasureInFreshProcesses(int rounds, ChildFigures& f) {
    const std::pair<const char*, std::vector<double>*> kinds[] = {
        {"idle", &f.idleMiB}, {"opened", &f.openedMiB}, {"first-open", &f.firstOpenMs}};
    for (int round = 0; round < rounds; ++round)
        for (const auto& [what, figures] : kinds) {
            std::string said;
            if (!vrxbench::RunSelf({"--child", what}, said) || said.empty()) {
                std::fprintf(stderr, "the process \"%s\" failed\n", what);
                return false;
            }
            figures->push_back(std::atof(said.c_str()));
        }
    return true;
}

void PrintChildFigures(const ChildFigures& f) {
    const vrxbench::Spread idle = vrxbench::SpreadOf(f.idleMiB), opened = vrxbench::SpreadOf(f.openedMiB),
                           first = vrxbench::SpreadOf(f.firstOpenMs);
    std::printf("\nThe interval table of 262144 records, %zu fresh processes of each kind (median, "
                "lowest-highest):\n",
                f.firstOpenMs.size());
    const double more = opened.median - idle.median;
    std::printf("  peak resident, file with table and graph %7.2f MiB (%.2f-%.2f)\n"
                "  peak resident, program idle without file %7.2f MiB (%.2f-%.2f)\n"
                "  difference %.2f MiB, %.2f x the idle program (goal: at most 8 MiB more)%s\n",
                opened.median, opened.low, opened.high, idle.median, idle.low, idle.high, more,
                idle.median > 0 ? opened.median / idle.median : 0, more <= 8.0 ? " met" : " NOT MET");
    std::printf("  first open %.2f ms (%.2f-%.2f) against the goal 50 ms: %.2f x%s\n", first.median,
                first.low, first.high, first.median / 50.0, first.median <= 50.0 ? " met" : " NOT MET");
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

// One buffered write of the same bytes, without a sync.
void PlainWrite() {
    const std::string& bytes = ExportBytes();
    FILE* f = std::fopen((folder + "/plain.csv").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_ExportFormatting(benchmark::State& state) {
    const vrx::IntervalTable& table = ShownTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(vrx::IntervalExportText(table, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ExportBytes().size()));
}

// The plain write's bytes go to the disk outside the clock, so that the
// next benchmark does not pay for them.
void BM_PlainWriteSameBytes(benchmark::State& state) {
    for (auto _ : state) {
        PlainWrite();
        state.PauseTiming();
        sync();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ExportBytes().size()));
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

BENCHMARK(BM_ExportFormatting)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(BM_PlainWriteSameBytes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(BM_SafeWriteSameBytes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Repetitions(5);
BENCHMARK(BM_ExportIntervalTable262144Records)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5);

// The export and its references in turn, A B C D A B C D ...
void CompareExportInterleaved(int rounds) {
    const vrx::IntervalTable& table = ShownTable();
    const std::string& bytes = ExportBytes();
    std::vector<vrxbench::Timed> works{
        {"export formatting", [&] { benchmark::DoNotOptimize(vrx::IntervalExportText(table, true)); }},
        {"plain write (no sync)", PlainWrite},
        {"whole export", [&] { vrx::ExportIntervalTableToFile(table, folder + "/export.csv"); }},
        {"safe write (fsync)", [&] { vrx::WriteFileAtomic(folder + "/safe.csv", bytes); }},
    };
    vrxbench::RunInterleaved(works, rounds);
    std::printf("\n%d interleaved rounds (%.1f MB exported), median (lowest-highest), real time:\n", rounds,
                static_cast<double>(bytes.size()) / 1e6);
    vrxbench::PrintComparison(works[0], works[1], 2);
    vrxbench::PrintComparison(works[2], works[3], 1.3);
    std::printf("CPU time of the process:\n");
    vrxbench::PrintComparison(works[0], works[1], 0, vrxbench::Measure::Cpu);
    vrxbench::PrintComparison(works[2], works[3], 0, vrxbench::Measure::Cpu);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        folder = std::filesystem::path(std::getenv("VRX20_HOME")).parent_path().string();
        return RunChild(argv[2], argv);
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "vrx20-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data());
    if (!PrepareFolder()) {
        std::fprintf(stderr, "cannot write the settings or the data file in %s\n", folder.c_str());
        return 1;
    }
    ChildFigures children;
    const int childRounds = vrxbench::Rounds(11);
    const bool measured = childRounds > 0 && MeasureInFreshProcesses(childRounds, children);

    // The exports run in this process, the file loaded and its table shown.
    StartTheProgram(argv);
    QApplication::processEvents();
    vrx::OpenDataFile(DataPath());
    ShownTable();
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (measured)
        PrintChildFigures(children);
    if (const int rounds = vrxbench::Rounds(15); rounds > 0)
        CompareExportInterleaved(rounds);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return measured || childRounds == 0 ? 0 : 1;
}
