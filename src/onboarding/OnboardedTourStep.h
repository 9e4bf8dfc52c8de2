#pragma once
// The onboarding step that starts the guided tour: waits until the tour
// controller exists, starts its tour and ends at once. The tour then runs by
// itself on the controller, driven by the experience load events, beyond the
// end of this step. Reads nothing from its UI or configuration.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class OnboardedTourStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary& config) override;
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
