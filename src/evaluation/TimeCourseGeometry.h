#pragma once
// The geometry of the time-course picture, without widgets: value axes and
// their automatic ranges, the time axis, the column walk of the curves with
// the status marks and the cursor read-outs. BuildTimeCoursePicture returns
// everything as a list of lines, texts and curve columns; the window only
// paints that list onto its canvas (TimeCoursePainter.h).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vrx {

constexpr int CurveSlotCount = 9;
constexpr int AxisColumnWidth = 45; // one value-axis column
constexpr int TopMargin = 35;

// Colours as the program stores them: 0x00BBGGRR.
namespace GraphColour {
inline constexpr uint32_t Black = 0x000000;
inline constexpr uint32_t White = 0xFFFFFF;
inline constexpr uint32_t Red = 0x0000FF;
inline constexpr uint32_t Blue = 0xFF0000;
inline constexpr uint32_t Silver = 0xC0C0C0;
inline constexpr uint32_t LightGreen = 0x99FFCC;
} // namespace GraphColour

// Unit kinds of the curve slots and value axes: 1 V, 2 A, 3 power factor,
// 4 W, 5 VAr, 6 VA, 8 degrees Celsius; 0 marks a slot without a curve.
// The unit after a read-out value: "V", "A", " ", "W", "VAr", "VA", "°C", "?".
std::string UnitText(uint8_t kind);
// The value axis's label: "[" + prefix letter + "V]", "A]", "-]" ...
std::string AxisUnitLabel(uint8_t kind, char prefix = 0);

// Number of distinct unit kinds 1..19 among the slots: the value axes.
int CountAxisUnits(const std::array<uint8_t, CurveSlotCount>& slotUnit);
// The distinct kinds in ascending order, 0 after the last.
std::array<uint8_t, CurveSlotCount> AxisUnitsOf(const std::array<uint8_t, CurveSlotCount>& slotUnit);

// The tick step for a share x of an axis span: 10, 5, 2.5, 1.25 ... times a
// power of ten, above x and at most 2x; 0 for x not above 0.
float NiceAxisStep(float x);

// The automatic range of one axis of unit kind `kind` from the smallest
// minimum and the largest maximum of its curves (lo starts at 1e30, hi at
// 1e-30, so an axis of zero or negative values reaches up to zero).
struct AxisEnds {
    float min = 0, max = 0;
};
AxisEnds AutoAxisRange(uint8_t kind, float lowestOfSlots, float highestOfSlots);

// One value axis laid out on a plot of height h (pixels).
struct ValueAxisScale {
    float multiplier = 1;     // the labels show values divided by it
    char prefix = 0;          // 0, 'k', 'M', 'G', 'T'
    float offset = 0;         // -min / multiplier
    float pixelsPerUnit = 0;  // h / span, 0 for a span of 0
    float step = 0;           // tick step in divided units, 0: no ticks
    std::vector<float> ticks; // tick values in divided units
};
// At most this many ticks per axis, whatever a tiny manual span asks for.
constexpr int MaxAxisTicks = 400;
ValueAxisScale ComputeValueAxis(float lo, float hi, int plotHeight);

// The time axis: major interval, minor steps and the ticks inside the plot.
struct TimeTick {
    double x = 0;    // fractional pixel column
    double time = 0; // date-time of the tick
    bool midnight = false;
};
struct TimeAxisLayout {
    bool drawn = false;  // false: no ticks, labels or caption
    double interval = 0; // major interval in days
    int parts = 0;       // minor steps per major interval
    std::vector<TimeTick> minor, major;
};
TimeAxisLayout ComputeTimeAxis(int plotLeft, int plotRight, double t0, double t1);

// Texts of record times: the user's short date and long time. The window
// installs the locale's forms; the default is "5.3.2009" and "14:05:00".
struct TimeTextStyle {
    std::function<std::string(double)> date;
    std::function<std::string(double)> time;
};
void SetTimeTextStyle(TimeTextStyle style);
std::string GraphDateText(double dateTime);
std::string GraphTimeText(double dateTime);
// Date and time as one text, the time left out at exactly midnight.
std::string GraphDateTimeText(double dateTime);

// The record step: the averaging period as whole seconds below a minute,
// whole minutes below an hour, else whole hours; in days.
double RecordStepOf(int averagingPeriodSeconds);

// ---- The picture as lines, texts and curve columns.

