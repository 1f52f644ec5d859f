#pragma once
// The measurements the evaluation is checked on: periods of 1, 2, 3, 5, 9,
// 10 and 15 minutes, both exclusion rules, low and medium voltage, a
// single-phase recording, gaps, partial ranges and the 7-day and limit
// boundaries. The expected numbers (QualityExpected.inc) were computed apart
// from the program by quality_reference.py over the same files.
#include "datafile/DataFileFormat.h"
#include "quality/QualityParameters.h"
#include "sim/datagen/DataGen.h"

#include <string>
#include <utility>
#include <vector>

namespace vrx::test {

struct QualityCase {
    QualityCase(std::string caseName, vrxsim::Measurement m)
        : name(std::move(caseName)), measurement(std::move(m)) {}

    std::string name;
    vrxsim::Measurement measurement;
    // The range in minutes after the first record; `whole` takes the file's
    // first and last record.
    bool whole = true;
    int fromMinutes = 0, toMinutes = 0;
    QualityLimits limits;
};

inline vrxsim::Measurement Phases(int intervalSeconds, int records, double amplitude) {
    vrxsim::Measurement m;
    m.quantities = {U1pru, U2pru, U3pru, I1pru};
    m.intervalSeconds = intervalSeconds;
    m.recordCount = records;
    m.start = {2010, 6, 1, 0, 0, 0};
    for (int q : {U1pru, U2pru, U3pru})
        m.curves[static_cast<size_t>(q)].amplitude = amplitude;
    // A slow swing and a day's period, so that the values spread out.
    m.curves[U2pru].period = 1440.0 * 60 / intervalSeconds;
    m.curves[U3pru].base = 97.5;
    return m;
}

inline std::vector<QualityCase> QualityCases() {
    std::vector<QualityCase> cases;
    {
        // 7 days exactly of 1-minute records, ±11 %: the 100 % limits fail.
        QualityCase c{"week_1min", Phases(60, 7 * 1440 + 1, 11.0)};
        cases.push_back(c);
    }
    {
        // A week less one minute: the length fails.
        QualityCase c{"short_1min", Phases(60, 7 * 1440, 6.0)};
        cases.push_back(c);
    }
    {
        // 3-minute periods do not fall on the window starts: no gap note.
        QualityCase c{"three_min", Phases(180, 2 * 480 + 1, 9.0)};
        c.limits.rule = ExclusionRule::TopAndBottom;
        cases.push_back(c);
    }
    {
        // 2- and 5-minute periods fill whole windows.
        QualityCase c{"two_min", Phases(120, 2 * 720 + 1, 8.0)};
        cases.push_back(c);
        QualityCase d{"five_min", Phases(300, 3 * 288 + 1, 8.0)};
        d.limits.rule = ExclusionRule::TopAndBottom;
        cases.push_back(d);
    }
    {
        // 9 minutes with an hour missing: averaged windows and the gap note.
        QualityCase c{"nine_min_gap", Phases(540, 400, 10.0)};
        c.measurement.jumps = {{150, 60}};
        cases.push_back(c);
    }
    {
        // 1 minute with an hour missing inside a partial range that starts
        // between window starts.
        QualityCase c{"one_min_gap_range", Phases(60, 2 * 1440, 12.0)};
        c.measurement.jumps = {{500, 60}};
        c.whole = false;
        c.fromMinutes = 63;
        c.toMinutes = 1700;
        c.limits.rule = ExclusionRule::TopAndBottom;
        cases.push_back(c);
    }
    {
        // 10-minute records of a medium-voltage network (22 kV between the
        // phases): the 95 % limits of medium voltage, no 100 % verdict.
        QualityCase c{"medium_10min", Phases(600, 1008, 7.0)};
        c.measurement.voltageRange = 22000.0f;
        c.measurement.phaseFlag = 1;
        c.limits.mediumUpper95 = 5;
        c.limits.mediumLower95 = -8;
        cases.push_back(c);
    }
    {
        // 15-minute records of U1 alone with overloads and missing values.
        QualityCase c{"single_15min", Phases(900, 700, 4.0)};
        c.measurement.quantities = {U1pru, I1pru};
        c.measurement.overrides = {{5, U1pru, 14000}, {80, U1pru, 0xFFFF}};
        c.limits.lowUpper100 = 40;
        c.limits.lowLower100 = -100;
        cases.push_back(c);
    }
    {
        // A range of 100 V makes the percentages exact: maxima and minima
        // equal to the limits pass, one hundredth beyond fails (L3).
        QualityCase c{"limits_exact", Phases(600, 1010, 0.0)};
        vrxsim::Measurement& m = c.measurement;
        m.voltageRange = 100.0f;
        for (int q : {U1pru, U2pru, U3pru})
            m.curves[static_cast<size_t>(q)].base = 100.0;
        for (int r = 0; r < 60; ++r) {
            m.overrides.push_back({r, U1pru, static_cast<uint16_t>(r % 2 ? 11000 : 8500)});
            m.overrides.push_back({r, U2pru, static_cast<uint16_t>(r % 2 ? 11000 : 8500)});
            m.overrides.push_back({r, U3pru, static_cast<uint16_t>(r % 2 ? 11001 : 8499)});
        }
        for (int r = 100; r < 140; ++r) {
            m.overrides.push_back({r, U1pru, 10500});
            m.overrides.push_back({r, U2pru, 9000});
            m.overrides.push_back({r, U3pru, 9000});
        }
        cases.push_back(c);
    }
    return cases;
}

} // namespace vrx::test
