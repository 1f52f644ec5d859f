// sorting, extremes and signal arithmetic.
#include "shell/Arithmetic.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

using namespace vrx;

namespace {

// The reference quicksorts, written plainly (recursive, quadratic on
// sorted input): the reference for the order of equal keys.
void ReferenceSortPairs(SortPair* a, int lo, int hi) {
    // Ranges of one element or fewer (lo >= hi) end the recursion. The pivot's split point p stays
    // in the left half, so the two halves are [lo, p] and [p + 1, hi].
    if (lo < hi) {
        const int p = PartitionPairs(a, lo, hi);
        ReferenceSortPairs(a, lo, p);
        ReferenceSortPairs(a, p + 1, hi);
    }
}

// Counts every call of the reference, including one-element ranges, so the tested sort's callback
// count can be compared with it.
int referenceCalls = 0;
void ReferenceSortRecords(RecordSortEntry* e, int lo, int hi) {
    ++referenceCalls;
    if (lo < hi) {
        const int p = PartitionRecords(e, lo, hi);
        ReferenceSortRecords(e, lo, p);
        ReferenceSortRecords(e, p + 1, hi);
    }
}

// Key sequences: random with many equal keys, sorted both ways, nearly
// sorted, all equal, organ pipe, sorted with runs of equal keys.
std::vector<std::vector<float>> KeySets(int n, unsigned seed) {
    // The seed is fixed, so each size always yields the same nine sequences.
    std::mt19937 rng(seed);
    std::vector<std::vector<float>> sets;
    std::vector<float> v(static_cast<size_t>(n));
    // Keys 0 to 6 give many duplicates.
    for (auto& x : v)
        x = static_cast<float>(rng() % 7);
    sets.push_back(v);
    for (auto& x : v)
        x = static_cast<float>(rng() % 100000) / 8.0f;
    sets.push_back(v);
    for (int k = 0; k < n; ++k)
        v[static_cast<size_t>(k)] = static_cast<float>(k);
    sets.push_back(v); // ascending
    std::reverse(v.begin(), v.end());
    sets.push_back(v); // descending
    // The n > 0 guard avoids a remainder by zero. At least one pair is swapped, n / 50 for large
    // n, e.g. 20 swaps for n = 1000. The swaps are applied to the descending sequence, so this one
    // is nearly descending.
    for (int s = 0; n > 0 && s < std::max(1, n / 50); ++s)
        std::swap(v[rng() % static_cast<unsigned>(n)], v[rng() % static_cast<unsigned>(n)]);
    sets.push_back(v); // nearly sorted
    // Every key equal: the worst case for how equal keys are partitioned.
    sets.push_back(std::vector<float>(static_cast<size_t>(n), 3.0f));
    // min(k, n - k) rises then falls; for n = 5 it is 0, 1, 2, 2, 1.
    for (int k = 0; k < n; ++k)
        v[static_cast<size_t>(k)] = static_cast<float>(std::min(k, n - k));
    sets.push_back(v); // organ pipe
    // k / 3 gives runs of three: 0, 0, 0, 1, 1, 1, …
    for (int k = 0; k < n; ++k)
        v[static_cast<size_t>(k)] = static_cast<float>(k / 3);
    sets.push_back(v); // ascending with runs of equal keys
    std::reverse(v.begin(), v.end());
    // The same runs, descending.
    sets.push_back(v);
    return sets;
}

// The tested sort must put the pairs in exactly the order of the plain recursive reference, equal
// keys included, and must sort by key from largest to smallest.
TEST(QuickSortPairs, GivesTheQuicksortOrderAlsoForEqualKeys) {
    // Sizes 0 and 1 exercise the empty range (hi = -1) and the single element.
    for (int n : {0, 1, 2, 3, 5, 17, 48, 49, 64, 200, 1000, 3000}) {
        for (const auto& keys : KeySets(n, 7u + static_cast<unsigned>(n))) {
            std::vector<SortPair> mine(keys.size()), reference;
            // SortPair holds the value first and the key second.
            for (size_t k = 0; k < keys.size(); ++k)
                mine[k] = {static_cast<float>(k), keys[k]}; // the value tags the original place
            reference = mine;
            QuickSortPairs(mine.data(), 0, n - 1);
            ReferenceSortPairs(reference.data(), 0, n - 1);
            // memcmp compares whole entries byte for byte, so equal keys must also land in the
            // same places. An empty vector is skipped because its data pointer may be null.
            ASSERT_TRUE(mine.empty() ||
                        std::memcmp(mine.data(), reference.data(), mine.size() * sizeof(SortPair)) == 0)
                << n;
            for (size_t k = 1; k < mine.size(); ++k)
                ASSERT_GE(mine[k - 1].key, mine[k].key);
        }
    }
}

// Three distinct keys come out descending; a range with lo == hi or lo > hi leaves the array as it
// was.
TEST(QuickSortPairs, SmallCases) {
    SortPair a[] = {{10, 1}, {30, 3}, {20, 2}};
    QuickSortPairs(a, 0, 2);
    EXPECT_EQ(a[0].key, 3);
    EXPECT_EQ(a[1].key, 2);
    EXPECT_EQ(a[2].key, 1);
    SortPair b[] = {{1, 5}, {2, 9}};
    QuickSortPairs(b, 1, 1);
    QuickSortPairs(b, 1, 0);
    EXPECT_EQ(b[0].key, 5);
    EXPECT_EQ(b[1].key, 9);
}

TEST(QuickSortPairs, IsNotStable) {
    // Hoare's scheme swaps equal keys: the order is the algorithm's, not
    // the input's.
    SortPair a[] = {{0, 1}, {1, 1}, {2, 2}};
    // The two key-1 pairs come out in the reverse of their input order: values 1 then 0.
    QuickSortPairs(a, 0, 2);
    EXPECT_EQ(a[0].key, 2);
    EXPECT_EQ(a[1].value, 1);
    EXPECT_EQ(a[2].value, 0);
}

// Distinct keys leave only one descending order, so it must match a stable sort byte for byte.
TEST(QuickSortPairs, DistinctKeysSortLikeAStableSort) {
    std::mt19937 rng(3);
    std::vector<SortPair> v(5000);
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = {static_cast<float>(k), static_cast<float>(k) * 0.5f};
    std::shuffle(v.begin(), v.end(), rng);
    std::vector<SortPair> expected = v;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const SortPair& x, const SortPair& y) { return x.key > y.key; });
    QuickSortPairs(v.data(), 0, static_cast<int>(v.size()) - 1);
    EXPECT_EQ(0, std::memcmp(v.data(), expected.data(), v.size() * sizeof(SortPair)));
}

