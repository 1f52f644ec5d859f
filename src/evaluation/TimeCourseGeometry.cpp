/*
 * Turns the records in view into a time-course picture made of plain lists of lines, texts, curve
 * columns and status marks, without touching any window. BuildTimeCoursePicture lays out the plot
 * rectangle. It then fills the value axes (ComputeValueAxis, with AutoAxisRange when ranges are
 * automatic), then the time axis (ComputeTimeAxis), then one curve per slot through WalkCurve.
 * That order matters because the walk reads the axis scales, multipliers and record step that the
 * earlier steps store in the picture. WalkCurve packs records into pixel columns, marks
 * incomplete, overloaded and missing records, and writes cursor read-outs into rows that all
 * curves share through the rowX array. Date and time texts go through one shared TimeTextStyle
 * that SetTimeTextStyle replaces; when it has no function set, they fall back to fixed numeric
 * forms.
 */
#include "evaluation/TimeCourseGeometry.h"

#include "shell/DateTime.h"
#include "shell/Format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace vrx {

namespace {

// Pixels a character of a label takes at most in 8 points ("00:00:00" is
// 48), where the window gives no measure of its font.
constexpr int EstimatedCharPixels = 6;
// Pixels kept free between two labels of the time axis on one row.
constexpr int TimeLabelGap = 6;

// Date-times are counted in days, so a second is 1/86400 of a unit and a minute 1/1440.
constexpr double SecondsPerDay = 86400.0;
constexpr double MinutesPerDay = 1440.0;

// The one style shared by every call, held in a function-local static. An empty function in it
// leaves that text to the default form.
TimeTextStyle& Style() {
    static TimeTextStyle style;
    return style;
}

// A pixel coordinate from a float, kept far inside the int range so that a
// value far off the plot (a tiny manual span) cannot overflow.
int PixelOf(double v) {
    // NaN is the only value unequal to itself; it maps to pixel 0 instead of reaching the cast.
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -1e6, 1e6));
}

// Line attributes copied into each GraphLine. The default pen is a 1-pixel solid black line ANDed
// onto the picture, which is the axes' pen.
struct Pen {
    uint32_t colour = GraphColour::Black;
    int width = 1;
    bool dotted = false;
    bool mask = true;
};

void Line(std::vector<GraphLine>& out, const Pen& pen, int x1, int y1, int x2, int y2) {
    out.push_back({x1, y1, x2, y2, pen.colour, pen.width, pen.dotted, pen.mask});
}

void Text(std::vector<GraphText>& out, int x, int y, std::string text, uint32_t colour, int points) {
    out.push_back({x, y, std::move(text), colour, points});
}

// TruncToMinute without splitting the date: the walk asks for it once per
// column and curve. Dates before 1899-12-30 count their fraction the other
// way and go through the full conversion.
double TruncToWholeMinute(double t) {
    // NaN fails t >= 0, so it takes the full conversion too, as do values past the upper bound.
    if (!(t >= 0) || t > 2958466)
        return TruncToMinute(t);
    const double day = std::floor(t);
    // Rounding to whole milliseconds first keeps a time stored a hair below a minute from losing
    // that minute. Example: 1.5 days + 45 s gives 43245000 ms; floor(720.75) = 720 minutes, so 1.5
    // is returned.
    const double ms = std::round((t - day) * SecondsPerDay * 1000);
    return day + std::floor(ms / 60000) / MinutesPerDay;
}

bool IsMidnight(double t) {
    DateTimeParts p;
    if (!DecodeDateTime(t, p))
        return false;
    // A time up to 29 seconds after 0:00 counts as midnight; one just before it does not.
    return p.hour == 0 && p.minute == 0 && p.second < 30;
}

} // namespace

// Kind 7 and any kind above 8 give "?". Kind 3 gives a blank, so a power-factor read-out shows no
// unit.
std::string UnitText(uint8_t kind) {
    switch (kind) {
    case 1:
        return "V";
    case 2:
        return "A";
    case 3:
        return " ";
    case 4:
        return "W";
    case 5:
        return "VAr";
    case 6:
        return "VA";
    case 8:
        return "°C";
    default:
        return "?";
    }
}

// Kind 3 shows "-" here instead of the blank that UnitText gives. Example: kind 1 with prefix 'k'
// gives "[kV]"; a zero prefix adds nothing.
std::string AxisUnitLabel(uint8_t kind, char prefix) {
    std::string label = "[";
    if (prefix)
        label += prefix;
    switch (kind) {
    case 3:
        label += "-";
        break;
    default:
        label += UnitText(kind);
        break;
    }
    return label + "]";
}

// Kind 0, an empty slot, is never counted, and a kind shared by several slots counts once: units
// {1, 1, 2, 0, ...} give 2 axes.
int CountAxisUnits(const std::array<uint8_t, CurveSlotCount>& slotUnit) {
    int n = 0;
    for (int kind = 1; kind <= 19; ++kind)
        if (std::find(slotUnit.begin(), slotUnit.end(), kind) != slotUnit.end())
            ++n;
    return n;
}

