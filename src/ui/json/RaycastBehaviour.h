#pragma once
// How an element of a JSON-declared UI answers the pointer ray.

#include <cstdint>

namespace Zorvik {

enum class RaycastBehaviour : std::int32_t {
    Inactive = 0,    // ignores the ray
    Selectable = 1,  // takes the focus
    Button = 2,      // takes the focus and selects itself after a dwell
};

}  // namespace Zorvik
