#pragma once
// Whether the user has finished first-run onboarding (the profile's
// completion flag "onboarding"), and the event that announces the phases of
// onboarding and of the connections tutorial. The steps that begin and end
// those phases send the event; nothing here sends it.

#include "facts/OnboardingState.h"

namespace Zorvik {

class Onboarding {
public:
    static constexpr const char* COMPLETED_KEY = OnboardingFacts::COMPLETED_KEY;

    // The same types as facts/OnboardingState.h, which the floors below take.
    using OnboardingState = Zorvik::OnboardingState;
    using OnboardingStateChange = Zorvik::OnboardingStateChange;

    // False without a profile manager or before its document has loaded;
    // read every frame by several callers (one look-up).
    static bool IsCompleted();

    // An onboarding run is under way (see OnboardingDirector::IsRunning).
    static bool IsRunning();
};

}  // namespace Zorvik
