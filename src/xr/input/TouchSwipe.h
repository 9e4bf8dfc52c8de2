#pragma once
// The state of a controller touch-pad swipe.

#include <cstdint>

namespace Zorvik {

class TouchSwipe {
public:
    enum class SwipeState : std::int32_t { None = 0, Active = 1, Done = 2 };
};

}  // namespace Zorvik
