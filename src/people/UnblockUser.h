#pragma once
// 

#include <string>

#include "people/AbstractRemoteAction.h"

namespace Zorvik {

class UnblockUser : public AbstractRemoteAction {
public:
    // The started action; none (the refusal logged) for the user's own account.
    static UnblockUser* Unblock(const std::string& accountID);

    Engine::Coroutine StartUnblockUser(std::string accountID);
    Engine::Coroutine UnblockUserLive(std::string accountID);
};

}  // namespace Zorvik
