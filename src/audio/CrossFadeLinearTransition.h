#pragma once
// Straight-line ramps that last the time given from any start level.
// Times: Transition in milliseconds, FadeOut in seconds, FadeIn in seconds.

#include "audio/AbstractTransition.h"

namespace Zorvik::ZorvikAudioTools {

class CrossFadeLinearTransition : public AbstractTransition {
public:
    Engine::Coroutine Transition(std::shared_ptr<AudioSet> current, std::shared_ptr<AudioSet> next,
                                 float transitionTime) override;
    Engine::Coroutine FadeOut(std::shared_ptr<AudioSet> current, float transitionTime, bool shouldStop) override;
    Engine::Coroutine FadeIn(std::shared_ptr<AudioSet> current, float transitionTime, bool fadeFromZero) override;
};

}  // namespace Zorvik::ZorvikAudioTools
