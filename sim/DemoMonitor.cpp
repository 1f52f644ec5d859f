#include "sim/DemoMonitor.h"

#include "sim/FlashFill.h"

#include <algorithm>
#include <ctime>

namespace vrxsim {

namespace {

// Quantity numbers in file order: group x 3 + kind (max, min, mean), groups
// U1, U2, U3, I0, I1, I2, I3, F1, F2, F3.
constexpr int QuantityOf(int group, int kind) {
    return group * 3 + kind;
}
constexpr int Max = 0, Min = 1, Mean = 2;
constexpr int GroupI0 = 3, GroupI1 = 4, GroupI2 = 5, GroupI3 = 6;

// Raw values: 0..13000 are 0 .. 130 % of the range in hundredths, above that
// an overload (the raw number still tells how far), from 65530 on missing.
constexpr uint16_t FullScale = 13000;
constexpr uint16_t FirstMissing = 65530;
constexpr uint16_t Overload = 14000; // 140 % of the range
constexpr uint16_t Missing = 0xFFFF;

// One record every 10 minutes for a week and an hour, so that the first and
// the last record lie more than seven days apart.
constexpr int IntervalSeconds = 600;
constexpr int DemoRecords = 7 * 144 + 6 + 1;

// The histogram class of a mean: 10 % of the range wide, class 13 above 130 %.
int HistogramClass(uint16_t raw) {
    return raw > FullScale ? 13 : std::min(raw / 1000, 12);
}

std::array<uint8_t, 6> ExtremeTime(const GenTime& t) {
    return {static_cast<uint8_t>(t.year - 2000), static_cast<uint8_t>(t.month),  static_cast<uint8_t>(t.day),
            static_cast<uint8_t>(t.hour),        static_cast<uint8_t>(t.minute), 0};
}

// What the monitor kept over the measurement beside its records, worked out
// from the records it wrote: the minutes each mean spent in each class (an
// interval with a missing mean counts in none), and the extremes with the
// time of the record that holds them (the first on a tie).
void KeepStatistics(LiveState& live, const Measurement& m) {
    for (auto& row : live.histograms)
        row.fill(0);
    for (auto& e : live.extremes)
        e = {};
    const uint32_t minutes = static_cast<uint32_t>(m.intervalSeconds / 60);
    // "EX" order: maximum of I0, I1, I2, I3, of U1, U2, U3, minimum of U1,
    // U2, U3, maximum of I1 + I2 + I3.
    struct Watched {
        int quantity;
        bool highest;
    };
    const Watched watched[10] = {{QuantityOf(GroupI0, Max), true}, {QuantityOf(GroupI1, Max), true},
                                 {QuantityOf(GroupI2, Max), true}, {QuantityOf(GroupI3, Max), true},
                                 {QuantityOf(0, Max), true},       {QuantityOf(1, Max), true},
                                 {QuantityOf(2, Max), true},       {QuantityOf(0, Min), false},
                                 {QuantityOf(1, Min), false},      {QuantityOf(2, Min), false}};
    std::array<bool, 11> found{};
    auto keep = [&](size_t e, uint32_t value, bool highest, int record) {
        LiveState::Extreme& x = live.extremes[e];
        if (found[e] && (highest ? value <= x.value : value >= x.value))
            return;
        found[e] = true;
        x.value = static_cast<uint16_t>(value);
        x.time = ExtremeTime(RecordTime(m, record));
    };
    for (int r = 0; r < m.recordCount; ++r) {
        for (size_t row = 0; row < live.histograms.size(); ++row) {
            const uint16_t raw = RawValue(m, r, QuantityOf(static_cast<int>(row), Mean));
            if (raw < FirstMissing)
                live.histograms[row][static_cast<size_t>(HistogramClass(raw))] += minutes;
        }
        for (size_t e = 0; e < 10; ++e) {
            const uint16_t raw = RawValue(m, r, watched[e].quantity);
            if (raw < FirstMissing)
                keep(e, raw, watched[e].highest, r);
        }
        uint32_t sum = 0;
        bool whole = true;
        for (int group : {GroupI1, GroupI2, GroupI3}) {
            const uint16_t raw = RawValue(m, r, QuantityOf(group, Mean));
            whole = whole && raw < FirstMissing;
            sum += raw;
        }
        // In percent of one phase's range (the three ranges are alike).
        if (whole)
            keep(10, sum, true, r);
    }
}

} // namespace

void SetUpDemoMonitor(MonitorState& s) {
    s.identity = "VRX20 demo 3.2 ";
    s.serialNumber = 2024;
    s.deviceState = 0;
    s.clockFollowsHost = true;

    // A record carries the time its interval began. The last record is that
    // of the newest interval already over by the host's local clock (it
    // ended at the newest 10-minute mark), so the minutes the records and
    // the histograms count have all passed when the monitor is read; the
    // records before it count back in local time (timegm and gmtime_r only
    // do the calendar's arithmetic here).
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    t.tm_min = t.tm_min / 10 * 10;
    t.tm_sec = 0;
    const std::time_t first = timegm(&t) - static_cast<std::time_t>(DemoRecords) * IntervalSeconds;
    gmtime_r(&first, &t);
    Measurement m;
    m.quantities = AllQuantities();
    m.intervalSeconds = IntervalSeconds;
    m.start = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, 0};
    m.recordCount = DemoRecords;
    // The phases are loaded unevenly, so their voltages (in percent of the
    // range: the mean's level and its daily swing) sit a little apart, the
    // maximum and minimum of an interval 2.5 % either side of its mean.
    const double voltageLevels[3][2] = {{100.4, 2.6}, {99.6, 3.4}, {101.0, 2.1}};
    for (int phase = 0; phase < 3; ++phase) {
        for (int kind : {Max, Min, Mean}) {
            Curve& c = m.curves[static_cast<size_t>(QuantityOf(phase, kind))];
            c.base = voltageLevels[phase][0] + (kind == Max ? 2.5 : kind == Min ? -2.5 : 0.0);
            c.amplitude = voltageLevels[phase][1];
        }
    }
    // Motor starts overload the I1 and the I2 probe once each, and two
    // minima of currents were not measured. The voltages stay within their
    // limits all week.
    m.overrides = {{250, QuantityOf(GroupI1, Max), Overload},
                   {250, QuantityOf(GroupI1, Mean), Overload},
                   {752, QuantityOf(GroupI2, Max), Overload},
                   {396, QuantityOf(GroupI0, Min), Missing},
                   {793, QuantityOf(GroupI3, Min), Missing}};
    m.events = {{100, 0x02}, {500, 0x04}};
    m.serialNumber = s.serialNumber;
    m.texts = {"Demo substation", "Feeder 1", "Engineer"};
    FillFlash(s, m, 3);
    KeepStatistics(s.commands.live, m);
    // Phase voltages of a 230 V network, as the set-up's voltage mode says.
    s.commands.ranges.recNominalVoltage = m.voltageRange;
    s.commands.ranges.meterNominalVoltage = m.voltageRange;
    s.commands.ranges.meterPhaseFlag = m.phaseFlag;
}

} // namespace vrxsim
