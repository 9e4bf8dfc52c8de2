#pragma once
// Start and stop of the XR runtime at run time, so that one process shows
// stereo VR in a phone viewer and, without restarting, the flat magic window:
// the first configured loader, its display and input subsystems, the seated
// tracking origin, display and tracking switched on and off apart, and the
// questions others ask of the runtime. A static facility: callers run Start
// as one of their own tasks (co_await XRSystemControl::Start(...)).
//
// A stopped subsystem is destroyed and remembered by its descriptor; the
// next toggle makes it again.

#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/xr/XRSubsystem.h"

namespace Engine {
class Runtime;
class XRLoader;
}  // namespace Engine

namespace Zorvik {

class XRSystemControl {
public:
    // The longest the loader step waits for the XR settings to appear.
    static constexpr double kSettingsWait_s = 5.0;

    struct State {
        explicit State(Engine::Runtime& runtime);
        Engine::XRLoader* currentLoader = nullptr;
        std::vector<Engine::XRDisplaySubsystem*> displaySubsystems;
        std::vector<Engine::XRInputSubsystem*> inputSubsystems;
        bool Started = false;
        std::vector<Engine::XRSubsystemDescriptor> inputDescriptors;
        std::vector<Engine::XRSubsystemDescriptor> displayDescriptors;
    };

    static Engine::Coroutine Start(bool enableTracking, bool enableDisplay);
    static void Stop();
    static void Recenter();
    static void SetSeated();
    static void ToggleTrackingSubsystem();
    static void ToggleDisplaySubsystem();
    static Engine::Coroutine WaitAndToggleTrackingSubsystem();

    // Each query refreshes its subsystem list from the platform first.
    static bool IsStereo();
    static bool DisplayEnabled();
    static bool HeadsetPresent();
    static bool TrackingEnabled();
    static bool HasHeadMountedTrackingDevice();
    static bool UserPresence();
    static const std::vector<Engine::XRInputSubsystem*>& InputSubsystems();
    static bool Started();

private:
    static Engine::Coroutine LoaderStep();
};

}  // namespace Zorvik
