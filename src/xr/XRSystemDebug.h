#pragma once
// The XR runtime's state for a debug display.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class XRSystemDebug : public BaseComponent {
public:
    bool XRStarted() const;
    bool TrackingEnabled() const;
    bool DisplayEnabled() const;
};

}  // namespace Zorvik
