#pragma once
// Sorting, extremes and signal arithmetic shared by the evaluation, live-value,
// repair and link code.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vrx {

// A value and the key that QuickSortPairs orders by (8 bytes).
struct SortPair {
    float value;
    float key;
};

// Longest data record: 30 big-endian 16-bit values and 6 bytes of date,
// time and status.
constexpr int kRecordSortAreaBytes = 66;

// One copied data record (the raw record in its first 2N + 6 bytes) and its
// time (days since 1899-12-30). Entries are moved whole.
struct RecordSortEntry {
    uint8_t record[kRecordSortAreaBytes];
    double time;
};

// Sorts a[lo..hi] by descending key. The order, also of equal keys, is the
// one the classic Hoare quicksort (pivot = key of a[lo], then lo..p and
// p+1..hi) gives; yet it never takes quadratic time or deep recursion, also
// on sorted input (see Arithmetic.cpp).
void QuickSortPairs(SortPair* a, int lo, int hi);
// One Hoare partition step of QuickSortPairs; returns the split index.
int PartitionPairs(SortPair* a, int lo, int hi);

// Sorts e[lo..hi] by ascending time, in the order of the classic quicksort described above.
// `onCall` runs once for every call the recursive original makes (2n - 1 for
// n entries, also for one-element ranges), before pending window events are
// let run: the repair window toggles its blinking label there.
void QuickSortRecords(RecordSortEntry* e, int lo, int hi, const std::function<void()>& onCall = {});
int PartitionRecords(RecordSortEntry* e, int lo, int hi);

// Largest element, -1e30 for n <= 0 (ties keep the first).
float MaxOf(const float* values, int n);
float MaxOfPairs(const SortPair* pairs, int n); // over the value fields
// Smallest element; 0 when nothing lies below 1e30 (also for n <= 0).
float MinOf(const float* values, int n);
float MinOfPairs(const SortPair* pairs, int n);

// Number of the 64 KiB block of a device memory address (low byte).
uint8_t BlockOfAddress(int32_t address);
double AbsValue(double value);
double Hypot(float a, float b);
// Angle of re + j im in degrees, 0 to below 360 (0 when re is 0), with the
// original's shortened pi.
float PhaseAngle(float re, float im);

// In-place radix-2 decimation-in-time FFT of n complex points stored as 2n
// floats (re0, im0, re1, im1 ...); m = log2 n. No scaling:
// X[k] = sum x[t] e^(-j 2 pi k t / n). Does nothing unless n == 2^m.
void FftInPlace(int n, int m, float* x);

// The unaccented ASCII letter of a code-page-1250 character, or 255 for
// "leave it out" (also for every plain ASCII character).
uint8_t StripDiacritics(uint8_t c);
// Cuts the zero-terminated text in place after its first number (digits with
// "," and "."), returns a pointer to that number, or `s` itself when it holds
// no digit.
char* ExtractNumber(char* s);
// The same as a new text.
std::string ExtractNumber(std::string_view s);

} // namespace vrx
