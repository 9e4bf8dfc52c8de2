#pragma once
// The avatar's body pieces that worn items hide; the bit number is also the
// piece's index among the customisation component's body renderers.

#include <cstdint>

namespace Zorvik {

enum class HideType : std::int32_t {
    None = 0,
    ARMS = 1,
    BUM = 2,
    CALVES = 4,
    CHEST = 8,
    FEET = 16,
    HANDS = 32,
    SHOULDERS = 64,
    THIGHS = 128,
    TORSO = 256,
    JEANS = 512,
    HAIR = 1024,
    NECKWEAR = 2048,
    CHESTFILL = 4096
};

}  // namespace Zorvik
