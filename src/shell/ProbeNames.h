#pragma once
// Names of the current probes and inputs by their probe code.
// The codes travel in the monitor's records and in the data-file header.
#include <cstdint>
#include <string>

namespace vrx {

// What a probe code stands for: measured value = percent x 0.01 x nominal + offset.
struct ProbeInfo {
    uint8_t code = 0;
    float nominal = 5.0f;
    float offset = 0.0f;
    std::string unit; // UTF-8: "", "A" or "°C"
};

// The display name of a probe code: "5A", "RC-LOOP 100A" ..., text 2500 + " TM"
// for 13, text 2502 for 14, "?" for codes above 14.
std::string ProbeName(uint8_t code);
// Recognises a name chosen from a probe list (case-sensitive substring tests,
// the last matching test wins); a name that matches nothing gives code 0.
ProbeInfo ParseProbeName(const std::string& name);
// The form with four out values.
void ParseProbeName(const std::string& name, uint8_t& code, float& nominal, float& offset, std::string& unit);

} // namespace vrx
