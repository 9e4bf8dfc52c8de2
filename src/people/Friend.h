#pragma once
// One person of the friends list, as the friends document lists them, with
// the session an announce last showed them in.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/GuidData.h"
#include "people/FriendState.h"

namespace Zorvik {

struct Friend {
    std::string id;  // account id
    std::optional<std::string> name;
    std::optional<std::string> handle;
    std::optional<std::string> picture;  // profile picture file id
    std::int32_t since = 0;              // Unix seconds the relation reached its state
    bool serveronline = false;           // the document's "online"
    std::int32_t lastSeen = 0;
    std::int32_t published = 0;
    FriendState state = FriendState::UNKNOWN;
    // The account's client: the document's, or the member's of a session
    // whose key exchange showed that client holds this account.
    std::optional<GuidData> clientId;
    // The session an announce last listed the account in.
    std::optional<GuidData> sessionId;
    std::int32_t lastUpdated = 0;  // local Unix seconds of the last document update
    bool refreshed = false;        // listed by the document being applied

    bool online() const { return (sessionId && *sessionId != GuidData{}) || serveronline; }
};

}  // namespace Zorvik
