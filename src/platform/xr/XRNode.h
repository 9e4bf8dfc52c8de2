#pragma once
// The tracked points of the XR runtime (the engine's values).

namespace Engine {

enum class XRNode {
    LeftEye = 0,
    RightEye = 1,
    CenterEye = 2,
    Head = 3,
    LeftHand = 4,
    RightHand = 5,
    GameController = 6,
    TrackingReference = 7,
    HardwareTracker = 8
};

}  // namespace Engine
