#include "onboarding/Onboarding.h"

#include "backend/Profile.h"
#include "onboarding/OnboardingDirector.h"

namespace Zorvik {

bool Onboarding::IsRunning() { return OnboardingDirector::exists() && OnboardingDirector::instance()->IsRunning(); }

bool Onboarding::IsCompleted() { return Profile::exists() && Profile::instance()->HasCompleted(COMPLETED_KEY); }

}  // namespace Zorvik
