#pragma once
// A palette of avatar colours: a base ring of options and an optional
// brightness ring. Colour codes store a ring position as a byte: the
// zero-based index plus an offset fixed by the ring's size (k_offsets):
//   34..41  base of a Small ring          42..57  Medium base or brightness step
//   58..81  Large base or brightness step 82..89  Small base segment that redirects
//   254     no ring / no brightness step  255,255 the empty code (only with an empty slot)
//
// Data: {"m_name": "HueFull", "m_base_size": 8, "m_brightness_size": 24,
//        "m_color_options": [{"m_color": [r,g,b,a], "m_retarget": true, "m_target_name": "HueFullGreys",
//                             "m_deco": 0, "m_display_color": [r,g,b,a], "m_icon": {"resource": ...}}, ...],
//        "m_default_base_level": 0, "m_default_brightness_level": 10, "m_has_brightness": true,
//        "m_exclude_white": 0, "m_exclude_black": 0.1, "m_empty_slot": -1}

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "avatar/assembly/colour/ColorCode.h"
#include "platform/engine/FieldCodec.h"
#include "platform/math/Color.h"
#include "platform/render/Sprite.h"

namespace Zorvik {

class ColorWheelColorSet : public std::enable_shared_from_this<ColorWheelColorSet> {
public:
    // A ring's size: its number of options (the colour wheel draws rings of these sizes).
    enum class Size : std::int32_t { None = 0, Small = 8, Medium = 16, Large = 24 };
    static constexpr std::array<unsigned char, 5> k_offsets = {34, 42, 58, 82, 90};
    static constexpr unsigned char k_empty = 255;

    struct ColorOption {
        enum class CustomDeco : std::int32_t { color = 0, icon = 1 };
        Engine::Color m_color = Engine::Color(0, 0, 0, 0);
        // Choosing the segment opens the set m_target_name instead.
        bool m_retarget = false;
        std::string m_target_name;
        // Resolved by the customisation database at start-up (sets may name each other).
        std::weak_ptr<ColorWheelColorSet> m_target_colorset;
        CustomDeco m_deco = CustomDeco::color;
        Engine::Color m_display_color = Engine::Color(0, 0, 0, 0);
        std::shared_ptr<Engine::Sprite> m_icon;
    };

    std::string m_name;
    std::vector<ColorOption> m_color_options;
    Size m_base_size = Size::Small;
    std::int32_t m_default_base_level = 0;
    std::int32_t m_empty_slot = -1;  // -1: no empty slot
    bool m_has_brightness = false;
    Size m_brightness_size = Size::None;  // None, Medium or Large; Small is never in range
    std::int32_t m_default_brightness_level = 0;
    float m_exclude_black = 0.1f;
    float m_exclude_white = 0;

    // Base size Small with eight default options.
    ColorWheelColorSet();
    // Grows (with default options) or truncates the options to that many.
    void setBaseSize(Size size);

    bool codeInRange(const std::vector<unsigned char>& code) const;
    // The invalid colour (1, 0, 1, 0.5) for a code out of range.
    Engine::Color codeToColor(const std::vector<unsigned char>& code) const;
    static std::string codeToString(const std::vector<unsigned char>& code);
    // A two-character field as a code of this set, resolved; a character
    // above U+00FF raises DefinitionReadError. Any other length ("NULL" for
    // an empty field) gives index 0, white, unresolved.
    ColorCode stringToCode(const std::string& text);
    // A resolved code for zero-based indices; out of range logs and gives the default.
    ColorCode getColor(int base, int brightness);
    ColorCode getColor(int base) { return getColor(base, 0); }
    ColorCode getDefaultColor();
    // Uniform base index and, with m_has_brightness, brightness step
    // (StrongRandom); throws for a ring without size.
    ColorCode getRandomColor();
    int convertBaseToZeroBased(unsigned char v) const;
    int convertBrightnessToZeroBased(unsigned char v) const;

    // The encodings of zero-based indices for this set's rings (brightness
    // none for a Small ring: the byte stays as it is).
    unsigned char encodeBase(int index) const;
    std::optional<unsigned char> encodeBrightness(int step) const;
    // The byte offset of a ring of that size (254 for none).
    static int Offset(Size size);
    static int Count(Size size) { return static_cast<int>(size); }
    bool hasEmptySlot() const { return m_empty_slot >= 0; }
};

}  // namespace Zorvik

template <>
struct Engine::FieldRecord<Zorvik::ColorWheelColorSet::ColorOption> {
    using O = Zorvik::ColorWheelColorSet::ColorOption;
    static constexpr auto members =
        std::tuple{RecordMember{"m_color", &O::m_color},         RecordMember{"m_retarget", &O::m_retarget},
                   RecordMember{"m_target_name", &O::m_target_name}, RecordMember{"m_deco", &O::m_deco},
                   RecordMember{"m_display_color", &O::m_display_color}, RecordMember{"m_icon", &O::m_icon}};
};

template <>
struct Engine::FieldRecord<Zorvik::ColorWheelColorSet> {
    using O = Zorvik::ColorWheelColorSet;
    static constexpr auto members = std::tuple{
        RecordMember{"m_name", &O::m_name},
        RecordMember{"m_base_size", &O::m_base_size},
        RecordMember{"m_brightness_size", &O::m_brightness_size},
        RecordMember{"m_color_options", &O::m_color_options},
        RecordMember{"m_default_base_level", &O::m_default_base_level},
        RecordMember{"m_default_brightness_level", &O::m_default_brightness_level},
        RecordMember{"m_has_brightness", &O::m_has_brightness},
        RecordMember{"m_exclude_white", &O::m_exclude_white},
        RecordMember{"m_exclude_black", &O::m_exclude_black},
        RecordMember{"m_empty_slot", &O::m_empty_slot}};
};
