#pragma once
// What a live picture consists of, computed apart from painting: lines,
// polylines, circle outlines, filled bars and texts in pixel coordinates of
// the picture (x to the right, y downward). The windows only paint these.
// Colours are 0xBBGGRR (red in the low byte), the form the palette of the
// monitor's quantities is written in.
#include <cstdint>
#include <string>
#include <vector>

namespace vrx {

namespace LiveColour {
constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Silver = 0xC0C0C0;
constexpr uint32_t Grey = 0x808080;
constexpr uint32_t Blue = 0xFF0000;
constexpr uint32_t Green = 0x008000;
constexpr uint32_t Red = 0x0000FF;
constexpr uint32_t Maroon = 0x000080;
constexpr uint32_t Aqua = 0xFFFF00;
constexpr uint32_t Lime = 0x00FF00;
constexpr uint32_t Fuchsia = 0xFF00FF;
constexpr uint32_t Purple = 0x800080;
constexpr uint32_t Yellow = 0x00FFFF;
} // namespace LiveColour

struct PictureLine {
    int x1, y1, x2, y2;
    uint32_t colour = LiveColour::Black;
    int width = 1;
    bool dotted = false;
};

struct PicturePolyline {
    std::vector<int> xs, ys;
    uint32_t colour = LiveColour::Black;
};

// A circle outline given by its bounding box.
struct PictureCircle {
    int left, top, right, bottom;
    uint32_t colour = LiveColour::Black;
    bool dotted = true;
};

// A filled rectangle without outline, corners as given.
struct PictureBar {
    int left, top, right, bottom;
    uint32_t colour = LiveColour::Black;
};

// A text whose top-left corner is at (x, y), drawn on an opaque background.
struct PictureText {
    int x, y;
    std::string text;
    uint32_t colour = LiveColour::Black;
    int pointSize = 10;
    uint32_t background = LiveColour::White;
};

// Everything of one picture, painted in this order on a white canvas of
// width x height: bars, lines, circles, polylines, top bars, texts. Lines,
// circles and polylines are painted in mask mode (new pixel = old pixel AND
// colour).
struct Picture {
    int width = 0, height = 0;
    std::vector<PictureBar> bars;
    std::vector<PictureLine> lines;
    std::vector<PictureBar> topBars; // over the lines (the spectrum's bars)
    std::vector<PictureCircle> circles;
    std::vector<PicturePolyline> polylines;
    std::vector<PictureText> texts;
};

} // namespace vrx
