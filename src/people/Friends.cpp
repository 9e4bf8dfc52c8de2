/*
 * Holds the friends list as a map by account id and answers questions about each account's state
 * and session. Documents arrive through OnDocument and are merged by OnChanged; session announces
 * and a repeating check keep the session of each entry current. Local state changes sit in
 * localState, which GetState and BlockedNow put above the document until the next list is applied.
 * Wake lends these answers to NetClient and NetSessions as callbacks, and Teardown withdraws them.
 */
#include "people/Friends.h"

#include <algorithm>
#include <exception>

#include "backend/DocumentState.h"
#include "backend/DocumentSync.h"
#include "backend/ServerTime.h"
#include "backend/ServerUtils.h"
#include "backend/User.h"
#include "foundation/JSON.h"
#include "foundation/NotificationParams.h"
#include "foundation/ObjectSync.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/KeyExchange.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/ui/RichTextBase.h"
#include "ui/panes/Notifications.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Friends, "Zorvik.Friends");

namespace Zorvik {

namespace {

constexpr auto Text = &JSON::Text;
constexpr auto Int = &JSON::Int;

// How often sessions the registry dropped are looked for.
constexpr double kEndedSessionCheck_s = 1.0;

}  // namespace

FriendState Friends::GetState(const std::string& accountID) {
    if (!exists() || accountID.empty()) return FriendState::UNKNOWN;
    const Friends* self = instance();
    // A local state wins over the document, so a change made here shows at once instead of after
    // the next sync.
    if (auto it = self->localState.find(accountID); it != self->localState.end()) return it->second;
    if (auto it = self->friends.find(accountID); it != self->friends.end()) return it->second.state;
    return FriendState::UNKNOWN;
}

void Friends::SetState(const std::string& accountID, FriendState state) {
    if (!exists() || accountID.empty()) return;
    instance()->localState[accountID] = state;
}

// Reads the document's states alone; changes noted through SetState do not show here.
std::vector<Friend> Friends::GetWithState(FriendState state) {
    std::vector<Friend> out;
    if (!exists()) return out;
    for (const auto& [id, f] : instance()->friends)
        if (f.state == state) out.push_back(f);
    return out;
}

std::vector<std::string> Friends::BlockedNow() {
    std::vector<std::string> ids;
    if (!exists()) return ids;
    const Friends* self = instance();
    // Accounts with a local state are left to the second loop, so each id appears once and the
    // local state decides. An account the document calls BLOCKED but localState calls FRIEND is
    // not listed.
    for (const auto& [id, f] : self->friends)
        if (!self->localState.count(id) && f.state == FriendState::BLOCKED) ids.push_back(id);
    for (const auto& [id, state] : self->localState)
        if (state == FriendState::BLOCKED) ids.push_back(id);
    // Sorted so that the result does not depend on which of the two maps an id came from.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<Friend> Friends::Find(const std::string& accountID) {
    if (!exists()) return std::nullopt;
    const auto& all = instance()->friends;
    auto it = all.find(accountID);
    if (it == all.end()) return std::nullopt;
    return it->second;
}

GuidData Friends::FindSessionGUID(const std::string& accountID) {
    for (const auto& s : NetSessions::AllSessions()) {
        if (!s->info.m_sessionID) continue;
        for (const auto& m : s->info.m_members)
            if (m.m_accountID && *m.m_accountID == accountID) return s->info.m_sessionID->GetValues();
    }
    // The all-zero id stands for no session, as Friend::online() also reads it.
    return GuidData{};
}

void Friends::Wake() {
    Singleton<Friends>::Wake();
    // Only the registered instance installs the callbacks; a duplicate leaves them alone.
    if (!exists() || instance() != this) return;
    NetClient::SetBlockedAccountsSource([]() -> std::optional<std::vector<std::string>> {
        // None says that no list is available, which differs from an empty list, where nobody is
        // blocked.
        if (!exists()) return std::nullopt;
        return BlockedNow();
    });
    NetClient::SetBlockedQuery([](const std::string& accountID) { return IsBlocked(accountID); });
    NetClient::SetFriendQuery([](const std::string& accountID) { return IsFriend(accountID); });
    // The first host of a session a link or the person menu names: the host
    // that the presence record of an account on these lists names, read
    // from the client the backend (or a proven key) links to that account.
    NetSessions::SetHostSource([](const GuidData& sessionID) -> std::optional<GuidData> {
        if (!exists()) return std::nullopt;
        for (const auto& [account, entry] : instance()->friends) {
            if (!entry.clientId || entry.state == FriendState::BLOCKED) continue;
            const NetClientWatcher::LiveClientUpdateV2* record = NetClientWatcher::GetLiveClientInfo(*entry.clientId);
            // A record counts only if it names the same account as the entry and the session asked
            // for; otherwise the search goes on with the next entry.
            if (!record || record->myAccountID.value_or(std::string()) != account) continue;
            if (!record->myCurrentSession || record->myCurrentSession->GetValues() != sessionID) continue;
            if (record->myCurrentSessionsHost && !record->myCurrentSessionsHost->isNull())
                return record->myCurrentSessionsHost->GetValues();
        }
        return std::nullopt;
    });
}

void Friends::Teardown() {
    // Taken before the base Teardown, which may end the registration, so that a duplicate does not
    // clear the callbacks of the registered instance.
    const bool registered = exists() && instance() == this;
    Singleton<Friends>::Teardown();
    if (!registered) return;
    NetClient::SetBlockedAccountsSource({});
    NetClient::SetBlockedQuery({});
    NetClient::SetFriendQuery({});
    NetSessions::SetHostSource({});
}

void Friends::OnEnable() {
    if (!exists() || instance() != this) return;
    friends.clear();
    localState.clear();
    // The callback lives in NetSessions, so it holds a Ref and checks it instead of relying on a
    // bare pointer to this component.
    Engine::Ref<Friends> self(this);
    NetSessions::SubscribeToChange([self](NetSession& sender, const NetSessionInfo& info) {
        if (self) self->OnSessionUpdated(sender, info);
    });
    InvokeRepeating([this] { ForgetEndedSessions(); }, kEndedSessionCheck_s, kEndedSessionCheck_s);
    if (!m_hubSubscribed) {
        m_hubSubscribed = true;
        ObjectSync::Subscribe(MakeHandler(this, &Friends::OnVerifiedEmail));
    }
}

void Friends::OnDisable() {
    if (m_hubSubscribed) {
        m_hubSubscribed = false;
        ObjectSync::UnSubscribe(MakeHandler(this, &Friends::OnVerifiedEmail));
    }
    // Ends the repeating check, whose lambda holds a bare this.
    CancelInvoke();
    if (exists() && instance() == this) NetSessions::SubscribeToChange({});
    UnsubscribeDocument();
    path.reset();
}

void Friends::UnsubscribeDocument() {
    if (path && DocumentSync::exists()) DocumentSync::instance()->Unsubscribe(*path, MakeHandler(this, &Friends::OnDocument));
}

void Friends::OnVerifiedEmail(const std::shared_ptr<Account::VerifiedEmail>& email) {
    // Entries and local states belong to the account that was subscribed, so both go before
    // another path is set. Unsubscribing comes first because it needs the old path.
    if (path) {
        UnsubscribeDocument();
        path.reset();
        friends.clear();
        localState.clear();
    }
    if (!email || !email->value() || !Account::exists() || !Account::instance()->id) return;
    path = "/user/" + ServerUtils::EscapePathParam(*Account::instance()->id) + "/friends";
    if (DocumentSync::exists())
        DocumentSync::instance()->Subscribe(*path, syncIntervalSecs, MakeHandler(this, &Friends::OnDocument));
}

void Friends::OnDocument(const void*, DocumentState& state) { OnChanged(state.document, state.cached); }

// Merges the document into the existing entries instead of rebuilding the map, so that a session
// learned from an announce survives a sync. A document without a "friends" array changes nothing,
// localState included.
void Friends::OnChanged(const nlohmann::json& document, bool fromCache) {
    if (!document.is_object()) return;
    const auto list = document.find("friends");
    if (list == document.end() || !list->is_array()) return;
    const std::int32_t now = ServerTime::NowLocalUnixTime();
    // Every apply finds what the document no longer lists, whatever its length.
    for (auto& [id, f] : friends) f.refreshed = false;
    for (const auto& element : *list) {
        if (!element.is_object()) {
            Engine::Debug::LogWarning("Friends: an entry that is not an object");
            continue;
        }
        const std::optional<std::string> id = Text(element, "id");
        if (!id || id->empty()) {
            Engine::Debug::LogWarning("Friends: an entry without an id");
            continue;
        }
        const std::string stateName = Text(element, "state").value_or("UNKNOWN");
        std::optional<FriendState> state = FriendStateFromString(stateName);
        if (!state) {
            // An unknown name is logged and kept as UNKNOWN, so the entry stays listed and is not
            // swept out below.
            Engine::Debug::LogError("Friends: unknown state \"" + stateName + "\" of " + *id);
            state = FriendState::UNKNOWN;
        }
        // Finds the existing entry or adds one whose state is UNKNOWN, so previous is UNKNOWN for
        // an account seen for the first time.
        auto [at, added] = friends.try_emplace(*id);
        Friend& f = at->second;
        const FriendState previous = f.state;
        f.id = *id;
        f.name = Text(element, "name");
        f.handle = Text(element, "handle");
        f.picture = Text(element, "picture");
        f.since = Int(element, "since");
        f.serveronline = element.contains("online") && element["online"].is_boolean() && element["online"].get<bool>();
        f.lastSeen = Int(element, "lastSeen");
        f.published = Int(element, "published");
        f.state = *state;
        // The document decides the client anew each time; a client set by an announce lasts only
        // until the next document is applied.
        f.clientId.reset();
        if (element.contains("clientID")) f.clientId = User(element).clientId;
        f.refreshed = true;
        f.lastUpdated = now;
        if (fromCache) {
            // A stored copy never claims anyone online.
            f.serveronline = false;
        } else {
            // A fresh document that calls the account offline also drops the session, since
            // online() would otherwise still be true because of it.
            if (!f.serveronline) f.sessionId.reset();
            // Tells the user only about a change to FRIEND that is also recent, so a first sync
            // does not announce old friendships. A cached copy stores the state silently, and a
            // fresh document repeating it shows nothing.
            if (f.state != previous && f.state == FriendState::FRIEND && f.since > now - kNewFriendWindow_s &&
                Notifications::exists()) {
                const std::string name = Engine::RichTextBase::EscapeRichText(f.name.value_or(f.id));
                Notifications::instance()->Show(NotificationParams(name)
                                                    .WithSuffix(LocalizedStrings::Notifications_IsFriend)
                                                    .WithTimeout(kNotificationTime_s));
            }
        }
    }
    // Entries still unmarked after the loop were not in this document and are removed.
    std::erase_if(friends, [](const auto& entry) { return !entry.second.refreshed; });
    // The applied list now speaks for every account, so local states end here, even when the list
    // came from the cache.
    localState.clear();
}

void Friends::OnSessionUpdated(NetSession& sender, const NetSessionInfo& info) {
    if (!info.info.m_sessionID) return;
    (void)sender;
    const GuidData session = info.info.m_sessionID->GetValues();
    KeyExchange* exchange = KeyExchange::exists() ? KeyExchange::instance() : nullptr;
    for (auto& [id, f] : friends) {
        const NetSession::MemberInfo* listed = nullptr;
        for (const auto& m : info.info.m_members)
            if (m.m_accountID && *m.m_accountID == id && m.m_clientID) {
                listed = &m;
                break;
            }
        if (!listed) {
            // The session no longer lists the account.
            if (f.sessionId == session) f.sessionId.reset();
            continue;
        }
        // A session's announce may list any account with any client: only a
        // client that proved it holds the account moves the entry.
        if (!exchange || exchange->CheckClaim(listed->m_clientID, id) != KeyExchange::Claim::Proven) continue;
        if (f.sessionId == session) continue;
        f.sessionId = session;
        f.clientId = listed->m_clientID->GetValues();
    }
}

// A session that ends may send no last announce, so sessions missing from the registry are looked
// for once a second. An entry cleared here can still count as online through the document's own
// flag.
void Friends::ForgetEndedSessions() {
    for (auto& [id, f] : friends) {
        if (!f.sessionId) continue;
        bool known = false;
        for (const auto& s : NetSessions::AllSessions())
            if (s->info.m_sessionID && s->info.m_sessionID->GetValues() == *f.sessionId) known = true;
        if (!known) f.sessionId.reset();
    }
}

}  // namespace Zorvik
