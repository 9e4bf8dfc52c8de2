#pragma once
// Explains the list view of the connections screen once: a tooltip, then
// the connections tutorial's list flag ("connection_list_tutorial").

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class ConnectionsListTutorialStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
