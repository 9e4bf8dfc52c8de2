/*
 * Keeps one shared Person record per account, fed from the backend's lists, from presence records
 * and from the member lists of network sessions. Init fills the block set, adds the people known
 * at once and subscribes the handlers; RefreshStatus is the repeated pass that rereads the lists,
 * sets up watches, copies session data into the records and times people out. Between passes
 * OnNewClientInfo applies presence as it arrives, but only for a client already linked to the
 * account. GetFiltered picks records for display, and the Person methods at the end answer
 * questions from the record plus the live session registry. Deinit or the destructor undoes the
 * subscriptions.
 */
#include "people/People.h"

#include <algorithm>
#include <locale>

#include "backend/Account.h"
#include "backend/DocumentState.h"
#include "backend/DocumentSync.h"
#include "backend/Features.h"
#include "backend/Profile.h"
#include "backend/ServerUtils.h"
#include "backend/User.h"
#include "backend/Users.h"
#include "foundation/EventHandlers.h"
#include "foundation/GUID.h"
#include "foundation/GUIDS.h"
#include "foundation/LocalString.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNode.h"
#include "net/transport/SessionGUID.h"
#include "people/FeaturedPeople.h"
#include "people/Friend.h"
#include "people/FriendRequests.h"
#include "people/Friends.h"
#include "people/MessageHandler.h"
#include "platform/engine/CoroutineScheduler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

// The host the person's presence record names for the person's session: the
// record is believed from the client the backend links to the account only.
ClientGUID* HostNamedBy(const Person& p) {
    // Both ids are needed: the client finds the presence record, and the session checks that the
    // record still speaks of the session this person is filed under. A record for another account
    // or another session yields null, so no host is named from it.
    if (!p.clientGUID || !p.sessionGUID) return nullptr;
    const NetClientWatcher::LiveClientUpdateV2* record = NetClientWatcher::GetLiveClientInfo(*p.clientGUID);
    // A record without an account compares as an empty string, which matches no one in the list
    // because AddPerson refuses empty account ids.
    if (!record || record->myAccountID.value_or(std::string()) != p.accountID) return nullptr;
    if (!record->myCurrentSession || record->myCurrentSession->GetValues() != *p.sessionGUID) return nullptr;
    return record->myCurrentSessionsHost;
}

// The LL suffix makes the whole product 64-bit; 365 days are 31,536,000 seconds before the tick
// factor is applied.
constexpr std::int64_t kYear_ticks = 365LL * 24 * 3600 * DateTime::kTicksPerSecond;

bool GuidLess(const GuidData& a, const GuidData& b) { return GuidDataComparer::Compare(a, b) < 0; }

DateTime Now() { return DateTime::Now(); }

// Gives new records a last-seen time old enough that practically any session heard from counts as
// newer. The clamp keeps a time within the first year of the range from going below the smallest
// valid tick.
DateTime YearBefore(const DateTime& t) {
    return DateTime(std::max<std::int64_t>(DateTime::kMinTicks, t.Ticks() - kYear_ticks), t.Kind());
}

// Negative when the first time is the later one. The subtraction is done in whole ticks, so
// precision is lost only in the final division.
double SecondsBetween(const DateTime& earlier, const DateTime& later) {
    return static_cast<double>(later.Ticks() - earlier.Ticks()) / static_cast<double>(DateTime::kTicksPerSecond);
}

// An absent id and a default-constructed one both mean "no id"; callers test this before they
// dereference the optional.
bool IsNull(const std::optional<GuidData>& id) { return !id || *id == GuidData{}; }

std::optional<std::string> OwnID() {
    if (!Account::exists()) return std::nullopt;
    return Account::instance()->id;
}

// Linear search by value through the registry. The result is a plain pointer that owns nothing, so
// look it up again rather than keep it across frames.
NetSession* FindSession(const std::optional<GuidData>& id) {
    if (IsNull(id)) return nullptr;
    for (const auto& s : NetSessions::AllSessions())
        if (s->info.m_sessionID && s->info.m_sessionID->GetValues() == *id) return s.get();
    return nullptr;
}