// Axis a carries units[a]. This order indexes axisMin, axisMax and every per-axis array of the
// picture.
std::array<uint8_t, CurveSlotCount> AxisUnitsOf(const std::array<uint8_t, CurveSlotCount>& slotUnit) {
    std::array<uint8_t, CurveSlotCount> units{};
    size_t a = 0;
    for (int kind = 1; kind <= 19 && a < units.size(); ++kind)
        if (std::find(slotUnit.begin(), slotUnit.end(), kind) != slotUnit.end())
            units[a++] = static_cast<uint8_t>(kind);
    return units;
}

float NiceAxisStep(float x) {
    if (!(x > 0))
        return 0;
    // Starts from the power of ten above x and halves until the value is at or below x, then
    // doubles once, so the result lies in (x, 2x]. Example: x = 27.6 goes 100, 50, 25 and returns
    // 50; x = 5 stops at 5 and returns 10.
    const float e = std::floor(std::log10(x));
    float s = std::pow(10.0f, e + 1);
    while (s > x)
        s /= 2;
    return 2 * s;
}

AxisEnds AutoAxisRange(uint8_t kind, float lowest, float highest) {
    float lo = std::min(1e30f, lowest);
    float hi = std::max(1e-30f, highest);
    // A flat curve still gets a usable span: power factor becomes 0..1, other kinds run from 0 up
    // to the constant value.
    if (hi - lo == 0) {
        if (kind == 3) {
            lo = 0;
            hi = 1;
        } else {
            lo = 0;
            if (hi == 0)
                hi = 100;
        }
    }
    // Minimum tops per kind keep a small signal from filling the whole height: 10 for V, W, VAr
    // and VA, 1 for A.
    if (kind == 1 && hi < 10)
        hi = 10;
    if (kind == 2 && hi < 1)
        hi = 1;
    if ((kind == 4 || kind == 5 || kind == 6) && hi < 10)
        hi = 10;
    if (kind == 3 && hi - lo < 0.5f) {
        lo = 0;
        hi = 1;
    }
    // Adds a fifth of the whole-unit span above, and below as well unless the axis starts at 0;
    // the lower margin uses the already widened span. Example: 200..250 becomes 200..260, then lo
    // = 200 - 0.2 * 60 = 188. A span below 1 gets no margin because of the truncation.
    hi += 0.2f * std::fabs(std::trunc(hi - lo));
    if (lo != 0)
        lo -= 0.2f * std::fabs(std::trunc(hi - lo));
    return {lo, hi};
}

ValueAxisScale ComputeValueAxis(float lo, float hi, int plotHeight) {
    ValueAxisScale s;
    // One tick band per 40 pixels of height; a plot under 40 pixels high gets no ticks.
    const int bands = plotHeight / 40;
    const float alo = std::fabs(lo), ahi = std::fabs(hi);
    // The prefix follows the smaller of the two magnitudes: 0..250000 gives 'k' because |lo| is
    // below 1e5, so the labels run 0..250.
    if (!(ahi < 1000 && alo < 1000)) {
        if (ahi < 1e5f || alo < 1e5f) {
            s.multiplier = 1000;
            s.prefix = 'k';
        } else if (ahi < 1e8f || alo < 1e8f) {
            s.multiplier = 1e6f;
            s.prefix = 'M';
        } else if (ahi < 1e11f || alo < 1e11f) {
            s.multiplier = 1e9f;
            s.prefix = 'G';
        } else {
            // Beyond 1e14 as well: tera is the largest prefix there is.
            s.multiplier = 1e12f;
            s.prefix = 'T';
        }
    }
    // From here on everything is in divided units, and a value t sits at PlotBottom - (t + offset)
    // * pixelsPerUnit. Example: 0..276 on 400 pixels gives 10 bands, step NiceAxisStep(27.6) = 50,
    // ticks 0, 50 ... 250, and about 1.45 pixels per unit.
    const float span = (hi - lo) / s.multiplier;
    s.step = bands > 0 ? NiceAxisStep(span / static_cast<float>(bands)) : 0;
    s.pixelsPerUnit = span != 0 && std::isfinite(span) ? static_cast<float>(plotHeight) / span : 0;
    s.offset = -lo / s.multiplier;
    if (s.step == 0 || !std::isfinite(s.step))
        return s;
    // The first tick is the first multiple of the step at or above lo, so ticks stay on round
    // values when the axis does not start at 0.
    float t = lo == 0 ? 0 : s.step * std::ceil(lo / (s.multiplier * s.step));
    const float end = hi / s.multiplier;
    // The tick count is bounded: for a tiny span far from zero t + step can
    // round back to t in single precision.
    while (t < end && static_cast<int>(s.ticks.size()) < MaxAxisTicks) {
        s.ticks.push_back(t);
        if (s.step < 1e-6f)
            break;
        const float next = t + s.step;
        if (!(next > t))
            break;
        t = next;
    }
    return s;
}

