#pragma once
// Per-hand vibration, sent to the XR runtime's hand device of its hand
// (Engine::XRHaptics). No device of this build vibrates a hand controller,
// so nothing is felt; a hand of None sends nothing.

#include "foundation/BaseComponent.h"
#include "platform/xr/XRHaptics.h"

namespace Zorvik {

class AvatarHandHaptics : public BaseComponent {
public:
    enum class Hand : int { None = 0, Left = 1, Right = 2 };

    Hand hand = Hand::None;

    void SetContinuous(float magnitude) {
        if (hand != Hand::None) Engine::XRHaptics::SetContinuous(Node(), magnitude);
    }
    void Impulse(float magnitude, float duration) {
        if (hand != Hand::None) Engine::XRHaptics::SendHapticImpulse(Node(), magnitude, duration);
    }

private:
    Engine::XRNode Node() const { return hand == Hand::Left ? Engine::XRNode::LeftHand : Engine::XRNode::RightHand; }
};

}  // namespace Zorvik
