#pragma once
// Waits for the profile, checks this device with the backend once more
// (always authorised), applies the backend's "debug" and "subdomain" for the
// device and announces the end of onboarding. A refused check leaves the user
// with its dialog and a "Switch User" bubble, which ends onboarding.

#include "onboarding/AbstractOnboardingStageStep.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class BubbleNode2;

class ProfileLoadStep : public AbstractOnboardingStageStep {
public:
    static constexpr const char* CLIENT_KEY_DEBUG = "debug";
    static constexpr const char* CLIENT_KEY_SUBDOMAIN = "subdomain";

    Engine::Coroutine CheckAlreadySignedIn();

protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;

private:
    Engine::Ref<BubbleNode2> m_switchUser;
};

}  // namespace Zorvik
