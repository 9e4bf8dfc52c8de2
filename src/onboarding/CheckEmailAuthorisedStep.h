#pragma once
// Asks for the status of the pending sign-in request
// (GET /user/<id>/onboard/email/status?request=<id>) until the user has
// followed the mail: "verified"/"validated" confirm the address for this
// device's account; "authorised" hands the device the id and token of the
// address's account. Meanwhile the user may check again or resend; silent
// polls every 3 s, one at a time.
//
// An "authorised" answer without a string "id" and "token" is refused and
// the account stays as it was. The token is never logged.

#include <string>

#include "onboarding/AbstractOnboardingAccountStep.h"

namespace Zorvik {

class CheckEmailAuthorisedStep : public AbstractOnboardingAccountStep {
public:
    static constexpr double kPollInterval_s = 3.0;

    bool usingStoredAccount = false;
    std::string accountRequestKey;
    Engine::Color infoColour = NormalisedColor(247, 176, 49, 96);
    Engine::Color existingUserColour = NormalisedColor(93, 79, 132, 96);
    Engine::Color newUserColour = NormalisedColor(229, 123, 118, 96);
    bool verified = false;
    bool authorised = false;

    // The status query of a request id, the id escaped as one query value.
    static std::string StatusPath(const std::string& accountId, const std::string& requestId);

    Engine::Coroutine CheckEmail(bool silent);
    Engine::Coroutine CheckRetry();
    Engine::Coroutine HandleOnboardStatus(std::string text, bool allowStepCompletion);
    Engine::Coroutine HandleOnboardAuthorised(std::string id, std::string token, bool allowStepCompletion);
    Engine::Coroutine HandleOnboardVerified(bool allowStepCompletion);

protected:
    void Configure(const OnboardingDictionary& config) override;
    Engine::Coroutine Execute() override;

private:
    bool check = false;
    bool send = false;
};

}  // namespace Zorvik
