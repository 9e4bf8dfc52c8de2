#pragma once
// Explains the destinations view of the experiences menu once: a tooltip,
// then the flag "onboarding_destinations".

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class DestinationsTutorialStep : public AbstractOnboardingStageStep {
public:
    static constexpr const char* COMPLETED_KEY = "onboarding_destinations";

protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
