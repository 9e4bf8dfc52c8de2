#pragma once
// The video-feature welcome for a user who has finished onboarding: the
// "MoviePlayerWelcomeScreen" template under the head's body until the user
// answers it (the screen sets "VIDEOFEATUREINVITE" again).

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class VideoWelcomeStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
