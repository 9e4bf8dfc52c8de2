#pragma once
// Introduces the menu ball once: a tooltip with OK, then the flag
// "onboarding_menu_ball_intro".

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class MenuBallIntroStep : public AbstractOnboardingStageStep {
public:
    static constexpr const char* COMPLETED_KEY = "onboarding_menu_ball_intro";

protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
