/*
 * Checks and converts the set-up window's level, current and probe choices. ComputeInputRanges
 * refuses a missing level or an empty probe box and parses each current box it needs. Its
 * RangesResult goes to ReportRangesError, which shows the matching message. The entry helpers
 * match monitor or file values against list texts by parsing those texts, and ChooseLevel keeps
 * the level list and its flags the same length.
 */
#include "setup/SetupChoices.h"

#include "shell/Format.h"
#include "shell/Language.h"
#include "shell/ProbeNames.h"
#include "shell/UiHooks.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vrx {

bool ProbeTakesCurrentBox(uint8_t code) {
    return code == 5 || code == 6;
}

std::optional<float> ParseCurrentText(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    size_t e = text.find_last_not_of(" \t");
    // Empty or all-blank text has no number. Otherwise e is not npos either, because some
    // character is not blank.
    if (b == std::string::npos)
        return std::nullopt;
    std::string s = text.substr(b, e - b + 1);
    const std::string& decimal = GetNumberLocale().decimal;
    // from_chars accepts only '.', so the first occurrence of the locale's separator is replaced.
    // With ",": " 12,5 " becomes "12.5", which gives 12.5. A point in the text passes unchanged.
    if (!decimal.empty() && decimal != ".") {
        const size_t p = s.find(decimal);
        if (p != std::string::npos)
            s = s.substr(0, p) + '.' + s.substr(p + decimal.size());
    }
    double value = 0.0;
    // The whole trimmed text must be consumed, so "12.5A" is refused. from_chars also rejects a
    // leading '+', and "inf" or "nan" fail the isfinite test.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A value beyond the float range has no float to become (converting it
    // is undefined), so it is no current.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

RangesResult ComputeInputRanges(const SetupChoices& c) {
    RangesResult result;
    InputRanges& r = result.ranges;
    // A level whose value is no finite number is no level to program.
    if (c.levelIndex < 0 || static_cast<size_t>(c.levelIndex) >= c.voltageLevels.size() ||
        !std::isfinite(c.voltageLevels[static_cast<size_t>(c.levelIndex)])) {
        result.error = RangesError::NoLevel;
        return result;
    }
    r.nominalVoltage = c.voltageLevels[static_cast<size_t>(c.levelIndex)];
    r.phaseFlag = c.phasePresentation ? 1 : 0;

    // One current for all inputs reads the first box for every input.
    auto currentBox = [&](int input) { return c.differentCurrents ? input : 0; };
    bool readBox[SetupInputCount] = {};
    if (!c.probesConnectable) {
        // Without probes, all four inputs take their current from the current boxes.
        for (int i = 0; i < SetupInputCount; ++i)
            readBox[i] = true;
    } else {
        // The inputs as the set-up window and the header name them.
        static const char* const kInputNames[SetupInputCount] = {"I1", "I2", "I3", "I0"};
        // With one probe for all inputs and box 0 empty, every input is listed: "I1, I2, I3, I0".
        for (int i = 0; i < SetupInputCount; ++i)
            if (c.probeTexts[static_cast<size_t>(currentBox(i))].empty())
                result.badText += (result.badText.empty() ? "" : ", ") + std::string(kInputNames[i]);
        if (!result.badText.empty()) {
            result.error = RangesError::NoProbe;
            return result;
        }
        for (int i = 0; i < SetupInputCount; ++i) {
            // The probe's nominal current set here is replaced below for codes 5 and 6, whose
            // current comes from the current box.
            ProbeInfo probe = ParseProbeName(c.probeTexts[static_cast<size_t>(currentBox(i))]);
            r.probeCodes[static_cast<size_t>(i)] = probe.code;
            r.currents[static_cast<size_t>(i)] = probe.nominal;
            // The offset of the last probe parsed, the fourth input's.
            r.sensorOffset = probe.offset;
            readBox[i] = ProbeTakesCurrentBox(probe.code);
        }
    }
    // Stops at the first current box that fails to parse and keeps its raw text for the message.
    for (int i = 0; i < SetupInputCount; ++i) {
        if (!readBox[i])
            continue;
        const std::string& text = c.currentTexts[static_cast<size_t>(currentBox(i))];
        std::optional<float> value = ParseCurrentText(text);
        if (!value) {
            result.error = RangesError::BadCurrent;
            result.badText = text;
            return result;
        }
        r.currents[static_cast<size_t>(i)] = *value;
    }
    return result;
}

// Returns true once a message has been shown, so the caller can return on true.
bool ReportRangesError(const RangesResult& result, int captionId) {
    constexpr int TextNoLevel = 395;
    constexpr int TextNoProbe = 2916;
    switch (result.error) {
    case RangesError::None:
        return false;
    case RangesError::NoLevel:
        ShowMessage(captionId, TextNoLevel, MsgIcon::Error);
        break;
    case RangesError::BadCurrent:
        ShowConversionError(result.badText);
        break;
    case RangesError::NoProbe:
        // The text comes from text number 2916, with the built-in sentence used as the fallback;
        // the missing inputs follow on a new line.
        ShowComposedMessage(captionId, TextNoProbe,
                            GetTextOr(TextNoProbe,
                                      "Pro tyto vstupy není zvolena sonda, jejich proudový rozsah "
                                      "tedy není znám. Před spuštěním zvolte sondy:") +
                                "\n" + result.badText,
                            MsgIcon::Error);
        break;
    }
    return true;
}

std::string FormatCurrentEntry(float value) {
    return FormatNumber(value, 1);
}

std::string FormatLevelEntry(float value) {
    return FormatNumber(value, 1) + " V";
}

// Matching uses exact float equality, so 400.0f never matches 399.99f and the second value is
// appended.
int ChooseLevel(std::vector<float>& levels, std::vector<uint8_t>& flags, float voltage, uint8_t phaseFlag,
                bool& appended) {
    appended = false;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == voltage)
            return static_cast<int>(i);
    levels.push_back(voltage);
    // Resizing to one less than the new length, then pushing, leaves the flags as long as the
    // levels. For example, with 4 levels and 2 flags a zero flag is padded in before the new flag;
    // extra flags are cut.
    flags.resize(levels.size() - 1, 0);
    flags.push_back(phaseFlag != 0 ? 1 : 0);
    appended = true;
    return static_cast<int>(levels.size() - 1);
}

int FindCurrentEntry(const std::vector<std::string>& entries, float value) {
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries are compared as numbers, so under a "," locale both "400,0" and "400.0" match
        // 400. Entries that do not parse are skipped.
        std::optional<float> v = ParseCurrentText(entries[i]);
        if (v && *v == value)
            return static_cast<int>(i);
    }
    return -1;
}

int FindProbeEntry(const std::vector<std::string>& entries, uint8_t code) {
    // Exact text comparison with ProbeName's result; the first match wins.
    const std::string name = ProbeName(code);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace vrx
