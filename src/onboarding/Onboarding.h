#pragma once
// The onboarding flow's state as others see it: whether it runs, and an
// event on the bus at each change of state.

#include "foundation/EventArgs.h"
#include "xr/tracking/TrackingSources.h"

namespace Zorvik {

class Onboarding {
public:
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

    // The profile holds the completion flag "onboarding" (false without a profile).
    static bool IsCompleted();
    static constexpr const char* kCompletedFlag = "onboarding";

    // True while the flow runs (from its start until it ends).
    static bool IsRunning();
    static OnboardingState State();
    // The flow enters a state: sets IsRunning and sends the change on the bus.
    static void SetState(OnboardingState state);
};

}  // namespace Zorvik
