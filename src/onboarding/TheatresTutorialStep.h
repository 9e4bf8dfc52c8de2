#pragma once
// Explains the theatres view of the experiences menu once: a tooltip, then
// the flag "onboarding_theatres".

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class TheatresTutorialStep : public AbstractOnboardingStageStep {
public:
    static constexpr const char* COMPLETED_KEY = "onboarding_theatres";

protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
