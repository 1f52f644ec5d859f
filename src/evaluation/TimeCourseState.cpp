/*
 * Holds the single time-course state and the operations on it that need no widget. The view is
 * kept as pointers into the loaded file's arrays, offset to the first shown record, plus a record
 * count. SetView is the only place these pointers are set from a position, and First() turns the
 * time pointer back into a file index. Scrolling, zooming, cursor placement and column-to-record
 * mapping all work through First() and SetView. The zoom history is a stack of at most nine views,
 * with ZoomDepth marking the current level and ZoomTop the highest level that can be returned to.
 */
#include "evaluation/TimeCourseState.h"

#include "datafile/LoadedDataFile.h"
#include "shell/Format.h"

#include <algorithm>
#include <cmath>

namespace vrx {

// Stops at the first empty slot, so it counts the leading filled slots. This is all the filled
// slots because they are packed first.
int CurveSlots::UsedSlots() const {
    int n = 0;
    while (n < CurveSlotCount && ShownQuantity[static_cast<size_t>(n)])
        ++n;
    return n;
}

TimeCourseState& TimeCourse() {
    // Created on first use and shared by every caller for the rest of the run.
    static TimeCourseState state;
    return state;
}

RecordArrays RecordArraysOf(const LoadedDataFile& file) {
    return {file.RecordTimes.get(), file.RecordStatus.get(), file.RecordCount, file.AveragingPeriod};
}

bool TimeCourseOffered(const LoadedDataFile& file) {
    return file.RecordCount >= 2 && file.RecordTimes && file.RecordStatus;
}

int32_t TimeCourseState::First() const {
    if (!ViewFirstTime || !file.RecordTimes)
        return 0;
    // The view's position in the file is its time pointer minus the file's first time pointer.
    return static_cast<int32_t>(ViewFirstTime - file.RecordTimes);
}

void TimeCourseState::SetView(int32_t first, int32_t length) {
    const int32_t count = file.RecordTimes ? file.RecordCount : 0;
    // With 100 records, first = 120 becomes 100 with length 0, and first = 90 with length 20
    // becomes length 10.
    first = std::clamp(first, 0, std::max(0, count));
    length = std::clamp(length, 0, count - first);
    for (int s = 0; s < CurveSlotCount; ++s) {
        const float* q = curveSlots.ShownQuantity[static_cast<size_t>(s)];
        // Empty slots stay null, so later code tests each slot pointer before reading.
        ViewQuantity[static_cast<size_t>(s)] = q ? q + first : nullptr;
    }
    ViewFirstTime = file.RecordTimes ? file.RecordTimes + first : nullptr;
    ViewFirstStatus = file.RecordStatus ? file.RecordStatus + first : nullptr;
    ViewLength = length;
}

void TimeCourseState::WholeFileView() {
    SetView(0, file.RecordCount);
}

void TimeCourseState::EmptyView() {
    ViewQuantity.fill(nullptr);
    ViewFirstTime = nullptr;
    ViewFirstStatus = nullptr;
    ViewLength = 0;
}

StepResult ScrollViewBack(TimeCourseState& st, float fraction) {
    // The step is a fraction of the view, rounded down. A view of 200 with fraction 0.5 moves 100
    // records.
    const int32_t n = static_cast<int32_t>(std::floor(static_cast<float>(st.ViewLength) * fraction));
    const int32_t first = st.First();
    // From first = 50 a step of 100 would pass the start, so the view is pinned at record 0 and a
    // beep is reported.
    if (first - n >= 0) {
        st.SetView(first - n, st.ViewLength);
        return StepResult::Done;
    }
    st.SetView(0, st.ViewLength);
    return StepResult::Beeped;
}

StepResult ScrollViewForward(TimeCourseState& st, float fraction) {
    const int32_t n = static_cast<int32_t>(std::floor(static_cast<float>(st.ViewLength) * fraction));
    const int32_t first = st.First();
    // With 1000 records, a view of 200 at first = 700 and a step of 100 gives 1000 > 999, so the
    // view is pinned at first = 800 and a beep is reported.
    if (first + n + st.ViewLength <= st.file.RecordCount - 1) {
        st.SetView(first + n, st.ViewLength);
        return StepResult::Done;
    }
    st.SetView(st.file.RecordCount - st.ViewLength, st.ViewLength);
    return StepResult::Beeped;
}

StepResult ZoomOut(TimeCourseState& st) {
    const int32_t half = st.ViewLength / 2;
    // Doubles the view, rounded down to an even number: 201 records give a half of 100 and a new
    // length of 401, capped at the file's size.
    const int32_t length = std::min(st.ViewLength + 2 * half, st.file.RecordCount);
    const int32_t first = st.First();
    StepResult result = StepResult::Done;
    // The view widens by half a view on each side. At first ≤ half it cannot move left that far,
    // so it starts at 0 and the step beeps.
    if (first > half) {
        const int32_t newFirst = first - half;
        st.SetView(newFirst, std::min(length, st.file.RecordCount - newFirst));
    } else {
        st.SetView(0, length);
        result = StepResult::Beeped;
    }
    // Zooming out clears the zoom history, so no back or forward step goes past this point.
    st.ZoomDepth = 0;
    st.ZoomTop = 0;
    return result;
}

namespace {

ZoomEntry CurrentEntry(const TimeCourseState& st) {
    return {st.ViewLength, st.First(), st.AxisMin, st.AxisMax};
}

void RestoreZoomEntry(TimeCourseState& st) {
    // Level n is stored at index n − 1, so ZoomDepth must be at least 1 here.
    const ZoomEntry& e = st.zoomHistory[static_cast<size_t>(st.ZoomDepth - 1)];
    st.SetView(e.first, e.ViewLength);
    st.AxisMin = e.AxisMin;
    st.AxisMax = e.AxisMax;
}

} // namespace

void PushZoomHistory(TimeCourseState& st) {
    // Once all nine levels are full, the rotate drops the oldest entry to make room for the new
    // one at the top.
    if (st.ZoomDepth < ZoomLevels)
        ++st.ZoomDepth;
    else
        std::rotate(st.zoomHistory.begin(), st.zoomHistory.begin() + 1, st.zoomHistory.end());
    // Pushing discards any levels above the current one, so ZoomForward has nothing to return to.
    st.ZoomTop = static_cast<uint8_t>(st.ZoomDepth);
    st.zoomHistory[static_cast<size_t>(st.ZoomDepth - 1)] = CurrentEntry(st);
}

StepResult ZoomBack(TimeCourseState& st) {
    // The current level holds the present view. Going back needs a level below it.
    if (st.ZoomDepth < 2)
        return StepResult::Beeped;
    --st.ZoomDepth;
    RestoreZoomEntry(st);
    return StepResult::Done;
}

StepResult ZoomForward(TimeCourseState& st) {
    // Steps forward only while levels that ZoomBack left behind remain.
    if (st.ZoomDepth == st.ZoomTop)
        return StepResult::Beeped;
    ++st.ZoomDepth;
    RestoreZoomEntry(st);
    return StepResult::Done;
}

double TimeAtColumn(const TimeCourseState& st, const PlotRect& plot, int x) {
    if (!st.ViewFirstTime || st.ViewLength < 1)
        return 0;
    const double t0 = st.ViewFirstTime[0];
    const int width = plot.PlotRight - plot.PlotLeft;
    // A plot without width has no time scale (no division by zero).
    if (width <= 0)
        return t0;
    // Spreads the shown time span evenly over the plot width: a span of 1 day over 1000 pixels
    // gives 0.001 day per column, from PlotLeft on.
    const double perPixel = (st.ViewFirstTime[st.ViewLength - 1] - t0) / width;
    return t0 + (x - plot.PlotLeft) * perPixel;
}

namespace {

// Record times are whole minutes; a time computed from a column carries
// rounding, so times within half a second count as equal.
constexpr double SameTime = 0.5 / 86400.0;

// The first shown record at or after t; ViewLength when none is.
int32_t FirstAtOrAfter(const TimeCourseState& st, double t) {
    for (int32_t k = 0; k < st.ViewLength; ++k)
        if (st.ViewFirstTime[k] >= t - SameTime)
            return k;
    return st.ViewLength;
}

// The zoom span's rule: a record whose time equals t, or the one before the
// first later record; ViewLength when none is later.
int32_t SpanIndex(const TimeCourseState& st, double t) {
    for (int32_t k = 0; k < st.ViewLength; ++k) {
        if (std::fabs(st.ViewFirstTime[k] - t) < SameTime)
            return k;
        if (st.ViewFirstTime[k] > t)
            return std::max(0, k - 1);
    }
    return st.ViewLength;
}

} // namespace

int32_t RecordAtColumn(const TimeCourseState& st, const PlotRect& plot, int x) {
    if (!st.ViewFirstTime || st.ViewLength < 1)
        return 0;
    // Right of the last shown record's time the last shown record is read,
    // never a record past the view.
    return std::min(FirstAtOrAfter(st, TimeAtColumn(st, plot, x)), st.ViewLength - 1);
}

ZoomSpan ZoomSpanOf(const TimeCourseState& st, const PlotRect& plot, int xA, int xB) {
    ZoomSpan span;
    if (!st.ViewFirstTime || st.ViewLength < 1)
        return span;
    double tA = TimeAtColumn(st, plot, xA), tB = TimeAtColumn(st, plot, xB);
    // The band may be dragged either way. Sorting the two times makes i1 ≤ i2.
    if (tB < tA)
        std::swap(tA, tB);
    span.i1 = SpanIndex(st, tA);
    span.i2 = SpanIndex(st, tB);
    // Spans under 50 records are refused, and ApplyZoomSpan then does nothing.
    span.accepted = span.i2 - span.i1 >= 50;
    return span;
}

void ApplyZoomSpan(TimeCourseState& st, const ZoomSpan& span) {
    if (!span.accepted)
        return;
    // The view moves first and then is pushed, so the new level records the zoomed view itself.
    st.SetView(st.First() + span.i1, span.i2 - span.i1);
    PushZoomHistory(st);
}

int PlaceCursor(TimeCourseState& st, int32_t k, bool cursor1ButtonDown) {
    // k is clamped into the view and turned into a file index, so a cursor keeps its record when
    // the view scrolls.
    const int32_t record = st.First() + std::clamp(k, 0, std::max(0, st.ViewLength - 1));
    if (st.CursorOne < 0) {
        st.CursorOne = record;
        return 1;
    }
    if (st.CursorTwo < 0) {
        st.CursorTwo = record;
        return 2;
    }
    if (!cursor1ButtonDown) {
        st.CursorOne = record;
        return 1;
    }
    st.CursorTwo = record;
    return 2;
}

Readout ReadoutAt(const TimeCourseState& st, int32_t k) {
    Readout r;
    if (st.ViewLength < 1 || k < 0 || k >= st.ViewLength)
        return r;
    for (int s = 0; s < CurveSlotCount; ++s) {
        const float* v = st.ViewQuantity[static_cast<size_t>(s)];
        // Unused slots leave their line empty. The value is read at view position k, not at a file
        // index.
        if (v)
            r.lines[static_cast<size_t>(s)] = st.curveSlots.SlotName[static_cast<size_t>(s)] + ":  " +
                                              FormatValue(v[k]) + " " +
                                              UnitText(st.curveSlots.SlotUnit[static_cast<size_t>(s)]);
    }
    if (st.ViewFirstTime)
        r.time = GraphDateTimeText(st.ViewFirstTime[k]);
    return r;
}

TimeCourseInput DrawingInput(const TimeCourseState& st, const GraphOptions& o, int width, int height,
                             const std::array<std::string, 3>& statusTexts) {
    TimeCourseInput in;
    in.imageWidth = width;
    in.imageHeight = height;
    in.viewQuantity = st.ViewQuantity;
    in.viewTimes = st.ViewFirstTime;
    in.viewStatus = st.ViewFirstStatus;
    in.viewLength = st.ViewLength;
    in.slotUnit = st.curveSlots.SlotUnit;
    in.slotColour = st.curveSlots.SlotColour;
    in.slotName = st.curveSlots.SlotName;
    in.averagingPeriod = st.file.AveragingPeriod;
    in.grid = o.grid;
    in.frame = o.frame;
    in.legend = o.legend;
    in.autoRange = o.autoRange;
    in.statusMarks = o.statusMarks;
    in.cursor1Shown = o.cursor1Shown;
    in.cursor2Shown = o.cursor2Shown;
    in.autoscaleRequest = st.AutoRangeOnce != 0;
    const int32_t first = st.First();
    // The cursor times come from the whole file, so a cursor outside the view still gets its time.
    // Its offset from the view start may be negative or at least viewLength.
    if (st.CursorOne >= 0 && st.CursorOne < st.file.RecordCount && st.file.RecordTimes) {
        in.cursor1Time = st.file.RecordTimes[st.CursorOne];
        in.cursor1Offset = st.CursorOne - first;
    }
    if (st.CursorTwo >= 0 && st.CursorTwo < st.file.RecordCount && st.file.RecordTimes) {
        in.cursor2Time = st.file.RecordTimes[st.CursorTwo];
        in.cursor2Offset = st.CursorTwo - first;
    }
    in.labels = st.TimeCourseLabels;
    in.statusTexts = statusTexts;
    return in;
}

} // namespace vrx
