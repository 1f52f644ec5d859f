#pragma once
// The rules behind the set-up window's choices, without widgets: the quantity
// columns and groups, which probes the fitted monitor offers, which quantity
// groups a probe choice switches off, the estimate of how long the memory
// lasts, the level list with its voltages, and the hardware options that the
// lists are built from.
#include "link/DeviceRecords.h"
#include "setup/LevelsFile.h"
#include "setup/SetupValues.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vrx {

// ---- Quantities.

// The three column buttons: maxima, minima, means.
enum class QuantityColumn { Maxima = 0, Minima = 1, Means = 2 };
// The ten quantity indexes (0-based, quantity order) of a column in the
// order the column button walks them; the first is U1's.
const std::array<int, 10>& ColumnQuantities(QuantityColumn column);
// The column button: every enabled box of the column becomes the opposite
// of the tick U1's box had before anything changed; disabled boxes keep
// their tick.
void ToggleColumn(QuantityColumn column, const std::array<bool, SetupQuantityCount>& enabled,
                  std::array<bool, SetupQuantityCount>& ticked);

// The quantity indexes that belong to one current input (0 L1, 1 L2, 2 L3,
// 3 N): the input's current and, for L1 to L3, its phase angle.
const std::vector<int>& GroupQuantities(int input);
// Enables or disables one input's group: disabling unticks every box of the
// group, enabling ticks the boxes that were disabled and keeps the ticks of
// those that were enabled already.
void EnableQuantityGroup(int input, bool enable, std::array<bool, SetupQuantityCount>& enabled,
                         std::array<bool, SetupQuantityCount>& ticked);

// What the probe choices do to the four groups: for each input, enable
// (true), disable (false) or leave (empty). `probeCodes` are the codes of the
// chosen probes (0 for none), `probeShown` whether each probe box is shown.
std::array<std::optional<bool>, CurrentInputCount>
QuantityGroupStates(const std::array<uint8_t, CurrentInputCount>& probeCodes,
                    const std::array<bool, CurrentInputCount>& probeShown, bool differentCurrents);

// ---- Probes.

constexpr uint8_t ProbeCodeRcAxi1A = 5;
constexpr uint8_t ProbeCodeRcAxi5A = 6;
constexpr uint8_t ProbeCodeTemperature = 13;
constexpr uint8_t ProbeCodeNotUsed = 14;

// True for the probes whose nominal current is taken from the input's
// current box (RC-AXI 1A and 5A), the only ones that show that box.
bool ProbeNeedsCurrent(uint8_t code);

// The probe codes the fitted monitor offers, in list order: for L1 to L3
// and for the fourth input N.
struct ProbeOffers {
    std::vector<uint8_t> phase;
    std::vector<uint8_t> neutral;
};
ProbeOffers OfferedProbes(const HardwareOptionBytes& options);

// ---- Duration of the recording memory.

// The monitor's recording memory in bytes.
constexpr int32_t RecordingMemoryBytes = 2097152;
struct RecordDuration {
    int32_t days = 0, hours = 0, minutes = 0;
    int32_t records = 0;
    int32_t recordBytes = 0;
};
// How long the memory lasts with `tickedQuantities` quantities recorded every
// `intervalMinutes` minutes (a record is 6 bytes and 2 per quantity).
RecordDuration EstimateRecordDuration(int tickedQuantities, int intervalMinutes);
// The estimate's text ("22 days 1 hour 35 minutes ").
std::string RecordDurationText(int tickedQuantities, int intervalMinutes);

// ---- Voltage levels.

// Entries the level tables hold.
constexpr size_t VoltageLevelCapacity = 256;
// The line-to-line voltage in volts behind each entry of the set-up's level
// list, and its presentation flag (1: shown and chosen as phase values).
extern std::array<float, VoltageLevelCapacity> VoltageLevels;
extern std::array<uint8_t, VoltageLevelCapacity> VoltageLevelFlags;

// The one level of a monitor without user levels: "230 V", 230 V times the
// square root of 3 (the single 0x43C72F93), phase presentation.
LevelRecord BuiltInVoltageLevel();

// The level list as the set-up window loads it.
struct VoltageLevelList {
    bool userLevels = false; // the monitor has user levels (option byte 3)
    bool fileOpened = true;  // false: layers.r20 could not be read; keep the old list
    bool truncated = false;  // the file held more levels than the list takes
    std::vector<LevelRecord> levels;
};
VoltageLevelList LoadVoltageLevelList(const HardwareOptionBytes& options);
// Stores the list's voltages and flags in VoltageLevels / VoltageLevelFlags.
void StoreVoltageLevels(const std::vector<LevelRecord>& levels);

// The nominal voltage the set-up shows for a level: the line-to-line value,
// or the value divided by the square root of 3 for phase presentation, with
// one decimal and " V".
std::string NominalVoltageText(float lineValue, bool phase);

// ---- Hardware options of the lists.

// Reads the hardware options with "hw" (the exchange reports a failure). A
// failed read keeps the options of the last successful one, zeros before
// the first, so nothing is offered that no monitor has confirmed.
HardwareOptionBytes ReadListHardwareOptions();
// Forgets the options read so far (tests).
void ResetListHardwareOptions();

// ---- Numbers as the user types them.

// Converts a text with the locale's decimal separator (leading and trailing
// blanks allowed, an exponent allowed) to a number. False when the text is
// not a number.
bool ParseLocaleNumber(const std::string& text, double& value);

} // namespace vrx
