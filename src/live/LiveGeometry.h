#pragma once
// What a live picture consists of, computed apart from painting: lines,
// polylines, circle outlines, filled bars and texts in pixel coordinates of
// the picture (x to the right, y downward), in the order they are painted.
// The windows only paint these. Colours are 0xBBGGRR (red in the low byte),
// the form the palette of the monitor's quantities is written in.
#include <cstdint>
#include <string>
#include <variant>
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

// A straight line. A masking line is painted in mask mode (new pixel = old
// pixel AND colour), so that it darkens what it crosses; any other line is
// painted over what is there.
struct PictureLine {
    int x1, y1, x2, y2;
    uint32_t colour = LiveColour::Black;
    int width = 1;
    bool dotted = false;
    bool masking = true;
};

// A polyline through the points, in mask mode.
struct PicturePolyline {
    std::vector<int> xs, ys;
    uint32_t colour = LiveColour::Black;
};

// A circle outline given by its bounding box, in mask mode.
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

// A text on an opaque background: its top-left corner at (x, y), or, when
// centred, its middle at x and the whole text inside the picture.
struct PictureText {
    int x, y;
    std::string text;
    uint32_t colour = LiveColour::Black;
    int pointSize = 10;
    uint32_t background = LiveColour::White;
    bool centred = false;
};

using PictureItem = std::variant<PictureBar, PictureLine, PictureCircle, PicturePolyline, PictureText>;

// Everything of one picture, painted in the order of `items` on a white
// canvas of width x height: a text hides what lies under its box, and what
// comes after it is painted over it.
struct Picture {
    int width = 0, height = 0;
    std::vector<PictureItem> items;

    template <class Item> void Add(Item item) { items.emplace_back(std::move(item)); }
};

// The items of one kind, in their order.
template <class Item> std::vector<Item> ItemsOf(const Picture& picture) {
    std::vector<Item> out;
    for (const PictureItem& item : picture.items)
        if (const Item* i = std::get_if<Item>(&item))
            out.push_back(*i);
    return out;
}

} // namespace vrx
