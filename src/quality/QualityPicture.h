#pragma once
// Painting of the quality picture on an image, one function per step of an
// evaluation run; the positions come from QualityPictureGeometry.
#include "quality/QualityParameters.h"
#include "quality/QualityPictureGeometry.h"
#include "quality/VoltageQuality.h"

#include <QString>

#include <array>

class QImage;

namespace vrx {

// Which phases take part (their mean voltage was recorded).
using PresentPhases = std::array<bool, 3>;

// Step 1: the whole picture white.
void ClearQualityPicture(QImage& image);
// Step 2: the three-dimensional bars with their phase names and dotted scale.
void DrawQualityBars(QImage& image, const QualityPictureGeometry& g, const PresentPhases& present);
// Steps 3 and 4: the marks of all values (yellow) or of the retained values (aqua).
void DrawQualityMarks(QImage& image, const QualityPictureGeometry& g, const VoltageQualityResult& result,
                      bool retainedOnly);
// Step 5: scale, grid, limit lines (always the low-voltage limits) and edges.
void DrawQualityScale(QImage& image, const QualityPictureGeometry& g, const PresentPhases& present,
                      const QualityLimits& limits);
// Step 6: the legend of the lines shown.
void DrawQualityLegend(QImage& image, const QualityPictureGeometry& g, bool allMarks, bool retainedMarks);
// Step 7: the title at the top and the data file's name at the bottom left.
void DrawQualityTitle(QImage& image, const QualityPictureGeometry& g, const QString& title,
                      const QString& fileName);

} // namespace vrx