// NaN compares false with everything, so where NaN keys end depends only on the partition steps.
// The test requires the tested sort to take the same steps as the reference.
TEST(QuickSortPairs, NanKeysEndWhereThePartPutsThem) {
    std::vector<SortPair> v;
    std::mt19937 rng(11);
    // About one key in nine is NaN; the others are 0 to 19.
    for (int k = 0; k < 500; ++k)
        v.push_back({static_cast<float>(k), rng() % 9 == 0 ? NAN : static_cast<float>(rng() % 20)});
    std::vector<SortPair> reference = v;
    QuickSortPairs(v.data(), 0, 499);
    ReferenceSortPairs(reference.data(), 0, 499);
    for (size_t k = 0; k < v.size(); ++k)
        ASSERT_EQ(v[k].value, reference[k].value) << k;
}

TEST(QuickSortPairs, LargeSortedInputIsFast) {
    // 262 144 entries, sorted, reverse sorted and sorted with equal runs:
    // the described algorithm would make about 3.4e10 comparisons and
    // recurse 262 144 deep.
    const int n = 262144;
    // Variant 0 is ascending, variant 1 is negated (already in descending order), and variant 2
    // holds runs of four equal keys.
    for (int variant = 0; variant < 3; ++variant) {
        std::vector<SortPair> v(n);
        for (int k = 0; k < n; ++k) {
            const float key = variant == 2 ? static_cast<float>(k / 4) : static_cast<float>(k);
            v[static_cast<size_t>(k)] = {static_cast<float>(k), variant == 1 ? -key : key};
        }
        QuickSortPairs(v.data(), 0, n - 1);
        for (size_t k = 1; k < v.size(); ++k)
            ASSERT_GE(v[k - 1].key, v[k].key);
    }
}

