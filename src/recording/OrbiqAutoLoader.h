#pragma once
// The welcome cast auto-loader, placed by the first boot when its resource
// exists. Both flags, once set, stay set for the rest of the run.

#include "foundation/Singleton.h"

namespace Zorvik {

class OrbiqAutoLoader : public Singleton<OrbiqAutoLoader> {
public:
    // An experience finished loading while the welcome cast was playing.
    bool firstCastDestinationLoaded = false;
    // A session switch has begun.
    bool resetSession = false;
};

}  // namespace Zorvik
