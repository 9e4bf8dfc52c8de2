#pragma once
// Runs the connections tutorial the first time the connections screen
// shows, and waits for it; ends at once once "connection_tutorial" is set.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class ConnectionScreenTutorialStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
