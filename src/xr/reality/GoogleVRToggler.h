#pragma once
// The VR side of the reality switch for a phone-in-headset viewer: brings
// the XR runtime up in stereo or mono, puts a spectator at the experience's
// spectate point and reports when VR is on and set up. Nothing registers
// one in this build; a platform that needs it passes one to
// ZorvikDynamicReality::setVRToggler.

#include "xr/reality/IVRToggle.h"

namespace Zorvik {

class GoogleVRToggler : public IVRToggle {
public:
    bool isVREnabled() const override { return m_enabled; }
    bool isVRSetupComplete() const override { return m_complete; }
    bool supportsMagicWindow() const override { return true; }
    Engine::Coroutine enableVR(bool skip_setup, ViewModeChanged::ViewMode target_mode) override;
    Engine::Coroutine disableVR() override;

private:
    // The runtime was started by the last enable.
    bool m_enabled = false;
    // The last enable has finished its set-up.
    bool m_complete = false;
};

}  // namespace Zorvik
