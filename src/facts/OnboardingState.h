#pragma once
// First-run onboarding as the floors below the onboarding see it: whether
// the user has finished it (the profile's completion flag "onboarding") and
// the bus event that announces its phases and those of the connections
// tutorial. The onboarding's steps send the event (onboarding/Onboarding.h
// names the same types); the floors below only take it.

#include "backend/Profile.h"
#include "foundation/EventArgs.h"
#include "xr/tracking/TrackingSources.h"

namespace Zorvik {

enum class OnboardingState : int {
    NotStarted = 0,
    StartedOnboarding = 1,
    StartTutorial = 2,
    EndTutorial = 3,
    EndOnboarding = 4
};

// Its base carries the state by number for the tracking support below.
struct OnboardingStateChange : TrackingSources::OnboardingProgress {
    using Base = TrackingSources::OnboardingProgress;
    explicit OnboardingStateChange(OnboardingState s) : state(s) { onboardingState = static_cast<int>(s); }
    OnboardingState state;
};

struct OnboardingFacts {
    static constexpr const char* COMPLETED_KEY = "onboarding";
    // False without a profile manager or before its document has loaded;
    // read every frame by several callers (one look-up).
    static bool Completed() { return Profile::exists() && Profile::instance()->HasCompleted(COMPLETED_KEY); }
};

}  // namespace Zorvik
