/*
 * Builds the text of the header window's 19 rows from a decoded DataFileHeader. Labels come from
 * language texts and values from header fields, with dates and times formatted through FormatDate
 * and FormatTime. The four input rows come from ranges and probe codes. Every label and value gets
 * the two-blank Indent in front. HeaderCopyText joins a title, the labels and the values into
 * TAB-separated CR LF lines. The values last shown are kept in a file-level copy so the summary
 * report can read them by row without the window.
 */
#include "datafile/HeaderRows.h"

#include "datafile/DataFileLoader.h"
#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/ProbeNames.h"

#include <cmath>
#include <cstdio>

namespace vrx {

namespace {

// Language text ids of the labels, one per row in HeaderRow order; HeaderRowLabels indexes this
// array by row number.
constexpr int LabelIds[HeaderRowCount] = {851, 852, 853, 854, 856, 857, 858, 859, 860, 861,
                                          862, 864, 865, 866, 867, 868, 869, 870, 871};
const std::string Indent = "  ";

// Holds 19 empty strings until SetShownHeaderValues is first called.
HeaderRowTexts shownValues;

// The whole part of a range, cut toward zero.
std::string WholeAmperes(float value) {
    // The long long path is taken only when the truncated value is finite and below 9e18 in
    // magnitude, where the cast is defined. Example: 12.7 gives "12" and -3.9 gives "-3".
    double whole = std::trunc(static_cast<double>(value));
    if (std::isfinite(whole) && std::fabs(whole) < 9.0e18)
        return std::to_string(static_cast<long long>(whole));
    // Infinity, NaN and huge values are printed by "%.0f" instead of being cast.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", whole);
    return text;
}

// Each stored byte is read as a signed 8-bit value before formatting; date and time are joined by
// three blanks.
std::string Stamp(const StampBytes& s) {
    return FormatDate(static_cast<int8_t>(s.day), static_cast<int8_t>(s.month), static_cast<int8_t>(s.year)) +
           "   " +
           FormatTime(static_cast<int8_t>(s.hour), static_cast<int8_t>(s.minute),
                      static_cast<int8_t>(s.second));
}

// `group` must index the ten ids (0..9).
std::string GroupLabel(int group, uint8_t codeI0) {
    static const int ids[10] = {878, 879, 880, 881, 882, 883, 884, 885, 886, 887};
    if (group == GroupI0) {
        // The I0 code is read as a signed byte. A stored byte above 127 becomes negative and falls
        // through to the ordinary I0 label.
        const int code = static_cast<int8_t>(codeI0);
        if (code == TemperatureProbeCode)
            return GetText(566);
        // A code above the temperature code has no label of its own and shows "?".
        if (code > TemperatureProbeCode)
            return "?";
    }
    return GetText(ids[group]);
}

// Ranges and probes of I0, I1, I2, I3 (rows 15 to 18).
std::array<std::string, 4> InputRows(const DataFileHeader& h) {
    // Header order of the ranges is I1, I2, I3, I0; the rows go I0, I1, I2, I3.
    const float ranges[4] = {h.currentRanges[3], h.currentRanges[0], h.currentRanges[1], h.currentRanges[2]};
    // The codes are already in row order I0..I3, unlike the ranges.
    const uint8_t* codes = h.probeCodes.data(); // I0, I1, I2, I3
    const bool temperature = codes[0] == TemperatureProbeCode;
    std::array<std::string, 4> rows;
    // I0's own code is not tested here; only I1..I3 must have nonzero codes. Each row is then
    // range plus probe name, e.g. 100.6 with its probe gives "100A (name)".
    if (codes[1] != 0 && codes[2] != 0 && codes[3] != 0) {
        for (int k = 0; k < 4; ++k)
            rows[static_cast<size_t>(k)] = WholeAmperes(ranges[k]) + "A (" + ProbeName(codes[k]) + ")";
        // A temperature input shows only the probe name, with no range.
        if (temperature)
            rows[0] = ProbeName(TemperatureProbeCode);
        return rows;
    }
    // Second form: the ranges-present flag and every range bit field must be nonzero. A range of
    // 200 then gives "200A (200A/5A)".
    bool allRanges = h.rangesPresent != 0;
    for (uint32_t bits : h.currentRangeBits)
        allRanges = allRanges && bits != 0;
    if (allRanges) {
        for (int k = 0; k < 4; ++k) {
            const std::string n = WholeAmperes(ranges[k]);
            rows[static_cast<size_t>(k)] = n + "A (" + n + "A/5A)";
        }
        if (temperature)
            rows[0] = ProbeName(TemperatureProbeCode);
        return rows;
    }
    // Last resort: all four rows take the single fallback range, and the temperature row is not
    // substituted.
    const std::string n = WholeAmperes(h.fallbackCurrentRange);
    rows.fill(n + "A (" + n + "A/5A)");
    return rows;
}

} // namespace

HeaderRowTexts HeaderRowLabels() {
    HeaderRowTexts labels;
    for (int r = 0; r < HeaderRowCount; ++r)
        labels[static_cast<size_t>(r)] = Indent + GetText(LabelIds[r]);
    return labels;
}

HeaderRowTexts HeaderRowValues(const DataFileHeader& h) {
    HeaderRowTexts v;
    // Each value is written to its fixed row slot; the indent is added at the end for all rows
    // together.
    v[RowIdentification] = h.identification;
    v[RowSerialNumber] = std::to_string(h.serialNumber);
    v[RowDownload] = Stamp(h.download);
    v[RowVoltageRange] =
        FormatNumber(h.voltageRange, 2, true) + " V    " + GetText(h.phaseFlag != 0 ? 896 : 897);
    v[RowStart] = Stamp(h.start);
    // startMode 1 picks text 874, 3 picks 875, and any other value picks 876.
    v[RowStartMode] = GetText(h.startMode == 1 ? 874 : h.startMode == 3 ? 875 : 876);
    // Integer division of the seconds, so 90 s shows as "1" followed by text 877.
    v[RowInterval] = std::to_string(h.averagingPeriod / 60) + GetText(877);
    // Quantities are spread over the maxima, minima and means rows by q % 3. Each recorded one
    // appends its group label and a blank, leaving a trailing blank.
    for (int q = 0; q < QuantityCount; ++q)
        if (h.IsRecorded(q))
            v[static_cast<size_t>(RowMaxima + q % 3)] += GroupLabel(GroupOf(q), h.ProbeCodeI0()) + " ";
    v[RowMemoryMode] = GetText(h.memoryMode == 0 ? 894 : 895);
    v[RowClockSync] = GetText(h.clockSync == 0 ? 888 : 889);
    for (size_t t = 0; t < 3; ++t)
        v[RowName + t] = h.texts[t];
    const auto inputs = InputRows(h);
    for (size_t k = 0; k < 4; ++k)
        v[RowInputI0 + k] = inputs[k];
    // Rows left empty still become two blanks.
    for (std::string& text : v)
        text = Indent + text;
    return v;
}

std::string HeaderTitle(const std::string& filePath) {
    return GetText(850) + "  " + FileTitleOf(filePath);
}

std::string HeaderCopyText(const std::string& title, const HeaderRowTexts& labels,
                           const HeaderRowTexts& values) {
    // The title line carries no indent and ends with CR LF like every row.
    std::string text = title + "\r\n";
    for (int r = 0; r < HeaderRowCount; ++r)
        text += labels[static_cast<size_t>(r)] + "\t" + values[static_cast<size_t>(r)] + "\r\n";
    return text;
}

const HeaderRowTexts& ShownHeaderValues() {
    return shownValues;
}
void SetShownHeaderValues(const HeaderRowTexts& values) {
    shownValues = values;
}

} // namespace vrx
