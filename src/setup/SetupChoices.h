#pragma once
// The levels, currents and probes of a measurement set-up, and the ranges the
// monitor is given from them: the recording ranges of "cm" and the meter
// ranges of "cr". Everything is computed and checked here before anything is
// sent, so that a choice that cannot be used stops before the first write.
#include "link/DeviceRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vrx {

// The four current inputs in the order of the set-up's boxes: L1 (I1), L2
// (I2), L3 (I3), N (I0, the fourth input), the order of InputRanges.
constexpr int SetupInputCount = RangeInputCount;

// The probe codes whose nominal current is the current box's number (the
// RC-AXI probe at its 1 A and 5 A ranges).
bool ProbeTakesCurrentBox(uint8_t code);

// What the set-up window's level, current and probe group holds. Each field
// names the control of the set-up window it comes from.
struct SetupChoices {
    // `VoltageLevels`: the line-to-line voltage behind each entry of ComboBox1.
    std::vector<float> voltageLevels;
    // Chosen entry of ComboBox1; -1 when none is chosen.
    int levelIndex = -1;
    // RadioButton6 selected (phase values); RadioButton5: line-to-line.
    bool phasePresentation = false;
    // Texts of the chosen list entries of ComboBox2 .. ComboBox5 (currents of
    // I1, I2, I3, I0); empty when a box has no chosen entry.
    std::array<std::string, SetupInputCount> currentTexts;
    // Texts of the chosen list entries of ComboBox6 .. ComboBox9 (probes).
    std::array<std::string, SetupInputCount> probeTexts;
    // CheckBox32: a current and a probe per input instead of one for all.
    bool differentCurrents = false;
    // `HardwareOptionFlag`: the monitor can take RC-LOOP probes.
    bool probesConnectable = false;
};

enum class RangesError {
    None,
    NoLevel,    // no level chosen, or the index is outside the level list
    BadCurrent, // a current box that is read holds no number
    NoProbe,    // the monitor takes probes and a probe box that is read has no chosen entry
};

struct RangesResult {
    RangesError error = RangesError::None;
    // The current text that is no number; for NoProbe the inputs without a
    // probe ("I1, I2, I3, I0").
    std::string badText;
    InputRanges ranges;
};

// The ranges the set-up gives the inputs. Without probes every code is 0 and
// the offset 0. With probes each input takes its probe's code and nominal
// current (one probe for all inputs unless currents differ); codes 5 and 6
// take the number of the input's current box instead; the offset is that of
// the fourth input's probe.
// An input whose probe box is empty (a set-up read from a monitor whose
// probe is not in the list) is refused: its range would otherwise be the
// 5 A of no probe, which the user never saw.
RangesResult ComputeInputRanges(const SetupChoices& choices);

// Shows the message of a ranges error under `captionId`; false when there
// is no error.
bool ReportRangesError(const RangesResult& result, int captionId);

// A current box's text as a number: blanks around it are allowed, the
// locale's decimal separator or a point; anything else is no number.
std::optional<float> ParseCurrentText(const std::string& text);

// The text of a level or current as its list shows it: "0.0" with the
// locale's separator ("400.0"); a level adds " V".
std::string FormatCurrentEntry(float value);
std::string FormatLevelEntry(float value);

// The level list entry for a voltage read from the monitor or a file: the
// first entry with exactly this value; when there is none the value is
// appended with its flag (1 when the set-up presents phase values), so the
// level list and its flags always stay the same length. `appended` tells the
// caller to add the entry's text (FormatLevelEntry) to the list.
int ChooseLevel(std::vector<float>& levels, std::vector<uint8_t>& flags, float voltage, uint8_t phaseFlag,
                bool& appended);

// The entry of a current box for a value: the first whose text reads as the
// same number, or -1 (the caller appends FormatCurrentEntry(value)).
int FindCurrentEntry(const std::vector<std::string>& entries, float value);

// The entry of a probe box that shows `ProbeName(code)`, or -1.
int FindProbeEntry(const std::vector<std::string>& entries, uint8_t code);

} // namespace vrx
