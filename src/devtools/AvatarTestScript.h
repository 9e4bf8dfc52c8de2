#pragma once
// Downloads the avatar definitions of the test accounts that random test
// avatars wear (AvatarPopulateUtility::s_valid_avatars), once the profile is
// loaded: GET <debug-accounts URL>/debug/accounts/tarnwell. The URL is the
// device description's "settings.debugAccountsURL" (else the environment's
// ZORVIK_DEBUG_ACCOUNTS_URL) and has no default: without it nothing is
// fetched. The account's authorisation goes only to the backend's own
// origin; another host gets the request without it (and one log line).
//
// Answer: {"accounts": [{"name": ..., "profile": {"avatar2Spec": Base64},
// ...}]}. Each answer with an "accounts" array replaces the list; an error
// in reading it is logged ("Exception " and its text) and the definitions
// read before it stay. After an OK answer the component stops listening for
// profile loads; after a failed one it downloads again at the next load.

#include <memory>
#include <string>

#include "backend/Profile.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class AvatarTestScript : public BaseComponent {
public:
    static constexpr const char* kAccountsPath = "/debug/accounts/tarnwell";

    // The debug-accounts base URL without a trailing "/", or "" when unset.
    static std::string DebugAccountsURL();
    // Whether two URLs have the same scheme, host and port.
    static bool SameOrigin(const std::string& a, const std::string& b);

    void OnProfileLoaded(const std::shared_ptr<Profile::Loaded>& loaded);

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Coroutine GetAvatarDefinitions();

    bool m_subscribed = false;
};

}  // namespace Zorvik
