#include "live/LiveStatisticsPictures.h"

#include "shell/Format.h"
#include "shell/Language.h"

#include <cmath>

namespace vrx {

const std::array<uint32_t, StatisticsQuantities> StatisticsColour = {
    LiveColour::Blue, LiveColour::Green, LiveColour::Red,    LiveColour::Maroon,
    LiveColour::Aqua, LiveColour::Lime,  LiveColour::Fuchsia};

namespace {

constexpr int Margin = 40;      // left, top and bottom of the plot area
constexpr int RightMargin = 80; // right of the plot area
constexpr int Steps = 14;       // classes of the histogram, segments of the graph
constexpr int TextSize = 8;     // point size of the pictures' texts

// The frame's differences between the two pictures.
struct FrameTexts {
    int rows;                // horizontal grid steps (10 for % of time, 13 for % of range)
    int rowLabelStep;        // value between two row labels
    bool quarterHours;       // bottom labels "-1" .. "-15" instead of "0" .. "130"
    int closingId, closingX; // closing text of the bottom labels, at W - closingX
    int axisTitleId, titleId;
};

int Trunc(double v) {
    return static_cast<int>(v); // toward zero, as the pictures' coordinates are
}

struct Frame {
    int w, h; // width and height - 1
    double sx, sy;
};

void AddText(Picture& p, int x, int y, std::string text, uint32_t colour = LiveColour::Black) {
    p.Add(PictureText{x, y, std::move(text), colour, TextSize});
}

// Said over the plot area of a picture of data kept from an earlier refresh;
// written last, so that no bar or line hides it.
void AddKeptNote(Picture& p, const StatisticsPictureOptions& o) {
    if (!o.current)
        AddText(p, Margin + 5, Margin + 5, GetText(817), LiveColour::Red);
}

Frame DrawFrame(Picture& p, const FrameTexts& f, const StatisticsPictureOptions& o) {
    Frame fr{p.width - 1, p.height - 1, 0, 0};
    const int W = fr.w, H = fr.h;
    fr.sx = (W - 120) / double(Steps);
    fr.sy = (H - 80) / double(f.rows);
    auto line = [&p](int x1, int y1, int x2, int y2, uint32_t colour, int width = 1) {
        p.Add(PictureLine{x1, y1, x2, y2, colour, width});
    };
    for (int k = 0; k <= Steps; ++k) {
        const int x = Trunc(Margin + k * fr.sx);
        line(x, Margin, x, H - Margin, LiveColour::Silver);
    }
    for (int k = 0; k <= f.rows; ++k) {
        const int y = Trunc(Margin + k * fr.sy);
        line(Margin, y, W - RightMargin, y, LiveColour::Silver);
    }
    line(0, H, W, H, LiveColour::Black);
    line(W, 0, 0, 0, LiveColour::Black);
    line(W, 0, W, H, LiveColour::Black);
    line(0, 0, 0, H, LiveColour::Black);
    line(Margin, H - Margin, W - RightMargin, H - Margin, LiveColour::Black);
    line(W - RightMargin, Margin, Margin, Margin, LiveColour::Black);
    line(W - RightMargin, Margin, W - RightMargin, H - Margin, LiveColour::Black);
    line(Margin, Margin, Margin, H - Margin, LiveColour::Black);

    const int bottomLabels = f.quarterHours ? Steps + 1 : Steps;
    for (int k = 0; k < bottomLabels; ++k) {
        const int x = Trunc(Margin + k * fr.sx);
        AddText(p, x - 5, H - 30, f.quarterHours ? std::to_string(-(k + 1)) : std::to_string(10 * k));
    }
    AddText(p, W - f.closingX, H - 30, GetText(f.closingId));
    for (int k = 0; k <= f.rows; ++k)
        AddText(p, 20, Trunc(H - Margin - k * fr.sy) - 5, std::to_string(f.rowLabelStep * k));
    AddText(p, 5, 20, GetText(f.axisTitleId));
    AddText(p, W / 2 - 100, 15, GetText(f.titleId));

    const int xL = W - 60;
    AddText(p, xL, Margin, GetText(799));
    const int legendIds[StatisticsQuantities] = {713, 714, 715, o.temperature ? 815 : 716, 717, 718, 719};
    for (int j = 1; j <= StatisticsQuantities; ++j) {
        AddText(p, xL, Trunc(Margin + 20.0 * j), GetText(legendIds[j - 1]));
        const int y = Trunc(Margin + 20.0 * j + 5);
        line(xL + 20, y, xL + 40, y, StatisticsColour[j - 1], 2);
    }
    return fr;
}

} // namespace

HistogramBars HistogramBarHeights(const HistogramCounts& counts, int h) {
    HistogramBars bars;
    for (int q = 0; q < StatisticsQuantities; ++q) {
        double total = 0;
        for (uint32_t c : counts.counts[q])
            total += c;
        bars.counted[q] = total > 0;
        if (!bars.counted[q])
            continue;
        for (int c = 0; c < HistogramClasses; ++c)
            bars.heights[q][c] = Trunc(counts.counts[q][c] / total * 100.0 * ((h - 80) * 0.01));
    }
    return bars;
}

Picture LiveHistogramPicture(int width, int height, const HistogramCounts& counts, BarStyle style,
                             const StatisticsPictureOptions& o) {
    Picture p;
    p.width = width;
    p.height = height;
    const Frame fr = DrawFrame(p, {10, 10, false, 796, 90, 797, 798}, o);
    const HistogramBars bars = HistogramBarHeights(counts, fr.h);
    int m = 0;
    for (bool t : o.ticked)
        m += t ? 1 : 0;
    const int b = m > 0 ? Trunc(fr.sx / m) : 0;
    const int y0 = fr.h - Margin;
    double xf = Margin;
    // The bars over the frame (the outline style's lines too, not masked).
    for (int c = 0; c < HistogramClasses && m > 0; ++c, xf += fr.sx) {
        const int x = Trunc(xf);
        const int xEnd = Trunc(xf + fr.sx);
        int offset = 0;
        for (int q = 0; q < StatisticsQuantities; ++q) {
            if (!o.ticked[q])
                continue;
            const auto& h = bars.heights[q];
            const uint32_t colour = StatisticsColour[q];
            if (bars.counted[q]) {
                switch (style) {
                case BarStyle::Outline:
                    p.Add(PictureLine{x, y0 - h[c], xEnd, y0 - h[c], colour, 2, false, false});
                    if (c < HistogramClasses - 1)
                        p.Add(PictureLine{xEnd, y0 - h[c], xEnd, y0 - h[c + 1], colour, 2, false, false});
                    break;
                case BarStyle::Filled:
                    p.Add(PictureBar{x + 2, y0 - h[c], xEnd, y0, colour});
                    break;
                case BarStyle::SideBySide:
                    p.Add(PictureBar{x + 2 + offset, y0 - h[c], x + offset + b, y0, colour});
                    break;
                }
            }
            // A quantity without bars keeps its place beside the others.
            offset += b;
        }
    }
    AddKeptNote(p, o);
    return p;
}

Picture QuarterHourPicture(int width, int height, const QuarterHourTable& values,
                           const StatisticsPictureOptions& o) {
    Picture p;
    p.width = width;
    p.height = height;
    const Frame fr = DrawFrame(p, {13, 10, true, 801, 57, 802, 803}, o);
    const double px = (fr.h - 80) / 130.0; // pixels per percent of the range
    const int y0 = fr.h - Margin;
    auto HeightOf = [px](double value) { return static_cast<int>(RoundToDecimals(value * px, 0)); };
    double x = Margin;
    for (int c = 0; c < PeriodValuesPerQuantity - 1; ++c, x += fr.sx)
        for (int q = 0; q < StatisticsQuantities; ++q) {
            if (!o.ticked[q])
                continue;
            const auto& row = values[QuarterHourRowOfQuantity[q]];
            // Over the frame, not masked.
            p.Add(PictureLine{Trunc(x), y0 - HeightOf(row[c]), Trunc(x + fr.sx), y0 - HeightOf(row[c + 1]),
                              StatisticsColour[q], 2, false, false});
        }
    AddKeptNote(p, o);
    return p;
}

} // namespace vrx
