#pragma once
// An avatar colour code: two bytes (base and brightness, each with its
// ring's offset, see ColorWheelColorSet), the set they index and the colour
// they resolve to. Its text form is the two bytes as two characters, kept as
// UTF-8 (U+0022 to U+00FF).

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace Zorvik {

class ColorWheelColorSet;

class ColorCode {
public:
    std::vector<unsigned char> m_code;
    std::shared_ptr<ColorWheelColorSet> m_color_set;
    float m_color_r = 1, m_color_g = 1, m_color_b = 1, m_color_a = 1;

    // "HueFull" of the customisation database when it exists; its first code; white.
    ColorCode();
    // The set's first code, colour white.
    explicit ColorCode(std::shared_ptr<ColorWheelColorSet> set);
    // Zero-based codes: offsets added, colour resolved.
    ColorCode(std::shared_ptr<ColorWheelColorSet> set, int base, int brightness);

    // The two bytes as two characters; empty without two bytes.
    std::string ToString() const;
    // Copies both bytes and the set, resolving both colours; logs when they differ.
    void clone(const ColorCode& source);
    void setBaseCode(int code, bool refresh);
    void setBrightnessCode(int code, bool refresh);
    // Resolves the colour from the bytes and the set.
    void refresh();

    Engine::Color color() const { return Engine::Color(m_color_r, m_color_g, m_color_b, m_color_a); }
    bool operator==(const ColorCode& o) const { return m_code == o.m_code && m_color_set == o.m_color_set; }

private:
    void SetWhite() { m_color_r = m_color_g = m_color_b = m_color_a = 1; }
};

}  // namespace Zorvik
