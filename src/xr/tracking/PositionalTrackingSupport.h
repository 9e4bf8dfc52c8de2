#pragma once
// The bridge to a headset platform with positional tracking. No device
// profile of this build has one, so no instance exists in the app and every
// caller asks exists() first. Only the bounds query is here so far.

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "xr/tracking/OutOfBoundsHandler.h"

namespace Zorvik {

class PositionalTrackingSupport : public Singleton<PositionalTrackingSupport> {
public:
    // The out-of-bounds view's handler, once the view is made.
    Engine::Ref<OutOfBoundsHandler> m_outBoundsHandle;

    OutOfBoundsHandler* GetBoundsHandle() const { return m_outBoundsHandle.get(); }
    // A bounds handler exists and its state is not Tracked.
    bool isOutofBoundsOrLost() const;
};

}  // namespace Zorvik
