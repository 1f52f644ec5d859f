/*
 * Converts between the set-up window's state and the forms that the programming, the set-up files
 * and the printout take. Reading back from the monitor or a file works in three steps. It builds a
 * request from the current state, lays the read fields over it, and writes the plain fields back,
 * so any field the source lacks keeps its window value. Only after that are the level, currents
 * and probes chosen, in that order, because the level choice uses the presentation the plain
 * fields have just set.
 */
#include "setup/SetupJoin.h"

#include "shell/DateTime.h"
#include "shell/ProbeNames.h"

#include <cmath>

namespace vrx {

// When the day count does not decode, the start is returned default-constructed, with no parts
// filled in.
SetupStart StartOfDateTime(double dateTime) {
    SetupStart s;
    DateTimeParts p;
    if (DecodeDateTime(dateTime, p)) {
        s.year = p.year;
        s.month = p.month;
        s.day = p.day;
        s.hour = p.hour;
        s.minute = p.minute;
        s.second = p.second;
    }
    return s;
}

// A start that forms no valid date and time becomes 0 rather than an error.
double DateTimeOfStart(const SetupStart& start) {
    return EncodeDateTime(
               DateTimeParts{start.year, start.month, start.day, start.hour, start.minute, start.second, 0})
        .value_or(0);
}

SetupChoices MakeSetupChoices(const MeasurementSetupValues& values, const SetupLevelList& levels,
                              bool probesConnectable) {
    SetupChoices c;
    c.voltageLevels = levels.voltages;
    // An index outside the level list, such as 3 for a list of three voltages or -1 for no choice,
    // is passed on as -1.
    const bool inList =
        values.levelIndex >= 0 && static_cast<size_t>(values.levelIndex) < levels.voltages.size();
    c.levelIndex = inList ? values.levelIndex : -1;
    c.phasePresentation = values.phaseValues;
    for (size_t i = 0; i < static_cast<size_t>(SetupInputCount); ++i) {
        c.currentTexts[i] = values.currents[i];
        c.probeTexts[i] = values.probes[i];
    }
    c.differentCurrents = values.differentCurrents;
    c.probesConnectable = probesConnectable;
    return c;
}

ProgrammingRequest MakeProgrammingRequest(const MeasurementSetupValues& values, const SetupLevelList& levels,
                                          bool probesConnectable) {
    ProgrammingRequest r;
    r.startAtTime = values.startAtTime;
    r.start = StartOfDateTime(values.startDateTime);
    r.intervalMinutes = values.intervalMinutes;
    r.quantities = values.quantities;
    r.ringMemory = values.ringMemory;
    r.clockSync = values.syncClock;
    r.name = values.name;
    r.note = values.note;
    r.operatorName = values.operatorName;
    r.choices = MakeSetupChoices(values, levels, probesConnectable);
    return r;
}

// Level, currents, probes and box visibility are left to the callers, which set them from the
// ranges or the file record.
void ApplyRequestToValues(const ProgrammingRequest& request, MeasurementSetupValues& values) {
    values.startAtTime = request.startAtTime;
    values.startDateTime = DateTimeOfStart(request.start);
    values.intervalMinutes = request.intervalMinutes;
    values.quantities = request.quantities;
    values.ringMemory = request.ringMemory;
    values.syncClock = request.clockSync;
    values.name = request.name;
    values.note = request.note;
    values.operatorName = request.operatorName;
    values.phaseValues = request.choices.phasePresentation;
}

namespace {

LevelUpdate ChooseLevelOfValues(float voltage, SetupLevelList& levels, MeasurementSetupValues& values) {
    LevelUpdate u;
    // The level list and its flags stay the same length whatever the caller held.
    levels.flags.resize(levels.voltages.size(), 0);
    // The presentation flag given to ChooseLevel is read from values, so ApplyRequestToValues must
    // run before this call for a read presentation to count.
    values.levelIndex =
        ChooseLevel(levels.voltages, levels.flags, voltage, values.phaseValues ? 1 : 0, u.appended);
    values.levelValue = voltage;
    // levelName is rewritten only for an appended entry; otherwise it keeps its earlier text.
    if (u.appended)
        values.levelName = FormatLevelEntry(voltage);
    return u;
}

void ApplyCurrents(const std::array<float, SetupInputCount>& currents, MeasurementSetupValues& values) {
    for (size_t i = 0; i < static_cast<size_t>(SetupInputCount); ++i)
        values.currents[i] = FormatCurrentEntry(currents[i]);
}

} // namespace

LevelUpdate ApplyReadBackToValues(const SetupReadResult& read, SetupLevelList& levels,
                                  MeasurementSetupValues& values) {
    if (!read.setupRead)
        return {};
    // The request starts from the window state, so an invalid start from the monitor, and anything
    // else ApplySetupFrame leaves alone, stays as the window had it.
    ProgrammingRequest r = MakeProgrammingRequest(values, levels, false);
    ApplySetupFrame(read, r);
    ApplyRequestToValues(r, values);
    if (!read.rangesRead)
        return {};
    const InputRanges& g = read.ranges;
    const LevelUpdate u = ChooseLevelOfValues(g.nominalVoltage, levels, values);
    ApplyCurrents(g.currents, values);
    // This only ever sets the flag; equal currents do not clear a flag already set in the window.
    if (g.currents[0] != g.currents[1] || g.currents[1] != g.currents[2] || g.currents[2] != g.currents[3])
        values.differentCurrents = true;
    const std::array<uint8_t, SetupInputCount>& codes = g.probeCodes;
    // Probes replace the window's only when the first three codes are all nonzero. The flag then
    // follows the four probe names alone, so currents 100, 100, 100, 50 with four equal probe
    // names end with it false.
    if (codes[0] > 0 && codes[1] > 0 && codes[2] > 0) {
        for (size_t i = 0; i < codes.size(); ++i)
            values.probes[i] = ProbeName(codes[i]);
        values.differentCurrents =
            !(values.probes[0] == values.probes[1] && values.probes[1] == values.probes[2] &&
              values.probes[2] == values.probes[3]);
    }
    return u;
}

std::optional<SetupFileRecord> MakeFileRecordOfValues(const MeasurementSetupValues& values,
                                                      const SetupLevelList& levels, bool probesConnectable) {
    return MakeSetupFileRecord(MakeProgrammingRequest(values, levels, probesConnectable), values.currentShown,
                               values.probeShown);
}

LevelUpdate ApplyFileRecordToValues(const SetupFileRecord& record, SetupLevelList& levels,
                                    MeasurementSetupValues& values) {
    ProgrammingRequest r = MakeProgrammingRequest(values, levels, false);
    ApplySetupFileRecord(record, r);
    ApplyRequestToValues(r, values);
    // The file always carries level, currents and probes, so all three are applied unconditionally
    // and the flag is taken as stored.
    const LevelUpdate u = ChooseLevelOfValues(record.voltage, levels, values);
    ApplyCurrents(record.currents, values);
    for (size_t i = 0; i < static_cast<size_t>(SetupInputCount); ++i)
        values.probes[i] = ProbeName(record.probeCodes[i]);
    values.currentShown = record.currentBoxVisible;
    values.probeShown = record.probeBoxVisible;
    values.differentCurrents = record.differentCurrents;
    return u;
}

SetupPrintTexts MakePrintTexts(const MeasurementSetupValues& values) {
    SetupPrintTexts t;
    t.name = values.name;
    t.note = values.note;
    t.operatorName = values.operatorName;
    t.phasePresentation = values.phaseValues;
    t.currentTexts = values.currents;
    t.probeTexts = values.probes;
    t.currentShown = values.currentShown;
    t.probeShown = values.probeShown;
    t.differentCurrents = values.differentCurrents;
    t.quantities = values.quantities;
    t.startAtTime = values.startAtTime;
    t.clockSync = values.syncClock;
    t.ringMemory = values.ringMemory;
    t.intervalMinutes = values.intervalMinutes;
    return t;
}

} // namespace vrx
