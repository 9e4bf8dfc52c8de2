#pragma once
// The flow's device set-up step: this device has nothing to set up, so it
// ends after one frame.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class DeviceSetupStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
