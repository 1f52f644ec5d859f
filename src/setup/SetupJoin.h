#pragma once
// The set-up window's state (MeasurementSetupValues) turned into what the
// programming, the meter, the set-up files and the printout take, and the
// results of reading the monitor or a file turned back into window state.
// Pure conversions: no widget, no device, no message.
#include "setup/ProgramMeasurement.h"
#include "setup/SetupFile.h"
#include "setup/SetupPrint.h"
#include "setup/SetupReadBack.h"
#include "setup/SetupValues.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vrx {

// The window's level list: the voltage and the presentation flag behind each
// entry of its level box (both the same length).
struct SetupLevelList {
    std::vector<float> voltages;
    std::vector<uint8_t> flags;
};

// Start pickers as days from 1899-12-30 and as the programming's parts.
SetupStart StartOfDateTime(double dateTime);
double DateTimeOfStart(const SetupStart& start);

// Level, currents and probes of the window as the ranges take them.
// `probesConnectable` is the monitor's hardware option flag.
SetupChoices MakeSetupChoices(const MeasurementSetupValues& values, const SetupLevelList& levels,
                              bool probesConnectable);
// The whole request the programming runs.
ProgrammingRequest MakeProgrammingRequest(const MeasurementSetupValues& values, const SetupLevelList& levels,
                                          bool probesConnectable);
// The plain fields of a request (start, mode, interval, quantities, memory,
// clock, texts, presentation) written back into window state.
void ApplyRequestToValues(const ProgrammingRequest& request, MeasurementSetupValues& values);

// What the voltage read from the monitor or a file leaves in the window: the
// entry chosen in the level list, appended (with its flag) when no entry has
// exactly that voltage.
struct LevelUpdate {
    bool appended = false; // the caller adds `values.levelName` to its list
};

// A read set-up into window state: the plain fields always; level, currents
// and probes only when the ranges were read. The probe boxes change only
// when the first three inputs all have a probe; "different currents" is set
// when the currents differ, and after the probes when their names differ.
LevelUpdate ApplyReadBackToValues(const SetupReadResult& read, SetupLevelList& levels,
                                  MeasurementSetupValues& values);

// The set-up file record of the window's state (checked by
// MakeSetupFileRecord, which shows the reason of a refusal).
std::optional<SetupFileRecord> MakeFileRecordOfValues(const MeasurementSetupValues& values,
                                                      const SetupLevelList& levels, bool probesConnectable);
// A loaded record into window state, boxes' visibility included.
LevelUpdate ApplyFileRecordToValues(const SetupFileRecord& record, SetupLevelList& levels,
                                    MeasurementSetupValues& values);

// The printout's texts of the window's state; the caller adds what only the
// window shows (nominal voltage caption, headings, formatted start).
SetupPrintTexts MakePrintTexts(const MeasurementSetupValues& values);

} // namespace vrx
