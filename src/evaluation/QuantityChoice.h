#pragma once
// The quantity choice of the time-course graph without widgets: the 42
// quantities with their arrays, unit kinds, texts and default colours, the
// filling of the nine curve slots from the ticked boxes, and the colours
// file colors.r20 (42 colours 0x00BBGGRR, little-endian, 168 bytes).
#include "evaluation/TimeCourseState.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrx {

struct LoadedDataFile;

constexpr int QuantityChoiceCount = 42;
constexpr size_t ColoursFileSize = 4 * QuantityChoiceCount; // 168
// A colours file larger than this is not read (bytes after the colours are
// ignored, but not without end).
constexpr uint64_t ColoursFileLimit = 64u << 10;
// I0 carries a temperature sensor when its probe code is this.
constexpr uint8_t TemperatureInputType = 13;

using QuantityColours = std::array<uint32_t, QuantityChoiceCount>;

struct QuantityChoiceRow {
    enum class Source { Quantity, Active, Reactive, Apparent };
    Source source = Source::Quantity;
    int entry = 0;     // quantity number 0..29, or power index L1, L2, L3, total
    uint8_t unit = 0;  // unit kind; 2 for the I0 rows, 8 with a temperature sensor
    int captionId = 0; // the check box's text
    int nameId = 0;    // the slot name's text
    int temperatureCaptionId = 0, temperatureNameId = 0; // the I0 rows with a temperature sensor
    uint32_t defaultColour = 0;
};
// Check boxes 1..42 in order.
const std::array<QuantityChoiceRow, QuantityChoiceCount>& QuantityChoiceRows();
QuantityColours DefaultQuantityColours();

// The array of a row in the loaded file (null when not recorded).
const float* QuantityArrayOf(const LoadedDataFile& file, const QuantityChoiceRow& row);
bool IsTemperatureRow(const QuantityChoiceRow& row);
uint8_t UnitOf(const QuantityChoiceRow& row, uint8_t i0InputType);
int CaptionIdOf(const QuantityChoiceRow& row, uint8_t i0InputType);
int NameIdOf(const QuantityChoiceRow& row, uint8_t i0InputType);

// The slots from the ticked boxes in ascending box order (at most nine;
// further ticks are ignored). Names are cut to 9 characters (whole UTF-8
// characters).
using QuantityTicks = std::array<bool, QuantityChoiceCount>;
CurveSlots FillCurveSlots(const LoadedDataFile& file, const QuantityTicks& ticked,
                          const QuantityColours& colours);
// At most nine characters of a name.
std::string SlotNameOf(const std::string& text);

// Reads colors.r20: its first 168 bytes when it holds at least 168, else
// nothing (the caller then uses the defaults).
bool ReadQuantityColours(const std::string& path, QuantityColours& colours);
// Rewrites colors.r20 through a safe write; false when it could not be written.
bool WriteQuantityColours(const std::string& path, const QuantityColours& colours);
std::string ColoursFilePath();

} // namespace vrx
