// The interval table of the largest data file the monitor's memory can
// fill, 262 144 records: opening the window offscreen until its first rows
// are painted (goal: 200 ms at most), and the full export of the table
// (goal: at most twice the time of writing the same bytes with one buffered
// write, measured in the same run as BM_WriteSameBytesOnce).
//
// Export results (medians of 5, same run): 21 ms against the plain write's
// 4.5 ms (4.7 x) with each cached text copied by its length; 19.7 ms against
// 5.3 ms (3.7 x) with short texts copied as 16 fixed bytes and each row
// ended in its buffer. The goal is out of reach while the export is synced:
// the same bytes through the safe write alone (temporary file, fsync,
// rename: BM_WriteSameBytesOnceSafely) take 12-14 ms, 2.7-3 x the plain
// write; the export is about 1.5 x that safe write.
#include "datafile/DataFileLoader.h"
#include "evaluation/Intervaly.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"
#include "sim/datagen/DataGen.h"

#include <QApplication>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string Folder() {
    static std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vrx20-bench-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    return folder;
}

// The largest file, loaded as the current data file.
void LoadLargestFile() {
    static bool loaded = false;
    if (loaded)
        return;
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);
    vrx::LanguageTable table;
    for (int id = 1; id <= 3000; ++id)
        table.texts.push_back("T" + std::to_string(id));
    vrx::SetLanguageTable(std::move(table), true);
    vrx::SetNumberLocale({".", ","});
    vrx::SetProgramDir(Folder() + "/"); // the loader's file history goes there
    vrxsim::Measurement m;
    m.quantities = {vrx::U1pru};
    m.recordCount = 262144;
    m.intervalSeconds = 60;
    m.overloadEvery = 97;
    m.missingEvery = 101;
    const std::string path = Folder() + "/largest.vrx";
    vrxsim::WriteDataFile(path, m);
    vrx::OpenDataFile(path);
    vrx::Form_intervaly = new vrx::TForm_intervaly();
    loaded = true;
}

void BM_OpenIntervalTable262144Records(benchmark::State& state) {
    LoadLargestFile();
    vrx::TForm_intervaly& w = *vrx::Form_intervaly;
    for (auto _ : state) {
        w.show(); // the activation reads the file and builds the table
        w.Tabulka_intervaly->viewport()->repaint();
        benchmark::DoNotOptimize(w.Tabulka_intervaly->model()->rowCount());
        state.PauseTiming();
        w.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_ExportIntervalTable262144Records(benchmark::State& state) {
    LoadLargestFile();
    vrx::Form_intervaly->show();
    const vrx::IntervalTable& table = vrx::Form_intervaly->Table();
    const std::string path = Folder() + "/export.csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(vrx::ExportIntervalTableToFile(table, path));
    vrx::Form_intervaly->hide();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

// The export's bytes, made beforehand for the reference writes.
const std::string& ExportBytes() {
    static const std::string bytes = [] {
        LoadLargestFile();
        vrx::Form_intervaly->show();
        std::string b = vrx::IntervalExportText(vrx::Form_intervaly->Table(), true);
        vrx::Form_intervaly->hide();
        return b;
    }();
    return bytes;
}

// The reference: the export's bytes written with one buffered write.
void BM_WriteSameBytesOnce(benchmark::State& state) {
    const std::string& bytes = ExportBytes();
    const std::string path = Folder() + "/reference.csv";
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The same bytes through the safe write (temporary file, sync, rename), as
// every file of the program is written.
void BM_WriteSameBytesOnceSafely(benchmark::State& state) {
    const std::string& bytes = ExportBytes();
    const std::string path = Folder() + "/reference-safe.csv";
    for (auto _ : state)
        benchmark::DoNotOptimize(vrx::WriteFileAtomic(path, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

BENCHMARK(BM_OpenIntervalTable262144Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportIntervalTable262144Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesOnceSafely)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
