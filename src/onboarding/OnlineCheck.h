#pragma once
// Announces the start of onboarding, greets a new user and holds the flow
// while the backend is unreachable. Only a press on this step's own
// no-internet dialog counts: a press on any other dialog leaves it waiting.

#include "onboarding/AbstractOnboardingAccountStep.h"

namespace Zorvik {

class OnlineCheck : public AbstractOnboardingAccountStep {
public:
    Engine::Color welcomeColour = NormalisedColor(118, 208, 246, 96);

protected:
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