TimeAxisLayout ComputeTimeAxis(int plotLeft, int plotRight, double t0, double t1) {
    TimeAxisLayout a;
    const int w = plotRight - plotLeft;
    if (w <= 0)
        return a;
    // d is days per pixel column. tmin, the time of one eighth of the plot (w / 8 in whole
    // pixels), is the least major interval, so at most about eight major intervals fit across.
    const double d = (t1 - t0) / w;
    const double tmin = (w / 8) * d;
    if (!(tmin > 0))
        return a;
    struct Row {
        int minutes, parts;
    };
    // Each row is a major interval in minutes and the number of minor steps in it; the first row
    // of at least tmin is taken. Example: 800 pixels over one day give tmin = 0.125 day (180
    // minutes), so 240 minutes in 4 parts: a major tick every 4 hours, a minor one every hour.
    static constexpr Row rows[] = {{1, 1},  {5, 5},   {10, 5},  {15, 3}, {30, 3},
                                   {60, 4}, {120, 4}, {240, 4}, {480, 4}};
    a.interval = 0;
    for (const Row& r : rows)
        if (r.minutes / MinutesPerDay >= tmin) {
            a.interval = r.minutes / MinutesPerDay;
            a.parts = r.parts;
            break;
        }
    // Spans too long for 8-hour intervals take whole days, doubled (1, 2, 4 ...) until wide
    // enough, each split into 8.
    if (a.interval == 0) {
        a.interval = 1;
        while (a.interval < tmin)
            a.interval *= 2;
        a.parts = 8;
    }
    a.drawn = true;
    const double bigP = a.interval / d;
    const double p = bigP / a.parts;
    const double m = a.interval / a.parts;
    // x0 is the column of the midnight that opens t0's day, one pixel right of the exact position.
    // Majors count from that midnight, so they fall on round times of day.
    double x0 = plotLeft - (t0 - std::floor(t0)) / d + 1;
    double T0 = std::floor(t0);
    // The walk steps through intervals from that midnight until one starts after t1. Ticks at or
    // left of PlotLeft are dropped, and so are minor ticks at or past PlotRight.
    for (int k = 0; T0 <= t1; ++k) {
        // Part number 'parts' lands on the next major's column, so each major after the first also
        // has a minor tick there.
        for (int part = 1; part <= a.parts; ++part) {
            const double x = x0 + part * p;
            if (x > plotLeft) {
                if (x >= plotRight)
                    break;
                const double tm = T0 + part * m;
                a.minor.push_back({x, tm, IsMidnight(tm)});
            }
        }
        if (x0 > plotLeft)
            a.major.push_back({x0, T0, IsMidnight(T0)});
        // Both are recomputed from k instead of adding bigP and interval on each pass, so rounding
        // does not build up over many intervals.
        x0 = plotLeft - (t0 - std::floor(t0)) / d + 1 + (k + 1) * bigP;
        T0 = std::floor(t0) + (k + 1) * a.interval;
    }
    return a;
}

void SetTimeTextStyle(TimeTextStyle style) {
    // Replaces the shared style for every later date or time text, including those of pictures
    // built afterwards.
    Style() = std::move(style);
}

std::string GraphDateText(double dateTime) {
    if (Style().date)
        return Style().date(dateTime);
    DateTimeParts p;
    // A time that cannot be decoded gives an empty text.
    if (!DecodeDateTime(dateTime, p))
        return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%d.%04d", p.day, p.month, p.year);
    return buf;
}

namespace {
// "14:05:00": hours of the day without a 12-hour mark.
std::string HoursMinutesSeconds(double dateTime) {
    DateTimeParts p;
    if (!DecodeDateTime(dateTime, p))
        return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", p.hour, p.minute, p.second);
    return buf;
}
} // namespace

std::string GraphTimeText(double dateTime) {
    if (Style().time)
        return Style().time(dateTime);
    return HoursMinutesSeconds(dateTime);
}

std::string GraphDateTimeText(double dateTime) {
    DateTimeParts p;
    // Only a time of exactly 0:00:00.000 drops its time part; one a millisecond later shows both.
    // A time that cannot be decoded goes to the second branch.
    if (DecodeDateTime(dateTime, p) && p.hour == 0 && p.minute == 0 && p.second == 0 && p.msec == 0)
        return GraphDateText(dateTime);
    return GraphDateText(dateTime) + " " + GraphTimeText(dateTime);
}

double RecordStepOf(int p) {
    // A period the monitor cannot set (0 or less) is taken as its shortest
    // interval, one minute, so that the walk still advances in time.
    if (p <= 0)
        p = 60;
    // Whole seconds below a minute. From a minute on, integer division drops the remainder: 90 s
    // gives a 1-minute step, 5400 s a 1-hour step (1/24 day).
    if (p < 60)
        return p / SecondsPerDay;
    if (p < 3600)
        return (p / 60) / MinutesPerDay;
    return (p / 3600) / 24.0;
}