// Builds record entries whose record bytes are zero except for the original index, and whose time
// rises with the input value, so sorting by time is sorting by that value.
std::vector<RecordSortEntry> Records(const std::vector<float>& times) {
    std::vector<RecordSortEntry> e(times.size());
    for (size_t k = 0; k < times.size(); ++k) {
        std::memset(e[k].record, 0, sizeof e[k].record);
        std::memcpy(e[k].record, &k, sizeof k); // tags the original place
        e[k].time = 45000.0 + times[k] / 1440.0;
    }
    return e;
}

// The tested record sort must make the same partitions as the reference and call the callback once
// per call of the range function. Hoare splits form a binary tree with n one-element leaves, hence
// 2n - 1 calls. Example: n = 4 gives 7.
TEST(QuickSortRecords, GivesThePartsOrderAndCallsOnEveryCall) {
    for (int n : {1, 2, 7, 60, 500, 2500}) {
        for (const auto& times : KeySets(n, 100u + static_cast<unsigned>(n))) {
            auto mine = Records(times);
            auto reference = mine;
            test::RecordingUi ui;
            int calls = 0;
            QuickSortRecords(mine.data(), 0, n - 1, [&calls] { ++calls; });
            referenceCalls = 0;
            ReferenceSortRecords(reference.data(), 0, n - 1);
            ASSERT_EQ(calls, referenceCalls);
            ASSERT_EQ(calls, 2 * n - 1);
            // The recording UI's event-run count must equal the callback count, so each call also
            // runs pending events.
            ASSERT_EQ(ui.eventRuns, calls);
            // Identical bytes mean the same order, equal times included.
            ASSERT_EQ(0, std::memcmp(mine.data(), reference.data(), mine.size() * sizeof(RecordSortEntry)));
        }
    }
}

