#pragma once
// Runs the content library's file-share tutorial unless its flag is set,
// and waits for it.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class ContentLibraryFileTutorialStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