// Finds a member by client, not by account. The pointer refers into the session's own member list
// and is good only while that list stays unchanged.
const NetSession::MemberInfo* MemberWithClient(const NetSession& session, const std::optional<GuidData>& client) {
    if (IsNull(client)) return nullptr;
    for (const auto& m : session.info.m_members)
        if (m.m_clientID && m.m_clientID->GetValues() == *client) return &m;
    return nullptr;
}

// A missing key and a value that As does not give as T look the same to the caller: nullopt. That
// lets OnNewClientInfo leave a field alone when the payload has nothing usable for it.
template <class T>
std::optional<T> PayloadValue(const NetDictionary& payload, const std::string& key) {
    const auto it = payload.find(key);
    if (it == payload.end()) return std::nullopt;
    if (const T* v = it->second.template As<T>()) return *v;
    return std::nullopt;
}

std::optional<GuidData> OwnClient() {
    ClientGUID* mine = MyClientID();
    if (!mine) return std::nullopt;
    return mine->GetValues();
}

}  // namespace

// The set's comparator is a function pointer, so it has to be passed in; a default-constructed set
// would hold a null one and call it on the first insert that compares.
People::People() : allWatchedSessions(&GuidLess) {}

People::~People() {
    *m_alive = false;
    // Handlers refer to this object, so they go before the members are destroyed; coroutines begun
    // through Start are then stopped by owner. With no runtime there is no scheduler to ask.
    Unlisten();
    if (auto* s = Engine::Runtime::Current() ? Engine::Runtime::Get().FindService<Engine::CoroutineScheduler>() : nullptr)
        s->StopAll(this);
}

// Files the coroutine under this object as its owner, which is what lets the destructor stop it
// with StopAll.
Engine::CoroutineHandle People::Start(Engine::Coroutine task) {
    return Engine::Runtime::Get().Service<Engine::CoroutineScheduler>().Start(std::move(task), this);
}

bool People::OutstandingMail(const std::string& accountID) {
    return MessageHandler::exists() && MessageHandler::instance()->HasUserGotUnreadMessages(accountID);
}

PersonPtr People::GetPerson(const std::string& accountID) const {
    const auto it = allPeople.find(accountID);
    return it == allPeople.end() ? nullptr : it->second;
}

// No account id counts as not blocked.
bool People::IsBlocked(const std::optional<std::string>& accountID) const {
    return accountID && blockSet.count(*accountID) > 0;
}

// An existing record wins: emplace leaves it in place and the one passed in is dropped, so callers
// must go on with the returned pointer. The first-seen time is set on insertion only, since
// ReconcilePeopleWithKnownSessions measures a person's age from it. Returns null for an empty id.
PersonPtr People::AddPerson(const std::string& accountID, PersonPtr record) {
    if (accountID.empty()) {
        Engine::Debug::LogError("Saw bad user ID in addIDs");
        return nullptr;
    }
    const auto [it, inserted] = allPeople.emplace(accountID, std::move(record));
    if (inserted) it->second->firstSeenTime = Now();
    return it->second;
}

// Creates the record if needed, then overwrites the profile fields on every call. The client id is
// taken as it comes, even when the user has none, whereas AddFriend keeps the old link in that
// case. The blocked flag is read from blockSet, so that set must be up to date before this is
// called.
void People::AddUser(const User& user, WhereSeen flag) {
    PersonPtr p = GetPerson(user.id);
    if (!p) {
        auto fresh = std::make_shared<Person>();
        fresh->accountID = user.id;
        fresh->lastSeenTime = YearBefore(Now());
        p = AddPerson(user.id, fresh);
        if (!p) return;
    }
    // The profile's client id is a backend record: it links the account.
    p->clientGUID = user.clientId;
    p->hasSentMail(OutstandingMail(user.id));
    p->name = user.name;
    p->pictureID = user.picture.value_or("");
    p->published = user.published;
    // Sources add up: someone featured who is also a friend carries both flags, and GetFiltered
    // looks at them one by one.
    p->m_whereSeen |= flag;
    p->isBlocked(blockSet.count(user.id) > 0);
}

