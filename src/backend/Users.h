#pragma once
// Other people's records: another account's profile document (kept by the
// document sync) turned into a User, fetched on demand, or watched so that
// screens hear of its changes (Users::UserChanged, every 10 s at most).
// Records are made afresh on every call. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/DocumentState.h"
#include "backend/User.h"
#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"

namespace Zorvik {

class Users : public Singleton<Users> {
public:
    static constexpr std::int32_t syncIntervalSecs = 10;
    // Watches of one account beyond which a missing Unwatch is suspected.
    static constexpr int kWatchWarnAbove = 8;

    struct UserChanged : EventArgs {
        explicit UserChanged(User u) : user(std::move(u)) {}
        User user;
    };

    using Callback = std::function<void(const std::optional<User>&)>;

    std::map<std::string, int> watches;

    // The record from the stored copy of the account's profile document.
    std::optional<User> Get(const std::optional<std::string>& accountId);
    // Calls back once: with the record (from a copy younger than maxAge_s, else
    // fetched), or with none for a bad id or a fetch that got no document.
    void Fetch(const std::optional<std::string>& accountId, Callback callback, std::int32_t maxAge_s);
    void Watch(const std::optional<std::string>& accountId);
    void Unwatch(const std::optional<std::string>& accountId);

    static std::optional<User> Parse(const std::optional<std::string>& accountId, const nlohmann::json& document);
    // "/user/" + the escaped id + "/profile"
    static std::string PathOf(const std::string& accountId);

protected:
    void Teardown() override;

private:
    void OnDocument(const void* sender, DocumentState& state);
};

}  // namespace Zorvik
