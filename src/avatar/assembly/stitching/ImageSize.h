#pragma once
// A texture's size in pixels.

#include <cstdint>

namespace Zorvik {

struct ImageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

}  // namespace Zorvik