void ComputeSlotExtremes(const TimeCourseInput& in, std::array<float, CurveSlotCount>& slotMin,
                         std::array<float, CurveSlotCount>& slotMax) {
    // The sentinels stay for a slot without data or a view of length 0 or less. The upper one is
    // -1e-30, so an all-negative slot reports a maximum just below zero instead of its own.
    slotMin.fill(1e30f);
    slotMax.fill(-1e-30f);
    for (int s = 0; s < CurveSlotCount; ++s) {
        const float* v = in.viewQuantity[static_cast<size_t>(s)];
        if (!v)
            continue;
        float lo = slotMin[static_cast<size_t>(s)], hi = slotMax[static_cast<size_t>(s)];
        for (int r = 0; r < in.viewLength; ++r) {
            lo = std::min(lo, v[r]);
            hi = std::max(hi, v[r]);
        }
        slotMin[static_cast<size_t>(s)] = lo;
        slotMax[static_cast<size_t>(s)] = hi;
    }
}

namespace {

// Counts slots from the first up to the first one without data; slots after such a gap are not
// counted.
int CountShownCurves(const TimeCourseInput& in) {
    int m = 0;
    while (m < CurveSlotCount && in.viewQuantity[static_cast<size_t>(m)])
        ++m;
    return m;
}

int DrawCurveLegend(const TimeCourseInput& in, TimeCoursePicture& pic) {
    if (!in.legend)
        return 0;
    const int x = in.imageWidth - 60;
    const int m = CountShownCurves(in);
    // The entries are centred in the plot's height, 20 pixels apart. Example: PlotTop 35,
    // PlotBottom 300 and three curves put the first entry at (265 - 60) / 2 + 35 = 137.
    int y = (pic.PlotBottom - pic.PlotTop - 20 * m) / 2 + 35;
    for (int i = 0; i < m; ++i) {
        // Each entry is a 10-pixel stroke of width 5 in the slot's colour, with the name 15 pixels
        // to its right.
        Pen pen{in.slotColour[static_cast<size_t>(i)], 5, false, true};
        Line(pic.lines, pen, x, y + 2, x + 10, y + 2);
        Text(pic.texts, x + 15, y - 5, in.slotName[static_cast<size_t>(i)], GraphColour::Black, 7);
        y += 20;
    }
    // The width the legend takes from the right of the plot; 0 when the legend is off.
    return 60;
}

void DrawValueAxes(const TimeCourseInput& in, TimeCoursePicture& pic, const std::array<float, 9>& axisMin,
                   const std::array<float, 9>& axisMax) {
    // Offsets are cleared first, so a picture too short for axes leaves every axis at offset 0
    // with its multiplier of 1.
    pic.AxisOffset.fill(0);
    const int h = std::abs(pic.PlotBottom - pic.PlotTop);
    // Under 50 pixels of height nothing is drawn and AxisPixelsPerUnit stays 0, so WalkCurve puts
    // every value on PlotBottom.
    if (h < 50)
        return;
    const int n = CountAxisUnits(in.slotUnit);
    for (int a = 0; a < n; ++a) {
        const size_t ua = static_cast<size_t>(a);
        // axisMin and axisMax are indexed by axis, in the order of pic.AxisUnit, which is set
        // before this call.
        const ValueAxisScale s = ComputeValueAxis(axisMin[ua], axisMax[ua], h);
        pic.AxisMultiplier[ua] = s.multiplier;
        pic.AxisPrefix[ua] = s.prefix;
        pic.AxisPixelsPerUnit[ua] = s.pixelsPerUnit;
        pic.AxisOffset[ua] = s.offset;
        for (float t : s.ticks) {
            // Axis a's labels stand at x = 45a + 8 and its ticks straddle its line at 45(a + 1).
            // Each label sits 5 pixels higher so it centres on its tick.
            const double yf = pic.PlotBottom - (static_cast<double>(t) + s.offset) * s.pixelsPerUnit;
            const int y = PixelOf(yf);
            Text(pic.texts, 45 * a + 8, PixelOf(yf - 5), FormatValue(t), GraphColour::Black, 7);
            if (t == 0)
                Line(pic.lines, Pen{GraphColour::Blue, 5, false, true}, 45 * (a + 1) - 2, y, 45 * (a + 1) + 2,
                     y);
            else
                Line(pic.lines, Pen{}, 45 * (a + 1) - 2, y, 45 * (a + 1) + 2, y);
            // Horizontal grid lines are drawn only when there is a single axis, where they fall on
            // its ticks.
            if (in.grid && n == 1)
                Line(pic.lines, Pen{GraphColour::Silver, 1, true, true}, pic.PlotLeft, y, pic.PlotRight, y);
        }
    }
    for (int a = 0; a < n; ++a)
        Text(pic.texts, 45 * a + 35, TopMargin / 2,
             AxisUnitLabel(pic.AxisUnit[static_cast<size_t>(a)], pic.AxisPrefix[static_cast<size_t>(a)]),
             GraphColour::Black, 8);
    // Each slot takes its axis's multiplier, so WalkCurve divides its values the same way as the
    // labels; a slot whose unit has no axis keeps 1.
    for (int s = 0; s < CurveSlotCount; ++s)
        for (int a = 0; a < n; ++a)
            if (in.slotUnit[static_cast<size_t>(s)] == pic.AxisUnit[static_cast<size_t>(a)])
                pic.SlotMultiplier[static_cast<size_t>(s)] = pic.AxisMultiplier[static_cast<size_t>(a)];
}

void DrawTimeAxis(const TimeCourseInput& in, TimeCoursePicture& pic) {
    if (in.viewLength < 1 || !in.viewTimes)
        return;
    // The time span runs from the first to the last record in view; a view without records gets no
    // time axis.
    const double t0 = in.viewTimes[0], t1 = in.viewTimes[in.viewLength - 1];
    const TimeAxisLayout a = ComputeTimeAxis(pic.PlotLeft, pic.PlotRight, t0, t1);
    if (!a.drawn)
        return;
    const int pb = pic.PlotBottom, pt = pic.PlotTop;
    int points = 7;
    // Minor and major ticks in the order the walk meets them, so that the
    // labels take the font size in force (8 points once a minor tick is
    // drawn).
    size_t mi = 0;
    auto minorTick = [&](const TimeTick& t) {
        points = 8;
        const int x = PixelOf(t.x);
        const uint32_t c = t.midnight ? GraphColour::Blue : GraphColour::Black;
        Line(pic.lines, Pen{c, 1, false, true}, x, pb + 2, x, pb - 2);
        if (in.grid)
            Line(pic.lines, Pen{t.midnight ? GraphColour::Blue : GraphColour::Silver, 1, true, true}, x, pb,
                 x, pt);
    };
    // Labels that would run into the label kept before them on their row
    // are left out, their ticks stay: the times on one row, the dates on the
    // other, each from the left, so the first label of a row is kept. The
    // axis caption stands right of the plot on the row of the times; a time
    // label that would run into it is left out too.
    const int captionX = pic.PlotRight + 10;
    // Example: without a measuring function, "14:05:00" counts 8 * 6 = 48 pixels.
    auto width = [&](const std::string& text) {
        return in.textWidth ? in.textWidth(text, points)
                            : EstimatedCharPixels * static_cast<int>(text.size());
    };
    struct LabelRow {
        int y;
        int limit;         // the right end a label may reach
        int end = INT_MIN; // the right end of the last label kept
    };
    LabelRow times{pb + 10, captionX - TimeLabelGap}, dates{pb + 23, INT_MAX};
    // A label starts 20 pixels left of its tick. Example with 48-pixel labels: a tick at 300 gives
    // 280..328; a tick at 340 would start at 320, which is less than 328 + 6, so that label is
    // dropped.
    auto label = [&](LabelRow& row, int x, std::string text, uint32_t colour) {
        const int left = x - 20, right = left + width(text);
        if ((row.end != INT_MIN && left < row.end + TimeLabelGap) || right > row.limit)
            return;
        row.end = right;
        Text(pic.texts, left, row.y, std::move(text), colour, points);
    };
    for (const TimeTick& t : a.major) {
        while (mi < a.minor.size() && a.minor[mi].x <= t.x) // minor ticks of the interval before
            minorTick(a.minor[mi++]);
        const int x = PixelOf(t.x);
        // A midnight major is blue and reaches further below the axis, with the day name and date
        // on the date row. Other majors put the date in silver under the black time.
        if (t.midnight) {
            Line(pic.lines, Pen{GraphColour::Blue, 1, false, true}, x, pb + 7, x, pb - 2);
            if (in.grid)
                Line(pic.lines, Pen{GraphColour::Blue, 1, true, true}, x, pb, x, pt);
            const int dow = DayOfWeek(t.time);
            // DayOfWeek values 1..7 pick labels[0..6]; any other value leaves only the date.
            const std::string day = dow >= 1 && dow <= 7 ? in.labels[static_cast<size_t>(dow - 1)] : "";
            label(dates, x, day + " " + GraphDateText(t.time), GraphColour::Blue);
            label(times, x, GraphTimeText(t.time), GraphColour::Blue);
        } else {
            Line(pic.lines, Pen{}, x, pb + 7, x, pb - 2);
            if (in.grid)
                Line(pic.lines, Pen{GraphColour::Silver, 1, true, true}, x, pb, x, pt);
            label(times, x, GraphTimeText(t.time), GraphColour::Black);
            label(dates, x, GraphDateText(t.time), GraphColour::Silver);
        }
    }
    // Minor ticks right of the last major are drawn last.
    while (mi < a.minor.size())
        minorTick(a.minor[mi++]);
    // The caption takes the font size in force at the end: 8 points once any minor tick was drawn.
    Text(pic.texts, captionX, pb + 10, in.labels[7], GraphColour::Black, points);
}

// Compares a record's time with a cursor's to the second, cheaply rejecting
// the records that are plainly elsewhere.
bool CursorAt(const double* cursor, double t) {
    // The 2-second window is a cheap filter, and SameSecond decides. A null cursor never matches.
    return cursor && std::fabs(*cursor - t) < 2.0 / SecondsPerDay && SameSecond(*cursor, t);
}

} // namespace

