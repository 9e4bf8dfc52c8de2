/*
 * Keeps a first-in, first-out queue of JSON rows in the preferences, where the rows in use are
 * those numbered from rowsStart up to but not including rowsEnd. The bounds are read once the
 * preferences are ready, either on the database event or by the first call that needs them, and
 * each change to them is written back at once. While a transaction is open, new rows gather in
 * memory and reach the queue as one "tx" row when it ends. SetOwner ties the stored rows to one
 * account.
 */
#include "backend/ProfilePending.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "foundation/ObjectSync.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"  // DBPrefs.h needs it complete

ZORVIK_REGISTER_COMPONENT(Zorvik::ProfilePending, "Zorvik.ProfilePending");

namespace Zorvik {

namespace {

// Text that is not valid UTF-8 gets replacement characters here; with the default handler dump
// would throw and the change would not be queued.
std::string JsonText(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The row holds every member of the pattern with an equal value.
bool Matches(const nlohmann::json& row, const nlohmann::json& pattern) {
    // Extra members of the row do not matter: a pattern of type "fs" and id "a" matches that row
    // whatever its state. A cancelled "{}" row has no "type", so a pattern made by CreateUpdate
    // never matches it.
    for (auto it = pattern.begin(); it != pattern.end(); ++it) {
        auto member = row.find(it.key());
        if (member == row.end() || *member != it.value()) return false;
    }
    return true;
}

}  // namespace

void ProfilePending::Start() {
    ObjectSync::Subscribe(MakeHandler(this, &ProfilePending::OnDatabaseOpened));
    m_subscribed = true;
}

void ProfilePending::Teardown() {
    Singleton<ProfilePending>::Teardown();
    if (!m_subscribed) return;
    m_subscribed = false;
    // A failure to unsubscribe is logged and goes no further, so it cannot break off the teardown.
    try {
        ObjectSync::UnSubscribe(MakeHandler(this, &ProfilePending::OnDatabaseOpened));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void ProfilePending::OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened) {
    if (opened) Load();
}

void ProfilePending::Load() {
    // The flag is set only once the preferences are ready, so an earlier call changes nothing and
    // a later one tries again.
    if (m_loaded || !DBPrefs::ready()) return;
    m_loaded = true;
    rowsStart = DBPrefs::GetInt(KEY_START, 0);
    rowsEnd = DBPrefs::GetInt(KEY_END, 0);
    // Equal bounds such as 7..7 are a valid empty queue; 5..3 or a negative start is not.
    if (rowsStart < 0 || rowsEnd < rowsStart) {
        Engine::Debug::LogWarning("Pending profile rows have bad bounds " + std::to_string(rowsStart) + ".." +
                                  std::to_string(rowsEnd) + ", emptying the queue");
        Reset();
    }
}

nlohmann::json ProfilePending::CreateUpdate(const std::string& type, const Pairs& pairs) {
    nlohmann::json row = nlohmann::json::object();
    row["type"] = type;
    // Fields are laid over the type, so a pair named "type" would replace the code, and of two
    // pairs with the same name the last wins.
    for (const auto& [key, value] : pairs) row[key] = value;
    return row;
}

void ProfilePending::AppendRow(const nlohmann::json& row) {
    if (transactionUpdates) {
        transactionUpdates->push_back(row);
        return;
    }
    // The stored end decides the new row's number. Without the bounds, counting would begin at 0
    // and overwrite rows kept from an earlier run.
    Load();
    const std::string text = JsonText(row);
    Engine::Debug::Log("Pending State += " + text);
    // The row first, then the end: a kill in between leaves the queue as it was.
    DBPrefs::SetString(RowKey(rowsEnd), text);
    ++rowsEnd;
    DBPrefs::SetInt(KEY_END, rowsEnd);
}

void ProfilePending::Append(const std::string& type, const Pairs& pairs) { AppendRow(CreateUpdate(type, pairs)); }

void ProfilePending::Set(const std::string& type, const Pairs& pairs) {
    Load();
    const nlohmann::json update = CreateUpdate(type, pairs);
    // Only the type is compared, not the fields, and the new content takes over the old row's
    // place in the sending order.
    for (std::int32_t row = rowsStart; row < rowsEnd; ++row) {
        const auto existing = GetRow(row);
        if (!existing) continue;
        auto code = existing->find("type");
        if (code == existing->end() || *code != type) continue;
        const std::string text = JsonText(update);
        DBPrefs::SetString(RowKey(row), text);
        if (verbose) Engine::Debug::Log("Pending State := " + text);
        return;
    }
    AppendRow(update);
}

void ProfilePending::Remove(const std::string& type, const Pairs& pairs) {
    Load();
    const nlohmann::json pattern = CreateUpdate(type, pairs);
    for (std::int32_t row = rowsStart; row < rowsEnd; ++row) {
        const auto existing = GetRow(row);
        if (!existing || !Matches(*existing, pattern)) continue;
        if (verbose) Engine::Debug::Log("Removing Pending State := " + JsonText(*existing));
        // The row is blanked and not deleted, because the numbers between the bounds must stay
        // without gaps. It still has to be taken off by RemoveHead when its turn comes.
        DBPrefs::SetString(RowKey(row), "{}");
    }
}

std::optional<nlohmann::json> ProfilePending::GetRow(std::int32_t row) {
    const auto text = DBPrefs::GetString(RowKey(row));
    if (!text) return std::nullopt;
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

std::optional<nlohmann::json> ProfilePending::GetHead() {
    // None is also the answer for a head that cannot be parsed, so only empty() tells whether the
    // queue is finished.
    if (empty()) return std::nullopt;
    return GetRow(rowsStart);
}

void ProfilePending::RemoveHead() {
    if (empty()) return;
    DBPrefs::DeleteKey(RowKey(rowsStart));
    // With rows 4..6, row 4 is deleted and the bounds become 5..6. Numbers are not reused as rows
    // leave; they start from 0 again only after Reset.
    rowsStart = std::min(rowsStart + 1, rowsEnd);
    DBPrefs::SetInt(KEY_START, rowsStart);
}

bool ProfilePending::empty() {
    Load();
    return rowsStart == rowsEnd;
}

void ProfilePending::Reset() {
    if (verbose) Engine::Debug::Log("Pending profile reset");
    // Only the bounds go back; the row texts stay stored outside them until new rows take the same
    // numbers.
    DBPrefs::SetInt(KEY_START, 0);
    DBPrefs::SetInt(KEY_END, 0);
    rowsStart = 0;
    rowsEnd = 0;
}

void ProfilePending::StartTransaction(const std::string& name) {
    if (transactionUpdates) throw std::logic_error("Started two transactions!?");
    transactionName = name;
    transactionUpdates = nlohmann::json::array();
}

void ProfilePending::EndTransaction() {
    if (!transactionUpdates) throw std::logic_error("Ended no transaction!?");
    nlohmann::json updates = std::move(*transactionUpdates);
    const std::string name = transactionName.value_or("");
    // The transaction must be closed before Append, or AppendRow would put the "tx" row into the
    // array of the transaction itself instead of the queue. One without updates still queues a row
    // with an empty list.
    transactionUpdates.reset();
    transactionName.reset();
    Append("tx", {{"name", name}, {"updates", std::move(updates)}});
}

void ProfilePending::AppendSetFriendStateNamed(const std::string& accountId, const std::string& state) {
    Append("fs", {{"id", accountId}, {"state", state}});
}

void ProfilePending::RemoveSetFriendState(const std::string& accountId) { Remove("fs", {{"id", accountId}}); }

void ProfilePending::AppendSendMessage(const std::string& accountId, const std::string& message) {
    Append("sm", {{"id", accountId}, {"message", message}});
}

void ProfilePending::AppendSetInterests(const nlohmann::json& interests) { Append("in", {{"interests", interests}}); }

// Uses Set, so several changes of home before sending leave one row with the latest file.
void ProfilePending::AppendSetHome(const std::string& fileId) { Set("sh", {{"fileID", fileId}}); }

std::optional<std::string> ProfilePending::Owner() const { return DBPrefs::GetString(KEY_ACCOUNT); }

void ProfilePending::SetOwner(const std::string& accountId) {
    // The preferences may have been wiped (an account reset) since they were read.
    m_loaded = false;
    Load();
    if (!DBPrefs::ready()) return;
    const auto owner = Owner();
    if (owner == accountId) return;
    // Rows without an owner come from a version that dropped them at every
    // start, or from the middle of an account reset: they belong to no one.
    if (!empty()) {
        Engine::Debug::LogWarning("Dropping " + std::to_string(rowsEnd - rowsStart) +
                                  " pending profile updates of another account");
        Reset();
    }
    // Stored after the old rows are dropped: a kill in between leaves an empty queue under the
    // former owner, not foreign rows under the new one.
    DBPrefs::SetString(KEY_ACCOUNT, accountId);
}

}  // namespace Zorvik
