#pragma once
// The XR display of the current runtime: whether it is running, that is,
// whether cameras render in stereo (Camera.h). Off until the XR runtime
// starts it.

namespace Engine {

class XRDisplay {
public:
    static bool running();
    static void SetRunning(bool running);

    // Per-runtime value (a Runtime service).
    struct State {
        bool running = false;
    };
};

}  // namespace Engine
