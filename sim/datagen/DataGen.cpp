/*
 * Builds synthetic recordings in the monitor's byte layout from a Measurement: a 1002-byte header,
 * then one fixed-length record per interval holding a big-endian value per recorded quantity, five
 * date bytes and a status byte. Values follow a sine curve per quantity unless an override or a
 * periodic missing (0xFFFF) or overload (14000) marker replaces them. BuildDataFile joins header
 * and records, WriteBytes stores them through a temporary file, and BuildFlash lays the same
 * records into 32 blocks of 64 KiB as a linear or circular memory.
 */
#include "sim/datagen/DataGen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <unistd.h>

namespace vrxsim {

namespace {

constexpr size_t HeaderSize = 1002;
constexpr uint32_t BlockSize = 65536;
constexpr int BlockCount = 32;

void Le16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Le32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
}
void LeFloat(std::vector<uint8_t>& b, size_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Le32(b, at, v);
}
// Copies at most `length` bytes with no terminator; shorter text leaves the rest zero in a fresh
// header.
void Text(std::vector<uint8_t>& b, size_t at, size_t length, const std::string& s) {
    std::memcpy(&b[at], s.data(), std::min(length, s.size()));
}

// Days from 1970-01-01 of a civil date, and back.
int64_t DaysFromCivil(int y, int m, int d) {
    // Counts years from March so the leap day falls last: 2000-03-01 gives era 5, yoe 0, doy 0,
    // and 5*146097 - 719468 = 11017.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}
// Inverse of DaysFromCivil: 11017 becomes z 730485, era 5, doe 0, mp 0, which is 2000-03-01.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Quantities 21 to 29 are phase angles, wrapped modulo 360 degrees; the rest are voltages and
// currents.
bool IsAngle(int q) {
    return q >= 21;
}

std::vector<int> SortedQuantities(const Measurement& m) {
    std::vector<int> q = m.quantities;
    std::sort(q.begin(), q.end());
    q.erase(std::unique(q.begin(), q.end()), q.end());
    return q;
}

bool Contains(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

} // namespace

Measurement::Measurement() : curves(DefaultCurves()) {}

// Three curves (max, min, mean) for each of ten groups: three voltages, I0, three load currents
// and three angles; within a group each phase shifts by 2.1 radians. E.g. q 13 is group 4, kind 1,
// phase index 0.
std::array<Curve, 30> DefaultCurves() {
    std::array<Curve, 30> c{};
    for (int q = 0; q < 30; ++q) {
        const int group = q / 3, kind = q % 3; // kind 0 max, 1 min, 2 mean
        const int phase = group <= 2 ? group : (group >= 4 && group <= 6 ? group - 4 : group - 7);
        const double shift = phase * 2.1;
        Curve& k = c[static_cast<size_t>(q)];
        if (group <= 2) { // voltages near the nominal value
            k = {100.0 + (kind == 0 ? 2.5 : kind == 1 ? -2.5 : 0.0), 3.0, 144, shift};
        } else if (group == 3) { // I0
            k = {5.0 + (kind == 0 ? 1.0 : kind == 1 ? -1.0 : 0.0), 2.0, 144, 0.5};
        } else if (group <= 6) { // load currents
            k = {40.0 + (kind == 0 ? 8.0 : kind == 1 ? -8.0 : 0.0), 30.0, 144, shift};
        } else { // phase angles in degrees
            k = {20.0 + (kind == 0 ? 6.0 : kind == 1 ? -6.0 : 0.0), 12.0, 144, shift};
        }
    }
    return c;
}

std::vector<int> AllQuantities() {
    std::vector<int> q(30);
    for (int k = 0; k < 30; ++k)
        q[static_cast<size_t>(k)] = k;
    return q;
}

// Two bytes per distinct quantity plus six date and status bytes: all 30 quantities give 66.
int RecordLength(const Measurement& m) {
    return 2 * static_cast<int>(SortedQuantities(m).size()) + 6;
}

namespace {

// The recorded quantities in file order and the voltages and currents among
// them, which take the overloads and missing values in turn.
struct Layout {
    std::vector<int> quantities, plain;
    explicit Layout(const Measurement& m) : quantities(SortedQuantities(m)) {
        for (int q : quantities)
            if (!IsAngle(q))
                plain.push_back(q);
    }
};

// Precedence: latest override, then missing marker, then overload marker, then the curve. Markers
// rotate over the plain quantities: with missingEvery 10 and three of them, records 9, 19, 29 and
// 39 mark plain[0], plain[1], plain[2], plain[0].
uint16_t Raw(const Measurement& m, const Layout& layout, int record, int quantity) {
    for (auto it = m.overrides.rbegin(); it != m.overrides.rend(); ++it)
        if (it->record == record && it->quantity == quantity)
            return it->raw;
    const std::vector<int>& plain = layout.plain;
    if (!plain.empty()) {
        if (m.missingEvery > 0 && record % m.missingEvery == m.missingEvery - 1 &&
            plain[static_cast<size_t>(record / m.missingEvery) % plain.size()] == quantity)
            return 0xFFFF;
        if (m.overloadEvery > 0 && record % m.overloadEvery == m.overloadEvery - 1 &&
            plain[static_cast<size_t>(record / m.overloadEvery) % plain.size()] == quantity)
            return 14000;
    }
    const Curve& c = m.curves[static_cast<size_t>(quantity)];
    const double v = c.base + c.amplitude * std::sin(2.0 * std::numbers::pi * record / c.period + c.phase);
    if (IsAngle(quantity)) {
        // Angles wrap into 0..35999 hundredths: -5 degrees gives -500, stored as 35500.
        long raw = std::lround(v * 100.0) % 36000;
        return static_cast<uint16_t>(raw < 0 ? raw + 36000 : raw);
    }
    // Hundredths clamped to 0..13000, so a curve never produces the markers 14000 or 0xFFFF.
    return static_cast<uint16_t>(std::clamp(std::lround(v * 100.0), 0L, 13000L));
}

std::vector<uint8_t> Record(const Measurement& m, const Layout& layout, int record);

} // namespace

uint16_t RawValue(const Measurement& m, int record, int quantity) {
    return Raw(m, Layout(m), record, quantity);
}

// Record n is start plus n*interval seconds, rounded down to whole minutes, plus every jump at or
// before n: interval 600 s and record 7 give 70 minutes.
GenTime RecordTime(const Measurement& m, int record) {
    int64_t minutes =
        DaysFromCivil(m.start.year, m.start.month, m.start.day) * 1440 + m.start.hour * 60 + m.start.minute;
    minutes += static_cast<int64_t>(record) * m.intervalSeconds / 60;
    for (const TimeJump& j : m.jumps)
        if (j.record <= record)
            minutes += j.minutes;
    GenTime t;
    // Floor division keeps the minute of day in 0..1439 before 1970: -1 minute gives day -1,
    // minute 1439.
    const int64_t days = minutes >= 0 ? minutes / 1440 : (minutes - 1439) / 1440;
    const int64_t ofDay = minutes - days * 1440;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(ofDay / 60);
    t.minute = static_cast<int>(ofDay % 60);
    return t;
}

// The download stamp runs day, month, year-2000, hour, minute, second, while the start stamp at 39
// begins with the time; unwritten bytes stay zero.
std::vector<uint8_t> BuildHeader(const Measurement& m) {
    std::vector<uint8_t> h(HeaderSize, 0);
    Text(h, 0, 15, m.identification);
    Le16(h, 15, m.serialNumber);
    const GenTime& d = m.download;
    const uint8_t stamp[6] = {static_cast<uint8_t>(d.day),         static_cast<uint8_t>(d.month),
                              static_cast<uint8_t>(d.year - 2000), static_cast<uint8_t>(d.hour),
                              static_cast<uint8_t>(d.minute),      static_cast<uint8_t>(d.second)};
    std::memcpy(&h[17], stamp, 6);
    LeFloat(h, 23, m.voltageRange);
    LeFloat(h, 27, m.fallbackCurrentRange);
    h[31] = m.phaseFlag;
    h[32] = m.probeCodes[0] == 13 ? 1 : 0;
    const GenTime& s = m.start;
    const uint8_t start[6] = {static_cast<uint8_t>(s.hour),   static_cast<uint8_t>(s.minute),
                              static_cast<uint8_t>(s.second), static_cast<uint8_t>(s.day),
                              static_cast<uint8_t>(s.month),  static_cast<uint8_t>(s.year - 2000)};
    std::memcpy(&h[39], start, 6);
    h[45] = m.startMode;
    Le16(h, 46, static_cast<uint16_t>(m.intervalSeconds));
    // Bytes 48..77 map quantities 0..29; unrecorded ones stay zero.
    for (int q : SortedQuantities(m))
        h[48 + static_cast<size_t>(q)] = m.recordedFlag;
    h[78] = m.deviceState;
    h[79] = m.memoryMode;
    // Offset 80 gets the float's hundredths truncated: setupNumber 3 becomes 0.03f, just below
    // 0.03, so 2 is stored there while 997 keeps the float.
    const float setup = static_cast<float>(m.setupNumber * 0.01);
    Le16(h, 80, static_cast<uint16_t>(static_cast<long double>(setup) * 100.0L));
    h[82] = m.clockSync;
    Text(h, 83, 20, m.texts[0]);
    Text(h, 103, 20, m.texts[1]);
    Text(h, 123, 20, m.texts[2]);
    for (size_t k = 0; k < 4; ++k)
        LeFloat(h, 143 + 4 * k, m.currentRanges[k]);
    LeFloat(h, 159, m.i0Offset);
    h[242] = m.rangesPresent;
    for (size_t k = 0; k < 4; ++k)
        h[243 + k] = m.probeCodes[k];
    // Seven rows of fourteen 32-bit counters fill 495..886, each (row+1)*1000 + 10*column; eleven
    // ten-byte float-and-time entries follow from 887 to 996, entry 3 left zero.
    if (m.statistics) {
        for (size_t row = 0; row < 7; ++row)
            for (size_t c = 0; c < 14; ++c)
                Le32(h, 495 + row * 56 + c * 4, static_cast<uint32_t>((row + 1) * 1000 + c * 10));
        for (size_t k = 0; k < 11; ++k) {
            const size_t at = 887 + 10 * k;
            if (k == 3) // the monitor recorded no maximum of I3
                continue;
            LeFloat(h, at, 100.0f + static_cast<float>(k) * 1.5f);
            const uint8_t when[6] = {9, 3, static_cast<uint8_t>(6 + k % 10), static_cast<uint8_t>(k), 15, 30};
            std::memcpy(&h[at + 4], when, 6);
        }
    }
    LeFloat(h, 997, setup);
    h[1001] = m.blocksChosen;
    return h;
}

namespace {
std::vector<uint8_t> Record(const Measurement& m, const Layout& layout, int record) {
    const std::vector<int>& qs = layout.quantities;
    const size_t n = qs.size();
    // Starting from 0xFF leaves erased records blank and half-written ones without date and
    // status.
    std::vector<uint8_t> r(2 * n + 6, 0xFF);
    if (Contains(m.erasedRecords, record))
        return r;
    for (size_t j = 0; j < n; ++j) {
        const uint16_t v = Raw(m, layout, record, qs[j]);
        r[2 * j] = static_cast<uint8_t>(v >> 8); // values keep the monitor's big-endian order
        r[2 * j + 1] = static_cast<uint8_t>(v);
    }
    if (Contains(m.halfWrittenRecords, record))
        return r;
    const GenTime t = RecordTime(m, record);
    r[2 * n] = static_cast<uint8_t>(t.day);
    r[2 * n + 1] = static_cast<uint8_t>(t.month);
    r[2 * n + 2] = static_cast<uint8_t>(t.year - 2000);
    r[2 * n + 3] = static_cast<uint8_t>(t.hour);
    r[2 * n + 4] = static_cast<uint8_t>(t.minute);
    uint8_t status = 0;
    for (const StatusEvent& e : m.events)
        if (e.record == record)
            status = e.status;
    r[2 * n + 5] = status;
    return r;
}
} // namespace

std::vector<uint8_t> BuildRecord(const Measurement& m, int record) {
    return Record(m, Layout(m), record);
}

std::vector<uint8_t> BuildRecords(const Measurement& m) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(m.recordCount) * static_cast<size_t>(RecordLength(m)));
    const Layout layout(m);
    for (int i = 0; i < m.recordCount; ++i) {
        const auto r = Record(m, layout, i);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

std::vector<uint8_t> BuildDataFile(const Measurement& m) {
    std::vector<uint8_t> file = BuildHeader(m);
    const auto records = BuildRecords(m);
    file.insert(file.end(), records.begin(), records.end());
    return file;
}

// The file at `path` is replaced only by rename after write and close both succeed; on failure the
// temporary file is removed.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".gen";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is evaluated first, so the file is closed even when fwrite fell short.
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool WriteDataFile(const std::string& path, const Measurement& m) {
    return WriteBytes(path, BuildDataFile(m));
}

FlashImage BuildFlash(const Measurement& m, int startBlock) {
    FlashImage f;
    f.bytes.assign(static_cast<size_t>(BlockSize) * BlockCount, 0xFF);
    f.recordLength = RecordLength(m);
    // Records never straddle blocks: 66-byte records give 992 slots and leave the last 64 bytes of
    // each block 0xFF.
    f.slotsPerBlock = static_cast<int>(BlockSize) / f.recordLength;
    startBlock = ((startBlock % BlockCount) + BlockCount) % BlockCount;
    const int64_t S = f.slotsPerBlock;
    const bool circular = m.memoryMode != 0;

    int64_t total = m.recordCount;
    // Linear mode stops at block 31: starting at block 30 with 992 slots holds 1984 records, and
    // full is set once recordCount reaches that.
    if (!circular) {
        const int64_t capacity = static_cast<int64_t>(BlockCount - startBlock) * S;
        f.full = total >= capacity;
        total = std::min(total, capacity);
    }
    f.recordsWritten = total;
    // Circular mode keeps the newest block fills: the block being written and
    // the 31 full blocks before it (each erased before it was written again).
    const int64_t fills = (total + S - 1) / S; // blocks written, counting repeats
    // 40 fills keep the last 32, so firstFill is 8 and stored records start at 8*S.
    const int64_t firstFill = circular && fills > BlockCount ? fills - BlockCount : 0;
    f.full = f.full || (circular && fills > BlockCount);
    f.firstStoredRecord = firstFill * S;
    f.recordsStored = total - f.firstStoredRecord;
    const Layout layout(m);
    for (int64_t n = f.firstStoredRecord; n < total; ++n) {
        const int block = static_cast<int>((startBlock + n / S) % BlockCount);
        const size_t at =
            static_cast<size_t>(block) * BlockSize + static_cast<size_t>(n % S * f.recordLength);
        const auto r = Record(m, layout, static_cast<int>(n));
        std::copy(r.begin(), r.end(), f.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    f.blocksUsed = static_cast<int>(fills - firstFill);
    f.firstBlock = static_cast<int>((startBlock + firstFill) % BlockCount);
    f.lastBlock = fills > 0 ? static_cast<int>((startBlock + fills - 1) % BlockCount) : startBlock;
    f.startAddress = static_cast<uint32_t>(f.firstBlock) * BlockSize;
    // The next record goes into the next slot, or to the next block when the
    // last one is full.
    const int64_t nextSlot = total % S;
    // After exactly 992 records from block 0 the next goes to 65536; after 993 to 65536 + 66.
    const int nextBlock = total > 0 && nextSlot == 0 ? (f.lastBlock + 1) % BlockCount : f.lastBlock;
    f.writeAddress =
        static_cast<uint32_t>(nextBlock) * BlockSize + static_cast<uint32_t>(nextSlot * f.recordLength);
    return f;
}

} // namespace vrxsim
