/*
 * Rules behind the set-up window's controls: which quantity boxes a column or a current input
 * covers and how they get ticked, which probes the hardware options offer, how long the recording
 * memory lasts, and where the voltage levels come from. The hardware option bytes used for the
 * lists are cached between reads until reset.
 */
#include "setup/SetupRules.h"

#include "link/RangeCommands.h"
#include "shell/Format.h"

#include <charconv>
#include <cmath>

namespace vrx {

std::array<float, VoltageLevelCapacity> VoltageLevels{};
std::array<uint8_t, VoltageLevelCapacity> VoltageLevelFlags{};

namespace {

// Quantity indexes: U1 0-2, U2 3-5, U3 6-8, I0 9-11, I1 12-14, I2 15-17,
// I3 18-20, phase angles L1 21-23, L2 24-26, L3 27-29.
constexpr std::array<int, 10> MaximaColumn{0, 3, 6, 12, 15, 18, 9, 21, 24, 27};

HardwareOptionBytes listOptions{};

} // namespace

const std::array<int, 10>& ColumnQuantities(QuantityColumn column) {
    // Built once on first use. Column k adds k to each maxima index, so k = 2 gives 2, 5, 8, 14
    // and so on.
    static const std::array<std::array<int, 10>, 3> columns = [] {
        std::array<std::array<int, 10>, 3> c{};
        for (size_t k = 0; k < 3; ++k)
            for (size_t i = 0; i < 10; ++i)
                c[k][i] = MaximaColumn[i] + static_cast<int>(k);
        return c;
    }();
    return columns[static_cast<size_t>(column)];
}

void ToggleColumn(QuantityColumn column, const std::array<bool, SetupQuantityCount>& enabled,
                  std::array<bool, SetupQuantityCount>& ticked) {
    const auto& boxes = ColumnQuantities(column);
    // Every enabled box is set opposite to the column's first box, so a mixed column becomes
    // uniform; disabled boxes keep their tick.
    const bool first = ticked[static_cast<size_t>(boxes[0])];
    for (int q : boxes)
        if (enabled[static_cast<size_t>(q)])
            ticked[static_cast<size_t>(q)] = !first;
}

const std::vector<int>& GroupQuantities(int input) {
    static const std::array<std::vector<int>, CurrentInputCount> groups{
        std::vector<int>{12, 13, 14, 21, 22, 23}, std::vector<int>{15, 16, 17, 24, 25, 26},
        std::vector<int>{18, 19, 20, 27, 28, 29}, std::vector<int>{9, 10, 11}};
    return groups[static_cast<size_t>(input)];
}

void EnableQuantityGroup(int input, bool enable, std::array<bool, SetupQuantityCount>& enabled,
                         std::array<bool, SetupQuantityCount>& ticked) {
    for (int q : GroupQuantities(input)) {
        const auto i = static_cast<size_t>(q);
        const bool wasEnabled = enabled[i];
        enabled[i] = enable;
        // Disabling unticks a box, while enabling ticks only boxes that were disabled, so an
        // already enabled box keeps its tick.
        if (!enable)
            ticked[i] = false;
        else if (!wasEnabled)
            ticked[i] = true;
    }
}

std::array<std::optional<bool>, CurrentInputCount>
QuantityGroupStates(const std::array<uint8_t, CurrentInputCount>& probeCodes,
                    const std::array<bool, CurrentInputCount>& probeShown, bool differentCurrents) {
    std::array<std::optional<bool>, CurrentInputCount> states;
    // Inputs whose probe box is hidden get no state. With one probe for all, every group takes the
    // first state, but any later input whose box is shown overrides it below.
    if (probeShown[0]) {
        states[0] = probeCodes[0] != ProbeCodeNotUsed;
        // One probe for all inputs decides every group.
        if (!differentCurrents)
            states.fill(states[0]);
    }
    for (size_t i = 1; i < CurrentInputCount; ++i)
        if (probeShown[i])
            states[i] = probeCodes[i] != ProbeCodeNotUsed;
    return states;
}

bool ProbeNeedsCurrent(uint8_t code) {
    return code == ProbeCodeRcAxi1A || code == ProbeCodeRcAxi5A;
}

ProbeOffers OfferedProbes(const HardwareOptionBytes& options) {
    ProbeOffers offers;
    const uint8_t fourthInput = options[6];
    // Bit 0 of byte 6 adds codes 1 to 12 to both lists, and bit 1 adds the temperature probe to
    // the neutral list only. The not-used code always ends both lists.
    if (fourthInput & 0x01)
        for (uint8_t code = 1; code <= 12; ++code) {
            offers.phase.push_back(code);
            offers.neutral.push_back(code);
        }
    offers.phase.push_back(ProbeCodeNotUsed);
    if (fourthInput & 0x02)
        offers.neutral.push_back(ProbeCodeTemperature);
    offers.neutral.push_back(ProbeCodeNotUsed);
    return offers;
}

RecordDuration EstimateRecordDuration(int tickedQuantities, int intervalMinutes) {
    RecordDuration d;
    // Each record takes 6 bytes plus 2 per ticked quantity, so 66 bytes for all 30; the record
    // count rounds down.
    d.recordBytes = 6 + 2 * tickedQuantities;
    d.records = RecordingMemoryBytes / d.recordBytes;
    // The product is taken in 64 bits. For example, 3000 minutes give 2 days, 2 hours and 0
    // minutes.
    const int64_t total = static_cast<int64_t>(d.records) * intervalMinutes;
    const int64_t hours = total / 60;
    d.minutes = static_cast<int32_t>(total % 60);
    d.days = static_cast<int32_t>(hours / 24);
    d.hours = static_cast<int32_t>(hours % 24);
    return d;
}

std::string RecordDurationText(int tickedQuantities, int intervalMinutes) {
    const RecordDuration d = EstimateRecordDuration(tickedQuantities, intervalMinutes);
    return FormatDuration(d.days, d.hours, d.minutes);
}

LevelRecord BuiltInVoltageLevel() {
    // 230 V times the square root of 3, as the single 0x43C72F93.
    return {"230 V", 398.37167f, 1};
}

VoltageLevelList LoadVoltageLevelList(const HardwareOptionBytes& options) {
    VoltageLevelList list;
    list.userLevels = options[3] != 0;
    if (!list.userLevels) {
        list.levels.push_back(BuiltInVoltageLevel());
        return list;
    }
    // When the file cannot be read, the list is left empty with fileOpened false; no built-in
    // level takes its place.
    size_t inFile = 0;
    if (ReadLevelsFile(list.levels, VoltageLevelCapacity, &inFile) != SettingsFileRead::Ok) {
        list.fileOpened = false;
        list.levels.clear();
        return list;
    }
    list.truncated = inFile > VoltageLevelCapacity;
    return list;
}

void StoreVoltageLevels(const std::vector<LevelRecord>& levels) {
    // Levels past the capacity are dropped, and slots beyond the given list keep their earlier
    // values.
    for (size_t i = 0; i < levels.size() && i < VoltageLevelCapacity; ++i) {
        VoltageLevels[i] = levels[i].value;
        VoltageLevelFlags[i] = levels[i].option;
    }
}

std::string NominalVoltageText(float lineValue, bool phase) {
    // Phase presentation divides by the square root of 3, so 398.37 shows as 230.0 V.
    const double shown = phase ? lineValue / std::sqrt(3.0) : lineValue;
    return FormatNumber(shown, 1) + " V";
}

HardwareOptionBytes ReadListHardwareOptions() {
    HardwareOptionBytes read{};
    // Only a successful query replaces the cache; a failed one returns the last good bytes, or
    // zeros after a reset.
    if (QueryHardwareOptions(read, 1) == 0)
        listOptions = read;
    return listOptions;
}

void ResetListHardwareOptions() {
    listOptions = {};
}

bool ParseLocaleNumber(const std::string& text, double& value) {
    const std::optional<double> parsed = vrx::ParseLocaleNumber(text, {.strictDecimal = true});
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

} // namespace vrx
