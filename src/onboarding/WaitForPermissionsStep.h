#pragma once
// The permissions screen (without the AR permissions) unless the app is in
// AR; while the permissions stay blocked it rewinds and cancels, so that the
// stage runs the entry before it again.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class WaitForPermissionsStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
