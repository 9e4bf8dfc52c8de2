#pragma once
// The first step of every start: hides the own avatar while onboarding is
// unfinished, waits until the app is ready (an experience, the welcome-cast
// loader, the backend's start-up check, the reality set-up unless the cast
// plays), then asks the backend whether this client build is still accepted
// (GET /status/client). Only "INCOMPATIBLE_CLIENT" in the answer's "error"
// stops the flow, for good, on a dialog with the backend's message; any other
// failure goes on. Ending, it sets ServerStatus::clientChecked, which lets
// the account sync make its session syncs.

#include <string>

#include "onboarding/AbstractOnboardingStageStep.h"

namespace Zorvik {

class HTTP_Request;

class StartupChecks : public AbstractOnboardingStageStep {
public:
    // The check's query of this device: "/status/client?device=<escaped id>".
    static std::string ClientStatusPath();
    // Whether a failed check's answer says this client build is refused, and
    // the text to show then (its "message", else its "error"), escaped.
    static bool IsIncompatible(const HTTP_Request& request, std::string& shown);

protected:
    void Configure(const OnboardingDictionary&) override {}
    Engine::Coroutine Execute() override;
};

}  // namespace Zorvik
