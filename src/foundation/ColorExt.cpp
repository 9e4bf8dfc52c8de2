/*
 * Converts between float colours, packed integers and hex text, with Color32 doing the step to and
 * from 8-bit channels.
 */
#include "foundation/ColorExt.h"

#include <cstdio>

#include "platform/math/Color32.h"

namespace Zorvik {

Engine::Color ColorExt::FromUint(std::uint32_t rgba) {
    // Each cast keeps the low 8 bits of the shifted value: 0x11223344 gives red 0x11, green 0x22,
    // blue 0x33 and alpha 0x44.
    return Engine::Color(Engine::Color32(static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                                         static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)));
}

std::uint32_t ColorExt::ToUint(const Engine::Color& colour) {
    const Engine::Color32 c(colour);
    return (static_cast<std::uint32_t>(c.r) << 24) | (static_cast<std::uint32_t>(c.g) << 16) |
           (static_cast<std::uint32_t>(c.b) << 8) | c.a;
}

std::string ColorExt::ToHexStringRGB(const Engine::Color& colour) {
    const Engine::Color32 c(colour);
    // Six digits and the terminating null take 7 bytes.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

std::string ColorExt::ToHexStringRGBA(const Engine::Color& colour) {
    const Engine::Color32 c(colour);
    char buf[10];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace Zorvik
