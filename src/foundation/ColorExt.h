#pragma once
// Colour packing (0xRRGGBBAA) and hex text. 8-bit channels: clamped to 0..1,
// times 255, rounded half to even.

#include <cstdint>
#include <string>

#include "platform/math/Color.h"

namespace Zorvik {

class ColorExt {
public:
    static Engine::Color WithAlpha(const Engine::Color& colour, float alpha) {
        return {colour.r, colour.g, colour.b, alpha};
    }
    static Engine::Color FromUint(std::uint32_t rgba);
    static std::uint32_t ToUint(const Engine::Color& colour);
    // "RRGGBB" / "RRGGBBAA", upper case, no "#".
    static std::string ToHexStringRGB(const Engine::Color& colour);
    static std::string ToHexStringRGBA(const Engine::Color& colour);
};

}  // namespace Zorvik
