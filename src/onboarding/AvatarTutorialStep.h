#pragma once
// The first run's avatar step. A user who has not made an avatar yet goes
// through the edit-avatar tutorial (the avatar editor); one with an avatar
// from before the current editor is asked to remake it. Either way relay
// traffic is allowed again at the end, and a user who already had an
// avatar sees it again (the start-up checks hid it; the editor shows it
// itself when it closes).

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class AvatarTutorialStep : public AbstractOnboardingStageStep {
protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