// The record sort orders times ascending, unlike the pair sort.
TEST(QuickSortRecords, TimesInOrderStayInOrderAndStillCall) {
    auto e = Records({1, 2, 3, 4});
    int calls = 0;
    QuickSortRecords(e.data(), 0, 3, [&calls] { ++calls; });
    for (size_t k = 0; k < e.size(); ++k) {
        size_t tag;
        std::memcpy(&tag, e[k].record, sizeof tag);
        EXPECT_EQ(tag, k);
    }
    EXPECT_EQ(calls, 7); // four one-element ranges included
    calls = 0;
    // A single-element range still gives one call.
    QuickSortRecords(e.data(), 2, 2, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
}

// 262 144 ascending times must still sort with 2n - 1 calls and finish quickly.
TEST(QuickSortRecords, LargeSortedInputIsFast) {
    const int n = 262144;
    std::vector<float> times(n);
    for (int k = 0; k < n; ++k)
        times[static_cast<size_t>(k)] = static_cast<float>(k);
    auto e = Records(times);
    int calls = 0;
    QuickSortRecords(e.data(), 0, n - 1, [&calls] { ++calls; });
    EXPECT_EQ(calls, 2 * n - 1);
    for (size_t k = 1; k < e.size(); ++k)
        ASSERT_LE(e[k - 1].time, e[k].time);
}

// MaxOf and MinOf scan a float array and return the largest and smallest value.
TEST(ArithmeticExtremes, MaxAndMin) {
    const float v[] = {3, -2, 7, 7, 1};
    EXPECT_EQ(MaxOf(v, 5), 7);
    EXPECT_EQ(MinOf(v, 5), -2);
    // An empty array gives -1e30 for the maximum and 0 for the minimum.
    EXPECT_EQ(MaxOf(v, 0), -1e30f);
    EXPECT_EQ(MinOf(v, 0), 0);
    const float big[] = {2e30f};
    // A lone value beyond 1e30 in size is not taken: the minimum of {2e30} is 0 and the maximum of
    // {-2e30} stays -1e30, as for an empty array.
    EXPECT_EQ(MinOf(big, 1), 0);
    const float low[] = {-2e30f};
    EXPECT_EQ(MaxOf(low, 1), -1e30f);
    // MaxOfPairs and MinOfPairs read the first field, the value: the keys 100 and -100 would give
    // other results than 6 and -9.
    const SortPair p[] = {{4, 0}, {-9, 100}, {6, -100}};
    EXPECT_EQ(MaxOfPairs(p, 3), 6);
    EXPECT_EQ(MinOfPairs(p, 3), -9);
    // A negative count acts like an empty array and gives 0.
    EXPECT_EQ(MinOfPairs(p, -1), 0);
}

TEST(ArithmeticScalars, BlocksAbsHypotAndPhaseAngles) {
    // Results match addresses divided into blocks of 0x10000: 0xFFFF is the last address of block
    // 0, and 0x1FFFFF gives 0x1F = 31.
    EXPECT_EQ(BlockOfAddress(0x1FFFFF), 31);
    EXPECT_EQ(BlockOfAddress(0x10000), 1);
    EXPECT_EQ(BlockOfAddress(0xFFFF), 0);
    EXPECT_EQ(AbsValue(-2.5), 2.5);
    EXPECT_EQ(AbsValue(0.0), 0.0);
    EXPECT_DOUBLE_EQ(Hypot(3, 4), 5.0);
    // PhaseAngle takes the real part first and the imaginary part second, and returns degrees in
    // [0, 360): (1, -1) gives 315, not -45. A real part of 0 gives 0 even when the imaginary part
    // is 5.
    EXPECT_EQ(PhaseAngle(0, 5), 0.0f);
    EXPECT_NEAR(PhaseAngle(1, -1), 315.0f, 1e-3);
    EXPECT_NEAR(PhaseAngle(-1, 0), 180.0f, 1e-3);
    EXPECT_EQ(PhaseAngle(1, 0), 0.0f);
    EXPECT_NEAR(PhaseAngle(1, 1), 45.0f, 1e-3);
    EXPECT_NEAR(PhaseAngle(-1, 1), 135.0f, 1e-3);
    EXPECT_NEAR(PhaseAngle(-1, -1), 225.0f, 1e-3);
}

// The direct DFT, X[k] = sum x[t] e^(-j 2 pi k t / n), in long double.
std::vector<std::complex<long double>> Dft(const std::vector<float>& x) {
    // The input holds interleaved real and imaginary parts, so n points take 2n floats.
    const size_t n = x.size() / 2;
    std::vector<std::complex<long double>> out(n);
    const long double pi = 3.141592653589793238462643383279502884L;
    for (size_t k = 0; k < n; ++k)
        for (size_t t = 0; t < n; ++t) {
            // Taking k·t modulo n keeps the angle within one turn, which the periodic exponential
            // allows, so cos and sin keep their precision for large k·t.
            const long double a =
                -2 * pi * static_cast<long double>((k * t) % n) / static_cast<long double>(n);
            out[k] += std::complex<long double>(x[2 * t], x[2 * t + 1]) *
                      std::complex<long double>(std::cos(a), std::sin(a));
        }
    return out;
}

// FftInPlace(n, m, data) transforms n = 2^m interleaved complex points in place, forward and
// unscaled, and must match the long-double DFT.
TEST(FftInPlace, MatchesTheDirectTransform) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1);
    struct Signal {
        const char* what;
        std::vector<float> x;
    };
    std::vector<Signal> signals;
    // Fills 64 complex points, 128 floats, from a function of the sample index.
    auto make = [](auto f) {
        std::vector<float> x(128);
        for (int t = 0; t < 64; ++t) {
            auto [re, im] = f(t);
            x[2 * static_cast<size_t>(t)] = re;
            x[2 * static_cast<size_t>(t) + 1] = im;
        }
        return x;
    };
    signals.push_back({"constant 1", make([](int) { return std::pair<float, float>(1, 0); })});
    signals.push_back({"impulse", make([](int t) { return std::pair<float, float>(t == 0 ? 1 : 0, 0); })});
    signals.push_back(
        {"mains with 3rd and 5th harmonic", make([](int t) {
             // One period of the fundamental spans the 64 samples, so the harmonics fall on bins
             // 1, 3 and 5.
             const double w = 2 * M_PI * t / 64;
             return std::pair<float, float>(
                 static_cast<float>(325 * std::sin(w) + 30 * std::sin(3 * w + 0.4) + 12 * std::cos(5 * w)),
                 0);
         })});
    signals.push_back({"complex random", make([&](int) { return std::pair<float, float>(u(rng), u(rng)); })});
    for (const auto& s : signals) {
        SCOPED_TRACE(s.what);
        std::vector<float> x = s.x;
        const auto expected = Dft(x);
        FftInPlace(64, 6, x.data());
        // The tolerance scales with the largest output magnitude, since single-precision error
        // grows with the signal's size.
        long double scale = 1;
        for (const auto& v : expected)
            scale = std::max(scale, std::abs(v));
        for (size_t k = 0; k < 64; ++k) {
            EXPECT_NEAR(x[2 * k], static_cast<double>(expected[k].real()), 1e-5 * static_cast<double>(scale))
                << k;
            EXPECT_NEAR(x[2 * k + 1], static_cast<double>(expected[k].imag()),
                        1e-5 * static_cast<double>(scale))
                << k;
        }
    }
    // The edge cases directly.
    std::vector<float> ones = signals[0].x;
    FftInPlace(64, 6, ones.data());
    // An unscaled transform of 64 ones puts 64 into bin 0.
    EXPECT_NEAR(ones[0], 64, 1e-4);
    std::vector<float> impulse = signals[1].x;
    FftInPlace(64, 6, impulse.data());
    for (size_t k = 0; k < 64; ++k) {
        // An impulse at t = 0 gives 1 + 0j in every bin.
        EXPECT_NEAR(impulse[2 * k], 1, 1e-6);
        EXPECT_NEAR(impulse[2 * k + 1], 0, 1e-6);
    }
}

