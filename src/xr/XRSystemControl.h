#pragma once
// Start and stop of the XR runtime and the stereo and headset queries.

namespace Engine {
class Runtime;
}

namespace Zorvik {

class XRSystemControl {
public:
    // Per-runtime state: whether an XR display subsystem is running. Nothing
    // starts one in the headless build, so it stays false until the XR
    // runtime does.
    struct State {
        explicit State(Engine::Runtime&) {}
        bool displayRunning = false;
    };

    // True while any XR display subsystem is running.
    static bool HeadsetPresent();
    static bool IsStereo();

    static void SetDisplayRunning(bool running);
};

}  // namespace Zorvik
