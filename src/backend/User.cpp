/*
 * Turns a profile object into a User record and posts flags for an account. Both constructors end
 * in Read, which treats the members separately: a client id that cannot be decoded is logged and
 * the members after it are still read.
 */
#include "backend/User.h"

#include <exception>

#include "backend/BackendID.h"
#include "backend/Server.h"
#include "backend/ServerUtils.h"
#include "foundation/GUID.h"
#include "foundation/JSON.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

constexpr auto Text = &JSON::Text;
constexpr auto Int = &JSON::Int;

}  // namespace

// Anything but an object, or an object without a text "id", gives an empty id.
User::User(const nlohmann::json& object)
    : User(object.is_object() ? Text(object, "id").value_or("") : std::string(), object) {}

User::User(std::string accountId, const nlohmann::json& profile) : id(std::move(accountId)) {
    // Set before Read as the fallback: id "42" without a name in the profile stays "User 42".
    name = "User " + id;
    if (profile.is_object()) Read(profile);
}

void User::Read(const nlohmann::json& profile) {
    if (auto n = Text(profile, "name")) name = *n;
    handle = Text(profile, "handle");
    picture = Text(profile, "picture");
    avatarSpec = Text(profile, "avatar2Spec");
    if (const auto client = Text(profile, "clientID")) {
        try {
            const auto bytes = ServerUtils::FromBase64URL(*client);
            // A GUID is 16 bytes; any other length is logged and leaves clientId empty.
            if (bytes.size() == 16) clientId = GUID::ArrayToVals(bytes, 0);
            else Engine::Debug::LogWarning("User " + id + ": a clientID of " + std::to_string(bytes.size()) + " bytes");
        } catch (const std::exception& e) {
            Engine::Debug::LogWarning("User " + id + ": unreadable clientID: " + e.what());
        }
    }
    lastSeen = Int(profile, "lastSeen");
    published = Int(profile, "published");
    // Entries that are not strings are skipped, and the set folds duplicates.
    if (auto f = profile.find("flags"); f != profile.end() && f->is_array())
        for (const auto& flag : *f)
            if (flag.is_string()) flags.insert(flag.get<std::string>());
    if (auto key = profile.find("publicKey"); key != profile.end() && key->is_object()) publicKey = *key;
}

void User::SetFlag(const std::string& accountId, const std::string& flag) {
    // An id that fails the check sends no request.
    if (!BackendID::Check(accountId, "a user flag")) return;
    auto request = Server::POST(Server::URL() + "/user/" + ServerUtils::EscapePathParam(accountId) + "/flag/" +
                                    ServerUtils::EscapePathParam(flag),
                                nlohmann::json::object());
    request->Send();
}

}  // namespace Zorvik
