#pragma once
// The friends list: every account the user has a relation with, synced from
// the backend's "/user/<own id>/friends" once the account's e-mail address
// is verified. A state the user has just changed (SetState, written only by
// the friend-state actions) counts before the synced one until the next
// friends document is applied.
//
// Session announces tell who is in a session now: an entry is online while
// a known session lists the account with a client the key exchange showed
// holds that account.
//
// The queries are class-wide and answer from the registered component; with
// no Friends component every query answers "nobody". Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/Account.h"
#include "foundation/GuidData.h"
#include "foundation/Singleton.h"
#include "people/Friend.h"
#include "people/FriendState.h"

namespace Zorvik {

struct DocumentState;
class NetSession;
struct NetSessionInfo;

class Friends : public Singleton<Friends> {
public:
    std::int32_t syncIntervalSecs = 60;
    // Seconds after its "since" within which a new friendship is announced.
    static constexpr std::int32_t kNewFriendWindow_s = 60;
    static constexpr float kNotificationTime_s = 3.0f;

    // The local override when there is one, else the synced state.
    static FriendState GetState(const std::string& accountID);
    static bool IsFriend(const std::string& accountID) { return GetState(accountID) == FriendState::FRIEND; }
    static bool IsRequested(const std::string& accountID) { return GetState(accountID) == FriendState::REQUESTED; }
    static bool IsIgnored(const std::string& accountID) { return GetState(accountID) == FriendState::IGNORED; }
    static bool IsBlocked(const std::string& accountID) { return GetState(accountID) == FriendState::BLOCKED; }
    // Replaces the local override of the account until the next document.
    static void SetState(const std::string& accountID, FriendState state);

    // The synced entries in that synced state (overrides not applied), by id.
    static std::vector<Friend> GetWithState(FriendState state);
    static std::vector<Friend> GetFriends() { return GetWithState(FriendState::FRIEND); }
    static std::vector<Friend> GetRequested() { return GetWithState(FriendState::REQUESTED); }
    static std::vector<Friend> GetIgnored() { return GetWithState(FriendState::IGNORED); }
    static std::vector<Friend> GetBlocked() { return GetWithState(FriendState::BLOCKED); }
    // The accounts blocked now, overrides applied: what hosts are told.
    static std::vector<std::string> BlockedNow();
    // The synced entry of an account, or none.
    static std::optional<Friend> Find(const std::string& accountID);

    // The first known session listing a member with that account; zero when none.
    static GuidData FindSessionGUID(const std::string& accountID);

    // The session registry's change callback, for every received announce.
    void OnSessionUpdated(NetSession& sender, const NetSessionInfo& info);
    // Applies a friends document.
    void OnChanged(const nlohmann::json& document, bool fromCache);

    std::optional<std::string> path;

protected:
    // Hands the blocked list to the control channel, which answers the
    // blocking queries of hosts from it, and the blocked and friend states
    // to the sessions; the registered list takes them back when it goes.
    void Wake() override;
    void Teardown() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnVerifiedEmail(const std::shared_ptr<Account::VerifiedEmail>& email);
    void OnDocument(const void* sender, DocumentState& state);
    void UnsubscribeDocument();
    // Session ids of sessions the registry no longer knows are dropped.
    void ForgetEndedSessions();

    std::map<std::string, Friend> friends;
    std::map<std::string, FriendState> localState;
    bool m_hubSubscribed = false;
};

}  // namespace Zorvik
