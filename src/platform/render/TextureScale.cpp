/*
 * Resamples a row-major pixel array by copying one source pixel into each destination pixel, after
 * checking that the sizes are positive and match the array.
 */
#include "platform/render/TextureScale.h"

#include <cstdint>
#include <stdexcept>

namespace Engine {

std::vector<Color32> TextureScale::Point(std::span<const Color32> src, int srcWidth, int srcHeight, int width,
                                         int height) {
    if (srcWidth < 1 || srcHeight < 1 || width < 1 || height < 1 ||
        src.size() != std::size_t(srcWidth) * std::size_t(srcHeight))
        throw std::invalid_argument("TextureScale::Point: sizes do not match the pixels");
    std::vector<Color32> out(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // 64-bit products avoid int overflow, and y < height keeps sy below srcHeight: 5 rows to 3
        // picks rows 0, 1 and 3.
        const auto sy = std::size_t(std::int64_t(y) * srcHeight / height);
        for (int x = 0; x < width; ++x) {
            const auto sx = std::size_t(std::int64_t(x) * srcWidth / width);
            out[std::size_t(y) * std::size_t(width) + std::size_t(x)] = src[sy * std::size_t(srcWidth) + sx];
        }
    }
    return out;
}

}  // namespace Engine
