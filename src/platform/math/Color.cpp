/*
 * Implements channel access, blending and HSV conversion for Color. The index operators map 0..3
 * to r, g, b, a, and Lerp is LerpUnclamped with t limited first. RGBToHSV and HSVToRGB both split
 * the hue circle into six sectors, so a change to the sector order in one must be matched in the
 * other.
 */
#include "platform/math/Color.h"

#include <cmath>
#include <stdexcept>

#include "platform/math/Mathf.h"

namespace Engine {

float Color::operator[](int index) const {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color index");
    }
}

float& Color::operator[](int index) {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color index");
    }
}

float Color::maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

Color Color::Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    const float max = rgb.maxColorComponent();
    const float min = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    const float delta = max - min;
    v = max;
    if (delta <= 0.0f) {
        // Grey (or black): no hue, no saturation.
        h = 0.0f;
        s = 0.0f;
        return;
    }
    // With negative channels delta can be positive while max is not, so the division is guarded.
    s = max > 0.0f ? delta / max : 0.0f;
    float sector;
    // Exact comparison works because max is a copy of one of the channels. On a tie the earlier
    // branch wins.
    if (max == rgb.r)
        sector = (rgb.g - rgb.b) / delta;  // between yellow and magenta
    else if (max == rgb.g)
        sector = 2.0f + (rgb.b - rgb.r) / delta;  // between cyan and yellow
    else
        sector = 4.0f + (rgb.r - rgb.g) / delta;  // between magenta and cyan
    h = sector / 6.0f;
    // Only the red branch can go negative: (1, 0, 0.5) gives sector -0.5 and h -0.083, which wraps
    // to about 0.917.
    if (h < 0.0f) h += 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color c(v, v, v, 1.0f);
    if (s != 0.0f) {
        // Subtracting the floor wraps any finite hue: -0.25 becomes 0.75, then 4.5, which is
        // sector 4 with f 0.5.
        const float hue = (h - std::floor(h)) * 6.0f;
        // A tiny negative h can round up to a full turn, making hue 6; the remainder sends it back
        // to sector 0.
        const int sector = static_cast<int>(std::floor(hue)) % 6;
        const float f = hue - std::floor(hue);
        const float p = v * (1.0f - s);
        const float q = v * (1.0f - s * f);
        const float t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
            case 0: c = {v, t, p, 1.0f}; break;
            case 1: c = {q, v, p, 1.0f}; break;
            case 2: c = {p, v, t, 1.0f}; break;
            case 3: c = {p, q, v, 1.0f}; break;
            case 4: c = {t, p, v, 1.0f}; break;
            default: c = {v, p, q, 1.0f}; break;
        }
    }
    if (!hdr) {
        c.r = Mathf::Clamp01(c.r);
        c.g = Mathf::Clamp01(c.g);
        c.b = Mathf::Clamp01(c.b);
    }
    return c;
}

}  // namespace Engine
