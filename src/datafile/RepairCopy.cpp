#include "datafile/RepairCopy.h"

#include "shell/DateTime.h"
#include "shell/Format.h"
#include "shell/Packing.h"
#include "shell/SafeFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace vrx {
namespace {

constexpr int kProgressStep = 4096; // records between progress reports
constexpr int64_t kMinutesPerDay = 1440;

// Where each quantity's value stands in a record: slot[q] is its index, -1
// when the quantity is not recorded.
struct ValueSlots {
    std::array<int, QuantityCount> slot{};
    explicit ValueSlots(const RecordLayout& layout) {
        slot.fill(-1);
        for (int k = 0; k < layout.count; ++k)
            slot[layout.quantities[static_cast<size_t>(k)]] = k;
    }
    int operator[](int quantity) const { return slot[static_cast<size_t>(quantity)]; }
};

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The record's time in whole minutes since 1899-12-30, or false when its
// date or time bytes are impossible (an erased or half-written slot).
bool RecordMinute(const uint8_t* rec, int length, int64_t& minute) {
    const RecordStamp s = ReadRecordStamp(rec, length);
    auto date = EncodeDate(2000 + s.year, s.month, s.day);
    if (!date || !EncodeTime(s.hour, s.minute, 0))
        return false;
    minute = static_cast<int64_t>(*date) * kMinutesPerDay + s.hour * 60 + s.minute;
    return true;
}

// Writes the date and time bytes of a record from a minute count; false when
// the year does not fit the signed year byte.
bool StoreRecordMinute(uint8_t* rec, int length, int64_t minute) {
    int64_t days = FloorDiv(minute, kMinutesPerDay);
    int64_t rest = minute - days * kMinutesPerDay;
    DateTimeParts p;
    if (!DecodeDateTime(static_cast<double>(days), p) || p.year < 2000 - 128 || p.year > 2000 + 127)
        return false;
    uint8_t* t = rec + length - 6;
    t[0] = static_cast<uint8_t>(p.day);
    t[1] = static_cast<uint8_t>(p.month);
    t[2] = static_cast<uint8_t>(static_cast<int8_t>(p.year - 2000));
    t[3] = static_cast<uint8_t>(rest / 60);
    t[4] = static_cast<uint8_t>(rest % 60);
    return true;
}

// A minute count as a date-time value: the whole day plus the time of day,
// as record times are built.
double MinuteToDateTime(int64_t minute) {
    int64_t days = FloorDiv(minute, kMinutesPerDay);
    return static_cast<double>(days) + static_cast<double>(minute - days * kMinutesPerDay) / kMinutesPerDay;
}

// A date-time as whole minutes, rounded up (the start of an interval) or down
// (its end) when it carries seconds; a millisecond of slack absorbs the
// rounding of the fraction.
int64_t DateTimeToMinute(double value, bool roundUp) {
    constexpr double slack = 1.0 / 60000.0;
    double minutes = value * kMinutesPerDay;
    if (!(std::fabs(minutes) < 1e15))
        return value < 0 ? INT64_MIN / 4 : INT64_MAX / 4;
    return static_cast<int64_t>(roundUp ? std::ceil(minutes - slack) : std::floor(minutes + slack));
}

uint16_t ValueAt(const uint8_t* rec, int slot) {
    return RecordValue(rec, slot);
}
void StoreValue(uint8_t* rec, int slot, uint16_t v) {
    SplitWord(v, rec[2 * slot], rec[2 * slot + 1]);
}

void Report(const RepairProgress& progress, int percent) {
    if (progress)
        progress(std::clamp(percent, 0, 100));
}

const uint8_t* RecordAt(const std::vector<uint8_t>& source, int length, int64_t index) {
    return source.data() + DataFileHeaderSize + static_cast<size_t>(index) * static_cast<size_t>(length);
}

// The class histograms of the seven interval means (U1, U2, U3, I0, I1, I2,
// I3) recomputed from every whole record of the source (also one whose date
// is impossible), the voltages after scaling by c. Missing values and
// quantities that were not recorded are not counted; the rows of currents that were not recorded keep the
// monitor's own counts, since c does not touch them.
void RecomputeHistograms(const std::vector<uint8_t>& source, const RecordLayout& layout,
                         uint16_t periodSeconds, double factor, HistogramBlock& histograms,
                         const RepairProgress& progress) {
    static constexpr int kMeanOf[HistogramRowCount] = {U1pru, U2pru, U3pru, I0pru, I1pru, I2pru, I3pru};
    const ValueSlots slots(layout);
    const uint32_t period = periodSeconds / 60u;
    const int64_t records = RecordCountForSize(source.size(), layout.length);
    HistogramBlock counts;
    for (int64_t i = 0; i < records; ++i) {
        const uint8_t* rec = RecordAt(source, layout.length, i);
        for (int row = 0; row < HistogramRowCount; ++row) {
            int slot = slots[kMeanOf[row]];
            if (slot < 0)
                continue;
            uint16_t v = ValueAt(rec, slot);
            if (ClassifyValue(v) == ValueClass::Missing)
                continue;
            if (row <= GroupU3)
                v = ScaleVoltageValue(v, factor);
            counts.counts[static_cast<size_t>(row)][std::min<uint16_t>(v, ValueFullScale) / 1000] += period;
        }
        if (i % kProgressStep == 0)
            Report(progress, static_cast<int>(20 + i * 20 / records));
    }
    for (int row = 0; row < HistogramRowCount; ++row)
        if (slots[kMeanOf[row]] >= 0 || row <= GroupU3)
            histograms.counts[static_cast<size_t>(row)] = counts.counts[static_cast<size_t>(row)];
}

} // namespace

