#pragma once
// A headphones note after the welcome: a box that closes itself after 10 s
// when the user presses nothing. Ends at once on standalone headsets.

#include "onboarding/AbstractOnboardingStageStep.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class NodeUI;

class PostWelcomeMessageStep : public AbstractOnboardingStageStep {
public:
    static constexpr double kNoteTime_s = 10.0;
    Engine::Ref<NodeUI> bubbles2;

protected:
    void Configure(const OnboardingDictionary& config) override;
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
