/*
 * Answers questions about the bottoms from named flags; the second mesh is asked only when it
 * exists.
 */
#pragma once

#include "avatar/assembly/definition/OutfitSingle.h"

namespace Zorvik {

class Bottoms : public OutfitSingle {
public:
    bool isLong() const { return hasFlag(0, "LONG"); }
    bool isTall() const { return hasFlag(0, "TALL"); }
    bool hasLegsCrossed() const { return meshCount() >= 2 && hasFlag(1, "LC"); }
};

}  // namespace Zorvik
