#pragma once
// The welcome splash ("ZorvikSplash" in the step's UI) with one button
// ("Button"): play the welcome cast when it is due and can play (waits for the
// press), else skip (goes on by itself after 20 s); then the cast, when due.
// The cast's wait ends once it has completed, also when it completed at once
// without ever reporting that it played.

#include "onboarding/AbstractOnboardingStageStep.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class BubbleNode2;

class WelcomeMessageStep : public AbstractOnboardingStageStep {
public:
    static constexpr double kSkipWait_s = 20.0;

    Engine::Ref<Engine::GameObject> splash1;
    Engine::Ref<BubbleNode2> button;
    float skipButtonWidth = 90;
    float playButtonWidth = 300;

protected:
    void Configure(const OnboardingDictionary& config) override;
    void OnCleanup() override;
    Engine::Coroutine Execute() override;

private:
    bool m_skip = false;
};

}  // namespace Zorvik
