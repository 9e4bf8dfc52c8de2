/*
 * Serves other accounts' records out of the document sync, which holds the profile documents; this
 * class itself keeps only a count of watches per account. Get, Fetch and the change handler end in
 * Parse, so a record is built the same way whichever road its document came. Watch and Unwatch
 * must be paired: the first Watch of an account subscribes to its path, the last Unwatch
 * unsubscribes, and OnDocument passes on only accounts that are still in `watches`.
 */
#include "backend/Users.h"

#include <exception>

#include "backend/BackendID.h"
#include "backend/DocumentSync.h"
#include "backend/ServerUtils.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Users, "Zorvik.Users");

namespace Zorvik {

namespace {

bool BadId(const std::optional<std::string>& id) { return !id || id->empty(); }

// Logs one line for an id that is missing (`missing`) or not in the backend's form.
bool Refused(const std::optional<std::string>& id, const char* missing, std::string_view what) {
    if (BadId(id)) {
        Engine::Debug::LogError(missing);
        return true;
    }
    return !BackendID::Check(*id, what);
}

}  // namespace

std::string Users::PathOf(const std::string& accountId) {
    return "/user/" + ServerUtils::EscapePathParam(accountId) + "/profile";
}

// Only a missing or empty id gives none. A document without a "profile" object still gives a
// record, made of the id alone.
std::optional<User> Users::Parse(const std::optional<std::string>& accountId, const nlohmann::json& document) {
    if (BadId(accountId)) {
        Engine::Debug::LogError("Parse called with bad ID");
        return std::nullopt;
    }
    if (document.is_object())
        if (auto profile = document.find("profile"); profile != document.end() && profile->is_object())
            return User(*accountId, *profile);
    return User(*accountId, nlohmann::json());
}

std::optional<User> Users::Get(const std::optional<std::string>& accountId) {
    if (Refused(accountId, "Get called with bad ID", "a user record")) return std::nullopt;
    // Without the document sync the caller still gets the bare record; Fetch answers none in the
    // same case.
    if (!DocumentSync::exists()) return Parse(accountId, nlohmann::json());
    return Parse(accountId, DocumentSync::instance()->Get(PathOf(*accountId)));
}

void Users::Fetch(const std::optional<std::string>& accountId, Callback callback, std::int32_t maxAge_s) {
    if (Refused(accountId, "Get called with bad ID", "a user fetch") || !DocumentSync::exists()) {
        // Here the callback runs before Fetch returns, so a caller must be ready for it at once.
        if (callback) callback(std::nullopt);
        return;
    }
    // A copy of its own, as the answer may come after the caller's string is gone. The lambda does
    // not capture `this` either: Parse is static.
    const std::string id = *accountId;
    DocumentSync::instance()->Fetch(
        PathOf(id),
        [id, callback = std::move(callback)](const std::optional<nlohmann::json>& document) {
            if (!callback) return;
            callback(document ? Parse(id, *document) : std::nullopt);
        },
        maxAge_s);
}

void Users::Watch(const std::optional<std::string>& accountId) {
    if (Refused(accountId, "Watch called with bad ID", "a user watch")) return;
    auto it = watches.find(*accountId);
    if (it == watches.end()) {
        watches[*accountId] = 1;
        if (DocumentSync::exists())
            DocumentSync::instance()->Subscribe(PathOf(*accountId), syncIntervalSecs, MakeHandler(this, &Users::OnDocument));
        return;
    }
    // Only a warning: the watch is counted all the same and needs its own Unwatch.
    if (it->second > kWatchWarnAbove)
        Engine::Debug::LogError("Watching over 8 times? Missing Unwatch()? Duplicate Watch()?");
    ++it->second;
}

void Users::Unwatch(const std::optional<std::string>& accountId) {
    auto it = accountId ? watches.find(*accountId) : watches.end();
    if (it == watches.end()) {
        Engine::Debug::LogError("Unwatch() when not watching: Missing Watch()? Duplicate Unwatch()?");
        return;
    }
    if (it->second > 1) {
        --it->second;
        return;
    }
    // Copied first, because erase destroys the key that the path is still to be made from.
    const std::string id = it->first;
    watches.erase(it);
    if (DocumentSync::exists()) DocumentSync::instance()->Unsubscribe(PathOf(id), MakeHandler(this, &Users::OnDocument));
}

void Users::OnDocument(const void*, DocumentState& state) {
    static constexpr std::string_view kPrefix = "/user/";
    if (!state.path.starts_with(kPrefix)) return;
    const std::string_view rest = std::string_view(state.path).substr(kPrefix.size());
    // "/user/42/profile" leaves "42/profile" and then "42". It is unescaped because `watches` is
    // keyed by the plain id while the path carries the escaped one.
    const std::string id = ServerUtils::UnEscapePathParam(rest.substr(0, rest.find('/')));
    if (!watches.count(id)) return;
    if (auto user = Parse(id, state.document)) EventHandlers::Send(this, UserChanged(std::move(*user)));
}

void Users::Teardown() {
    Singleton<Users>::Teardown();
    if (!DocumentSync::exists()) return;
    // An account has one subscription however high its count, so one Unsubscribe per entry is
    // enough.
    for (const auto& [id, count] : watches)
        DocumentSync::instance()->Unsubscribe(PathOf(id), MakeHandler(this, &Users::OnDocument));
    watches.clear();
}

}  // namespace Zorvik
