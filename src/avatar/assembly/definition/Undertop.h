/*
 * Reads two flags at index 1, both reported false when the item has fewer than two meshes.
 */
#pragma once

#include "avatar/assembly/definition/OutfitSingle.h"

namespace Zorvik {

class Undertop : public OutfitSingle {
public:
    bool hasBigNeckwear() const { return meshCount() >= 2 && hasFlag(1, "BIG_NECKWEAR"); }
    bool hasLegsCrossed() const { return meshCount() >= 2 && hasFlag(1, "LC"); }
};

}  // namespace Zorvik
