#include "shell/Arithmetic.h"

#include "shell/UiHooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace vrx {
namespace {

// ---------------------------------------------------------------------------
// The quicksorts.
//
// The sort order is that of Hoare's quicksort with the first element as pivot.
// It is not stable: equal keys end in an order that only this algorithm
// gives, and callers see that order (values with equal keys, records with
// equal times). On sorted or nearly sorted input it degenerates: every
// partition splits off one element after scanning the whole range, which is
// quadratic time and a recursion as deep as the array is long.
//
// Mend: the engine below makes exactly the same partitions and the same swaps,
// so the result is the same permutation, but
//  - it recurses into the smaller part and loops on the larger one, so the
//    stack depth stays below log2(n);
//  - a scan that does not stop within a few steps is finished by a search in
//    a segment tree of range minima and maxima of the keys. The tree takes
//    the keys a partition swapped when the partition ends (one update per
//    swapped position, or one rebuild of the range when that is cheaper). A
//    partition then costs O((swaps + 1) log n), and since a partition makes
//    at most min(left, right) + 1 swaps, the whole sort costs O(n log^2 n)
//    whatever the input; sorted input costs O(n log n).
// Ranges of at most kSmallRange elements are partitioned with plain scans and
// leave the tree alone: once such a range is reached, no later partition
// looks at its positions again.
//
// The engine sorts ascending with the record scans:
//   do --j while key[j] > pivot;   do ++i while key[i] < pivot;
// QuickSortPairs (descending by key, scans "key < pivot" and "key > pivot")
// is the same with every key negated, which keeps all comparisons, NaN
// included, exactly as they were.

constexpr int kSmallRange = 48;  // ranges this small are partitioned without the tree
constexpr int kLinearSteps = 12; // scan steps before a scan asks the tree

class RangeTree {
public:
    explicit RangeTree(const std::vector<double>& keys) {
        const int n = static_cast<int>(keys.size());
        size_ = 1;
        while (size_ < n)
            size_ *= 2;
        // lo_ holds NaN as -inf and hi_ as +inf: a NaN key stops both scans.
        lo_.assign(2 * static_cast<size_t>(size_), std::numeric_limits<double>::infinity());
        hi_.assign(2 * static_cast<size_t>(size_), -std::numeric_limits<double>::infinity());
        for (int k = 0; k < n; ++k)
            SetLeaf(k, keys[static_cast<size_t>(k)]);
        for (int x = size_ - 1; x >= 1; --x)
            Pull(x);
    }

    void Update(int pos, double key) {
        SetLeaf(pos, key);
        for (int x = (size_ + pos) / 2; x >= 1; x /= 2)
            Pull(x);
    }

    // Takes the keys of positions lo..hi anew: O(hi - lo + levels).
    void Rebuild(int lo, int hi, const std::vector<double>& keys) {
        for (int k = lo; k <= hi; ++k)
            SetLeaf(k, keys[static_cast<size_t>(k)]);
        for (int l = (size_ + lo) / 2, r = (size_ + hi) / 2; l >= 1; l /= 2, r /= 2)
            for (int x = l; x <= r; ++x)
                Pull(x);
    }

    // Levels above the leaves: the cost of one Update.
    int Levels() const {
        int levels = 0;
        for (int s = size_; s > 1; s /= 2)
            ++levels;
        return levels;
    }

    // Largest position in [l, r] whose key is not above p (p is no NaN);
    // -1 when there is none.
    int LastNotAbove(int l, int r, double p) const { return LastNotAbove(1, 0, size_ - 1, l, r, p); }
    // Smallest position in [l, r] whose key is not below p; -1 when none.
    int FirstNotBelow(int l, int r, double p) const { return FirstNotBelow(1, 0, size_ - 1, l, r, p); }

private:
    void SetLeaf(int pos, double key) {
        const size_t x = static_cast<size_t>(size_ + pos);
        const bool nan = std::isnan(key);
        lo_[x] = nan ? -std::numeric_limits<double>::infinity() : key;
        hi_[x] = nan ? std::numeric_limits<double>::infinity() : key;
    }
    void Pull(int x) {
        const size_t u = static_cast<size_t>(x);
        lo_[u] = std::min(lo_[2 * u], lo_[2 * u + 1]);
        hi_[u] = std::max(hi_[2 * u], hi_[2 * u + 1]);
    }
    int LastNotAbove(int x, int nl, int nr, int l, int r, double p) const {
        if (nr < l || nl > r || !(lo_[static_cast<size_t>(x)] <= p))
            return -1;
        if (nl == nr)
            return nl;
        const int mid = nl + (nr - nl) / 2;
        const int found = LastNotAbove(2 * x + 1, mid + 1, nr, l, r, p);
        return found >= 0 ? found : LastNotAbove(2 * x, nl, mid, l, r, p);
    }
    int FirstNotBelow(int x, int nl, int nr, int l, int r, double p) const {
        if (nr < l || nl > r || !(hi_[static_cast<size_t>(x)] >= p))
            return -1;
        if (nl == nr)
            return nl;
        const int mid = nl + (nr - nl) / 2;
        const int found = FirstNotBelow(2 * x, nl, mid, l, r, p);
        return found >= 0 ? found : FirstNotBelow(2 * x + 1, mid + 1, nr, l, r, p);
    }

