#pragma once
// The queue of the user's changes waiting for the backend: profile edits,
// completion flags, friend-state changes and offline friend-request
// messages. One JSON row per change, {"type": two-letter code, fields...},
// written through to the preferences as "pending.rows." + number between
// "pending.rows.start" and "pending.rows.end". The account sync loop sends
// the rows oldest first and drops each one the backend has taken.
//
// The queue survives restarts: its bounds are read back from the
// preferences, and it belongs to the account stored under
// "pending.rows.account". It is emptied only when a different account
// takes over (SetOwner), never merely because the same id was published
// again at start. Main thread only.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Singleton.h"
#include "storage/Database.h"

namespace Zorvik {

class ProfilePending : public Singleton<ProfilePending> {
public:
    static constexpr const char* KEY_START = "pending.rows.start";
    static constexpr const char* KEY_END = "pending.rows.end";
    static constexpr const char* KEY_ROW_PREFIX = "pending.rows.";
    static constexpr const char* KEY_ACCOUNT = "pending.rows.account";

    // Field name and value; text, booleans and numbers become JSON as they are.
    using Pairs = std::vector<std::pair<std::string, nlohmann::json>>;

    bool verbose = false;
    std::int32_t rowsStart = 0;
    std::int32_t rowsEnd = 0;
    std::optional<std::string> transactionName;
    std::optional<nlohmann::json> transactionUpdates;

    // Adds a row at the end (or to the open transaction).
    void Append(const std::string& type, const Pairs& pairs);
    // Overwrites the first queued row of the type, or appends.
    void Set(const std::string& type, const Pairs& pairs);
    // Cancels (writes "{}" over) every queued row holding all the pairs.
    void Remove(const std::string& type, const Pairs& pairs);
    static nlohmann::json CreateUpdate(const std::string& type, const Pairs& pairs);

    std::optional<nlohmann::json> GetHead();
    // The row parsed; none when missing or not a JSON object.
    std::optional<nlohmann::json> GetRow(std::int32_t row);
    void RemoveHead();
    bool empty();
    void Reset();

    // Throws std::logic_error("Started two transactions!?") when one is open.
    void StartTransaction(const std::string& name);
    // Throws std::logic_error("Ended no transaction!?") when none is open.
    void EndTransaction();

    // The friend state (the friends list's type, above this layer) goes by
    // the name the backend gives it.
    template <class State>
        requires requires(State state) {
            { ToString(state) } -> std::convertible_to<std::string>;
        }
    void AppendSetFriendState(const std::string& accountId, State state) {
        AppendSetFriendStateNamed(accountId, ToString(state));
    }
    void AppendSetFriendStateNamed(const std::string& accountId, const std::string& state);
    void RemoveSetFriendState(const std::string& accountId);
    void AppendSendMessage(const std::string& accountId, const std::string& message);
    void AppendSetInterests(const nlohmann::json& interests);
    void AppendSetHome(const std::string& fileId);

    // The queue now belongs to this account: kept when it already did (or
    // had no owner and no rows), emptied when it belonged to another one.
    void SetOwner(const std::string& accountId);
    // The account the stored rows belong to; none when unknown.
    std::optional<std::string> Owner() const;

protected:
    void Start() override;
    void Teardown() override;

private:
    void OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened);
    // Reads the bounds from the preferences once they can be read.
    void Load();
    static std::string RowKey(std::int32_t row) { return KEY_ROW_PREFIX + std::to_string(row); }
    void AppendRow(const nlohmann::json& row);

    bool m_loaded = false;
    bool m_subscribed = false;
};

}  // namespace Zorvik