uint16_t TurnPhaseAngle(uint16_t angle) {
    if (IsAngleMissing(angle))
        return angle;
    uint32_t w = (angle + 18000u) % 65536u;
    return static_cast<uint16_t>(w >= AngleFullCircle ? w - AngleFullCircle : w);
}

uint16_t ScaleVoltageValue(uint16_t value, double factor) {
    if (ClassifyValue(value) != ValueClass::Normal)
        return value;
    double product = value * factor;
    if (!(product < ValueFullScale))
        return ValueFullScale;
    return product <= 0 ? 0 : static_cast<uint16_t>(product);
}

HeaderStatus ScanRepairSource(const std::vector<uint8_t>& source, RepairScanResult& result,
                              const RepairProgress& progress) {
    result = RepairScanResult{};
    result.fileSize = source.size();
    DataFileHeader header;
    HeaderStatus status = DecodeHeader(source, header);
    if (status != HeaderStatus::Ok)
        return status;
    const int length = header.RecordLength();
    result.recordLength = length;
    result.wholeRecords = RecordCountForSize(source.size(), length);
    int64_t first = 0, last = 0, previous = 0;
    bool any = false;
    for (int64_t i = 0; i < result.wholeRecords; ++i) {
        const uint8_t* rec = RecordAt(source, length, i);
        const bool erased = RecordStatusByte(rec, length) == ErasedStatus;
        result.erasedRecords += erased;
        int64_t t;
        const bool valid = RecordMinute(rec, length, t);
        result.badRecords += erased || !valid;
        if (!valid) {
            ++result.invalidRecords;
            continue;
        }
        if (any && t < previous)
            result.outOfOrder = true;
        previous = t;
        first = any ? std::min(first, t) : t;
        last = any ? std::max(last, t) : t;
        any = true;
        if (i % kProgressStep == 0)
            Report(progress, static_cast<int>((DataFileHeaderSize + i * length) * 100 / source.size()));
    }
    if (any) {
        result.firstTime = MinuteToDateTime(first);
        result.lastTime = MinuteToDateTime(last);
    }
    return HeaderStatus::Ok;
}

RepairOptions DefaultRepairOptions(const DataFileHeader& h, const RepairScanResult& scan) {
    RepairOptions o;
    o.from = scan.firstTime;
    o.to = scan.lastTime;
    o.nominalVoltage = h.voltageRange;
    // Files without the per-input values (marker byte 0, or a value with all
    // bits 0) have the one range at 27 for all four current inputs.
    bool perInput = h.rangesPresent != 0;
    for (uint32_t bits : h.currentRangeBits)
        perInput = perInput && bits != 0;
    for (size_t k = 0; k < 4; ++k)
        o.nominalCurrents[k] = perInput ? h.currentRanges[k] : h.fallbackCurrentRange;
    o.probeCodes = {h.probeCodes[1], h.probeCodes[2], h.probeCodes[3], h.probeCodes[0]};
    o.texts = h.texts;
    return o;
}

