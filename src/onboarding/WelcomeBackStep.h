#pragma once
// Greets a returning user by profile name for 4 s; shows nothing while an
// e-mail sign-in request is pending.

#include "onboarding/AbstractOnboardingAccountStep.h"

namespace Zorvik {

class WelcomeBackStep : public AbstractOnboardingAccountStep {
protected:
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