    int size_ = 1;
    std::vector<double> lo_, hi_;
};

template <class SwapFn> class HoareSorter {
public:
    HoareSorter(std::vector<double> keys, SwapFn swapElements, const std::function<void()>* onCall)
        : keys_(std::move(keys)), swap_(swapElements), onCall_(onCall) {
        if (static_cast<int>(keys_.size()) > kSmallRange)
            tree_.emplace_back(keys_);
    }

    void Sort() { SortRange(0, static_cast<int>(keys_.size()) - 1); }

private:
    void SortRange(int lo, int hi) {
        for (;;) {
            if (onCall_)
                (*onCall_)();
            if (lo >= hi)
                return;
            const int p = Partition(lo, hi, !tree_.empty() && hi - lo + 1 > kSmallRange);
            // The original sorts lo..p, then p+1..hi; the parts are disjoint,
            // so doing the smaller first changes nothing but the stack depth.
            if (p - lo < hi - p - 1) {
                SortRange(lo, p);
                lo = p + 1;
            } else {
                SortRange(p + 1, hi);
                hi = p;
            }
        }
    }

    int Partition(int lo, int hi, bool useTree) {
        const double pivot = keys_[static_cast<size_t>(lo)];
        int i = lo - 1, j = hi + 1;
        swapped_.clear();
        for (;;) {
            const int jBefore = j;
            j = ScanDown(j, i, lo, pivot, useTree);
            i = ScanUp(i, jBefore, pivot, useTree);
            if (i >= j)
                break;
            std::swap(keys_[static_cast<size_t>(i)], keys_[static_cast<size_t>(j)]);
            swap_(i, j);
            if (useTree) {
                swapped_.push_back(i);
                swapped_.push_back(j);
            }
        }
        if (!swapped_.empty()) {
            // The scans of this partition only looked at positions it had not
            // swapped yet; its parts need the swapped keys in the tree. Many
            // swaps are cheaper as one rebuild of the range.
            RangeTree& tree = tree_[0];
            if (static_cast<int64_t>(swapped_.size()) * tree.Levels() > hi - lo + 1) {
                tree.Rebuild(lo, hi, keys_);
            } else {
                for (int pos : swapped_)
                    tree.Update(pos, keys_[static_cast<size_t>(pos)]);
            }
        }
        return j;
    }

    // The Hoare scans. The j scan stops at the latest at the pivot (first
    // round) or at i, just swapped; the i scan at the pivot or at the j of the
    // round before. Between them lie only positions this partition has not
    // swapped yet, which the tree knows; positions it swapped are not in the
    // tree until the partition ends.
    int ScanDown(int j, int i, int lo, double pivot, bool useTree) const {
        for (int s = 0; s < kLinearSteps || !useTree; ++s)
            if (!(keys_[static_cast<size_t>(--j)] > pivot))
                return j;
        const int found = tree_[0].LastNotAbove(std::max(i + 1, lo), j - 1, pivot);
        return found >= 0 ? found : i;
    }
    int ScanUp(int i, int jBefore, double pivot, bool useTree) const {
        for (int s = 0; s < kLinearSteps || !useTree; ++s)
            if (!(keys_[static_cast<size_t>(++i)] < pivot))
                return i;
        const int found = tree_[0].FirstNotBelow(i + 1, jBefore - 1, pivot);
        return found >= 0 ? found : jBefore;
    }

    std::vector<double> keys_;
    SwapFn swap_;
    const std::function<void()>* onCall_;
    std::vector<RangeTree> tree_; // empty for short arrays
    std::vector<int> swapped_;    // positions swapped by the running partition
};

template <class SwapFn>
void HoareSort(std::vector<double> keys, SwapFn swapElements, const std::function<void()>* onCall) {
    HoareSorter<SwapFn> sorter(std::move(keys), swapElements, onCall);
    sorter.Sort();
}

// The code-page-1250 characters with a diacritic and their plain letters.
struct StripRow {
    char letter;
    uint8_t codes[5];
};
const StripRow kStripRows[] = {
    {'A', {0xA5, 0xC1, 0xC2, 0xC3, 0xC4}},
    {'a', {0xB9, 0xE1, 0xE2, 0xE3, 0xE4}},
    {'C', {0xC6, 0xC7, 0xC8}},
    {'c', {0xE6, 0xE7, 0xE8}},
    {'D', {0xCF, 0xD0}},
    {'d', {0xEF, 0xF0}},
    {'E', {0xC9, 0xCA, 0xCB, 0xCC}},
    {'e', {0xE9, 0xEA, 0xEB, 0xEC}},
    {'I', {0xCD, 0xCE}},
    {'i', {0xED, 0xEE}},
    {'L', {0xA3, 0xBC, 0xC5}},
    {'l', {0xBE, 0xE5}},
    {'N', {0xD1, 0xD2}},
    {'n', {0xF1, 0xF2}},
    {'O', {0xD3, 0xD4, 0xD5, 0xD6}},
    {'o', {0xF3, 0xF4, 0xF5, 0xF6}},
    {'R', {0xC0, 0xD8}},
    {'r', {0xE0, 0xF8}},
    {'S', {0x8A, 0x8C, 0xAA}},
    {'s', {0x9A, 0x9C, 0xBA}},
    {'T', {0x8D, 0xDE}},
    {'t', {0x9D, 0xFE}},
    {'U', {0xD9, 0xDA, 0xDB, 0xDC}},
    {'u', {0xF9, 0xFA, 0xFB, 0xFC}},
    {'Y', {0xDD}},
    {'y', {0xFD}},
    {'Z', {0x8E, 0x8F, 0xAF}},
    {'z', {0x9E, 0x9F, 0xBF}},
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void QuickSortPairs(SortPair* a, int lo, int hi) {
    if (!a || lo >= hi)
        return;
    std::vector<double> keys(static_cast<size_t>(hi - lo + 1));
    for (size_t k = 0; k < keys.size(); ++k)
        keys[k] = -static_cast<double>(a[static_cast<size_t>(lo) + k].key);
    SortPair* base = a + lo;
    HoareSort(
        std::move(keys), [base](int i, int j) { std::swap(base[i], base[j]); }, nullptr);
}

int PartitionPairs(SortPair* a, int lo, int hi) {
    const float pivot = a[lo].key;
    int i = lo - 1, j = hi + 1;
    for (;;) {
        do
            --j;
        while (a[j].key < pivot);
        do
            ++i;
        while (a[i].key > pivot);
        if (i >= j)
            return j;
        std::swap(a[i], a[j]);
    }
}

void QuickSortRecords(RecordSortEntry* e, int lo, int hi, const std::function<void()>& onCall) {
    // Every call of the original toggles the repair window's label and lets
    // pending window events run, the one-element calls included.
    const std::function<void()> step = [&onCall] {
        if (onCall)
            onCall();
        ProcessPendingEvents();
    };
    if (!e || lo >= hi) {
        step();
        return;
    }
    std::vector<double> keys(static_cast<size_t>(hi - lo + 1));
    for (size_t k = 0; k < keys.size(); ++k)
        keys[k] = e[static_cast<size_t>(lo) + k].time;
    RecordSortEntry* base = e + lo;
    HoareSort(
        std::move(keys), [base](int i, int j) { std::swap(base[i], base[j]); }, &step);
}

int PartitionRecords(RecordSortEntry* e, int lo, int hi) {
    const double pivot = e[lo].time;
    int i = lo - 1, j = hi + 1;
    for (;;) {
        do
            --j;
        while (e[j].time > pivot);
        do
            ++i;
        while (e[i].time < pivot);
        if (i >= j)
            return j;
        std::swap(e[i], e[j]);
    }
}

float MaxOf(const float* values, int n) {
    float m = -1e30f;
    for (int k = 0; k < n; ++k)
        if (m < values[k])
            m = values[k];
    return m;
}

float MaxOfPairs(const SortPair* pairs, int n) {
    float m = -1e30f;
    for (int k = 0; k < n; ++k)
        if (m < pairs[k].value)
            m = pairs[k].value;
    return m;
}

float MinOf(const float* values, int n) {
    float m = 1e30f;
    for (int k = 0; k < n; ++k)
        if (m > values[k])
            m = values[k];
    return m < 1e30f ? m : 0.0f;
}

float MinOfPairs(const SortPair* pairs, int n) {
    float m = 1e30f;
    for (int k = 0; k < n; ++k)
        if (m > pairs[k].value)
            m = pairs[k].value;
    return m < 1e30f ? m : 0.0f;
}

uint8_t BlockOfAddress(int32_t address) {
    return static_cast<uint8_t>(address / 65536);
}

double AbsValue(double value) {
    return value >= 0 ? value : -value;
}

double Hypot(float a, float b) {
    const double x = a, y = b;
    return std::sqrt(x * x + y * y);
}

float PhaseAngle(float re, float im) {
    // The original's constants, not full-precision pi.
    constexpr double kPi = 3.141592;
    constexpr double kTwoPi = 6.2831853;
    constexpr double kDegreesPerRadian = 57.29579;
    if (re == 0)
        return 0.0f;
    const float t = im / re;
    double a = std::atan(static_cast<double>(t));
    if (re >= 0 && im >= 0) {
        // first quadrant: the arc tangent as it is
    } else if (re <= 0) {
        a += kPi; // second and third quadrants
    } else {
        a += kTwoPi; // fourth quadrant
    }
    return static_cast<float>(a * kDegreesPerRadian);
}

void FftInPlace(int n, int m, float* x) {
    if (!x || m < 0 || m > 30 || n != (1 << m))
        return;
    auto swapPoints = [x](int a, int b) {
        std::swap(x[2 * a], x[2 * b]);
        std::swap(x[2 * a + 1], x[2 * b + 1]);
    };
    // Bit-reversal reordering.
    int j = 0;
    for (int i = 1; i <= n - 2; ++i) {
        int k = n / 2;
        while (j >= k) {
            j -= k;
            k /= 2;
        }
        j += k;
        if (i < j)
            swapPoints(i, j);
    }
    // Butterflies; the twiddle angle is accumulated by addition as in the
    // original, products in double, results stored as floats.
    int le = 1;
    for (int stage = 0; stage < m; ++stage) {
        const int le1 = le;
        le *= 2;
        const double step = -6.283185307179586 / le;
        double phi = 0;
        for (int k = 0; k < le1; ++k) {
            const double c = std::cos(phi), s = std::sin(phi);
            phi += step;
            for (int i = k; i < n; i += le) {
                const int ip = i + le1;
                const double re = x[2 * ip], im = x[2 * ip + 1];
                const double tr = c * re - s * im;
                const double ti = s * re + c * im;
                const double ri = x[2 * i], ii = x[2 * i + 1];
                x[2 * ip] = static_cast<float>(ri - tr);
                x[2 * ip + 1] = static_cast<float>(ii - ti);
                x[2 * i] = static_cast<float>(ri + tr);
                x[2 * i + 1] = static_cast<float>(ii + ti);
            }
        }
    }
}

uint8_t StripDiacritics(uint8_t c) {
    for (const auto& row : kStripRows)
        for (uint8_t code : row.codes)
            if (code != 0 && code == c)
                return static_cast<uint8_t>(row.letter);
    return 255;
}

char* ExtractNumber(char* s) {
    if (!s)
        return s;
    char* p = s;
    while (*p && !IsDigit(*p))
        ++p;
    if (!*p)
        return s;
    char* q = p;
    while (IsDigit(*q) || *q == ',' || *q == '.')
        ++q;
    *q = '\0';
    return p;
}

std::string ExtractNumber(std::string_view s) {
    size_t start = 0;
    while (start < s.size() && !IsDigit(s[start]))
        ++start;
    if (start == s.size())
        return std::string(s);
    size_t end = start;
    while (end < s.size() && (IsDigit(s[end]) || s[end] == ',' || s[end] == '.'))
        ++end;
    return std::string(s.substr(start, end - start));
}

} // namespace vrx
