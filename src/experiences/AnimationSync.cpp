#include "experiences/AnimationSync.h"

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimationSync, "Zorvik.AnimationSync",
                          Engine::Field("helicopterApproachState", &Zorvik::AnimationSync::helicopterApproachState));

namespace Zorvik {

bool AnimationSync::IsHelicopterOnHeliPad() const {
    return !helicopterApproachState.empty() && currentStateName == helicopterApproachState && currentAnimTime > 0.17f &&
           currentAnimTime < 0.415f;
}

}  // namespace Zorvik
