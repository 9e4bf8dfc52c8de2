/*
 * Answers both questions from state kept elsewhere; with no director, IsRunning is false.
 */
#include "onboarding/Onboarding.h"

#include "onboarding/OnboardingDirector.h"

namespace Zorvik {

bool Onboarding::IsRunning() { return OnboardingDirector::exists() && OnboardingDirector::instance()->IsRunning(); }

bool Onboarding::IsCompleted() { return OnboardingFacts::Completed(); }

}  // namespace Zorvik
