#pragma once
// Lets the user choose a reality when none is chosen yet: starts the reality
// set-up and waits for it.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class SelectRealityStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
