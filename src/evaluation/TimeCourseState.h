#pragma once
// The window-wide state of the time-course graph and the operations of its
// handlers that need no widget: the nine curve slots, the view (which run of
// records is shown), scrolling, zooming out, the zoom history, the cursors
// and the mapping of picture columns to records.
#include "evaluation/TimeCourseGeometry.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrx {

struct LoadedDataFile;

// The nine curve slots, filled by the quantity choice: used slots first.
struct CurveSlots {
    std::array<const float*, CurveSlotCount> ShownQuantity{};
    std::array<uint8_t, CurveSlotCount> SlotUnit{};
    std::array<uint32_t, CurveSlotCount> SlotColour{};
    std::array<std::string, CurveSlotCount> SlotName; // at most 9 characters
    int UsedSlots() const;
};

// The records that the graph draws.
struct RecordArrays {
    const double* RecordTimes = nullptr;
    const uint8_t* RecordStatus = nullptr;
    int32_t RecordCount = 0;
    int32_t AveragingPeriod = 0;
};
RecordArrays RecordArraysOf(const LoadedDataFile& file);
// The graph needs two records for a time span (menu item and the interval
// table's graph button are enabled only then).
bool TimeCourseOffered(const LoadedDataFile& file);

// One level of the zoom history.
struct ZoomEntry {
    int32_t ViewLength = 0;
    int32_t first = 0; // the view's first record in the file
    std::array<float, CurveSlotCount> AxisMin{}, AxisMax{};
};
constexpr int ZoomLevels = 9;

struct TimeCourseState {
    RecordArrays file;
    CurveSlots curveSlots;

    // The view: each slot's array, the times and the status from the first
    // record in view on, and the number of records in view.
    std::array<const float*, CurveSlotCount> ViewQuantity{};
    const double* ViewFirstTime = nullptr;
    const uint8_t* ViewFirstStatus = nullptr;
    int32_t ViewLength = 0;

    uint8_t GraphShown = 0;    // a quantity choice is in place and drawn
    uint8_t AutoRangeOnce = 0; // the next redraw computes the axis ranges
    std::array<float, CurveSlotCount> AxisMin{}, AxisMax{};
    std::array<uint8_t, CurveSlotCount> AxisUnit{};

    int8_t ZoomDepth = 0;
    uint8_t ZoomTop = 0;
    std::array<ZoomEntry, ZoomLevels> zoomHistory{}; // levels 1..9 at 0..8

    // The cursors: index of their record in the file, -1 when not placed.
    int32_t CursorOne = -1, CursorTwo = -1;

    // Day names Sunday..Saturday, the time-axis caption, the cursor and the
    // difference labels.
    std::array<std::string, 10> TimeCourseLabels;

    int32_t First() const;
    // Sets the view to records first .. first + length - 1 (clamped to the
    // file).
    void SetView(int32_t first, int32_t length);
    void WholeFileView();
    void EmptyView();
};
// The one state of the program's graph window.
TimeCourseState& TimeCourse();

// Outcome of a step that may be refused with a beep.
enum class StepResult { Done, Beeped };

StepResult ScrollViewBack(TimeCourseState& st, float fraction);
StepResult ScrollViewForward(TimeCourseState& st, float fraction);
StepResult ZoomOut(TimeCourseState& st);
void PushZoomHistory(TimeCourseState& st);
StepResult ZoomBack(TimeCourseState& st);
StepResult ZoomForward(TimeCourseState& st);

// The plot rectangle the last redraw used.
struct PlotRect {
    int PlotLeft = 0, PlotTop = 0, PlotRight = 0, PlotBottom = 0;
};
// The time at picture column x (the first shown record on PlotLeft, the
// last on PlotRight). A plot without width gives the first record's time.
double TimeAtColumn(const TimeCourseState& st, const PlotRect& plot, int x);
// The view position of the record under column x: the first shown record
// at or after the column's time, the last shown record when none is.
int32_t RecordAtColumn(const TimeCourseState& st, const PlotRect& plot, int x);
// The zoom span: the view positions i1, i2 for a band from column xA to xB
// (either order). The view becomes i1 .. i2 - 1 when it spans 50 records.
struct ZoomSpan {
    int32_t i1 = 0, i2 = 0;
    bool accepted = false;
};
ZoomSpan ZoomSpanOf(const TimeCourseState& st, const PlotRect& plot, int xA, int xB);
// Applies an accepted span: the view moves and a zoom level is pushed.
void ApplyZoomSpan(TimeCourseState& st, const ZoomSpan& span);
// Places a cursor with Ctrl+click at view position k: the first cursor not
// yet placed, then the other; with both placed, cursor 1 when its button is
// up, else cursor 2. Returns 1 or 2, the cursor placed (its button goes down).
int PlaceCursor(TimeCourseState& st, int32_t k, bool cursor1ButtonDown);

// The read-out of every curve at view position k: one text per used slot
// ("name:  value unit") and the date-time.
struct Readout {
    std::array<std::string, CurveSlotCount> lines;
    std::string time;
};
Readout ReadoutAt(const TimeCourseState& st, int32_t k);

// The drawing input of the state for a picture of the given size.
struct GraphOptions {
    bool grid = true, frame = true, legend = true, autoRange = true, statusMarks = true;
    bool cursor1Shown = false, cursor2Shown = false;
};
TimeCourseInput DrawingInput(const TimeCourseState& st, const GraphOptions& options, int width, int height,
                             const std::array<std::string, 3>& statusTexts);

} // namespace vrx
