/*
 * Turns live values into phasor pictures. Each length is the value's percent of nominal against
 * its input's full scale, so 100 % lands on the ring at 0.8 of the radius. AddArrow draws a shaft
 * with two barbs and records the arrow for the caller. PhasorsPerPhase lays three diagrams side by
 * side and adds their items layer by layer. PhasorDiagram draws the six phasors around one centre,
 * the voltages at accumulated angles, and adds the sums U0 and I0 from SumOfPhasors. An arrow
 * whose length or angle cannot be computed is left out of both the picture and the arrow list.
 */
#include "live/LivePhasors.h"

#include "shell/Language.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vrx {

namespace {

// Length of a value in pixels: its percent of nominal x 0.01 x 0.8 x radius.
std::optional<double> ScaledLength(double value, float fullScale, double radius) {
    // Example: radius 100, value 230, full scale 299 (1.3 x 230) gives 130 x 230 / 299 = 100 %,
    // hence 0.8 x 100 = 80 pixels.
    auto p = PercentOfNominal(value, fullScale);
    if (!p)
        return std::nullopt;
    return *p * 0.01 * 0.8 * radius;
}

// An arrow of length l at angle theta from (cx, cy): the shaft and the barbs
// 10 pixels back along it and 5 to either side. The per-phase diagrams cut
// the tip's offsets from the centre toward zero (`offsetsCut`), the complete
// diagram the tip's coordinates.
PhasorArrow AddArrow(Picture& p, const std::string& name, int cx, int cy, double l, double theta,
                     uint32_t colour, bool offsetsCut = false) {
    const double c = std::cos(theta), s = std::sin(theta);
    // With offsetsCut the offset l*c is truncated before adding it to the centre; otherwise the
    // sum is truncated. For negative offsets the tips can differ by a pixel.
    const int x1 = offsetsCut ? cx + static_cast<int>(l * c) : static_cast<int>(cx + l * c);
    const int y1 = offsetsCut ? cy - static_cast<int>(l * s) : static_cast<int>(cy - l * s);
    p.Add(PictureLine{cx, cy, x1, y1, colour, 3});
    for (int side : {-5, 5}) {
        // Barb ends lie 10 pixels back along the shaft (l - 10) and 5 pixels across it; y is
        // subtracted because picture rows grow downward.
        int bx = static_cast<int>(cx + (l - 10) * c - side * s);
        int by = static_cast<int>(cy - ((l - 10) * s + side * c));
        p.Add(PictureLine{x1, y1, bx, by, colour, 3});
    }
    return {name, cx, cy, x1, y1, colour};
}

// The bounding box of a circle of radius rho, drawn dotted.
PictureCircle Ring(int cx, int cy, double rho, uint32_t colour) {
    return {static_cast<int>(cx - rho),
            static_cast<int>(cy - rho),
            static_cast<int>(cx + rho),
            static_cast<int>(cy + rho),
            colour,
            true};
}

} // namespace

PhasorAxisTexts PhasorAxisTextsFromLanguage() {
    // The order of the texts matches the fields deg0, deg90, deg180, deg270.
    return {GetText(646), GetText(647), GetText(648), GetText(649)};
}

PhasorSum SumOfPhasors(const std::array<double, 3>& values, const std::array<double, 3>& angles,
                       float fullScale, double radius) {
    PhasorSum sum;
    double x = 0, y = 0;
    for (int k = 0; k < 3; ++k) {
        x += values[k] * std::cos(angles[k]);
        y += values[k] * std::sin(angles[k]);
    }
    // The unscaled components are summed first, then x and y are scaled separately; if either
    // cannot be scaled (unusable full scale or a non-finite sum), the result stays invalid.
    auto sx = ScaledLength(x, fullScale, radius), sy = ScaledLength(y, fullScale, radius);
    if (!sx || !sy)
        return sum;
    sum.valid = true;
    sum.x = *sx;
    sum.y = *sy;
    sum.length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
    // atan alone only covers -90..90 degrees; adding pi for negative x reaches the left half.
    // Example: x = -1, y = 1 gives -pi/4 + pi = 3pi/4.
    sum.angle = sum.x == 0.0 ? 0.0 : std::atan(sum.y / sum.x);
    if (sum.x < 0)
        sum.angle += 3.14159265358979;
    return sum;
}

