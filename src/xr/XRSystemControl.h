#pragma once
// Start and stop of the XR runtime and the stereo and headset queries.

#include <optional>
#include <string>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class XRSystemControl {
public:
    // Per-runtime state. Whether the display runs is the engine's XR display
    // (the cameras render stereo from it); nothing starts one in the headless
    // build, so it stays off until the XR runtime does.
    struct State {
        explicit State(Engine::Runtime&) {}
        // The device the XR runtime was last asked to load; "" is none.
        std::optional<std::string> loadedDeviceName;
    };

    // True while any XR display subsystem is running.
    static bool HeadsetPresent();
    static bool IsStereo();

    static void SetDisplayRunning(bool running);

    // Asks the XR runtime to load the named device; the empty name loads
    // none, so the app runs without a stereo display.
    static void LoadDeviceByName(const std::string& name);
    static const std::optional<std::string>& loadedDeviceName();
};

}  // namespace Zorvik
