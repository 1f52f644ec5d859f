#pragma once
// Phasor pictures of the live values: three per-phase diagrams (voltage along
// the x axis, current at its angle) or one complete diagram of all phases with
// the voltage and current sums. Lengths are percent of the nominal value:
// 100 % reaches 0.8 of the radius, 125 % the whole radius.
#include "link/DeviceRecords.h"
#include "live/LiveGeometry.h"
#include "live/LiveMeter.h"

#include <array>
#include <string>
#include <vector>

namespace vrx {

// Degrees to radians as the drawings have always rounded it.
constexpr float DegreeFactor = 0.017453292f;
// Space around the diagrams, pixels.
constexpr int PhasorMargin = 40;

// What the phasors are drawn from.
struct PhasorInput {
    std::array<float, LiveValueCount> values{};
    MeterInputValues fullScale{};
    std::array<float, 2> voltageAngles{}; // U1 -> U2, U2 -> U3, radians
};

// One arrow as drawn: from the centre to the tip, with its two barbs.
struct PhasorArrow {
    std::string name; // "U1" .. "I3", "U0", "I0"
    int x0, y0, x1, y1;
    uint32_t colour;
};

struct PhasorPicture {
    Picture picture;
    std::vector<PhasorArrow> arrows; // phasors whose length could be computed
};

// Texts of the axis labels (0°, 90°, 180°, 270°).
struct PhasorAxisTexts {
    std::string deg0, deg90, deg180, deg270;
};
PhasorAxisTexts PhasorAxisTextsFromLanguage();

PhasorPicture PhasorsPerPhase(int width, int height, const PhasorInput& in, const PhasorAxisTexts& texts);
PhasorPicture PhasorDiagram(int width, int height, const PhasorInput& in);

// The sum of three phasors (magnitudes and angles in radians), scaled to a
// picture radius like a single value of that full scale: x and y of the
// scaled sum, its length and its angle (0 when x is 0).
struct PhasorSum {
    double x = 0, y = 0, length = 0, angle = 0;
    bool valid = false; // false for an unusable full scale
};
PhasorSum SumOfPhasors(const std::array<double, 3>& values, const std::array<double, 3>& angles,
                       float fullScale, double radius);

} // namespace vrx
