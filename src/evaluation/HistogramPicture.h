#pragma once
// The histogram graph as a list of drawing items: grid, labels, title,
// legend, the bars of the ticked quantities in one of three styles and the
// plot frame, computed for a picture size. The window only paints the items
// in order.
#include "datafile/DataFileFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

enum class HistogramStyle { Outline, Filled, SideBySide };

// Colours as 0xRRGGBB.
inline constexpr uint32_t HistogramColours[HistogramRowCount] = {
    0x0000FF, // U1 blue
    0x008000, // U2 green
    0xFF0000, // U3 red
    0x800000, // I0 maroon
    0x00FFFF, // I1 aqua
    0x00FF00, // I2 lime
    0xFF00FF, // I3 fuchsia
};
inline constexpr uint32_t HistogramGridColour = 0xC0C0C0;
inline constexpr uint32_t HistogramWhite = 0xFFFFFF;
inline constexpr uint32_t HistogramBlack = 0x000000;

struct HistogramItem {
    enum Kind { Line, Rect, Text } kind = Line;
    // Line: from (x1, y1) to (x2, y2). Rect: the two corners, outlined with
    // the pen and filled with the colour. Text: top-left corner (x1, y1), on
    // a white ground.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t colour = HistogramBlack;
    int penWidth = 1;
    std::string text;
};

struct HistogramGraphInput {
    // Percent of the time per class: rows U1, U2, U3, I0, I1, I2, I3.
    std::array<std::array<float, HistogramClassCount>, HistogramRowCount> percent{};
    std::string title;
    std::array<bool, HistogramRowCount> ticked{true, true, true, true, true, true, true};
    HistogramStyle style = HistogramStyle::SideBySide;
    std::array<std::string, HistogramRowCount> names; // legend texts
    std::string classAxis;                            // text 2251
    std::string percentAxis;                          // text 2252
    std::string legend;                               // text 2253
};

struct HistogramGraphPlan {
    int width = 0, height = 0; // of the picture; W = width - 1, H = height - 1
    std::vector<HistogramItem> items;
};

// The items for a picture of the given size (at least 1 x 1). The bars
// follow only when at least one quantity is ticked; so does the black frame
// of the plot area.
HistogramGraphPlan PlanHistogramGraph(const HistogramGraphInput& input, int width, int height);

} // namespace vrx
