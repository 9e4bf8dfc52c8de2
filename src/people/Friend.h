#pragma once
// One person of the friends list.

#include <string>

#include "people/FriendState.h"

namespace Zorvik {

struct Friend {
    std::string id;  // account id
    FriendState state = FriendState::UNKNOWN;
};

}  // namespace Zorvik
