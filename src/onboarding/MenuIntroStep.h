#pragma once
// Introduces the menu ball on every load (it keeps no flag): a tooltip with
// OK, worded for the magic-window view or for the headset.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class MenuIntroStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
