#pragma once
// Turns two hand controllers' input into a named finger pose per hand and
// asks the local avatar's gestures for it while they run in Tracked mode.
// Dormant without controller inputs: nothing calls Initialise in a build
// without a headset platform.

#include <string>

#include "avatar/live/ZorvikAvatar.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarGestures;
class IGestureInput;

class GestureMapper : public BaseComponent {
public:
    static constexpr const char* c_default_state = "RelaxedOpenPalm";

    std::string m_l_target_type = c_default_state;
    std::string m_r_target_type = c_default_state;
    bool m_l_pointing = false;
    bool m_r_pointing = false;
    Engine::Ref<AvatarGestures> m_local_gestures;

    // The inputs belong to their platform and must outlive the mapper.
    void Initialise(IGestureInput* left, IGestureInput* right);
    void TryGetLocalGestures();
    // The pose for one controller's state; mirror_x for the right hand.
    static std::string InputStateToTrackedGesture(const IGestureInput& input, bool mirror_x, bool& pointing);

    void Awake() override { TryGetLocalGestures(); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnLocalAvatarChanged(const void* sender, ZorvikAvatar::LocalAvatarChanged& e);

    IGestureInput* m_left_gesture_input = nullptr;
    IGestureInput* m_right_gesture_input = nullptr;
    bool m_listening = false;
};

}  // namespace Zorvik
