#pragma once
// Resumes a pending e-mail sign-in request of an earlier run (hands its id
// on), or, on a run without its first-open steps outside the magic window,
// first teaches the user how to select a bubble.

#include <memory>

#include "onboarding/AbstractOnboardingAccountStep.h"

namespace Engine {
class Template;
}

namespace Zorvik {

class EmailSelectorStartupStep : public AbstractOnboardingAccountStep {
public:
    std::shared_ptr<Engine::Template> SelectIcon;
    bool skipBubbleTutorial = false;

protected:
    void Configure(const OnboardingDictionary& config) override;
    Engine::Coroutine Execute() override;

private:
    Engine::Coroutine ShowThemHowToSelect();
    bool testSelected = false;
};

}  // namespace Zorvik
