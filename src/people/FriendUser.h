#pragma once
// Asks an account for friendship, or accepts its request, on the backend,
// optionally with a first message that is posted once the request went
// through; offline (or when the request fails) both are queued.

#include <optional>
#include <string>

#include "people/AbstractRemoteAction.h"

namespace Zorvik {

class FriendUser : public AbstractRemoteAction {
public:
    // The started action; none (the refusal logged) for the user's own account.
    static FriendUser* Friend(const std::string& accountID, const std::optional<std::string>& message);

    Engine::Coroutine StartFriendUser(std::string accountID, std::optional<std::string> message);
    Engine::Coroutine FriendUserLive(std::string accountID);

    // This befriending accepts the other's request.
    bool theyRequested = false;
};

}  // namespace Zorvik
