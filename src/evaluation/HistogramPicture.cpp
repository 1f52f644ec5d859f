/*
 * Turns a histogram input and a picture size into an ordered list of line, rectangle and text
 * items: white background, grid, picture frame, axis labels, title and legend, then the bars of
 * the ticked quantities and the plot frame. The local Plan helper appends items to the plan it
 * wraps, and each later item is painted over the earlier ones.
 */
#include "evaluation/HistogramPicture.h"

#include <string>

namespace vrx {

namespace {

// Top-left corner of the plot area; its right edge is W - 80 and its bottom H - 40.
constexpr int PlotLeft = 40, PlotTop = 40;

// Keeps a reference to the plan it fills, so it must not outlive that plan.
class Plan {
public:
    explicit Plan(HistogramGraphPlan& p) : p_(p) {}
    void Line(int x1, int y1, int x2, int y2, uint32_t colour, int width = 1) {
        p_.items.push_back({HistogramItem::Line, x1, y1, x2, y2, colour, width, {}});
    }
    void Rect(int x1, int y1, int x2, int y2, uint32_t colour, int width) {
        p_.items.push_back({HistogramItem::Rect, x1, y1, x2, y2, colour, width, {}});
    }
    void Text(int x, int y, const std::string& text) {
        // The point is stored as both corners, always in black.
        p_.items.push_back({HistogramItem::Text, x, y, x, y, HistogramBlack, 1, text});
    }

private:
    HistogramGraphPlan& p_;
};

} // namespace

HistogramGraphPlan PlanHistogramGraph(const HistogramGraphInput& in, int width, int height) {
    HistogramGraphPlan plan;
    plan.width = width;
    plan.height = height;
    Plan draw(plan);
    // W and H are the last pixel columns and rows, not the sizes.
    const int W = width - 1, H = height - 1;
    const int right = W - 80, bottom = H - 40;

    // Background.
    plan.items.push_back({HistogramItem::Rect, 0, 0, W + 1, H + 1, HistogramWhite, 0, {}});

    // Positions accumulate in single precision, as the classes' edges do.
    const float dx = static_cast<float>(W - 120) / HistogramClassCount;
    // One tenth of the plot height, for example height 481 gives H 480 and dy 40.
    const float dy = static_cast<float>((H - 80) * 0.1);

    // Grid.
    float xf = PlotLeft;
    // The extra pass draws the closing line at the right edge of the last class.
    for (int i = 0; i <= HistogramClassCount; ++i, xf += dx)
        draw.Line(static_cast<int>(xf), PlotTop, static_cast<int>(xf), bottom, HistogramGridColour);
    float yf = PlotTop;
    for (int i = 0; i <= 10; ++i, yf += dy)
        draw.Line(PlotLeft, static_cast<int>(yf), right, static_cast<int>(yf), HistogramGridColour);

    // Frame of the picture.
    draw.Line(0, H, W, H, HistogramBlack);
    draw.Line(W, 0, 0, 0, HistogramBlack);
    draw.Line(W, 0, W, H, HistogramBlack);
    draw.Line(0, 0, 0, H, HistogramBlack);

    // Class labels 0 .. 130 and percent labels 0 .. 100.
    xf = PlotLeft;
    // Only the left edge of each class gets a label.
    for (int i = 0; i < HistogramClassCount; ++i, xf += dx)
        draw.Text(static_cast<int>(xf) - 5, H - 30, std::to_string(10 * i));
    draw.Text(W - 90, H - 30, in.classAxis);
    yf = static_cast<float>(bottom);
    // Percent labels count upward from the bottom line.
    for (int i = 0; i <= 10; ++i, yf -= dy)
        draw.Text(20, static_cast<int>(yf) - 5, std::to_string(10 * i));
    draw.Text(5, 20, in.percentAxis);

    // Title and legend (always all seven quantities).
    draw.Text(W / 2 - 200, 15, in.title);
    const int x0 = W - 60;
    draw.Text(x0, 40, in.legend);
    for (int n = 1; n <= HistogramRowCount; ++n) {
        draw.Text(x0, 40 + 20 * n, in.names[static_cast<size_t>(n - 1)]);
        draw.Line(x0 + 20, 45 + 20 * n, x0 + 40, 45 + 20 * n, HistogramColours[n - 1], 2);
    }

    int ticked = 0;
    for (bool t : in.ticked)
        ticked += t ? 1 : 0;
    // With nothing ticked, neither bars nor the plot frame are added.
    if (ticked == 0)
        return plan;

    // Bars: 100 % is H - 81 pixels high.
    const float s = static_cast<float>((H - 81) * 0.01);
    auto top = [&](int q, int k) {
        const float h = s * in.percent[static_cast<size_t>(q)][static_cast<size_t>(k)];
        return bottom - static_cast<int>(h);
    };
    // Width of each bar side by side: dx 48 with three ticked gives 16.
    const int b = static_cast<int>(dx / static_cast<float>(ticked));
    xf = PlotLeft;
    for (int k = 0; k < HistogramClassCount; ++k, xf += dx) {
        const int x = static_cast<int>(xf);
        const int xr = static_cast<int>(static_cast<float>(x) + dx);
        int o = 0;
        for (int q = 0; q < HistogramRowCount; ++q) {
            if (!in.ticked[static_cast<size_t>(q)])
                continue;
            const uint32_t colour = HistogramColours[q];
            const int t = top(q, k);
            switch (in.style) {
            case HistogramStyle::Outline:
                draw.Line(x, t, xr, t, colour, 2);
                // A vertical step joins this top to the next class's top; the last class has none.
                if (k < HistogramClassCount - 1)
                    draw.Line(xr, t, xr, top(q, k + 1), colour, 2);
                break;
            case HistogramStyle::Filled:
                draw.Rect(x + 2, bottom, xr, t, colour, 2);
                break;
            case HistogramStyle::SideBySide:
                // o moves each further ticked quantity's bar b pixels right within the class.
                draw.Rect(x + 2 + o, bottom, x + b + o, t, colour, 2);
                o += b;
                break;
            }
        }
    }

    // Frame of the plot area.
    draw.Line(PlotLeft, bottom, right, bottom, HistogramBlack);
    draw.Line(right, PlotTop, PlotLeft, PlotTop, HistogramBlack);
    draw.Line(right, PlotTop, right, bottom, HistogramBlack);
    draw.Line(PlotLeft, PlotTop, PlotLeft, bottom, HistogramBlack);
    return plan;
}

} // namespace vrx
