#pragma once
// The gesture and seat wheel shown on avatars.

#include "foundation/Singleton.h"

namespace Zorvik {

class MiniMenu : public Singleton<MiniMenu> {
public:
    // Creates the object "MiniMenu" with the wheel, kept across scene loads;
    // when one exists, logs "Mini Menu already exists." and does nothing.
    static void Create();
};

}  // namespace Zorvik
