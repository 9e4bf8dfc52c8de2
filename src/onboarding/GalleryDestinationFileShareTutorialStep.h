#pragma once
// Runs the file-share tutorial of a gallery destination the first time a
// gallery loads, and waits for it; ends at once once its flag is set.

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class GalleryDestinationFileShareTutorialStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
