#pragma once
// A placeholder step of the flow: ends after one frame.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class DeviceSetupStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
