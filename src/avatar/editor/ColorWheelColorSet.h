#pragma once
// A palette of avatar colours: a base ring of options and a brightness ring.
// Colour codes store a ring position as a byte: the zero-based index plus an
// offset fixed by the ring's size (k_offsets); 254 stands for a missing ring
// and 255, 255 for the set's empty slot.
//
// Data: {"m_name": "HueFull", "m_base_size": 8, "m_brightness_size": 24,
//        "m_color_options": [{"m_color": [r,g,b,a], "m_target_name": ""}, ...],
//        "m_default_base": 0, "m_default_brightness": 10,
//        "m_white_exclusion": 0.1, "m_black_exclusion": 0.1, "m_empty_slot": -1}

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatar/editor/ColorCode.h"
#include "platform/engine/FieldCodec.h"
#include "platform/math/Color.h"

namespace Zorvik {



class ColorWheelColorSet : public std::enable_shared_from_this<ColorWheelColorSet> {
public:
    static constexpr std::array<int, 5> k_offsets = {34, 42, 58, 82, 90};
    static constexpr int k_no_ring = 254;
    static constexpr int k_empty = 255;

    struct ColorOption {
        Engine::Color m_color = Engine::Color(1, 1, 1, 1);
        // When not empty the option stands for the colour set of that name.
        std::string m_target_name;
        // Resolved by the customisation database at start-up.
        std::weak_ptr<ColorWheelColorSet> m_target_colorset;
    };

    std::string m_name;
    std::int32_t m_base_size = 0;        // 0, 8, 16 or 24
    std::int32_t m_brightness_size = 0;  // 0, 16 or 24
    std::vector<ColorOption> m_color_options;
    std::int32_t m_default_base = 0;
    std::int32_t m_default_brightness = 0;
    float m_white_exclusion = 0;
    float m_black_exclusion = 0;
    std::int32_t m_empty_slot = -1;  // -1: no empty slot

    // The byte offset of a ring of that size (254 for none).
    static int RingOffset(int ring_size);
    // The byte of base option `index` (redirecting options of an 8-ring
    // take the redirect offset).
    int baseByte(int index) const;
    int brightnessByte(int level) const;

    // A new code of this set from a two-character field (its code units are
    // the bytes; throws when one is above U+00FF); any other length gives the
    // set's first code with colour white.
    ColorCode stringToCode(const std::string& text);
    // The code for zero-based indices; out of range logs and gives the default.
    ColorCode getColor(int base, int brightness);
    ColorCode getColor(int base) { return getColor(base, 0); }
    ColorCode getDefaultColor();

    // The colour of a pair of code bytes: white for bytes that name no
    // option of this set, transparent for the empty slot.
    Engine::Color resolve(std::uint8_t base, std::uint8_t brightness) const;
    // The zero-based index a byte stands for on a ring of that size, or none.
    static std::optional<int> IndexOf(std::uint8_t code, int ring_size, bool* redirects = nullptr);
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::ColorWheelColorSet::ColorOption> {
    using O = Zorvik::ColorWheelColorSet::ColorOption;
    static constexpr auto members =
        std::tuple{RecordMember{"m_color", &O::m_color}, RecordMember{"m_target_name", &O::m_target_name}};
};

template <>
struct Engine::FieldRecord<Zorvik::ColorWheelColorSet> {
    using O = Zorvik::ColorWheelColorSet;
    static constexpr auto members = std::tuple{
        RecordMember{"m_name", &O::m_name},
        RecordMember{"m_base_size", &O::m_base_size},
        RecordMember{"m_brightness_size", &O::m_brightness_size},
        RecordMember{"m_color_options", &O::m_color_options},
        RecordMember{"m_default_base", &O::m_default_base},
        RecordMember{"m_default_brightness", &O::m_default_brightness},
        RecordMember{"m_white_exclusion", &O::m_white_exclusion},
        RecordMember{"m_black_exclusion", &O::m_black_exclusion},
        RecordMember{"m_empty_slot", &O::m_empty_slot}};
};
