#include "people/Friends.h"

#include "net/sessions/NetClient.h"
#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Friends, "Zorvik.Friends");

namespace Zorvik {

FriendState Friends::StateOf(const std::string& accountID) {
    if (!exists() || accountID.empty()) return FriendState::UNKNOWN;
    const Friends* self = instance();
    if (auto it = self->m_pending.find(accountID); it != self->m_pending.end()) return it->second;
    if (auto it = self->m_states.find(accountID); it != self->m_states.end()) return it->second;
    return FriendState::UNKNOWN;
}

std::vector<Friend> Friends::GetBlocked() {
    std::vector<Friend> blocked;
    if (!exists()) return blocked;
    const Friends* self = instance();
    std::map<std::string, FriendState> all = self->m_states;
    for (const auto& [id, state] : self->m_pending) all[id] = state;
    for (const auto& [id, state] : all)
        if (state == FriendState::BLOCKED) blocked.push_back(Friend{id, state});
    return blocked;
}

void Friends::Wake() {
    Singleton<Friends>::Wake();
    if (!exists() || instance() != this) return;
    NetClient::SetBlockedAccountsSource([]() -> std::optional<std::vector<std::string>> {
        if (!exists()) return std::nullopt;
        std::vector<std::string> ids;
        for (const Friend& f : GetBlocked()) ids.push_back(f.id);
        return ids;
    });
    NetClient::SetBlockedQuery([](const std::string& accountID) { return IsBlocked(accountID); });
    NetClient::SetFriendQuery([](const std::string& accountID) { return IsFriend(accountID); });
}

void Friends::Teardown() {
    const bool registered = exists() && instance() == this;
    Singleton<Friends>::Teardown();
    if (!registered) return;
    NetClient::SetBlockedAccountsSource({});
    NetClient::SetBlockedQuery({});
    NetClient::SetFriendQuery({});
}

void Friends::SetState(const std::string& accountID, FriendState state) { m_states[accountID] = state; }

void Friends::SetPendingState(const std::string& accountID, std::optional<FriendState> state) {
    if (state)
        m_pending[accountID] = *state;
    else
        m_pending.erase(accountID);
}

}  // namespace Zorvik
