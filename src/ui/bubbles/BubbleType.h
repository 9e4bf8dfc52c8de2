#pragma once
// The kind of a bubble: it decides the selection sound and a few behaviours.

#include <cstdint>

namespace Zorvik {

enum class BubbleType : std::int32_t {
    Menu = 0,
    Back = 1,
    Close = 2,
    SelectMajor = 3,
    Select = 4,
    Forward = 5,
    Grid = 6,
    Title = 7,
    Tweak = 8,
    Person = 9,
    Note = 10,
    CheckBox = 11,
    QuickSelect = 12,
    Silent = 13,
    Label = 14,
    // The icon masks the icon background picture.
    Mask = 15,
};

}  // namespace Zorvik
