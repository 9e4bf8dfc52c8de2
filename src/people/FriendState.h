#pragma once
// Where this user stands with another account, as the friends list and the
// backend name it.

#include <string>

namespace Zorvik {

enum class FriendState { UNKNOWN, REQUESTED, FRIEND, IGNORED, BLOCKED };

// The member's name as the backend spells it ("BLOCKED").
inline std::string ToString(FriendState state) {
    switch (state) {
        case FriendState::REQUESTED: return "REQUESTED";
        case FriendState::FRIEND: return "FRIEND";
        case FriendState::IGNORED: return "IGNORED";
        case FriendState::BLOCKED: return "BLOCKED";
        case FriendState::UNKNOWN: break;
    }
    return "UNKNOWN";
}

}  // namespace Zorvik