// Packs the slot's records into pixel columns from left to right and returns the number of cursor
// matches. Record times are taken as evenly spaced by pic.RecordStep: starting from the last
// record used, each further record counts one step later. Records are taken until that time
// reaches the whole minute at the column's right edge. pic must already hold this slot's
// multiplier, the axis offset and scale, and the record step.
int WalkCurve(const TimeCourseInput& in, int s, TimeCoursePicture& pic, int axis, int rowX[3]) {
    const size_t us = static_cast<size_t>(s), ua = static_cast<size_t>(axis);
    const float* v = in.viewQuantity[us];
    const double* times = in.viewTimes;
    const uint8_t* status = in.viewStatus;
    const int len = in.viewLength;
    if (!v || !times || len < 2)
        return 0;
    const uint32_t colour = in.slotColour[us];
    // A zero multiplier is read as 1, so the division in Y stays defined.
    const double mult = pic.SlotMultiplier[us] != 0 ? pic.SlotMultiplier[us] : 1.0;
    const double offset = pic.AxisOffset[ua], ppu = pic.AxisPixelsPerUnit[ua];
    const int bottom = pic.PlotBottom;
    auto Y = [&](float value) { return PixelOf(bottom - (value / mult + offset) * ppu); };

    CurveDrawing curve;
    curve.colour = colour;
    int hits = 0;
    const double t0 = times[0], t1 = times[len - 1];
    const int width = pic.PlotRight - pic.PlotLeft;
    // d, the days per column, is 0 for a plot without width; then every column ends at t0.
    const double d = width > 0 ? (t1 - t0) / width : 0;
    const double step = pic.RecordStep;
    // Record times are whole minutes; the stepped times carry rounding, so
    // "before" and "after" allow half a second.
    const double eps = 0.5 / SecondsPerDay;
    // Read-outs use 6 points when status marks are on and 8 when off. Their three rows lie 40, 55
    // and 70 pixels below the plot, inside the 88 rows that BuildTimeCoursePicture keeps free when
    // a cursor is shown.
    const int readPoints = in.statusMarks ? 6 : 8;
    const int rowY[3] = {bottom + 40, bottom + 55, bottom + 70};
    // A cursor takes part only when it is shown and set; otherwise its pointer is null and
    // CursorAt never matches.
    const double* cursor1 = in.cursor1Shown && in.cursor1Time ? &*in.cursor1Time : nullptr;
    const double* cursor2 = in.cursor2Shown && in.cursor2Time ? &*in.cursor2Time : nullptr;

    auto cursorReadout = [&](int k, int x, int offsetInView) {
        const uint32_t cc = k == 0 ? GraphColour::Red : GraphColour::Blue;
        // The cursor line is drawn without the mask, unlike the axes, once for each curve that
        // meets the cursor.
        pic.overlay.push_back({x, pic.PlotTop, x, bottom, cc, 1, false, false});
        // rowX is shared by all curves of one picture. The first curve that meets a cursor writes
        // the caption and the record's date and time; every curve then appends its own value.
        // Example: caption at PlotLeft, time at +70, first value at +185, the next curve's value
        // at +275.
        if (rowX[k] == pic.PlotLeft) {
            Text(pic.readouts, rowX[k], rowY[k], in.labels[8] + (k == 0 ? " 1:" : " 2:"), cc, readPoints);
            rowX[k] += 70;
            const double t = times[offsetInView];
            Text(pic.readouts, rowX[k], rowY[k], GraphDateText(t) + " " + GraphTimeText(t),
                 GraphColour::Black, readPoints);
            rowX[k] += 115;
        }
        Text(pic.readouts, rowX[k], rowY[k],
             in.slotName[us] + ":  " + FormatValue(v[offsetInView]) + " " + UnitText(in.slotUnit[us]), colour,
             readPoints);
        rowX[k] += 90;
    };
    // A cursor's record must lie in the view to be read (a file whose times
    // go back can repeat a time outside it).
    const bool c1InView = in.cursor1Offset >= 0 && in.cursor1Offset < len;
    const bool c2InView = in.cursor2Offset >= 0 && in.cursor2Offset < len;
    bool c1Met = false, c2Met = false;

    int x = pic.PlotLeft;
    // i is the first record not yet used; record i - 1 gives the time the stepping starts from.
    int i = 1;
    // The walk also ends after the column at PlotRight: a plot without
    // width or a view without a time span has no usable scale.
    while (i < len - 1 && x <= pic.PlotRight) {
        // tEnd is the time at the right edge of column x, cut to its whole minute.
        const double tEnd = TruncToWholeMinute(t0 + (x + 1 - pic.PlotLeft) * d);
        double tRec = times[i - 1];
        int j = i, n = 0;
        double sum = 0;
        float high = -1e32f, low = 1e32f;
        bool bit0 = false, overload = false, c1 = false, c2 = false;
        // Record j is taken while the stepped time before it lies more than half a second before
        // tEnd. tRec + step is then its own time, which the cursor test uses.
        while (tRec < tEnd - eps && j < len) {
            const double own = tRec + step;
            if (c1InView && CursorAt(cursor1, own)) {
                ++hits;
                c1 = true;
            }
            if (c2InView && CursorAt(cursor2, own)) {
                ++hits;
                c2 = true;
            }
            if (status) {
                // A status above 1 marks an overload and bit 0 an incomplete record, matching the
                // legends drawn last.
                if (status[j] > 1)
                    overload = true;
                if (status[j] & 1)
                    bit0 = true;
            }
            const float value = v[j];
            low = std::min(low, value);
            high = std::max(high, value);
            sum += value;
            tRec += step;
            ++n;
            ++j;
        }
        // When no record was taken, tRec is still the real time of record i - 1, and late means
        // that time lies past this column's end.
        const bool late = tRec > tEnd + eps;
        if (n >= 1) {
            const int yAvg = Y(static_cast<float>(sum / n));
            // The run covers the column's average, highest and lowest pixels. Reaching to the next
            // record's pixel joins it to the following column.
            CurveColumn c{x, yAvg, std::min({yAvg, Y(high), Y(low)}), std::max({yAvg, Y(high), Y(low)})};
            if (i + n < len) {
                const int yNext = Y(v[i + n]);
                c.top = std::min(c.top, yNext);
                c.bottom = std::max(c.bottom, yNext);
            }
            curve.columns.push_back(c);
            if (in.statusMarks) {
                if (bit0)
                    pic.marks.push_back({x, pic.PlotTop - 6, GraphColour::Blue});
                if (overload)
                    pic.marks.push_back({x, pic.PlotTop - 17, GraphColour::Red});
            }
            // x moves one column and i moves by the records used, so the next column steps on from
            // the last of them.
            ++x;
            i += n;
        } else {
            // Record i - 1 already reaches this column, so a column narrower than a record step
            // repeats record i as a dot with an empty run (top 0, bottom -1). When record i - 1
            // lies past the column, the column gets no pixel, only a green mark when marks are on.
            if (!late)
                curve.columns.push_back({x, Y(v[i]), 0, -1});
            else if (in.statusMarks)
                pic.marks.push_back({x, pic.PlotTop - 28, GraphColour::LightGreen});
            ++x;
        }
        // Each cursor is read once per curve. Its line stands at x, which has already moved past
        // the column that held the record.
        if (c1 && !c1Met) {
            c1Met = true;
            cursorReadout(0, x, in.cursor1Offset);
        }
        if (c2 && !c2Met) {
            c2Met = true;
            cursorReadout(1, x, in.cursor2Offset);
        }
    }
    pic.curves.push_back(std::move(curve));

    // The difference row needs both cursors met in this curve. Like the cursor rows, it writes its
    // caption and span only for the first such curve.
    if (hits >= 2 && c1Met && c2Met) {
        if (rowX[2] == pic.PlotLeft) {
            Text(pic.readouts, rowX[2], rowY[2], in.labels[9], GraphColour::Black, readPoints);
            rowX[2] += 70;
            const double delta = times[in.cursor2Offset] - times[in.cursor1Offset];
            // The span splits into whole days and a time of day: delta = 1.25 days gives
            // "1:6:00:00".
            const double days = std::floor(delta);
            Text(pic.readouts, rowX[2], rowY[2],
                 // A span of time, not a time of day: never in the 12-hour form.
                 IntToAnsiString(static_cast<int32_t>(days)) + ":" + HoursMinutesSeconds(delta - days),
                 GraphColour::Black, readPoints);
            rowX[2] += 115;
        }
        const int q1 = in.cursor1Offset, q2 = in.cursor2Offset;
        // Cursors on the same record give "---"; otherwise the value at cursor 2 minus the value
        // at cursor 1, in the slot's unit.
        const std::string entry =
            q1 == q2 ? "---"
                     : in.slotName[us] + ":  " + FormatValue(v[q2] - v[q1]) + " " + UnitText(in.slotUnit[us]);
        Text(pic.readouts, rowX[2], rowY[2], entry, colour, readPoints);
        rowX[2] += 90;
    }
    return hits;
}