bool BuildRepairedCopy(const std::vector<uint8_t>& source, const RepairOptions& options,
                       std::vector<uint8_t>& copy, RepairCounts* countsOut, const RepairProgress& progress) {
    DataFileHeader header;
    if (DecodeHeader(source, header) != HeaderStatus::Ok)
        return false;
    RepairCounts counts;
    const RecordLayout layout = MakeRecordLayout(header.quantityFlags);
    const ValueSlots slots(layout);
    const int length = layout.length;
    const int64_t records = RecordCountForSize(source.size(), length);
    Report(progress, 0);

    // Header: the chosen nominal values, texts and probes. The range at 27 and
    // the offset of the fourth input at 159 stay as in the source, so that
    // currents and temperatures decode as there.
    header.voltageRange = options.nominalVoltage;
    header.texts = options.texts;
    header.currentRanges = options.nominalCurrents;
    header.rangesPresent = 1;
    header.probeCodes = {options.probeCodes[3], options.probeCodes[0], options.probeCodes[1],
                         options.probeCodes[2]};
    std::fill(header.bytes.begin() + HeaderOffset::I0Offset + 4,
              header.bytes.begin() + HeaderOffset::RangesPresent, 0);

    // Statistics: kept as they are while the voltages keep their scale.
    const double c = options.voltageFactor;
    if (c != 1.0) {
        RecomputeHistograms(source, layout, header.averagingPeriod, c, header.histograms, progress);
        for (int k = ExtremeMaxU1; k <= ExtremeMinU3; ++k) {
            float& v = header.extremes[static_cast<size_t>(k)].percent;
            v = static_cast<float>(v * c);
        }
    }
    const auto headerBytes = EncodeHeader(header);

    // Record times, then a stable sort so that records of the same minute
    // keep their file order.
    struct Entry {
        int64_t minute;
        int64_t index;
    };
    auto earlier = [](const Entry& a, const Entry& b) { return a.minute < b.minute; };
    std::vector<Entry> order;
    order.reserve(static_cast<size_t>(records));
    for (int64_t i = 0; i < records; ++i) {
        int64_t t;
        if (RecordMinute(RecordAt(source, length, i), length, t))
            order.push_back({t, i});
        else
            ++counts.invalidTime;
        if (i % kProgressStep == 0)
            Report(progress, static_cast<int>(i * 20 / records));
    }
    if (!std::is_sorted(order.begin(), order.end(), earlier))
        std::stable_sort(order.begin(), order.end(), earlier);
    Report(progress, 40);

    double from = options.from, to = options.to;
    if (from > to)
        std::swap(from, to);
    const int64_t shift = options.shiftMinutes;
    int64_t first = DateTimeToMinute(from, true), last = DateTimeToMinute(to, false);
    if (options.shiftInterval) {
        first += shift;
        last += shift;
    }

    std::vector<uint8_t> out(headerBytes.begin(), headerBytes.end());
    out.reserve(DataFileHeaderSize + order.size() * static_cast<size_t>(length));
    std::vector<uint8_t> rec(static_cast<size_t>(length));
    for (size_t n = 0; n < order.size(); ++n) {
        std::memcpy(rec.data(), RecordAt(source, length, order[n].index), rec.size());
        int64_t t = order[n].minute;
        if (shift != 0) {
            t += shift;
            if (!StoreRecordMinute(rec.data(), length, t)) {
                ++counts.invalidTime;
                continue;
            }
        }
        if (t < first || t > last) {
            ++counts.outsideInterval;
            continue;
        }
        if (options.dropBadRecords && RecordStatusByte(rec.data(), length) == ErasedStatus) {
            ++counts.droppedBad;
            continue;
        }
        for (int q = U1max; q <= U3pru; ++q)
            if (int k = slots[q]; k >= 0)
                StoreValue(rec.data(), k, ScaleVoltageValue(ValueAt(rec.data(), k), c));
        for (int phase = 0; phase < 3; ++phase) {
            if (!options.turnPhase[static_cast<size_t>(phase)])
                continue;
            for (int q = F1max + 3 * phase; q <= F1pru + 3 * phase; ++q)
                if (int k = slots[q]; k >= 0)
                    StoreValue(rec.data(), k, TurnPhaseAngle(ValueAt(rec.data(), k)));
        }
        out.insert(out.end(), rec.begin(), rec.end());
        ++counts.written;
        if (n % kProgressStep == 0)
            Report(progress,
                   static_cast<int>(40 + static_cast<int64_t>(n) * 60 / static_cast<int64_t>(order.size())));
    }
    Report(progress, 100);
    copy.swap(out);
    if (countsOut)
        *countsOut = counts;
    return true;
}

std::optional<double> ParseRepairNumber(const std::string& text) {
    return ParseLocaleNumber(text);
}

RepairStatus ReadRepairSource(const std::string& path, std::vector<uint8_t>& source, std::string* error) {
    try {
        switch (ReadFileUpTo(path, source, MaxDataFileSize, error)) {
        case ReadOutcome::Read:
            return RepairStatus::Ok;
        case ReadOutcome::TooLarge:
            return RepairStatus::SourceTooLarge;
        case ReadOutcome::CannotOpen:
            break;
        }
        return RepairStatus::SourceUnreadable;
    } catch (const std::bad_alloc&) {
        return RepairStatus::OutOfMemory;
    }
}

RepairStatus WriteRepairedFile(const std::string& sourcePath, const std::string& targetPath,
                               const RepairOptions& options, RepairCounts* counts,
                               const RepairProgress& progress, std::string* error) {
    std::vector<uint8_t> source, copy;
    if (const RepairStatus read = ReadRepairSource(sourcePath, source, error); read != RepairStatus::Ok)
        return read;
    try {
        // The copy needs the source's size again, and the order of its
        // records while they are sorted.
        if (!BuildRepairedCopy(source, options, copy, counts, progress))
            return RepairStatus::SourceUnreadable;
    } catch (const std::bad_alloc&) {
        return RepairStatus::OutOfMemory;
    }
    source = {}; // given back before the copy is written
    // The source was read whole, so the target may be the source: the
    // temporary file replaces it only once the copy is complete.
    AtomicFileWriter writer;
    if (!writer.Open(targetPath) || !writer.Write(copy.data(), copy.size()) || !writer.Commit()) {
        if (error)
            *error = writer.Error();
        return RepairStatus::TargetFailed;
    }
    return RepairStatus::Ok;
}

} // namespace vrx
