#pragma once
// Runs the busy-state tutorial the first time the user turns busy on and
// waits for it; ends at once once its flag is set.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class BusyStateTutorialStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
