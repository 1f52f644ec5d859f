/*
 * Turns a one-byte probe code into its display name, and a name chosen from a list back into the
 * code with the nominal, offset and unit that scale a percent reading. Codes 0 to 12 come from a
 * fixed table and 13 and 14 from language texts. Parsing runs every substring test in turn, so a
 * later match overwrites an earlier one.
 */
#include "shell/ProbeNames.h"

#include "shell/Language.h"

namespace vrx {
namespace {

constexpr int kTemperatureTextId = 2500; // name of the temperature sensor, followed by " TM"
constexpr int kOtherProbeTextId = 2502;  // name of probe code 14
// The temperature sensor's 0..100 % span -40.35 to 63.1889 degrees Celsius.
constexpr float kTemperatureNominal = 103.5389f;
constexpr float kTemperatureOffset = -40.35f;

// Indexed by code 0..12; the family codes 1-4, 5-8 and 9-12 in ParseProbeName follow the same
// order.
const char* const kFixedNames[13] = {
    "5A",         "RC-LOOP 100A", "RC-LOOP 300A", "RC-LOOP 600A", "RC-LOOP 1000A", "RC-AXI 1A", "RC-AXI 5A",
    "RC-AXI 30A", "RC-AXI 150A",  "RC 100A",      "RC 300A",      "RC 600A",       "RC 1000A"};

bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

} // namespace

std::string ProbeName(uint8_t code) {
    if (code < 13)
        return kFixedNames[code];
    if (code == 13)
        return GetText(kTemperatureTextId) + " TM";
    if (code == 14)
        return GetText(kOtherProbeTextId);
    return "?";
}

ProbeInfo ParseProbeName(const std::string& name) {
    ProbeInfo info; // code 0: the plain 5 A input
    auto set = [&info](uint8_t code, float nominal, float offset, const char* unit) {
        info.code = code;
        info.nominal = nominal;
        info.offset = offset;
        info.unit = unit;
    };
    struct Range {
        const char* text;
        float nominal;
    };
    static const Range kLoop[] = {{"100A", 100}, {"300A", 300}, {"600A", 600}, {"1000A", 1000}};
    static const Range kAxi[] = {{"1A", 1}, {"5A", 5}, {"30A", 30}, {"150A", 150}};
    // Sets code firstCode + k for each range text found in the name; for "RC-LOOP 300A", k = 1
    // gives code 2 and nominal 300.
    auto family = [&](const char* familyText, const Range(&ranges)[4], uint8_t firstCode) {
        if (!Contains(name, familyText))
            return;
        for (int k = 0; k < 4; ++k)
            if (Contains(name, ranges[k].text))
                set(static_cast<uint8_t>(firstCode + k), ranges[k].nominal, 0.0f, "A");
    };
    family("RC-LOOP", kLoop, 1);
    family("RC-AXI", kAxi, 5);
    // The trailing space keeps the "RC-LOOP" and "RC-AXI" names out of this last family.
    family("RC ", kLoop, 9);
    // Tested after the families, so a name carrying "TM" ends as code 13 whatever else it
    // contains.
    if (Contains(name, "TM"))
        set(13, kTemperatureNominal, kTemperatureOffset, "\u00B0C");
    if (Contains(name, GetText(kOtherProbeTextId)))
        set(14, 100.0f, 0.0f, "A");
    return info;
}

void ParseProbeName(const std::string& name, uint8_t& code, float& nominal, float& offset,
                    std::string& unit) {
    ProbeInfo info = ParseProbeName(name);
    code = info.code;
    nominal = info.nominal;
    offset = info.offset;
    unit = std::move(info.unit);
}

} // namespace vrx
