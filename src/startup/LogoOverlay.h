#pragma once
// A holder object that outlives the splash scene (kept across scene loads).

#include "foundation/Singleton.h"

namespace Zorvik {

class LogoOverlay : public Singleton<LogoOverlay> {
public:
    // A new empty object "LogoOverlay" holding the component.
    static LogoOverlay* Create();

    void OnEnable() override;
};

}  // namespace Zorvik
