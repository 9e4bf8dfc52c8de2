#pragma once
// Equal power: the summed power of a cross-fade stays at the ceiling; a
// cross-fade or fade-out runs its parameter from -1 to 1, so it lasts about
// twice the time given.
// Times: Transition in milliseconds, FadeOut in milliseconds, FadeIn in seconds.

#include "audio/AbstractTransition.h"

namespace Zorvik::ZorvikAudioTools {

class CrossFadeEqualPowerTransition : public AbstractTransition {
public:
    Engine::Coroutine Transition(std::shared_ptr<AudioSet> current, std::shared_ptr<AudioSet> next,
                                 float transitionTime) override;
    Engine::Coroutine FadeOut(std::shared_ptr<AudioSet> current, float transitionTime, bool shouldStop) override;
    Engine::Coroutine FadeIn(std::shared_ptr<AudioSet> current, float transitionTime, bool fadeFromZero) override;
};

}  // namespace Zorvik::ZorvikAudioTools