void People::AddFriend(const Friend& entry, WhereSeen flag) {
    PersonPtr p = GetPerson(entry.id);
    if (!p) {
        auto fresh = std::make_shared<Person>();
        fresh->accountID = entry.id;
        fresh->lastSeenTime = YearBefore(Now());
        p = AddPerson(entry.id, fresh);
        if (!p) return;
    }
    // A friend entry without a client id must not wipe a link gained from a profile or from a
    // session, because OnNewClientInfo ignores presence for people with no linked client.
    if (!IsNull(entry.clientId)) p->clientGUID = entry.clientId;
    p->hasSentMail(OutstandingMail(entry.id));
    p->name = entry.name.value_or("");
    p->pictureID = entry.picture.value_or("");
    p->published = entry.published;
    p->m_whereSeen |= flag;
    p->isBlocked(blockSet.count(entry.id) > 0);
}

void People::Init(ConnectionScreenInterface* owner) {
    view = owner;
    RelayNode::EnableRelayTraffic();
    // The block set comes first because PopulateDefaultPeople, through AddUser and AddFriend,
    // copies it into each record's blocked flag.
    blockSet.clear();
    for (const Friend& f : Friends::GetBlocked()) blockSet.insert(f.id);
    PopulateDefaultPeople();
    if (const auto own = OwnID(); own && DocumentSync::exists()) {
        // The path is kept so that Unlisten can name the same document again without building it
        // from the account. The id is escaped because it becomes one segment of the path.
        m_suggestedPath = "/user/" + ServerUtils::EscapePathParam(*own) + "/friends/suggested";
        DocumentSync::instance()->Subscribe(*m_suggestedPath, kSuggestedSyncSecs, MakeHandler(this, &People::OnDocument));
    }
    // The flag keeps a second Init from adding these three handlers twice, and tells Unlisten
    // whether there is anything to remove.
    if (!m_listening) {
        m_listening = true;
        EventHandlers::Add(MakeHandler(this, &People::OnUserChanged));
        GUID::AddOnGuidChanged(MakeHandler(this, &People::OnGuidChanged));
        NetClientWatcher::AddOnReceiveLiveClientInfo(MakeHandler(this, &People::OnNewClientInfo));
    }
}

// Can be called repeatedly; both Deinit and the destructor do so. Each service is checked first
// because at shutdown it may already be gone, and without a runtime nothing is left to unsubscribe
// from. The handlers are built from the same object and method as in Init, which is how they are
// matched.
void People::Unlisten() {
    if (!m_listening) return;
    m_listening = false;
    if (!Engine::Runtime::Current()) return;
    GUID::RemoveOnGuidChanged(MakeHandler(this, &People::OnGuidChanged));
    NetClientWatcher::RemoveOnReceiveLiveClientInfo(MakeHandler(this, &People::OnNewClientInfo));
    if (EventHandlers::exists()) EventHandlers::Remove(MakeHandler(this, &People::OnUserChanged));
    if (m_suggestedPath && DocumentSync::exists() && Account::exists())
        DocumentSync::instance()->Unsubscribe(*m_suggestedPath, MakeHandler(this, &People::OnDocument));
    m_suggestedPath.reset();
}

void People::OnDocument(const void*, DocumentState& state) { OnSuggestedChanged(state.document, state.cached); }

// Anything but an object with a "suggested" array adds nobody, and elements that are not objects
// are skipped. A cached document still adds its people but does not refresh the view.
void People::OnSuggestedChanged(const nlohmann::json& document, bool fromCache) {
    if (document.is_object()) {
        const auto list = document.find("suggested");
        if (list != document.end() && list->is_array())
            for (const auto& element : *list) {
                if (!element.is_object()) continue;
                AddUser(User(element), WhereSeen::Suggested);
            }
    }
    if (!fromCache && view) view->Refresh();
}

// Only people already listed are touched, and only their name; a change to some other user does
// not create a record.
void People::OnUserChanged(const void*, Users::UserChanged& change) {
    PersonPtr p = GetPerson(change.user.id);
    if (!p) return;
    p->name = change.user.name;
}

void People::OnGuidChanged() {
    // The set is keyed by value: ids that took new values are found again
    // under the values their sessions now carry.
    decltype(allWatchedSessions) rebuilt(&GuidLess);
    for (const auto& [id, p] : allPeople)
        if (!IsNull(p->sessionGUID) && allWatchedSessions.count(*p->sessionGUID)) rebuilt.insert(*p->sessionGUID);
    for (const auto& s : NetSessions::AllSessions())
        if (s->info.m_sessionID && allWatchedSessions.count(s->info.m_sessionID->GetValues()))
            rebuilt.insert(s->info.m_sessionID->GetValues());
    allWatchedSessions = std::move(rebuilt);
}

