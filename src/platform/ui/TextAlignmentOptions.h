#pragma once
// Where a rich-text label puts its lines: a vertical rule (top, middle,
// bottom, baseline, midline, capline) combined with a horizontal one (left,
// centre, right, justified, flush, geometry-centred). The numbers are the
// engine's (scene data stores them): the low byte is the horizontal rule, the
// next bits the vertical one. `Converted` is the engine's marker for old
// data and lays out as TopLeft.
//
// Vertical rules, for a block of lines inside the box (margins taken off):
//   Top       the first line's top at the box top
//   Middle    the block (line boxes) centred in the box
//   Bottom    the last line's bottom at the box bottom
//   Baseline  the first line's baseline at the box's vertical centre
//   Midline   the middle between the first line's ascender and the last
//             line's descender at the box's vertical centre
//   Capline   the middle of the first line's capital height at the centre
// Horizontal rules, per line:
//   Left, Center, Right       the line's width placed in the box width
//   Justified                 wrapped lines (not the last of a paragraph)
//                             spread over the box width by widening spaces
//   Flush                     every line spread, the last ones too
//   GeoAligned                centred by the line's drawn extent (headless:
//                             its advances, so the same as Center)

#include <optional>
#include <string_view>

namespace Engine {

enum class TextAlignmentOptions {
    TopLeft = 257,
    Top = 258,
    TopRight = 260,
    TopJustified = 264,
    TopFlush = 272,
    TopGeoAligned = 288,
    Left = 513,
    Center = 514,
    Right = 516,
    Justified = 520,
    Flush = 528,
    CenterGeoAligned = 544,
    BottomLeft = 1025,
    Bottom = 1026,
    BottomRight = 1028,
    BottomJustified = 1032,
    BottomFlush = 1040,
    BottomGeoAligned = 1056,
    BaselineLeft = 2049,
    Baseline = 2050,
    BaselineRight = 2052,
    BaselineJustified = 2056,
    BaselineFlush = 2064,
    BaselineGeoAligned = 2080,
    MidlineLeft = 4097,
    Midline = 4098,
    MidlineRight = 4100,
    MidlineJustified = 4104,
    MidlineFlush = 4112,
    MidlineGeoAligned = 4128,
    CaplineLeft = 8193,
    Capline = 8194,
    CaplineRight = 8196,
    CaplineJustified = 8200,
    CaplineFlush = 8208,
    CaplineGeoAligned = 8224,
    Converted = 65535
};

enum class HorizontalAlignmentOptions { Left = 1, Center = 2, Right = 4, Justified = 8, Flush = 16, Geometry = 32 };
enum class VerticalAlignmentOptions { Top = 256, Middle = 512, Bottom = 1024, Baseline = 2048, Geometry = 4096, Capline = 8192 };

inline HorizontalAlignmentOptions HorizontalPart(TextAlignmentOptions a) {
    if (a == TextAlignmentOptions::Converted) return HorizontalAlignmentOptions::Left;
    return static_cast<HorizontalAlignmentOptions>(static_cast<int>(a) & 0xFF);
}
inline VerticalAlignmentOptions VerticalPart(TextAlignmentOptions a) {
    if (a == TextAlignmentOptions::Converted) return VerticalAlignmentOptions::Top;
    return static_cast<VerticalAlignmentOptions>(static_cast<int>(a) & 0xFF00);
}

// The 37 names as scene text and layouts write them ("TopLeft", "Center",
// "MidlineGeoAligned", ...); none for any other text.
std::optional<TextAlignmentOptions> TextAlignmentFromName(std::string_view name);
std::string_view TextAlignmentName(TextAlignmentOptions a);
// Whether the value is one of the 37.
bool IsTextAlignment(int value);

}  // namespace Engine
