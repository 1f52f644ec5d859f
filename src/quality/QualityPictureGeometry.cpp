/*
 * Turns a picture's size and its page's width into the pixel positions for painting the quality
 * picture. QualityPictureLayout fills the sizes once; the member functions then map percent
 * values, scale steps and limit deviations onto y positions above the 0 % baseline, each through
 * Pixel.
 */
#include "quality/QualityPictureGeometry.h"

#include <algorithm>
#include <cmath>

namespace vrx {

namespace {

// Truncation toward zero, kept inside the range of a pixel position.
int Pixel(double y) {
    // A NaN or infinite position becomes 0, and the clamp keeps the cast to int from overflowing.
    if (!std::isfinite(y))
        return 0;
    return static_cast<int>(std::clamp(y, -1.0e6, 1.0e6));
}

} // namespace

QualityPictureGeometry QualityPictureLayout(int width, int height, int pageWidth) {
    QualityPictureGeometry g;
    g.width = width;
    g.height = height;
    g.W = width - 1;
    g.H = height - 1;
    g.m = pageWidth / 10;
    g.PW = (width - 3 * g.m) / 3;
    g.base = height - 35;
    g.S = height - 100;
    for (int k = 0; k < 3; ++k)
        g.L[static_cast<size_t>(k)] = g.PW * (k + 1);
    return g;
}

double QualityPictureGeometry::ValueY(float percent) const {
    // With height 400 (base 365, S 300), 100 % gives 365 - 230.77 - 1 = 133.23; y grows downward,
    // so higher percents lie higher up.
    return base - static_cast<double>(percent) * S / kQualityScaleTop - 1;
}

QualityMark QualityPictureGeometry::Mark(float percent) const {
    const double y = ValueY(percent);
    // In that example Mark gives y 133 and sideY Pixel(133.23 - 15 - 1) = 117.
    return {Pixel(y), Pixel(y - d - 1)};
}

std::array<QualityScaleStep, kQualityScaleSteps> QualityPictureGeometry::Scale() const {
    std::array<QualityScaleStep, kQualityScaleSteps> steps{};
    double acc = 0.0;
    for (int k = 0; k < kQualityScaleSteps; ++k) {
        QualityScaleStep& s = steps[static_cast<size_t>(k)];
        s.percent = 10 * k;
        s.tickY = Pixel(base - acc - 1);
        s.labelY = Pixel(base - acc - 10);
        s.sideY = Pixel(base - acc - 1 - d);
        // Each of the 13 gaps between the 14 steps is S/13 high, so the last step (130 %) lands S
        // above base - 1.
        acc += static_cast<double>(S) / 13;
    }
    return steps;
}

int QualityPictureGeometry::LimitY(int32_t deviation) const {
    return Pixel((base - 1) - (100.0 + deviation) * S / kQualityScaleTop);
}

} // namespace vrx
