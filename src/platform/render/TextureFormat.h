#pragma once
// Pixel formats of textures (the engine's numbering).

#include <cstddef>

namespace Engine {

enum class TextureFormat {
    RGB24 = 3,   // r, g, b bytes
    RGBA32 = 4,  // r, g, b, a bytes
    ARGB32 = 5,  // a, r, g, b bytes
};

constexpr std::size_t BytesPerPixel(TextureFormat format) noexcept { return format == TextureFormat::RGB24 ? 3 : 4; }

}  // namespace Engine
