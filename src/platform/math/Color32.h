#pragma once
// RGBA colour with one byte per channel.

#include <cstdint>

#include "platform/math/Color.h"

namespace Engine {

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to 0..1, times 255, rounded half to even.
    Color32(const Color& c);

    // Throws std::out_of_range for an index outside 0..3.
    std::uint8_t operator[](int index) const;
    std::uint8_t& operator[](int index);

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

inline constexpr Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

}  // namespace Engine
