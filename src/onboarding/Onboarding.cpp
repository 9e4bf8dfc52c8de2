#include "onboarding/Onboarding.h"

#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {
struct FlowState {
    explicit FlowState(Engine::Runtime&) {}
    Onboarding::OnboardingState state = Onboarding::OnboardingState::NotStarted;
};
FlowState& Flow() { return Engine::Runtime::Get().Service<FlowState>(); }
}  // namespace

bool Onboarding::IsRunning() {
    const OnboardingState s = Flow().state;
    return s != OnboardingState::NotStarted && s != OnboardingState::EndOnboarding;
}

bool Onboarding::IsCompleted() {
    return Profile::exists() && Profile::instance()->loaded() && Profile::instance()->HasCompleted(kCompletedFlag);
}

Onboarding::OnboardingState Onboarding::State() { return Flow().state; }

void Onboarding::SetState(OnboardingState state) {
    Flow().state = state;
    EventHandlers::Send(OnboardingStateChange(state));
}

}  // namespace Zorvik
