// Shared services of the shell: sorting a large sorted record array, loading
// a language file of the shipped size, the 64-point FFT of the spectrum.
#include "shell/Arithmetic.h"
#include "shell/Language.h"
#include "shell/LanguageFile.h"
#include "shell/ProgramDir.h"
#include "shell/SafeFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

using namespace vrx;

namespace {

// 262 144 records in time order (the most a repair sorts): the described
// quicksort would need about 3.4e10 comparisons and a recursion this deep.
void BM_QuickSortRecordsSorted(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<RecordSortEntry> sorted(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        std::memset(sorted[static_cast<size_t>(k)].record, k & 0xFF, kRecordSortAreaBytes);
        sorted[static_cast<size_t>(k)].time = 45000.0 + k / 1440.0;
    }
    std::vector<RecordSortEntry> work;
    for (auto _ : state) {
        state.PauseTiming();
        work = sorted;
        state.ResumeTiming();
        QuickSortRecords(work.data(), 0, n - 1);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QuickSortRecordsSorted)->Arg(262144)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

std::string LanguageFileBytes(int lines) {
    std::string bytes = "// VRX20 language file\r\n#English\r\n";
    for (int id = 1; id <= lines - 2; ++id)
        bytes += std::to_string(id) + "=Text number " + std::to_string(id) +
                 " of the language file, with some words\r\n";
    return bytes;
}

// A language file of 2851 lines, read from disk through jazyk.r20.
void BM_LoadLanguageFile(benchmark::State& state) {
    char pattern[] = "/tmp/vrx20-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string dir = pattern;
    SetProgramDir(dir);
    WriteFileAtomic(dir + "/english.lng", LanguageFileBytes(2851));
    WriteFileAtomic(dir + "/jazyk.r20", dir + "/english.lng");
    for (auto _ : state) {
        LanguageLoadResult r = LoadLanguageFile();
        benchmark::DoNotOptimize(r);
    }
    ClearLanguage();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LoadLanguageFile)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The parse alone, on the same bytes.
void BM_ParseLanguageFile(benchmark::State& state) {
    const std::string bytes = LanguageFileBytes(2851);
    for (auto _ : state) {
        LanguageParseResult r = ParseLanguageFile(bytes);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ParseLanguageFile)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// 10 000 transforms of 64 points (one spectrum refresh does 7).
void BM_FftInPlace64x10000(benchmark::State& state) {
    std::vector<float> signal(128);
    for (int t = 0; t < 64; ++t)
        signal[2 * static_cast<size_t>(t)] = static_cast<float>(325 * std::sin(2 * M_PI * t / 64));
    std::vector<float> x(128);
    for (auto _ : state) {
        for (int run = 0; run < 10000; ++run) {
            std::memcpy(x.data(), signal.data(), sizeof(float) * 128);
            FftInPlace(64, 6, x.data());
            benchmark::DoNotOptimize(x.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FftInPlace64x10000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
