#pragma once
// An avatar colour code: two bytes (base and brightness, each with its
// ring's offset, see ColorWheelColorSet), the set they index and the colour
// they resolve to. Its text form, inside avatar definitions, is the two bytes
// as two characters (code points 0 to 255), kept as UTF-8.
//
// The colour (m_color_r .. m_color_a) is a cache: the operations that say so
// bring it up to date, nothing else does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace Zorvik {

class ColorWheelColorSet;

class ColorCode {
public:
    // No brightness step (the unshaded base colour, or no brightness ring);
    // also the base byte of a set whose base ring has no size.
    static constexpr unsigned char k_no_brightness = 254;
    // The lowest byte of any colour: never the definition string's "!" (33).
    static constexpr unsigned char k_base_offset = 34;
    static constexpr const char* k_default_color_set = "HueFull";

    std::vector<unsigned char> m_code;
    std::shared_ptr<ColorWheelColorSet> m_color_set;
    float m_color_r = 1, m_color_g = 1, m_color_b = 1, m_color_a = 1;

    // The set k_default_color_set of the customisation database when it
    // exists (none otherwise) and its index 0; white.
    ColorCode();
    // The set's index 0; white until refreshed.
    explicit ColorCode(std::shared_ptr<ColorWheelColorSet> set);
    // Zero-based indices encoded for the set's rings; resolved.
    ColorCode(std::shared_ptr<ColorWheelColorSet> set, int base, int brightness);

    // Copies the source's bytes and set into this code and resolves both
    // codes' colours; logs "Failed to copy ColorCode!" when they differ.
    void clone(ColorCode& source);
    // A new default code with this code copied into it.
    ColorCode clone();

    // The colour of the bytes in the set, or the invalid colour without a set.
    void refreshColor();
    // Two new bytes; zero-based indices to encode first unless
    // offsets_accounted_for. Resolved.
    void updateFromCode(unsigned char base, unsigned char brightness, bool offsets_accounted_for);
    // The two characters of a definition field as the bytes. Another length
    // logs "Color string must be of length 2, is: " + length; a character
    // above U+00FF (or text that is not UTF-8) logs the reason. Either way
    // nothing changes.
    void updateFromString(const std::string& text, bool offsets_accounted_for);
    // The two bytes as two characters; empty without two bytes.
    std::string ToString() const;

    void setBaseCode(int index, bool refresh);
    void setBrightnessCode(int step, bool refresh);
    int getBaseCode() const;
    int getBrightnessCode() const;

    Engine::Color color() const { return Engine::Color(m_color_r, m_color_g, m_color_b, m_color_a); }
    void setColor(const Engine::Color& c);

    // Same set object and same bytes.
    bool operator==(const ColorCode& o) const { return m_color_set == o.m_color_set && m_code == o.m_code; }
    bool operator!=(const ColorCode& o) const { return !(*this == o); }

    // The one reading of a colour code's text, shared by every parse path.
    struct Text {
        enum class Verdict { Code, WrongLength, OutOfRange };
        Verdict verdict = Verdict::WrongLength;
        // Code: the two bytes.
        unsigned char base = 0, brightness = 0;
        // WrongLength: the length in UTF-16 code units, as the format counts characters.
        std::size_t length = 0;
        // OutOfRange: why.
        std::string reason;
    };
    static Text ReadText(const std::string& text);
    // A definition field read as a code of the set (ColorWheelColorSet::stringToCode);
    // without a set the bytes are kept as read, after the same check.
    static ColorCode FromField(const std::shared_ptr<ColorWheelColorSet>& set, const std::string& field);
    static constexpr Engine::Color k_invalid_color{1, 0, 1, 0.5f};
};

}  // namespace Zorvik
