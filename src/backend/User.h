#pragma once
// Another account's record, made from its profile object (the "profile"
// member of the document "/user/<id>/profile").

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/GuidData.h"

namespace Zorvik {

class User {
public:
    // From an object carrying "id" and the profile members.
    explicit User(const nlohmann::json& object);
    // From a profile object; a non-object gives the record of the id alone.
    User(std::string accountId, const nlohmann::json& profile);

    std::string id;
    std::string name;
    std::optional<std::string> handle;
    std::optional<std::string> picture;
    std::optional<std::string> avatarSpec;  // Base64 of the UTF-8 definition, as stored
    std::optional<GuidData> clientId;        // the client id; none when absent or unreadable
    std::int32_t lastSeen = 0;
    std::int32_t published = 0;
    std::set<std::string> flags;
    std::optional<nlohmann::json> publicKey;

    // Ordinal order of the ids.
    int CompareTo(const User& other) const { return id.compare(other.id); }

    // POST /user/<account id>/flag/<flag> with {}; the answer is not awaited.
    static void SetFlag(const std::string& accountId, const std::string& flag);

private:
    void Read(const nlohmann::json& profile);
};

}  // namespace Zorvik
