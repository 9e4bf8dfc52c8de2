#pragma once
// The backend stand-in's view of accounts the app creates: the app signs up
// with PUT /user/<id>/account.

#include <string>

#include "standin/BackendStandIn.h"
#include "standin/StandInProfiles.h"

namespace ZorvikTest {

// The account id a request creates; empty for any other request.
inline std::string CreatedAccount(const RecordedRequest& r) {
    const std::string prefix = "/user/", suffix = "/account";
    if (r.method != "PUT" || r.path.rfind(prefix, 0) != 0 || r.path.size() <= prefix.size() + suffix.size() ||
        r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    return r.path.substr(prefix.size(), r.path.size() - prefix.size() - suffix.size());
}

// Each account the app creates gets a profile named "Tester" that finished
// onboarding, so a deep-linked start goes straight to its experience.
inline void GiveNewAccountsAnOnboardedProfile(BackendStandIn& backend) {
    backend.SetObserver([&backend](const RecordedRequest& r) {
        const std::string id = CreatedAccount(r);
        if (!id.empty())
            backend.Area<StandInProfiles>().SetProfile(id, StandInProfiles::OnboardedProfile({{"name", "Tester"}}));
    });
}

}  // namespace ZorvikTest
