#pragma once
// The device's side of the XR runtime for tests: a stereo display that runs
// (or stops) as a phone in a viewer would have it, without going through the
// app's start-up of XR.

#include "platform/xr/XRGeneralSettings.h"
#include "platform/xr/XRSubsystem.h"

namespace ZorvikTest {

inline void SetStereo(bool on) {
    auto displays = Engine::XRSubsystems::Displays();
    if (displays.empty() && on)
        if (Engine::XRGeneralSettings* settings = Engine::XRGeneralSettings::Instance())
            if (Engine::XRManagerSettings* manager = settings->Manager()) {
                manager->InitializeLoaderSync();
                displays = Engine::XRSubsystems::Displays();
            }
    for (Engine::XRDisplaySubsystem* d : displays) on ? d->Start() : d->Stop();
}

}  // namespace ZorvikTest