void People::PopulateDefaultPeople() {
    // The user's own record is made first, so later lists that contain the same account update it
    // rather than create one without the self flag. That flag also exempts it from the time-out in
    // RefreshStatus.
    if (const auto own = OwnID(); own && !own->empty() && !allPeople.count(*own)) {
        auto self = std::make_shared<Person>();
        self->accountID = *own;
        self->hasSentMail(OutstandingMail(*own));
        if (Profile::exists()) self->name = Profile::instance()->profileName().value_or("");
        self->isOnline = true;
        self->isSelf(true);
        self->clientGUID = OwnClient();
        self->lastSeenTime = Now();
        Self = AddPerson(*own, self);
    }
    if (FeaturedPeople::exists())
        for (const User& u : FeaturedPeople::instance()->featuredPeople()) AddUser(u, WhereSeen::Featured);
    for (const Friend& f : Friends::GetFriends()) AddFriend(f, WhereSeen::Friend);
    if (FriendRequests::exists())
        for (const auto& r : FriendRequests::instance()->GetRequested()) AddUser(r, WhereSeen::PendingFriend);
    if (MessageHandler::exists() && Users::exists())
        for (const std::string& id : MessageHandler::instance()->unreadMessages())
            if (auto user = Users::instance()->Get(id)) AddUser(*user, WhereSeen::OutstandingMail);
}

// Decides whether a session's member entry may set a person's client. The client already linked
// passes without any proof; a different one needs a proven claim, so without a key exchange no
// link can change this way.
bool People::MayLink(const Person& person, ClientGUID* client) const {
    if (!client || client->isNull()) return false;
    if (person.clientGUID && *person.clientGUID == client->GetValues()) return true;
    // Whoever announces a session may list any account with any client:
    // only a client that proved it holds the account takes its place.
    if (!KeyExchange::exists()) return false;
    return KeyExchange::instance()->CheckClaim(client, person.accountID) == KeyExchange::Claim::Proven;
}

void People::Watch(const Person& person) {
    if (!IsNull(person.clientGUID)) NetClientWatcher::WatchClient(GUIDS<ClientGUID>::Get(*person.clientGUID));
}

void People::Unwatch(const Person& person) {
    if (IsNull(person.clientGUID)) return;
    ClientGUID* client = GUIDS<ClientGUID>::Get(*person.clientGUID);
    NetClientWatcher::UnwatchClient(client);
}

