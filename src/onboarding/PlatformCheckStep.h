#pragma once
// Checks the device platform's linked account and asks to link it. This
// build has no platform-account linker, so the check is over at once.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class PlatformCheckStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;

private:
    Engine::Coroutine Check();
};

}  // namespace Zorvik
