#pragma once
// Where this user stands with another account, as the friends list and the
// backend name it.

#include <optional>
#include <string>
#include <string_view>

namespace Zorvik {

enum class FriendState { REQUESTED = 0, FRIEND = 1, IGNORED = 2, BLOCKED = 3, UNKNOWN = 4 };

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

// The state of a backend name; none for a name that is not one of the five.
inline std::optional<FriendState> FriendStateFromString(std::string_view name) {
    for (FriendState s : {FriendState::REQUESTED, FriendState::FRIEND, FriendState::IGNORED, FriendState::BLOCKED,
                          FriendState::UNKNOWN})
        if (ToString(s) == name) return s;
    return std::nullopt;
}

}  // namespace Zorvik
