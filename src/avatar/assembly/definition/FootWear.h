/*
 * Adds two flag queries on mesh 0 to the inherited garment block.
 */
#pragma once

#include "avatar/assembly/definition/OutfitSingle.h"

namespace Zorvik {

class FootWear : public OutfitSingle {
public:
    bool isHeels() const { return hasFlag(0, "HEELS"); }
    bool isBoots() const { return hasFlag(0, "BOOTS"); }
};

}  // namespace Zorvik
