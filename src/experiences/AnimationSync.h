#pragma once
// A scene animation kept in phase with the session age. So far only the
// query the sound toolkit asks: whether the helicopter prop stands on its
// pad (its approach state, between 17 % and 41.5 % of the way through).

#include <string>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class AnimationSync : public BaseComponent {
public:
    // Scene data: the name of the prop's approach state.
    std::string helicopterApproachState;
    // The base layer's current state and its normalized time.
    std::string currentStateName;
    float currentAnimTime = 0;

    bool IsHelicopterOnHeliPad() const;
};

}  // namespace Zorvik
