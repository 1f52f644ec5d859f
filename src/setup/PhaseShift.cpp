/*
 * Converts the phase shift between the radians exchanged with the monitor and whole degrees,
 * formats its cosine as the power factor, and lays out its picture as a list of lines.
 * DegreesFromRadians clamps rather than wrapping, so negative or too large angles land on 0 or
 * PhaseShiftMaximumDegrees. PhaseShiftGeometry appends the silver frame and axes, then the black
 * reference arrow, then the red angle arrow, and records their shared centre and the red tip.
 */
#include "setup/PhaseShift.h"

#include "shell/Format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrx {

namespace {
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double RadiansPerDegree = 0.017453292519943295;
} // namespace

std::optional<int> DegreesFromRadians(float radians) {
    if (!std::isfinite(radians))
        return std::nullopt;
    // Adding 0.5 before floor rounds half up: 5.986 rad gives 342.97 + 0.5, which floors to 343. A
    // negative input such as -0.1 rad gives floor(-5.23) = -6, which the clamp turns into 0.
    const double degrees = std::floor(static_cast<double>(radians) * DegreesPerRadian + 0.5);
    return static_cast<int>(std::clamp(degrees, 0.0, double(PhaseShiftMaximumDegrees)));
}

float RadiansFromDegrees(int degrees) {
    return static_cast<float>(degrees * RadiansPerDegree);
}

std::string PowerFactorText(int degrees) {
    const double c = std::cos(degrees * std::numbers::pi / 180.0);
    // cos 90 degrees is 6e-17, which must not show as "-0.000" at 270.
    return FormatValue(std::fabs(c) < 5e-10 ? 0.0 : c);
}

PhaseShiftPicture PhaseShiftGeometry(int degrees, int width, int height) {
    const int W = width - 1;
    const int H = height - 1;
    PhaseShiftPicture p;
    p.circleRight = W;
    p.circleBottom = H;
    auto line = [&p](int x1, int y1, int x2, int y2, PictureColour colour) {
        p.lines.push_back({{x1, y1}, {x2, y2}, colour});
    };
    using enum PictureColour;
    // Frame and axes.
    line(0, 0, W - 1, 0, Silver);
    line(W - 1, 0, W - 1, H - 1, Silver);
    line(W - 1, H - 1, 0, H - 1, Silver);
    line(0, H - 1, 0, 0, Silver);
    line(0, (H - 1) / 2, W - 1, (H - 1) / 2, Silver);
    line((W - 1) / 2, H - 1, (W - 1) / 2, 0, Silver);
    // The reference arrow along the positive horizontal axis.
    const int cx = W / 2 - 1;
    const int cy = H / 2 - 1;
    p.centre = {cx, cy};
    line(cx, cy, W - 1, cy, Black);
    line(W - 1, cy, W - 11, H / 2 - 5, Black);
    line(W - 1, cy, W - 11, H / 2 + 5, Black);
    // The arrow of the angle; y grows downwards on the picture.
    const double a = degrees * std::numbers::pi / 180.0;
    // For a 201 x 201 image W = H = 200, the centre is (99, 99) and r = 89, so at 90 degrees the
    // shaft ends at (99, 10) and the tip sits at (99, 0); the casts to int truncate toward zero.
    const double r = H / 2 - 11;
    const double c = std::cos(a), s = std::sin(a);
    auto at = [cx, cy](double x, double y) {
        return PicturePoint{static_cast<int>(cx + x), static_cast<int>(cy - y)};
    };
    const PicturePoint end = at(r * c, r * s);
    const PicturePoint tip = at((r + 10) * c, (r + 10) * s);
    const PicturePoint p1 = at(r * c + 5 * s, r * s - 5 * c);
    const PicturePoint p2 = at(r * c - 5 * s, r * s + 5 * c);
    p.tip = tip;
    p.lines.push_back({p.centre, end, Red});
    p.lines.push_back({tip, p1, Red});
    p.lines.push_back({tip, p2, Red});
    p.lines.push_back({p2, p1, Red});
    return p;
}

} // namespace vrx
