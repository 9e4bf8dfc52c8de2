/*
 * Defines the float colour value, its channelwise arithmetic and its named constants. Conversions
 * tie it to Vector4, which is completed at the bottom of this header, and to Color32, whose
 * constructor is only declared here. Code that converts from Color32 therefore needs Color32.h as
 * well.
 */
#pragma once
// RGBA colour with float channels, nominally 0..1 (HDR values allowed).

#include "platform/math/Vector4.h"

namespace Engine {

// Only declared, because Color32.h includes this header and including it back would form a cycle.
struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default colour is fully transparent, whereas the three-float constructor sets alpha to 1.
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
    // Implicit, so a Vector4 can be passed wherever a Color is expected.
    constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    // Each byte / 255; defined in Color32.h.
    constexpr Color(const Color32& c);

    // Color is still incomplete here, so the constants can only be declared; their constexpr
    // definitions follow the class.
    static const Color white;
    static const Color black;
    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // Throws std::out_of_range for an index outside 0..3.
    float operator[](int index) const;
    float& operator[](int index);

    // Perceived brightness (0.299 r + 0.587 g + 0.114 b).
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Alpha is left out.
    float maxColorComponent() const;

    // t is clamped to 0..1, and alpha is blended like the other channels.
    static Color Lerp(const Color& a, const Color& b, float t);
    static Color LerpUnclamped(const Color& a, const Color& b, float t);
    // Hue, saturation and value, each 0..1.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    // Opaque colour from hue, saturation, value (hue wraps); hdr false clamps
    // the channels to 0..1.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);

    // These operators treat alpha like any other channel and clamp nothing: white * 0.5f also
    // halves the alpha, and white + white gives 2 in all four.
    friend constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(const Color& x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend constexpr Color operator*(float d, const Color& x) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend constexpr Color operator/(const Color& x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
    Color& operator+=(const Color& o) { return *this = *this + o; }
    Color& operator-=(const Color& o) { return *this = *this - o; }
    Color& operator*=(const Color& o) { return *this = *this * o; }
    Color& operator*=(float d) { return *this = *this * d; }
    // Approximate, as for vectors.
    friend bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }
};

// Defined here rather than with Vector4 because the body reads members of Color, which must be
// complete by then.
inline constexpr Vector4::Vector4(const Color& c) : x(c.r), y(c.g), z(c.b), w(c.a) {}

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
// Not pure (1, 1, 0): green is 235/255 and blue is 4/255.
inline constexpr Color Color::yellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
// Differs from black only in alpha, and equals a default-constructed Color.
inline constexpr Color Color::clear{0, 0, 0, 0};

}  // namespace Engine