// Builds in a fixed order (layout, automatic ranges, record step, value axes, time axis, then one
// WalkCurve per slot) because each step reads what the earlier ones store in pic.
TimeCoursePicture BuildTimeCoursePicture(const TimeCourseInput& in,
                                         std::array<float, CurveSlotCount>& axisMin,
                                         std::array<float, CurveSlotCount>& axisMax) {
    TimeCoursePicture pic;
    pic.width = in.imageWidth;
    pic.height = in.imageHeight;
    ComputeSlotExtremes(in, pic.SlotMin, pic.SlotMax);
    // Multipliers start at 1, so slots and axes that DrawValueAxes leaves untouched divide by 1.
    pic.AxisMultiplier.fill(1);
    pic.SlotMultiplier.fill(1);

    // Layout.
    const int imageRight = in.imageWidth - 1;
    const int lastRow = in.imageHeight - 1;
    const int n = CountAxisUnits(in.slotUnit);
    const bool cursorRows = in.cursor1Shown || in.cursor2Shown;
    // One 45-pixel column per value axis sits left of the plot.
    pic.PlotLeft = AxisColumnWidth * n;
    pic.PlotTop = TopMargin;
    // With a cursor shown, 88 rows below the plot hold the time labels and three read-out rows;
    // otherwise 35 rows hold the labels.
    pic.PlotBottom = cursorRows ? lastRow - 88 : lastRow - 35;
    // Called before PlotRight is set: it needs PlotTop and PlotBottom, and its returned width
    // narrows the plot.
    const int legend = DrawCurveLegend(in, pic);
    pic.PlotRight = imageRight - 35 - legend;
    // Without cursor rows, the status legends start at PlotRight, so a fixed 95-pixel margin
    // replaces the legend-dependent one.
    if (!cursorRows && in.statusMarks)
        pic.PlotRight = imageRight - 95;
    // Read-out rows start at the plot's left edge; WalkCurve tests for this value so it writes
    // each row's caption once.
    int rowX[3] = {pic.PlotLeft, pic.PlotLeft, pic.PlotLeft};
    for (int a = 1; a <= n; ++a)
        Line(pic.lines, Pen{}, 45 * a, pic.PlotTop, 45 * a, pic.PlotBottom);
    pic.AxisUnit = AxisUnitsOf(in.slotUnit);
    Line(pic.lines, Pen{}, pic.PlotLeft, pic.PlotBottom, pic.PlotRight, pic.PlotBottom);
    if (in.frame) {
        Line(pic.lines, Pen{}, pic.PlotLeft, pic.PlotTop - 1, pic.PlotRight, pic.PlotTop - 1);
        Line(pic.lines, Pen{}, pic.PlotRight, pic.PlotTop - 1, pic.PlotRight, pic.PlotBottom + 1);
    }

    // Automatic ranges.
    if (in.autoRange || in.autoscaleRequest) {
        for (int a = 0; a < n; ++a) {
            // Each axis's range combines every slot of its unit, with the same sentinels as
            // ComputeSlotExtremes.
            float lo = 1e30f, hi = 1e-30f;
            for (int s = 0; s < CurveSlotCount; ++s)
                if (in.slotUnit[static_cast<size_t>(s)] == pic.AxisUnit[static_cast<size_t>(a)]) {
                    lo = std::min(lo, pic.SlotMin[static_cast<size_t>(s)]);
                    hi = std::max(hi, pic.SlotMax[static_cast<size_t>(s)]);
                }
            const AxisEnds e = AutoAxisRange(pic.AxisUnit[static_cast<size_t>(a)], lo, hi);
            // The ends are written into the caller's arrays by axis index, and DrawValueAxes reads
            // them there.
            axisMin[static_cast<size_t>(a)] = e.min;
            axisMax[static_cast<size_t>(a)] = e.max;
        }
        pic.autoscaled = true;
    }
    // Must be set before WalkCurve, which steps through the records by it.
    pic.RecordStep = RecordStepOf(in.averagingPeriod);

    DrawValueAxes(in, pic, axisMin, axisMax);
    DrawTimeAxis(in, pic);

    for (int s = 0; s < CurveSlotCount; ++s) {
        if (!in.viewQuantity[static_cast<size_t>(s)])
            continue;
        int axis = 0;
        // A slot's axis is the one with its unit; a slot whose unit has no axis (kind 0 or above
        // 19) draws nothing.
        while (axis < n && pic.AxisUnit[static_cast<size_t>(axis)] != in.slotUnit[static_cast<size_t>(s)])
            ++axis;
        if (axis >= n)
            continue;
        WalkCurve(in, s, pic, axis, rowX);
    }
    // The three legends line up with the mark rows at PlotTop - 6, - 17 and - 28, and appear only
    // when some curve was drawn.
    if (in.statusMarks && !pic.curves.empty()) {
        Text(pic.readouts, pic.PlotRight, pic.PlotTop - 14, in.statusTexts[0], GraphColour::Blue, 6);
        Text(pic.readouts, pic.PlotRight, pic.PlotTop - 25, in.statusTexts[1], GraphColour::Red, 6);
        Text(pic.readouts, pic.PlotRight, pic.PlotTop - 36, in.statusTexts[2], GraphColour::LightGreen, 6);
    }
    return pic;
}

} // namespace vrx
