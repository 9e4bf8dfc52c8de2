/*
 * Converts float colours to bytes and gives indexed access to the four byte channels.
 */
#include "platform/math/Color32.h"

#include <stdexcept>

#include "platform/math/Mathf.h"

namespace Engine {

namespace {

// Clamping comes first so the result fits a byte: 2.0 gives 255, and 0.5 gives 127.5, which rounds
// to 128. NaN passes the clamp and becomes 0 in RoundToInt.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

std::uint8_t Color32::operator[](int index) const {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color32 index");
    }
}

std::uint8_t& Color32::operator[](int index) {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color32 index");
    }
}

}  // namespace Engine
