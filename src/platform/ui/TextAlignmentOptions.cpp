/*
 * Looks up alignment and font-style names, and turns alignment values back into names, by linear
 * scans over two constant tables. An alignment missing from its table can be neither found by
 * name, named, nor accepted as a number. The tables are fixed at compile time, so the functions
 * hold no state and can be called in any order.
 */
#include "platform/ui/TextAlignmentOptions.h"

#include "platform/ui/FontStyles.h"

namespace Engine {

namespace {

struct AlignmentName {
    const char* name;
    TextAlignmentOptions value;
};

// Six entries per vertical rule, then Converted. The middle rule's names carry no prefix: "Left"
// is 513, which is 512 (Middle) + 1 (Left). Names and values are each unique, so the order of the
// entries does not affect a lookup.
constexpr AlignmentName kAlignments[] = {
    {"TopLeft", TextAlignmentOptions::TopLeft},
    {"Top", TextAlignmentOptions::Top},
    {"TopRight", TextAlignmentOptions::TopRight},
    {"TopJustified", TextAlignmentOptions::TopJustified},
    {"TopFlush", TextAlignmentOptions::TopFlush},
    {"TopGeoAligned", TextAlignmentOptions::TopGeoAligned},
    {"Left", TextAlignmentOptions::Left},
    {"Center", TextAlignmentOptions::Center},
    {"Right", TextAlignmentOptions::Right},
    {"Justified", TextAlignmentOptions::Justified},
    {"Flush", TextAlignmentOptions::Flush},
    {"CenterGeoAligned", TextAlignmentOptions::CenterGeoAligned},
    {"BottomLeft", TextAlignmentOptions::BottomLeft},
    {"Bottom", TextAlignmentOptions::Bottom},
    {"BottomRight", TextAlignmentOptions::BottomRight},
    {"BottomJustified", TextAlignmentOptions::BottomJustified},
    {"BottomFlush", TextAlignmentOptions::BottomFlush},
    {"BottomGeoAligned", TextAlignmentOptions::BottomGeoAligned},
    {"BaselineLeft", TextAlignmentOptions::BaselineLeft},
    {"Baseline", TextAlignmentOptions::Baseline},
    {"BaselineRight", TextAlignmentOptions::BaselineRight},
    {"BaselineJustified", TextAlignmentOptions::BaselineJustified},
    {"BaselineFlush", TextAlignmentOptions::BaselineFlush},
    {"BaselineGeoAligned", TextAlignmentOptions::BaselineGeoAligned},
    {"MidlineLeft", TextAlignmentOptions::MidlineLeft},
    {"Midline", TextAlignmentOptions::Midline},
    {"MidlineRight", TextAlignmentOptions::MidlineRight},
    {"MidlineJustified", TextAlignmentOptions::MidlineJustified},
    {"MidlineFlush", TextAlignmentOptions::MidlineFlush},
    {"MidlineGeoAligned", TextAlignmentOptions::MidlineGeoAligned},
    {"CaplineLeft", TextAlignmentOptions::CaplineLeft},
    {"Capline", TextAlignmentOptions::Capline},
    {"CaplineRight", TextAlignmentOptions::CaplineRight},
    {"CaplineJustified", TextAlignmentOptions::CaplineJustified},
    {"CaplineFlush", TextAlignmentOptions::CaplineFlush},
    {"CaplineGeoAligned", TextAlignmentOptions::CaplineGeoAligned},
    {"Converted", TextAlignmentOptions::Converted},
};
// Stops the build when an entry is added or dropped without changing this count; it does not
// notice a name paired with the wrong value.
static_assert(sizeof(kAlignments) / sizeof(kAlignments[0]) == 37, "the 37 alignments");

struct StyleName {
    const char* name;
    FontStyles value;
};

// One style per entry, so a combined text such as "Bold, Italic" matches nothing.
constexpr StyleName kStyles[] = {
    {"Normal", FontStyles::Normal},
    {"Bold", FontStyles::Bold},
    {"Italic", FontStyles::Italic},
    {"Underline", FontStyles::Underline},
    {"LowerCase", FontStyles::LowerCase},
    {"UpperCase", FontStyles::UpperCase},
    {"SmallCaps", FontStyles::SmallCaps},
    {"Strikethrough", FontStyles::Strikethrough},
    {"Superscript", FontStyles::Superscript},
    {"Subscript", FontStyles::Subscript},
    {"Highlight", FontStyles::Highlight},
};
static_assert(sizeof(kStyles) / sizeof(kStyles[0]) == 11, "the 11 styles");

}  // namespace

// The whole name must match, case included: "topleft" gives nullopt.
std::optional<TextAlignmentOptions> TextAlignmentFromName(std::string_view name) {
    for (const auto& a : kAlignments)
        if (name == a.name) return a.value;
    return std::nullopt;
}

// The view points at a string literal and so stays valid for the whole run; a value outside the
// table gives an empty view.
std::string_view TextAlignmentName(TextAlignmentOptions v) {
    for (const auto& a : kAlignments)
        if (v == a.value) return a.name;
    return {};
}

// Compares with the listed values instead of testing bits, so 259 (256 + 3) is refused although
// its high byte is that of Top.
bool IsTextAlignment(int value) {
    for (const auto& a : kAlignments)
        if (static_cast<int>(a.value) == value) return true;
    return false;
}

std::optional<FontStyles> FontStyleFromName(std::string_view name) {
    for (const auto& s : kStyles)
        if (name == s.name) return s.value;
    return std::nullopt;
}

}  // namespace Engine
