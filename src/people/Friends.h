#pragma once
// The friends list: where this user stands with each account. A state the
// user has just changed and not yet synced (a pending change) counts before
// the synced one.
//
// The queries are class-wide and answer from the registered component; with
// no Friends component every query answers "nobody".

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "people/Friend.h"
#include "people/FriendState.h"

namespace Zorvik {

class Friends : public Singleton<Friends> {
public:
    // The people the user has blocked, by account id order.
    static std::vector<Friend> GetBlocked();
    static bool IsBlocked(const std::string& accountID) { return StateOf(accountID) == FriendState::BLOCKED; }
    static bool IsFriend(const std::string& accountID) { return StateOf(accountID) == FriendState::FRIEND; }
    // The pending change if any, else the synced state.
    static FriendState StateOf(const std::string& accountID);

    // The synced state of an account (from the backend's list).
    void SetState(const std::string& accountID, FriendState state);
    // A local change not yet synced; none clears it.
    void SetPendingState(const std::string& accountID, std::optional<FriendState> state);

protected:
    // Hands the blocked list to the control channel, which answers the
    // blocking queries of hosts from it, and the blocked and friend states
    // to the sessions; the registered list takes them back when it goes.
    void Wake() override;
    void Teardown() override;

private:
    std::map<std::string, FriendState> m_states;
    std::map<std::string, FriendState> m_pending;
};

}  // namespace Zorvik
