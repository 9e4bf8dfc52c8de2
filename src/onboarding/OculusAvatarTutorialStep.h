#pragma once
// Holds the place of a headset-avatar tutorial this build does not have:
// waits one frame and ends.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class OculusAvatarTutorialStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
