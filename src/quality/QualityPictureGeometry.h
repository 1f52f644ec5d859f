#pragma once
// Where the quality picture puts its bars, scale, marks, limit lines and
// legend: pixel positions computed from the picture's size, apart from the
// painting.
#include <array>
#include <cstdint>

namespace vrx {

inline constexpr int kQualityBarDepth = 15;    // top and side faces, up and right at 45 degrees
inline constexpr int kQualityScaleTop = 130;   // percent at the top of a bar
inline constexpr int kQualityScaleSteps = 14;  // 0, 10, ... 130 %
inline constexpr int kQualityLabelOffset = 35; // scale labels left of the bar
inline constexpr int kQualityLegendPitch = 30; // pixels between legend entries

struct QualityScaleStep {
    int percent = 0;
    int tickY = 0;  // the dotted tick across the front face
    int labelY = 0; // top of the label
    int sideY = 0;  // where the grid line ends on the side face
};

struct QualityMark {
    int y = 0;     // across the front face
    int sideY = 0; // the end of the climb over the side face
};

struct QualityPictureGeometry {
    int width = 0, height = 0; // of the picture
    int W = 0, H = 0;          // right and bottom edges
    int m = 0;                 // width of a bar's front face
    int PW = 0;                // step between the phases' slots
    int base = 0;              // y of 0 %
    int S = 0;                 // height of 130 %
    int d = kQualityBarDepth;
    std::array<int, 3> L{}; // left edge of each phase's bar

    // Position of a value in percent of nominal (unclamped, in floating point).
    double ValueY(float percent) const;
    QualityMark Mark(float percent) const;
    std::array<QualityScaleStep, kQualityScaleSteps> Scale() const;
    // y of a limit line (a whole percent deviation from nominal).
    int LimitY(int32_t deviation) const;
    // The legend: x of its lines' left end for a text width, and the y of
    // entry k.
    int LegendLeft(int textWidth) const { return W - (textWidth + 20); }
    int LegendY(int entry) const { return height - 126 + entry * kQualityLegendPitch; }
};

// The geometry of a picture of width x height on a page `pageWidth` wide.
QualityPictureGeometry QualityPictureLayout(int width, int height, int pageWidth);

} // namespace vrx
