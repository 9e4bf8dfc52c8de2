#pragma once
// An avatar's gestures. So far what the avatar's IK reads of them: the
// gesture mode, whether any gesture or a dynamic (IK-steered) gesture plays,
// and the finger bones of both hands.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class AvatarGestures : public BaseComponent {
public:
    enum class Mode : int { Animated = 0, Tracked = 1, TrackedFingers = 2 };
    enum class State : int { Default = 0, FadingIn = 1, Playing = 2, DynamicFinishCall = 3, FadingOut = 4 };

    // Finger bones of one hand, each from the knuckle outwards.
    struct Hand {
        std::array<Engine::Ref<Engine::Transform>, 3> m_index, m_middle, m_pinky, m_ring, m_thumb;
    };
    // A gesture whose arms and chest follow IK targets.
    struct DynamicGesture {
        std::string m_name;
    };

    static constexpr int c_left_hand = 0;
    static constexpr int c_right_hand = 1;
    static constexpr float c_mode_switch_delay_s = 0.33f;

    Mode _m_gestures_mode = Mode::Animated;
    State m_state = State::Default;
    std::shared_ptr<DynamicGesture> m_current_dynamic_gesture;
    std::array<Hand, 2> m_hands;
    float m_gesture_switch_delay_time = 0;
    // Replicated from the owner by the avatar's synchronised fields: the
    // gesture now playing (-1 none) and the point a dynamic gesture aims at.
    std::int32_t m_current_gesture_index = -1;
    Engine::Vector3 m_dynamic_position{0, 0, 0};

    Mode GesturesMode() const { return _m_gestures_mode; }
    // A change starts the switch delay.
    void SetGesturesMode(Mode mode);
    bool IsPlayingAnyGesture() const { return m_state != State::Default; }
    bool IsPlayingDynamicGesture() const { return m_current_dynamic_gesture != nullptr; }
};

}  // namespace Zorvik