PhasorPicture PhasorsPerPhase(int width, int height, const PhasorInput& in, const PhasorAxisTexts& texts) {
    PhasorPicture out;
    Picture& p = out.picture;
    p.width = width;
    p.height = height;
    const int m = PhasorMargin, W = width - 1, H = height - 1;
    // Each diagram takes D plus a margin on both sides. Example: width 721 gives W 720, D (720 -
    // 240) / 3 = 160, r 80, centres 120, 360, 600.
    const int D = (W - 6 * m) / 3, r = D / 2, cy = H / 2;
    if (D < 2 || H < 2 * m)
        return out; // no room for the diagrams
    const auto& v = in.values;
    // Each step for the three diagrams before the next: axes, phase names,
    // rings, labels, voltages, currents. The labels hide the rings under
    // them; the arrows are drawn over the labels.
    int centres[3];
    for (int k = 0; k < 3; ++k) {
        const int offset = k * (2 * m + D);
        centres[k] = m + r + offset;
        p.Add(PictureLine{m + offset, cy, m + D + offset, cy});
        p.Add(PictureLine{centres[k], H - m, centres[k], m});
    }
    for (int k = 0; k < 3; ++k)
        p.Add(PictureText{centres[k], 2, "L" + std::to_string(k + 1), LiveColour::Black, 10});
    for (int k = 0; k < 3; ++k) {
        // Rings are not drawn for a diagram whose left offset lies within 10 pixels of the right
        // edge.
        if (k * (2 * m + D) >= W - 10)
            break;
        const int cx = centres[k];
        p.Add(Ring(cx, cy, r, LiveColour::Red));
        // Red marks 125 % (the full radius) and green 100 %; the lime rings are 75, 50 and 25 %,
        // matching the labels below.
        p.Add(Ring(cx, cy, 0.8 * r, LiveColour::Green));
        for (double f : {0.6, 0.4, 0.2})
            p.Add(Ring(cx, cy, f * r, LiveColour::Lime));
    }
    for (const int cx : centres) {
        p.Add(PictureText{cx - 40, 20, texts.deg90, LiveColour::Silver, 10});
        p.Add(PictureText{cx - 40, H - 35, texts.deg270, LiveColour::Silver, 10});
        p.Add(PictureText{cx - r - 10, cy + 5, texts.deg180, LiveColour::Silver, 10});
        p.Add(PictureText{cx + r - 35, cy + 5, texts.deg0, LiveColour::Silver, 10});
        p.Add(PictureText{cx + 5, cy - r, "125%", LiveColour::Blue, 10});
        const char* rings[] = {"100%", "75%", "50%", "25%"};
        const double fractions[] = {0.8, 0.6, 0.4, 0.2};
        for (int i = 0; i < 4; ++i)
            p.Add(
                PictureText{cx + 5, static_cast<int>(cy - fractions[i] * r), rings[i], LiveColour::Blue, 10});
    }
    // Voltages lie along the x axis, each scaled by the voltage full scale, with the length
    // truncated to whole pixels.
    for (int k = 0; k < 3; ++k)
        if (auto l = ScaledLength(v[k], in.fullScale[0], r))
            out.arrows.push_back(AddArrow(p, "U" + std::to_string(k + 1), centres[k], cy,
                                          static_cast<int>(*l), 0.0, LiveColour::Black));
    for (int k = 0; k < 3; ++k)
        if (auto l = ScaledLength(v[4 + k], in.fullScale[1 + k], r)) {
            // The current's angle arrives in degrees; a non-finite angle drops the arrow even when
            // the length is usable.
            double theta = v[16 + k] * DegreeFactor;
            if (std::isfinite(theta))
                out.arrows.push_back(AddArrow(p, "I" + std::to_string(k + 1), centres[k], cy, *l, theta,
                                              LiveColour::Red, true));
        }
    return out;
}

PhasorPicture PhasorDiagram(int width, int height, const PhasorInput& in) {
    PhasorPicture out;
    Picture& p = out.picture;
    p.width = width;
    p.height = height;
    const int m = PhasorMargin, W = width - 1, H = height - 1;
    const int cx = W / 2, cy = H / 2;
    // The largest radius that fits the margins in both directions; the legend is drawn even when
    // no diagram fits.
    const int R = std::min((W - 2 * m) / 2, (H - 2 * m) / 2);
    struct Legend {
        const char* name;
        uint32_t colour;
    };
    const Legend legend[] = {{"U1", LiveColour::Blue},   {"U2", LiveColour::Green},
                             {"U3", LiveColour::Red},    {"I1", LiveColour::Aqua},
                             {"I2", LiveColour::Lime},   {"I3", LiveColour::Fuchsia},
                             {"U0", LiveColour::Purple}, {"I0", LiveColour::Maroon}};
    for (int i = 0; i < 8; ++i)
        p.Add(PictureText{15, 20 + 20 * i, legend[i].name, legend[i].colour, 13});
    if (R < 1)
        return out; // no room for the diagram
    p.Add(PictureLine{m, cy, W - m, cy});
    p.Add(PictureLine{cx, H - m, cx, m});

    const auto& v = in.values;
    // U1 is the reference at 0. U2 sits at the first measured angle, and U3 adds the second on top
    // of it.
    const double a0 = in.voltageAngles[0], a1 = in.voltageAngles[0] + in.voltageAngles[1];
    const std::array<double, 3> uAngles{0.0, a0, a1};
    // Each current's angle is measured against its own phase voltage, so that voltage's angle is
    // added.
    const std::array<double, 3> iAngles{v[16] * DegreeFactor, v[17] * DegreeFactor + a0,
                                        v[18] * DegreeFactor + a1};
    for (int k = 0; k < 3; ++k) {
        if (auto l = ScaledLength(v[k], in.fullScale[0], R))
            out.arrows.push_back(AddArrow(p, legend[k].name, cx, cy, *l, uAngles[k], legend[k].colour));
    }
    for (int k = 0; k < 3; ++k) {
        auto l = ScaledLength(v[4 + k], in.fullScale[1 + k], R);
        if (l && std::isfinite(iAngles[k]))
            out.arrows.push_back(
                AddArrow(p, legend[3 + k].name, cx, cy, *l, iAngles[k], legend[3 + k].colour));
    }
    PhasorSum u = SumOfPhasors({v[0], v[1], v[2]}, uAngles, in.fullScale[0], R);
    if (u.valid && std::isfinite(u.length))
        out.arrows.push_back(AddArrow(p, "U0", cx, cy, u.length, u.angle, LiveColour::Purple));
    // The current sum is scaled by the fourth input's full scale (index 4), not by a phase
    // current's.
    PhasorSum i = SumOfPhasors({v[4], v[5], v[6]}, iAngles, in.fullScale[4], R);
    if (i.valid && std::isfinite(i.length))
        out.arrows.push_back(AddArrow(p, "I0", cx, cy, i.length, i.angle, LiveColour::Maroon));
    return out;
}

} // namespace vrx
