/*
 * Keeps a widget's tint settings together as one comparable value and ties each member to the name
 * it has in a stored record.
 */
#pragma once
// The tints of a selectable's states, multiplied by colorMultiplier and
// faded to over fadeDuration seconds (the engine's defaults).

#include "platform/engine/FieldCodec.h"
#include "platform/math/Color.h"

namespace Engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    // Equal to 245 / 255, slightly darker than the white normal colour; the pressed tint is 200 /
    // 255.
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    static ColorBlock defaultColorBlock() { return {}; }
    // Compares member by member, the multiplier and the duration included; those two floats must
    // match exactly.
    friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

template <>
struct FieldRecord<ColorBlock> {
    // Pairs each record name with a member pointer, so a member can be renamed without touching
    // its record name. A new member needs an entry here to be part of the record.
    static constexpr auto members = std::tuple{RecordMember{"m_NormalColor", &ColorBlock::normalColor},
                                               RecordMember{"m_HighlightedColor", &ColorBlock::highlightedColor},
                                               RecordMember{"m_PressedColor", &ColorBlock::pressedColor},
                                               RecordMember{"m_SelectedColor", &ColorBlock::selectedColor},
                                               RecordMember{"m_DisabledColor", &ColorBlock::disabledColor},
                                               RecordMember{"m_ColorMultiplier", &ColorBlock::colorMultiplier},
                                               RecordMember{"m_FadeDuration", &ColorBlock::fadeDuration}};
};

}  // namespace Engine
