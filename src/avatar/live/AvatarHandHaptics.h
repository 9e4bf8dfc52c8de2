#pragma once
// Per-hand vibration. No device of this build vibrates a hand controller,
// so both operations do nothing.

#include "foundation/BaseComponent.h"

namespace Zorvik {

class AvatarHandHaptics : public BaseComponent {
public:
    enum class Hand : int { None = 0, Left = 1, Right = 2 };

    Hand hand = Hand::None;

    void SetContinuous(float magnitude) { (void)magnitude; }
    void Impulse(float magnitude, float duration) {
        (void)magnitude;
        (void)duration;
    }
};

}  // namespace Zorvik
