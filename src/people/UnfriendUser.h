#pragma once
// 

#include <string>

#include "people/AbstractRemoteAction.h"

namespace Zorvik {

class UnfriendUser : public AbstractRemoteAction {
public:
    // The started action; none (the refusal logged) for the user's own account.
    static UnfriendUser* Unfriend(const std::string& accountID);

    Engine::Coroutine StartUnfriendUser(std::string accountID);
    Engine::Coroutine UnfriendUserLive(std::string accountID);
};

}  // namespace Zorvik