// Order matters: the lists create and link people, the watches use those links, session data then
// renews last-seen times, and only after that are people timed out. Run earlier, the time-out
// would drop people whose session was heard from a moment ago.
void People::RefreshStatus() {
    // 1, 2: the lists.
    std::set<std::string> blocked;
    for (const Friend& f : Friends::GetBlocked()) {
        blocked.insert(f.id);
        // Added to the live set at once because AddFriend reads it on the next line to set the
        // blocked flag.
        blockSet.insert(f.id);
        AddFriend(f, WhereSeen::BlockedList);
    }
    // Swapping in the fresh list drops ids that are no longer blocked. It happens before the
    // remaining lists are read, so a friend who was just unblocked gets the flag cleared in this
    // same pass.
    blockSet = std::move(blocked);
    if (FeaturedPeople::exists())
        for (const User& u : FeaturedPeople::instance()->featuredPeople()) AddUser(u, WhereSeen::Featured);
    for (const Friend& f : Friends::GetFriends()) AddFriend(f, WhereSeen::Friend);
    for (const Friend& f : Friends::GetRequested()) AddFriend(f, WhereSeen::Suggested);
    if (FriendRequests::exists())
        for (const auto& r : FriendRequests::instance()->GetRequested()) AddUser(r, WhereSeen::Suggested);

    // 3: watches.
    for (const auto& [id, p] : allPeople) {
        Watch(*p);
        // The set remembers which sessions have been asked for, so a session several people share,
        // or one seen again on the next pass, is not watched again while its id stays in the set.
        // The host passed along is null unless the person's presence record names this very
        // session.
        if (!IsNull(p->sessionGUID) && !allWatchedSessions.count(*p->sessionGUID)) {
            allWatchedSessions.insert(*p->sessionGUID);
            NetSessions::WatchSession(GUIDS<SessionGUID>::Get(*p->sessionGUID), HostNamedBy(*p));
        }
    }

    // 4: members of the sessions the registry knows.
    const DateTime now = Now();
    for (const auto& session : NetSessions::AllSessions()) {
        const NetSession::Info& info = session->info;
        if (!info.m_isAcceptingJoins) continue;
        const DateTime heard = session->m_lastReceiveTime;
        const std::int32_t spectators = NetSession::PayloadInt(info, "Spectators").value_or(0);
        // A session silent for the whole time-out or longer says nothing current about its
        // members.
        if (SecondsBetween(heard, now) >= OfflineTimeoutSecs) continue;
        bool unknownMember = false;
        for (const auto& m : info.m_members) {
            const PersonPtr p = m.m_accountID ? GetPerson(*m.m_accountID) : nullptr;
            // One member without an account or without a record is enough to send the whole
            // session through the second loop, which creates the missing people.
            if (!m.m_accountID || m.m_accountID->empty() || !p) {
                unknownMember = true;
                continue;
            }
            // Session data applies only if it is newer than what the record holds; presence
            // received later than the session's last message stays in force, and equal times
            // change nothing.
            if (!(p->lastSeenTime < heard)) continue;
            p->m_whereSeen |= WhereSeen::SeenInSession;
            if (MayLink(*p, m.m_clientID)) p->clientGUID = m.m_clientID->GetValues();
            p->lastSeenTime = heard;
            // True for guests only. With host index 0, a member at index 2 counts, the host at 0
            // does not, and neither does a member with a negative index.
            p->isSessionMember = m.m_clientIndex >= 0 && m.m_clientIndex != info.m_hostClientIndex;
            p->spectateCount = spectators;
            p->name = m.m_displayName.value_or("");
        }
        const bool lanRecent = session->WasSeenOnLan && SecondsBetween(session->TimeLastSeenOnLan, now) < kLanSightingWindow_s;
        // A recent sighting on the local network brings in all members even if everyone is known,
        // since they must also get the RandomMatch flag. A session that is neither recent there
        // nor has strangers was fully handled above.
        if (!lanRecent && !unknownMember) continue;
        for (const auto& m : info.m_members) {
            if (!m.m_accountID || m.m_accountID->empty()) continue;
            const std::string& id = *m.m_accountID;
            PersonPtr p = GetPerson(id);
            if (!p) {
                auto fresh = std::make_shared<Person>();
                fresh->accountID = id;
                fresh->lastSeenTime = YearBefore(now);
                p = AddPerson(id, fresh);
                if (!p) continue;
            }
            // Only ever sets the flag; clearing it is left to AddUser and AddFriend.
            if (blockSet.count(id)) p->isBlocked(true);
            p->m_whereSeen |= WhereSeen::SeenInSession;
            if (lanRecent) p->m_whereSeen |= WhereSeen::RandomMatch;
            p->hasSentMail(OutstandingMail(id));
            if (MayLink(*p, m.m_clientID)) p->clientGUID = m.m_clientID->GetValues();
            p->published = 0;
            p->lastSeenTime = heard;
            p->isSessionMember = m.m_clientIndex >= 0 && m.m_clientIndex != info.m_hostClientIndex;
            p->name = m.m_displayName.value_or("");
        }
    }

    // 5: hosts and time-outs.
    for (const auto& [id, p] : allPeople) {
        RefreshHost(*p);
        if (p->isSelf() || !p->isOnline) continue;
        // Presence and session traffic both move lastSeenTime forward, so only people silent in
        // both for longer than the limit go offline. Their session is cleared as well, which keeps
        // them out of session groups and makes IsSpectable and IsConnectedToHost false. Only
        // presence brings them back online; session traffic renews the time but not the online
        // state.
        if (SecondsBetween(p->lastSeenTime, now) > OfflineTimeoutSecs) {
            Engine::Debug::Log(p->name + " offline with session timeout");
            p->isOnline = false;
            p->sessionGUID.reset();
            p->isInOurSession = false;
            p->isSessionHost = false;
        }
    }

    if (Features::IsEnabled(Feature::Debug)) ReconcilePeopleWithKnownSessions();
}

