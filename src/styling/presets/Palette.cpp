/*
 * Keeps the fixed table that ties each system colour to its text name and its sRGB value. Colour
 * and name are looked up by position, the way back from a name by a scan of the same rows, so both
 * directions always agree.
 */
#include "styling/presets/Palette.h"

#include <array>

namespace tavelo::styling {

namespace {

struct PaletteEntry {
    SystemColor name;
    std::string_view text;
    Color color;
};

// The light-appearance system palette of the desktop this design came from; fixed, so images
// rendered anywhere look the same.
constexpr std::array<PaletteEntry, 15> kPalette{{
    {SystemColor::blue, "blue", Color::fromRgb8(0x00, 0x7A, 0xFF)},
    {SystemColor::purple, "purple", Color::fromRgb8(0xAF, 0x52, 0xDE)},
    {SystemColor::red, "red", Color::fromRgb8(0xFF, 0x3B, 0x30)},
    {SystemColor::indigo, "indigo", Color::fromRgb8(0x58, 0x56, 0xD6)},
    {SystemColor::orange, "orange", Color::fromRgb8(0xFF, 0x95, 0x00)},
    {SystemColor::white, "white", Color::fromRgb8(0xFF, 0xFF, 0xFF)},
    {SystemColor::yellow, "yellow", Color::fromRgb8(0xFF, 0xCC, 0x00)},
    {SystemColor::green, "green", Color::fromRgb8(0x34, 0xC7, 0x59)},
    {SystemColor::mint, "mint", Color::fromRgb8(0x00, 0xC7, 0xBE)},
    {SystemColor::teal, "teal", Color::fromRgb8(0x30, 0xB0, 0xC7)},
    {SystemColor::pink, "pink", Color::fromRgb8(0xFF, 0x2D, 0x55)},
    {SystemColor::cyan, "cyan", Color::fromRgb8(0x32, 0xAD, 0xE6)},
    {SystemColor::brown, "brown", Color::fromRgb8(0xA2, 0x84, 0x5E)},
    {SystemColor::black, "black", Color::fromRgb8(0x00, 0x00, 0x00)},
    {SystemColor::accent, "accent", Color::fromRgb8(0x00, 0x7A, 0xFF)},
}};

// The enumerator's value is the row's index, so the rows must stand in the order of SystemColor:
// teal is 9 and so takes the tenth row. A new colour needs its row at the matching place and a
// larger array size; otherwise lookups return a neighbour's colour or read past the end.
const PaletteEntry& entry(SystemColor name) {
    return kPalette[static_cast<std::size_t>(name)];
}

}  // namespace

Color systemColor(SystemColor name) {
    return entry(name).color;
}

std::string_view systemColorName(SystemColor name) {
    return entry(name).text;
}

std::optional<SystemColor> systemColorFromName(std::string_view name) {
    // Exact match against lower-case names, so "Blue" finds nothing unless the caller lowers it
    // first.
    for (const auto& e : kPalette) {
        if (e.text == name) {
            return e.name;
        }
    }
    return std::nullopt;
}

}  // namespace tavelo::styling
