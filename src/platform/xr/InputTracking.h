#pragma once
// The poses the XR runtime tracks, per runtime: the head (with the centre
// eye and both eyes, which follow it) and the other nodes. Poses are in the
// tracking space, as the device reports them; a pose holds until it is set
// again. Headless, nothing moves by itself: `zorvik` keeps the identity
// pose, tests set the pose they need before a frame.
//
//   Engine::InputTracking::SetHeadPose({0, 1.6f, 0}, Engine::Quaternion::Euler(0, 30, 0));

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/xr/XRNode.h"

namespace Engine {

class InputTracking {
public:
    // Identity (zero, identity) for a node never set, and tracked false.
    static Vector3 GetLocalPosition(XRNode node);
    static Quaternion GetLocalRotation(XRNode node);
    static bool IsTracked(XRNode node);

    // The device's side. SetHeadPose sets Head, CenterEye, LeftEye and
    // RightEye to the same pose (the eyes' offsets are the display's).
    static void SetHeadPose(const Vector3& position, const Quaternion& rotation);
    static void SetNodePose(XRNode node, const Vector3& position, const Quaternion& rotation);
    // The node is lost: its last pose stays, tracked false.
    static void SetNodeLost(XRNode node);

    // Per-runtime poses (a Runtime service).
    struct State {
        struct Pose {
            Vector3 position;
            Quaternion rotation = Quaternion::identity;
            bool tracked = false;
        };
        std::array<Pose, 9> nodes{};
    };
};

}  // namespace Engine
