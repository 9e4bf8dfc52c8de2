#pragma once
// 

#include <string>

#include "people/AbstractRemoteAction.h"

namespace Zorvik {

class BlockUser : public AbstractRemoteAction {
public:
    // The started action; none (the refusal logged) for the user's own account.
    static BlockUser* Block(const std::string& accountID);

    Engine::Coroutine StartBlockUser(std::string accountID);
    Engine::Coroutine BlockUserLive(std::string accountID);
};

}  // namespace Zorvik
