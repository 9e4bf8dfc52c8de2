#pragma once
// Rescaling a texture's pixels to a new size by nearest pixel (no filtering):
// the destination pixel (x, y) takes the source pixel
// (floor(x * srcWidth / width), floor(y * srcHeight / height)).

#include <span>
#include <vector>

#include "platform/math/Color32.h"

namespace Engine {

struct TextureScale {
    // srcWidth * srcHeight pixels (rows bottom-up) to width * height.
    static std::vector<Color32> Point(std::span<const Color32> src, int srcWidth, int srcHeight, int width, int height);
};

}  // namespace Engine