// Starts from false, so an unknown session or a client missing from its member list means "not
// host". The test compares member indices, because the session names its host by index.
void People::RefreshHost(Person& person) const {
    person.isSessionHost = false;
    const NetSession* session = FindSession(person.sessionGUID);
    if (!session) return;
    const NetSession::MemberInfo* m = MemberWithClient(*session, person.clientGUID);
    person.isSessionHost = m && m->m_clientIndex == session->info.m_hostClientIndex;
}

void People::OnNewClientInfo(ClientGUID* clientID, const Wire::NetClient::LiveClientUpdateV2* record) {
    if (!record || !clientID || !record->myAccountID) return;
    const PersonPtr p = GetPerson(*record->myAccountID);
    if (!p) return;
    // Believed only from the client linked to the account.
    if (IsNull(p->clientGUID) || *p->clientGUID != clientID->GetValues()) return;

    // Cleared first so that a record without a current session takes the person out of the old
    // one.
    p->sessionGUID.reset();
    if (record->myCurrentSession) p->sessionGUID = record->myCurrentSession->GetValues();
    p->clientProductVersion = record->myProductVersion.value_or("");
    const NetSession* active = NetObjects::ActiveSession();
    // Decided by the active session's own member list, not by the session the record claims.
    p->isInOurSession = active && MemberWithClient(*active, p->clientGUID) != nullptr;
    p->lastSeenTime = Now();
    // A record that arrives means online and not busy unless the payload says otherwise, so these
    // defaults have to be set before the payload is read.
    p->isOnline = true;
    p->isBusy = false;
    p->isFriend(Friends::IsFriend(p->accountID));
    p->isPendingFriend(FriendRequests::IsRequested(p->accountID));
    p->hasSentMail(OutstandingMail(p->accountID));
    p->isRecording = record->isRecording;

    const NetDictionary& payload = record->m_payload;
    if (!payload.empty()) {
        if (const auto v = PayloadValue<bool>(payload, "OnlineState")) p->isOnline = *v;
        if (const auto v = PayloadValue<bool>(payload, "BusyState")) p->isBusy = *v;
        // The user's own client does not set this on itself. When the own client is unknown, a
        // value compared with an empty optional is unequal, so the payload value is applied.
        if (const auto v = PayloadValue<bool>(payload, "RandomMatch"); v && clientID->GetValues() != OwnClient())
            p->isRandomMatch(*v);
        // A payload without this key resets the mode to 0, while the optional fields around it
        // keep their earlier value when their key is missing.
        p->personalSpectateMode = PayloadValue<std::int32_t>(payload, "Spectate").value_or(0);
        if (const auto v = PayloadValue<bool>(payload, "IsSpectating")) p->isSpectator = *v;
        if (const auto v = PayloadValue<bool>(payload, "IsPlayingRecording")) p->isPlayingRecording = *v;
        if (const auto v = PayloadValue<std::string>(payload, "LastKnownPlatform")) p->lastKnownPlatform = *v;
    }
    // The name is a translation key built from the session's experience: an id of "chess" looks up
    // "Experiences_chess_name". It stays empty when the session is not known or has no
    // translation.
    p->sessionName.clear();
    if (const NetSession* s = FindSession(p->sessionGUID))
        p->sessionName =
            LocalString::Get("Experiences_" + s->info.extra.experienceID.value_or("") + "_name").value_or("");
}

