#pragma once
// Asks the user to confirm the chosen address and sends the sign-in mail
// (POST /user/<id>/onboard/email). A successful send stores the request id
// under "onboarding.request" and hands it to the status step; a refusal shows
// the reason and returns the flow to the address choice. A saved login or a
// pending request passes straight through.

#include <optional>
#include <string>

#include "onboarding/AbstractOnboardingAccountStep.h"

namespace Zorvik {

class HTTP_Request;

class EmailConfirmStep : public AbstractOnboardingAccountStep {
public:
    static constexpr float NOTIFICATION_EMAIL_SENT_TIME = 10;
    // Addresses longer than this are shown broken onto a second line.
    static constexpr std::size_t kConfirmLineLength = 40;

    bool usingStoredAccount = false;
    std::string accountRequestKey;
    std::string selectedEmail;
    Engine::Color sendingEmailColour = NormalisedColor(72, 193, 121, 96);

    Engine::Coroutine SendEmail();

protected:
    void Configure(const OnboardingDictionary& config) override;
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
