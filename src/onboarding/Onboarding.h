#pragma once
// Whether the user has finished first-run onboarding (the profile's
// completion flag "onboarding"), and the event that announces the phases of
// onboarding and of the connections tutorial. The steps that begin and end
// those phases send the event; nothing here sends it.

#include "foundation/EventArgs.h"
#include "xr/tracking/TrackingSources.h"

namespace Zorvik {

class Onboarding {
public:
    static constexpr const char* COMPLETED_KEY = "onboarding";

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

    // False without a profile manager or before its document has loaded;
    // read every frame by several callers (one look-up).
    static bool IsCompleted();

    // An onboarding run is under way (see OnboardingDirector::IsRunning).
    static bool IsRunning();
};

}  // namespace Zorvik
