#pragma once
// The substitute phase shift ("u?"/"uc"): the angle in whole degrees, its
// power factor, and the geometry of its picture (a circle with axes, the
// reference arrow and the red arrow of the angle).
#include <optional>
#include <string>
#include <vector>

namespace vrx {

constexpr int DefaultPhaseShiftDegrees = 343;
constexpr int PhaseShiftMaximumDegrees = 359;

// The angle received in radians as whole degrees, rounded half up and kept
// within 0 .. 359; nothing for a value that is not a number.
std::optional<int> DegreesFromRadians(float radians);
// The angle to send, in radians.
float RadiansFromDegrees(int degrees);
// cos of the angle as the window shows it (0.956 for 343 degrees).
std::string PowerFactorText(int degrees);

struct PicturePoint {
    int x = 0, y = 0;
    bool operator==(const PicturePoint&) const = default;
};
enum class PictureColour { Silver, Black, Red };
struct PictureLine {
    PicturePoint from, to;
    PictureColour colour;
};
struct PhaseShiftPicture {
    // The circle's bounding rectangle: corners (0, 0) and (right, bottom).
    int circleRight = 0, circleBottom = 0;
    std::vector<PictureLine> lines; // drawn in this order, in the mask mode
    PicturePoint centre;            // where both arrows start
    PicturePoint tip;               // of the red arrow
};
// The picture of an image `width` x `height` pixels for the angle in
// degrees; positive angles turn counter-clockwise from the reference arrow,
// which points right.
PhaseShiftPicture PhaseShiftGeometry(int degrees, int width, int height);

} // namespace vrx
