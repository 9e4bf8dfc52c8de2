#pragma once
// 

#include <string>

#include "people/AbstractRemoteAction.h"

namespace Zorvik {

class IgnoreUser : public AbstractRemoteAction {
public:
    // The started action; none (the refusal logged) for the user's own account.
    static IgnoreUser* Ignore(const std::string& accountID);

    Engine::Coroutine StartIgnoreUser(std::string accountID);
    Engine::Coroutine IgnoreUserLive(std::string accountID);
};

}  // namespace Zorvik