TEST(FftInPlace, OtherSizesAndBadArguments) {
    // m = 0 gives a single point, which the transform leaves as it is.
    for (int m : {0, 1, 2, 3, 8}) {
        const int n = 1 << m;
        std::vector<float> x(2 * static_cast<size_t>(n));
        for (int t = 0; t < n; ++t)
            x[2 * static_cast<size_t>(t)] = static_cast<float>(t % 5) - 2;
        const auto expected = Dft(x);
        FftInPlace(n, m, x.data());
        for (size_t k = 0; k < static_cast<size_t>(n); ++k)
            EXPECT_NEAR(x[2 * k], static_cast<double>(expected[k].real()), 1e-3) << n << " " << k;
    }
    std::vector<float> x = {1, 2, 3, 4, 5, 6};
    // The buffer holds exactly three points, so any write would show in the comparison.
    FftInPlace(3, 2, x.data()); // not a power of two: untouched
    EXPECT_EQ(x, (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

// Each byte either maps to a plain letter or gives 255; the zero byte and 0xFF are among those
// giving 255.
TEST(TextScrubbers, StripDiacritics) {
    const struct {
        uint8_t in;
        uint8_t out;
    } cases[] = {{0xC1, 'A'}, {0xE8, 'c'}, {0x8A, 'S'}, {0x9E, 'z'}, {0xDD, 'Y'}, {0xFD, 'y'},
                 {0xD8, 'R'}, {0xF9, 'u'}, {0x41, 255}, {0x80, 255}, {0xFF, 255}, {0, 255}};
    for (auto& c : cases)
        EXPECT_EQ(StripDiacritics(c.in), c.out) << int(c.in);
}

// ExtractNumber finds the first run of digits with its dots and commas and ends it at the next
// other character.
TEST(TextScrubbers, ExtractNumber) {
    char a[] = "+CSQ: 12.5,3x rest 77";
    // Only the first number is taken: "12.5,3" stops at the 'x', and 77 is ignored.
    EXPECT_STREQ(ExtractNumber(a), "12.5,3");
    char b[] = "no digits";
    // With no digit the same pointer comes back and the buffer is left unchanged.
    EXPECT_EQ(ExtractNumber(b), b);
    EXPECT_STREQ(b, "no digits");
    char c[] = "";
    EXPECT_STREQ(ExtractNumber(c), "");
    // The string_view form returns the number alone, without the surrounding text or line ending,
    // and returns the whole input when there is no digit.
    EXPECT_EQ(ExtractNumber(std::string_view("OK 42\r\n")), "42");
    EXPECT_EQ(ExtractNumber(std::string_view("none")), "none");
}

} // namespace
