#pragma once
// The two pictures of the running statistics, computed apart from painting:
// the live histogram (which share of each quantity's minutes fell into each
// class of 10 % of its range) and the quarter-hour graph (the last fifteen
// quarter-hour values as lines). Both share a frame: grid, border, plot area
// 40 pixels in from the left, top and bottom and 80 from the right, axis
// labels and a legend of the seven quantities.
#include "live/LiveGeometry.h"
#include "live/LiveStatistics.h"

#include <array>

namespace vrx {

// Colour of each quantity (U1, U2, U3, I0, I1, I2, I3), 0xBBGGRR.
extern const std::array<uint32_t, StatisticsQuantities> StatisticsColour;

enum class BarStyle { Outline, Filled, SideBySide };

// Bar heights in pixels of a histogram whose inner height is h (picture
// height - 1): a class's share of its quantity's minutes, 100 % reaching the
// top of the plot area. A quantity without any counted minute has no bars
// (`counted` false) and does not keep the others from theirs.
struct HistogramBars {
    std::array<std::array<int, HistogramClasses>, StatisticsQuantities> heights{};
    std::array<bool, StatisticsQuantities> counted{};
};
HistogramBars HistogramBarHeights(const HistogramCounts& counts, int h);

// What a picture needs besides its data: the ticked quantities, the fourth
// input's kind (its legend text), and whether the data are current (a picture
// of data kept from an earlier refresh says so).
struct StatisticsPictureOptions {
    QuantityBoxes ticked{};
    bool temperature = false;
    bool current = true;
};

Picture LiveHistogramPicture(int width, int height, const HistogramCounts& counts, BarStyle style,
                             const StatisticsPictureOptions& options);
// Draws the seven quantities of the table (rows as QuarterHourRowOfQuantity)
// as polylines from the newest value at the left to the oldest at the right;
// values above 130 % run above the plot area.
Picture QuarterHourPicture(int width, int height, const QuarterHourTable& values,
                           const StatisticsPictureOptions& options);

} // namespace vrx