struct GraphLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the end point is not drawn
    uint32_t colour = 0;
    int width = 1;
    bool dotted = false;
    bool mask = false; // ANDed with the pixels under it (the axes' pen mode)
};
struct GraphText {
    int x = 0, y = 0; // top left corner
    std::string text;
    uint32_t colour = 0;
    int points = 8;
};
// One column of a curve: the pixel (x, yAverage) and, when top <= bottom,
// the vertical run at x + 1 from top to bottom (average, range and the
// link to the next column's first record).
struct CurveColumn {
    int x = 0;
    int yAverage = 0;
    int top = 0, bottom = -1;
};
struct CurveDrawing {
    uint32_t colour = 0;
    std::vector<CurveColumn> columns;
};
// A status mark: 2 x 2 pixels at columns x, x + 1, rows y - 1, y.
struct StatusMark {
    int x = 0, y = 0;
    uint32_t colour = 0;
};

// What the redraw reads.
struct TimeCourseInput {
    int imageWidth = 0, imageHeight = 0;
    // The records in view.
    std::array<const float*, CurveSlotCount> viewQuantity{};
    const double* viewTimes = nullptr;
    const uint8_t* viewStatus = nullptr;
    int viewLength = 0;
    // The slots.
    std::array<uint8_t, CurveSlotCount> slotUnit{};
    std::array<uint32_t, CurveSlotCount> slotColour{};
    std::array<std::string, CurveSlotCount> slotName;
    int averagingPeriod = 0; // seconds
    // Option buttons.
    bool grid = true, frame = true, legend = true, autoRange = true, statusMarks = true;
    bool cursor1Shown = false, cursor2Shown = false;
    bool autoscaleRequest = false;
    // The cursors: their record's time and its place in the view (may lie
    // outside it).
    std::optional<double> cursor1Time, cursor2Time;
    int cursor1Offset = 0, cursor2Offset = 0;
    // Day names Sunday..Saturday, time-axis caption, cursor, difference.
    std::array<std::string, 10> labels;
    // Status-mark legends: incomplete, overload, no record.
    std::array<std::string, 3> statusTexts;
    // The width in pixels of a text in the picture's font of `points`
    // points (the painter's GraphTextWidth); without it every character
    // counts as wide as a digit of 8 points at most.
    std::function<int(const std::string& text, int points)> textWidth;
};

// What the redraw leaves: the plot, the axes and the picture's items.
struct TimeCoursePicture {
    int width = 0, height = 0;
    int PlotLeft = 0, PlotTop = 0, PlotRight = 0, PlotBottom = 0;
    std::array<float, CurveSlotCount> SlotMin{}, SlotMax{};
    std::array<uint8_t, CurveSlotCount> AxisUnit{};
    std::array<float, CurveSlotCount> AxisMultiplier{}, AxisOffset{}, AxisPixelsPerUnit{};
    std::array<char, CurveSlotCount> AxisPrefix{};
    std::array<float, CurveSlotCount> SlotMultiplier{};
    double RecordStep = 0;
    bool autoscaled = false; // the axis ends were computed by this redraw

    std::vector<GraphLine> lines; // axes, ticks, grid, frame, legend (before the curves)
    std::vector<GraphText> texts;
    std::vector<CurveDrawing> curves;
    std::vector<StatusMark> marks;   // drawn after the curves
    std::vector<GraphLine> overlay;  // cursor lines, after the curves
    std::vector<GraphText> readouts; // status legends and cursor read-outs
};

// Smallest and largest value of each slot over the view (1e30 / -1e-30 when
// the slot is empty).
void ComputeSlotExtremes(const TimeCourseInput& in, std::array<float, CurveSlotCount>& slotMin,
                         std::array<float, CurveSlotCount>& slotMax);

// The whole picture. `axisMin` and `axisMax` are the ends of the value axes
// in axis order: read, and replaced when automatic ranges are on or asked
// for once.
TimeCoursePicture BuildTimeCoursePicture(const TimeCourseInput& in,
                                         std::array<float, CurveSlotCount>& axisMin,
                                         std::array<float, CurveSlotCount>& axisMax);

// The column walk of one slot onto the picture (used by
// BuildTimeCoursePicture; exposed for tests). Returns how many cursors met.
int WalkCurve(const TimeCourseInput& in, int slot, TimeCoursePicture& pic, int axis, int rowX[3]);

} // namespace vrx
