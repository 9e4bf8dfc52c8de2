#pragma once
// Plays a transform recording onto an avatar each frame after animation,
// at the playback time the developer tools advance. The tools disable the
// avatar's own IK and set it to Slave while a recording plays.

#include <vector>

#include "avatar/live/GestureRecorder.h"
#include "avatar/live/TransformRecorder.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarIK;
class AvatarGestures;

class AvatarPopulateTrackingHelper : public BaseComponent {
public:
    TransformRecorder m_recorder;
    GestureRecorder m_g_recorder;  // kept for the tools; not read here
    float m_current_time = 0;
    Engine::Ref<AvatarIK> m_ik;
    Engine::Ref<AvatarGestures> m_gestures;  // not read here

    // Head and neck from 4 entries (or any frame when head-only is set),
    // plus both arms from 12; any other length is refused with a log line.
    void applyFrameToAvatar(AvatarIK& ik, const std::vector<Engine::Quaternion>& frame);

    void LateUpdate() override;
};

}  // namespace Zorvik
