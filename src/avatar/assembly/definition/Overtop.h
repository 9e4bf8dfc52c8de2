#pragma once
// An overtop never writes "NULL": no overtop is the first overtop item.

#include "avatar/assembly/definition/OutfitSingle.h"

namespace Zorvik {

class Overtop : public OutfitSingle {
public:
    bool isSleeveless() const { return hasFlag(0, "SLS"); }

protected:
    bool writesFirstForNull() const override { return true; }
};

}  // namespace Zorvik