// The set passed in is both input and output: callers hand back the previous result, and the
// rendered marks on its people decide who stays when space is short. It works in four steps: drop
// stale entries, add matches, trim, then optionally add session companions.
void People::GetFiltered(PersonSet& results, const PersonPredicate& includeIfTrue, int maxEntries,
                         bool includeSessionGroups) {
    for (auto it = results.begin(); it != results.end();) {
        const PersonPtr& p = *it;
        const auto current = allPeople.find(p->accountID);
        // Comparing pointers also catches a person who was removed and created anew under the same
        // account; the old record goes and the new one is added below.
        if (!includeIfTrue(*p) || current == allPeople.end() || current->second != p) {
            // The mark is cleared before the erase because p refers to the set's own element,
            // which the erase destroys.
            p->isRendered = false;
            it = results.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [id, p] : allPeople)
        if (includeIfTrue(*p)) results.insert(p);

    const int limit = maxEntries;
    // Trimming removes random matches first, then suggestions, then friends, and skips people who
    // are featured or already rendered, so what is on display does not vanish. It stops once the
    // count is below the limit: 12 results with a limit of 10 come down to 9. If too few may go,
    // the set stays larger. Whoever is left is marked as rendered for the next call.
    if (static_cast<int>(results.size()) >= limit) {
        int count = static_cast<int>(results.size());
        for (const WhereSeen kind : {WhereSeen::RandomMatch, WhereSeen::Suggested, WhereSeen::Friend}) {
            for (auto it = results.begin(); it != results.end() && count >= limit;) {
                const PersonPtr& p = *it;
                if (p->Has(kind) && !p->isRendered && !p->Has(WhereSeen::Featured)) {
                    p->isRendered = false;
                    it = results.erase(it);
                    --count;
                } else {
                    ++it;
                }
            }
        }
        for (const PersonPtr& p : results) p->isRendered = true;
    }

    // Done after the trim, so the result can exceed maxEntries, and companions are added without
    // asking the predicate. If one result is in a session with three other listed people, all four
    // are returned.
    if (includeSessionGroups) {
        std::set<GuidData, bool (*)(const GuidData&, const GuidData&)> sessions(&GuidLess);
        for (const PersonPtr& p : results)
            if (!IsNull(p->sessionGUID)) sessions.insert(*p->sessionGUID);
        if (!sessions.empty())
            for (const auto& [id, p] : allPeople)
                if (!IsNull(p->sessionGUID) && sessions.count(*p->sessionGUID)) results.insert(p);
    }
}

// Only logs; it changes no record. It reports people whose session the registry lacks, and
// sessions that no person is in.
void People::ReconcilePeopleWithKnownSessions() {
    const DateTime now = Now();
    std::vector<std::string> ghosts;
    for (const auto& [id, p] : allPeople) {
        // Age is cut to whole seconds. People younger than the cooldown are skipped, since their
        // session information may still be on its way.
        const auto age = static_cast<std::int64_t>(SecondsBetween(p->firstSeenTime, now));
        if (age < static_cast<std::int64_t>(cooldownTimeSeconds)) continue;
        if (!IsNull(p->sessionGUID) && !FindSession(p->sessionGUID)) ghosts.push_back(p->name);
    }
    if (!ghosts.empty()) {
        std::string names;
        for (const auto& n : ghosts) names += (names.empty() ? "" : ", ") + n;
        Engine::Debug::Log("GHOSTPEOPLE: Identified " + std::to_string(ghosts.size()) + " people older than " +
                           std::to_string(static_cast<int>(cooldownTimeSeconds)) + " seconds with no session info: " +
                           names);
    }
    std::vector<std::string> lonely;
    for (const auto& s : NetSessions::AllSessions()) {
        if (!s->info.m_sessionID) continue;
        const GuidData id = s->info.m_sessionID->GetValues();
        // A person without a session never matches, because an empty optional is unequal to any
        // value.
        const bool known = std::any_of(allPeople.begin(), allPeople.end(),
                                       [&](const auto& e) { return e.second->sessionGUID == id; });
        if (!known) lonely.push_back(s->info.m_sessionID->ToString());
    }
    if (!lonely.empty()) {
        std::string ids;
        for (const auto& n : lonely) ids += (ids.empty() ? "" : ", ") + n;
        Engine::Debug::Log("GHOSTSESSIONS: Identified " + std::to_string(lonely.size()) +
                           " sessions with no known People: " + ids);
    }
}

// Handlers and view go first, so nothing calls back while the coroutine waits between frames.
// Sessions are then released one per frame. It uses members after each wait, so this object must
// still exist whenever it resumes.
Engine::Coroutine People::Deinit() {
    Unlisten();
    view = nullptr;
    co_await Engine::NextFrame();
    Engine::Debug::Log("Unwatching all");
    for (const auto& [id, p] : allPeople) Unwatch(*p);
    if (NetSessions::exists()) {
        // A copy, because control leaves the coroutine inside the loop and the set could change
        // under a live iterator. The loop over people above has no wait in it and can use the map
        // directly.
        const std::vector<GuidData> sessions(allWatchedSessions.begin(), allWatchedSessions.end());
        for (const GuidData& s : sessions) {
            // Checked again on each round, as the sessions service may have gone during the frame
            // just waited for.
            if (!NetSessions::exists()) break;
            NetSessions::UnwatchSession(GUIDS<SessionGUID>::Get(s));
            co_await Engine::NextFrame();
        }
    }
    allWatchedSessions.clear();
}

// Unwatches while the record still exists, since the client id is read from it. Whoever still
// holds the shared pointer keeps the old record; GetFiltered drops it from a result set on its
// next call.
void People::Remove(const std::string& accountID) {
    const auto it = allPeople.find(accountID);
    if (it == allPeople.end()) return;
    Unwatch(*it->second);
    allPeople.erase(it);
}

// --- Person ---

bool Person::IsSpectable(const PersonSet* pending) const {
    // Cheap checks on the person come first, then those that need the session. The person must be
    // the host of a known session other than the active one, must not be in the pending set, and
    // nothing may be recording.
    if (!Features::IsEnabled(Feature::Spectate) || !isOnline || isBusy) return false;
    if (isSelf() || isBlocked()) return false;
    const NetSession* active = NetObjects::ActiveSession();
    if (IsNull(sessionGUID)) return false;
    if (active && active->info.m_sessionID && active->info.m_sessionID->GetValues() == *sessionGUID) return false;
    if (pending && std::any_of(pending->begin(), pending->end(), [&](const PersonPtr& p) { return p.get() == this; }))
        return false;
    if (SessionRecorder::Making()) return false;
    const NetSession* session = FindSession(sessionGUID);
    if (!session) return false;
    const NetSession::MemberInfo* m = MemberWithClient(*session, clientGUID);
    if (!m || m->m_clientIndex != session->info.m_hostClientIndex) return false;
    // A session that publishes no mode cannot be watched. AllowSpectate must be set and Suspended
    // clear; with FriendsOnly also set, the answer depends on friendship alone.
    const auto mode = NetSession::PayloadInt(session->info, "Spectate");
    if (!mode) return false;
    if (!(*mode & NetSessions::AllowSpectate) || (*mode & NetSessions::Suspended)) return false;
    if (*mode & NetSessions::FriendsOnly) return isFriend();
    return true;
}

bool Person::IsConnectedToHost(const Person* other, const PersonSet* pending) const {
    if (!other) return false;
    auto holds = [&](const Person* p) {
        return pending && std::any_of(pending->begin(), pending->end(), [&](const PersonPtr& q) { return q.get() == p; });
    };
    // A pending join counts as connected straight away, whichever of the two is the user, before
    // any session data agrees.
    if ((isSelf() && holds(other)) || (other->isSelf() && holds(this))) return true;
    if (IsNull(sessionGUID) || sessionGUID != other->sessionGUID) return false;
    // Links run between a host and a guest only: two guests of the same session are not connected
    // to each other.
    if (!isSessionHost && !other->isSessionHost) return false;
    return isOnline && other->isOnline && !isSpectator && !other->isSpectator;
}

// Compares by the rules of the global locale rather than by byte value. The facet reference
// outlives the temporary locale because the global locale holds the facet too. Anyone ranks above
// null.
int Person::CompareNames(const Person* other) const {
    if (!other) return 1;
    const auto& collate = std::use_facet<std::collate<char>>(std::locale());
    const int c = collate.compare(name.data(), name.data() + name.size(), other->name.data(),
                                  other->name.data() + other->name.size());
    if (c != 0) return c;
    return accountID == other->accountID ? 0 : 1;
}

int Person::CompareLastSeen(const Person* other) const {
    if (!other) return 1;
    if (lastSeenTime < other->lastSeenTime) return -1;
    if (other->lastSeenTime < lastSeenTime) return 1;
    return accountID == other->accountID ? 0 : 1;
}

// Example: "a1 (Ann), busy, recording". Busy and spectable cannot appear together, as IsSpectable
// refuses busy people; it gets no pending set here, so a pending join does not hide the word.
std::string Person::ToString() const {
    std::string text = accountID + " (" + name + ")";
    if (isBusy) text += ", busy";
    if (IsSpectable(nullptr)) text += ", spectable";
    if (isSpectating()) text += ", spectating";
    if (isRecording) text += ", recording";
    return text;
}

}  // namespace Zorvik
