/*
 * Keeps the replicated objects of the attached session equal on its clients. The host maintains
 * m_allNetObjects, changes it through ServerSpawn, MoveAvatar and its periodic checks, and
 * publishes it whole; other clients compare a received list with their own slot by slot and spawn
 * or destroy local copies. Requests travel as remote calls on the member stream and need a
 * registered object id. JoinSession sets up streams, handlers and the tick, LeaveSession takes
 * them down while the session is still held, and a host change switches roles without rejoining.
 */
#include "net/objects/NetObjects.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Account.h"
#include "backend/Features.h"
#include "backend/Profile.h"
#include "backend/User.h"
#include "filecache/FileCache.h"
#include "filecache/SessionRequestHandler.h"
#include "foundation/EventHandlers.h"
#include "foundation/HandlerKey.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/SceneObjectExt.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjectsRemoteCalls.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/LeaveSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionRecorder.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayNode.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/RelaySender.h"
#include "net/transport/StreamGUID.h"
#include "net/transport/ToAllInSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/UdpEndpoint.h"
#include "storage/Database.h"

// The two lists are matched by index: SpawnLocal and DestroyLocal look for the pool of template i
// at m_networkPools[i]. The pool list may be shorter or hold empty entries, in which case the
// template is instantiated and destroyed directly.
ZORVIK_REGISTER_COMPONENT(Zorvik::NetObjects, "Zorvik.NetObjects",
                          Engine::Field("m_networkPrefabs", &Zorvik::NetObjects::m_networkPrefabs),
                          Engine::Field("m_networkPools", &Zorvik::NetObjects::m_networkPools));

namespace Zorvik {

namespace {

// The compatibility string of control streams.
constexpr const char* kControlCompatibility = "2.10";
// Goes into the stream id together with the session id and the compatibility string, so host and
// clients meet on the same stream only while all three agree.
constexpr const char* kObjectListName = "NetObjectSync";

// Each slot forms a HandlerKey with this object. Handlers are removed by passing an empty handler
// with the same key, so two subscriptions must not share a slot.
enum HandlerSlot : std::uintptr_t { kBurst = 1, kDisconnect, kKicked, kHostChanged, kList, kRecording };

// JoinSession starts the tick under this name and LeaveSession cancels it by the same name.
constexpr const char* kTickName = "DoTickUpdate";
constexpr double kFirstTick_s = 0.1;
constexpr double kTick_s = 0.5;
// Counted in ticks: 3 ticks of 0.5 s put 1.5 s between key updates.
constexpr std::int32_t kTicksPerKeyUpdate = 3;

const char* Bool(bool b) { return b ? "True" : "False"; }

// The registry's own pointer to a session, so that the layer keeps it alive
// while attached even if the registry purges it.
std::shared_ptr<NetSession> SharedOf(NetSession* session) {
    if (!session) return nullptr;
    if (NetSessions::LocalSessionPtr().get() == session) return NetSessions::LocalSessionPtr();
    for (const auto& s : NetSessions::AllSessions())
        if (s.get() == session) return s;
    // Null tells JoinSession to refuse, since a bare pointer would give it no share in the
    // session's lifetime.
    return nullptr;
}

// The session as the key update reads it: its announced members, its
// permitted spectators, its "Spectate" entry and whether we spectate it.
RelayNodeCrypt::SessionView CryptViewOf(const NetSession& session) {
    RelayNodeCrypt::SessionView view;
    // A member without an id (a damaged announce) can be no recipient.
    for (const NetSession::MemberInfo& m : session.info.m_members)
        if (m.m_clientID) view.members.push_back({m.m_clientID, m.m_accountID.value_or(std::string())});
    // The map's key is not used here; a spectator is identified by its client id, and a missing
    // account id becomes an empty string.
    for (const auto& [key, spectator] : session.m_SpectateMembers)
        if (spectator.m_clientID)
            view.spectators.push_back({spectator.m_clientID, spectator.m_accountID.value_or(std::string())});
    view.spectate = NetSession::PayloadInt(session.info, "Spectate");
    // Concerns this client, not the session: whether it is itself spectating.
    view.isSpectator = ExperienceSession::GetIsSpectator();
    return view;
}

// Read through the callback installed in Wake. It follows ActiveSession, so before any join it
// describes the local session, and it yields nothing when there is no session at all.
std::optional<RelayNodeCrypt::SessionView> ActiveSessionView() {
    const NetSession* session = NetObjects::ActiveSession();
    if (!session) return std::nullopt;
    return CryptViewOf(*session);
}


}  // namespace

const char* NetObjects::JoinModeName(JoinMode mode) noexcept {
    switch (mode) {
        case JoinMode::Normal: return "Normal";
        case JoinMode::Spectator: return "Spectator";
        case JoinMode::ExternalSpectator: return "ExternalSpectator";
    }
    // Reached for a value outside the enumerators, which a cast could produce.
    return "Unknown";
}

// Differs from Session in its fallback: with nothing attached it answers with the local session,
// where Session answers null. Callers that must act only on the attached session need Session.
NetSession* NetObjects::ActiveSession() {
    if (!exists()) return nullptr;
    NetObjects* self = instance();
    if (self->m_currentSession) return self->m_currentSession.get();
    return NetSessions::LocalSession();
}

// Both conditions matter because LeaveSession and JoinSession change the session and the mode in
// separate steps.
NetSession* NetObjects::Session() const { return m_mode == Mode::Inactive ? nullptr : m_currentSession.get(); }

GUID* NetObjects::SessionID() const {
    NetSession* s = Session();
    return s ? s->info.m_sessionID : nullptr;
}

// --- ids ---

void NetObjects::RegisterID(std::int32_t id, Engine::Object* obj) {
    m_netObjectFromInt[id] = Engine::Ref<Engine::Object>(obj);
    // The reverse map is keyed by the engine's instance id, so IDOf finds an object's network id
    // without a scan. A null object is entered in the forward map only.
    if (obj) m_netObjectToInt[obj->GetInstanceID()] = id;
}

// The reverse map is searched by value, which works without the object itself and removes every
// entry that carries the id.
void NetObjects::ForgetID(std::int32_t id) {
    m_netObjectFromInt.erase(id);
    for (auto it = m_netObjectToInt.begin(); it != m_netObjectToInt.end();)
        it = it->second == id ? m_netObjectToInt.erase(it) : std::next(it);
}

Engine::Object* NetObjects::ObjectOfID(std::int32_t id) const {
    const auto it = m_netObjectFromInt.find(id);
    return it == m_netObjectFromInt.end() ? nullptr : it->second.get();
}

// Having an id is what makes an object known to the layer: remote calls refuse a target without
// one, and DestroyAbandonedNetObjects removes children of the root without one.
std::optional<std::int32_t> NetObjects::IDOf(const Engine::Object* obj) const {
    if (!obj || obj->IsDestroyed()) return std::nullopt;
    const auto it = m_netObjectToInt.find(obj->GetInstanceID());
    if (it == m_netObjectToInt.end()) return std::nullopt;
    return it->second;
}

bool NetObjects::HasLiveCopy(const NetObjectInfo& record) const { return static_cast<bool>(record.sceneObject); }

// --- attachment ---

bool NetObjects::JoinSession(NetSession* session, JoinMode mode) {
    if (!session) return false;
    ClientGUID* me = MyClientID();
    // A spectator is no member, so it is let in without these tests. Others need either a joined
    // session that lists them or an existing member stream; having one of the two is enough.
    if (mode != JoinMode::Spectator) {
        const bool joinedMember = session->IsJoined() && session->GetMember(me) != nullptr;
        if (!joinedMember && !session->MemberComms()) return false;
    }
    std::shared_ptr<NetSession> shared = SharedOf(session);
    if (!shared) {
        // Not a session of the registry: nothing would keep it alive.
        Engine::Debug::LogError("NetObjects asked to join a session the registry does not know");
        return false;
    }
    // The refusals above all return before this point, so a failed join leaves the present
    // attachment as it was.
    if (m_mode != Mode::Inactive) LeaveSession();

    // LeaveSession has already done this when something was attached; the call here also covers
    // objects left under the root while the layer was inactive.
    HardDeleteAllNetobjects();
    m_poisonCurrentSession = false;
    m_warnedForeignList = false;
    m_listedAsSpectator = false;
    // Starts the grace period that DoTickUpdate gives a spectator to appear in the host's
    // spectator list.
    m_attachedAt_s = Engine::Time::realtimeSinceStartup();
    m_currentSession = shared;
    NetSessions::SetActiveSession(shared);
    ToAllInSession::SetCurrentSession(session->info.m_sessionID);
    // Decides ownership in SpawnLocal and which member entry counts as this client. A negative
    // result is normal for a spectator and an error for the other modes.
    m_myClientIndex = session->FindClientIndex(me);
    if (m_myClientIndex < 0 && mode != JoinMode::Spectator)
        Engine::Debug::LogError("NetObjects joined session with m_myClientIndex= " + std::to_string(m_myClientIndex));
    // Only the client's own local session makes it the host at this point; taking over another
    // session happens later, in HandleOnHostChanged.
    m_mode = session == NetSessions::LocalSession() ? Mode::Server : Mode::Client;
    m_joinMode = mode;
    const NetSession::MemberInfo* host = session->GetHost();
    Engine::Debug::Log("Joining session hosted by " + (host && host->m_displayName ? *host->m_displayName : std::string()) +
                       " in mode " + JoinModeName(mode));

    // Id 0 stands for this object itself. The layer's requests pass it as the target of
    // RemoteCall, and without this entry SetRPCInfo would refuse each of them. After a host change
    // ids for spawned objects resume at 1 or above, clear of it.
    RegisterID(0, this);
    m_warnedObjectIDs.clear();
    m_warnedPrefabIDs.clear();
    // Must be set before SubscribeList below and before the first tick, because SubscribeList and
    // PublishList both do nothing while it is null.
    m_objectsDownStreamID =
        StreamGUID::Get(session->info.m_sessionID, kObjectListName, session->GetStreamCompatabilityString());
    SessionRecorder::MarkRecordable(m_objectsDownStreamID->GetValues());
    m_keyExchangeStreamID = RelayNodeCrypt::KeyExchangeStreamOf(session->info.m_sessionID);

    // A spectator follows the control stream of the session to learn of an id change, while
    // members and external spectators use the member stream and the session's events.
    if (mode == JoinMode::Spectator) {
        RelayNode::SetSpectatingSessionID(session->info.m_sessionID);
        SubscribeBurst(session->info.m_sessionID);
        NetSession::TriggerSpectateSessionEvent(session);
    } else {
        RelayNode::SetSpectatingSessionID(nullptr);
        if (NetMultiMessageStream* comms = session->MemberComms()) {
            // Removing first keeps a stream that already carries an RPCInfo receiver from ending
            // up with two, which would handle each call twice.
            comms->RemoveReceiver<RPCInfo>();
            comms->AddReceiver<RPCInfo>([this](const RPCInfo& m, ClientGUID* from) { HandleRPCCall(m, from); });
            // Lets LeaveSession remove a receiver only when this object added one.
            m_rpcReceiver = true;
        }
        SubscribeSessionEvents();
    }
    // The host is the source of the list and does not listen to it; it subscribes only if it later
    // loses the host role.
    if (m_mode != Mode::Server) SubscribeList();
    InvokeRepeating(kTickName, [this] { DoTickUpdate(); }, kFirstTick_s, kTick_s);
    return true;
}

void NetObjects::LeaveSession() {
    // Makes a second call harmless; Teardown and JoinSession rely on this.
    if (m_mode == Mode::Inactive) return;
    if (m_joinMode == JoinMode::Spectator)
        UnsubscribeBurst();
    else
        UnsubscribeSessionEvents();
    // Cleared before the objects are stopped, so RemoteCall finds no id for its target, this
    // object included, and nothing more is sent while behaviours shut down.
    m_netObjectFromInt.clear();
    m_netObjectToInt.clear();
    CancelInvoke(kTickName);
    // Needs m_currentSession, as does UnsubscribeSessionEvents above, so both come before the
    // session is moved out below.
    if (m_rpcReceiver && m_currentSession)
        if (NetMultiMessageStream* comms = m_currentSession->MemberComms()) comms->RemoveReceiver<RPCInfo>();
    m_rpcReceiver = false;
    UnsubscribeList();
    RelayNode::PurgeAdvertisedStreams();
    Engine::Debug::Log("NetObjects leave objdown");
    for (NetObjectInfo& record : m_allNetObjects) {
        if (!record.exists) continue;
        // One object that fails to shut down must not keep the remaining ones, or the rest of the
        // detachment, from being handled.
        try {
            DestroyLocal(record);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Exception during LeaveSession destroy objects : ") + e.what());
        }
    }
    m_allNetObjects.clear();
    // Held in a local until the function returns: the leave event still gets a valid session
    // pointer, while its handlers already find this layer inactive and unattached.
    std::shared_ptr<NetSession> left = std::move(m_currentSession);
    m_currentSession.reset();
    m_mode = Mode::Inactive;
    m_myClientIndex = -1;
    badMemberKickTimeouts.reset();
    NetSessions::SetActiveSession(nullptr);
    NetSession::TriggerLeaveSessionEvent(left.get());
    m_warnedObjectIDs.clear();
    // Removes whatever is still under the root, such as an object whose DestroyLocal threw above.
    HardDeleteAllNetobjects();
}

// Empties the root without touching the records or the id maps, and without giving objects back to
// their pools. Callers clear or replace the records themselves, or have poisoned the session.
void NetObjects::HardDeleteAllNetobjects() {
    Engine::Debug::Log("NetObjects hard delete");
    Engine::GameObject* root = m_netObjectsRoot.get();
    if (!root) return;
    Engine::Transform* t = root->transform();
    while (t->childCount() > 0) {
        Engine::Transform* child = t->GetChild(0);
        // Detaching is what lowers childCount and ends the loop, whenever the engine actually
        // frees the object.
        child->SetParent(nullptr, true);
        Engine::Object::Destroy(child->gameObject());
    }
}

// --- the tick ---

void NetObjects::PublishList() {
    if (!m_objectsDownStreamID) return;
    // The whole vector goes out, dead slots included, because ApplyList compares old and new
    // records at the same position; leaving gaps out would shift the slots and respawn objects
    // that have not changed.
    RelayNode::Publish(m_objectsDownStreamID, NetValue(m_allNetObjects), true);
}

// Runs every 0.5 s while attached. The order is publish, send keys, check the objects, then check
// whether this client still belongs to the session; the last step can end the attachment.
void NetObjects::DoTickUpdate() {
    // Sent even when nothing changed, so a client that has just joined, missed a list or could not
    // spawn a record gets another chance within one tick.
    if (m_mode == Mode::Server) PublishList();
    // Session keys are wrapped with the key exchange's pairwise keys: without
    // it there is nothing to send them with.
    if (--keySendInterval <= 0 && KeyExchange::exists()) {
        // The update below sends on this stream, so it is set beforehand each time.
        RelayNodeCrypt::SetKeyExchangeStream(m_keyExchangeStreamID);
        RelayNodeCrypt::UpdateAndSendKeys();
        // Set to 3, the counter reads 2, 1 and 0 on the following ticks, and the third one sends
        // again. While there is no key exchange it keeps falling below zero, so the first tick
        // after one exists sends at once.
        keySendInterval = kTicksPerKeyUpdate;
    }
    CheckAllObjects();
    // The object checks above run during playback too; the membership checks below would measure
    // the live session and are skipped.
    if (m_mode == Mode::Inactive || SessionRecorder::Playing()) return;
    NetSession* session = m_currentSession.get();
    if (!session) return;
    const auto catalogue = ExperienceCatalogue::Installed();
    // Without a catalogue nothing counts as loading, and the membership checks go ahead.
    const bool loading = catalogue && catalogue->IsLoading();
    if (m_joinMode == JoinMode::Spectator) {
        // A new host's id change waits for the old host's silence; then
        // listen for the next change under the new id.
        if (session->ApplyHeldSessionIDChange()) {
            UnsubscribeBurst();
            SubscribeBurst(session->info.m_sessionID);
        }
        // The host's spectator list reaches a new spectator a moment after
        // the join: drop out once listed and then gone, or never listed in time.
        const bool listed = session->GetSpectator(MyClientID()) != nullptr;
        // Remembered for the whole attachment: once the host has listed this spectator, a later
        // absence means removal and needs no waiting time.
        if (listed) m_listedAsSpectator = true;
        const bool late = Engine::Time::realtimeSinceStartup() - m_attachedAt_s > kSpectatorListWait_s;
        // Applies to private spectating only. A client that was listed and is now gone leaves at
        // the next tick; one that was never listed leaves only after kSpectatorListWait_s. An
        // experience that is loading postpones both.
        if (session->IsPrivateSpectate() && !loading && !listed && (m_listedAsSpectator || late)) {
            HardDeleteAllNetobjects();
            // Makes OnNetObject_Client drop lists that still arrive, which would otherwise respawn
            // the objects just removed before the session has been quit.
            m_poisonCurrentSession = true;
            LeaveSession::QuitRemoteSession({});
        }
        return;
    }
    // Membership is not judged while an experience loads; the next tick looks again.
    if (loading) return;
    // Our own local session is never dropped out of.
    if (session == NetSessions::LocalSession()) return;
    NetMultiMessageStream* comms = session->MemberComms();
    // Without a member group there is nothing to be missing from: a kick
    // clears it and comes with its own event.
    if (!comms) return;
    const bool inSession = session->GetMember(MyClientID()) != nullptr;
    const bool inComms = comms->HasMember(MyClientID());
    // Membership has two sides, the announced member list and the member stream. Both must hold
    // this client, apart from the joining state handled below.
    if (inSession && inComms) return;
    // A member group still being joined has not lost us yet.
    if (inSession && comms->CurrentState() == NetMultiMessageStream::State::WaitingToJoin) return;
    // The departure has already been started by an earlier tick; without this test each further
    // tick would start it again.
    if (m_poisonCurrentSession) return;
    // Indexed by the numeric value of the stream's state, so the order and number of names must
    // follow that enum.
    static const char* const kStates[] = {"Inactive", "WaitingToJoin", "Connected", "Left", "Killed"};
    const char* state = kStates[static_cast<int>(comms->CurrentState())];
    Engine::Debug::LogError(std::string("Post-hoc leave session: ExperienceLibrary Is Loading: ") + Bool(loading) +
                            ", I'm In Session: " + Bool(inSession) + ", I'm in Comms: " + Bool(inComms) +
                            ", State: " + state);
    Engine::Debug::LogError(std::string("Session status: ") + NetSession::StateName(session->CurrentState));
    HardDeleteAllNetobjects();
    // Blocks both further object lists and a second pass through this branch until the next
    // JoinSession clears it.
    m_poisonCurrentSession = true;
    LeaveSession::QuitRemoteSession({});
}

// --- the object list on clients ---

void NetObjects::OnNetObject_Client(MemoryStream& packet) {
    // A list can still arrive after this client became host, poisoned the session or left it;
    // applying it would overwrite the host's records or spawn objects with no session.
    if (m_mode == Mode::Server || m_poisonCurrentSession || !m_currentSession) return;
    // Ids of a list not sent by the host are not kept (declared first: outlives the value).
    GUID::Tentative tentative;
    NetValue value;
    try {
        value = NetSerialize::Deserialize(packet);
    } catch (const std::exception&) {
        // A packet that cannot be decoded changes nothing, and the ids it introduced are dropped
        // with the tentative scope.
        return;
    }
    const auto* list = value.As<std::vector<NetObjectInfo>>();
    if (!list) return;
    // Only the host lists the objects. A list a recording plays back was
    // checked when it came live; one that comes live now is checked as always.
    if (!RelayNode::DeliveringPlayedBack()) {
        // Deserialize has moved the position to the end of the value, and the sender is read from
        // there, so this must come after decoding.
        const std::optional<GuidData> sender = RelaySender::Of(packet, packet.Position(), m_objectsDownStreamID);
        const NetSession::MemberInfo* host = m_currentSession->GetHost();
        if (!sender || !host || !host->m_clientID || !(*sender == host->m_clientID->GetValues())) {
            // Logged once per attachment, since a foreign sender could repeat its list at any
            // rate; JoinSession resets the flag.
            if (!m_warnedForeignList)
                Engine::Debug::LogWarning("Dropped object list not sent by the session's host");
            m_warnedForeignList = true;
            return;
        }
    }
    // Bounds how many spawns a single list can cause, even when it comes from the host.
    if (list->size() > kMaxListRecords) {
        Engine::Debug::LogWarning("Dropped object list of " + std::to_string(list->size()) + " records");
        return;
    }
    // All checks have passed, so the ids that came with the list may stay.
    tentative.Keep();
    ApplyList(*list);
}

// Works slot by slot. With ids 5 and 6 held and 5 and 9 received, slot 0 is kept, while slot 1
// destroys 6 and spawns 9. The longer of both lists sets the range, so a received list of one
// record destroys what was held in slot 1. The argument is a copy because the records are
// completed here with this client's own objects.
void NetObjects::ApplyList(std::vector<NetObjectInfo> list) {
    const std::size_t n = std::max(list.size(), m_allNetObjects.size());
    for (std::size_t i = 0; i < n; ++i) {
        NetObjectInfo* old = i < m_allNetObjects.size() ? &m_allNetObjects[i] : nullptr;
        NetObjectInfo* now = i < list.size() ? &list[i] : nullptr;
        // A different id in the same slot means the host has reused it, so the old object goes
        // before the new one is spawned.
        if (old && old->exists && (!now || !now->exists || now->objectID != old->objectID)) DestroyLocal(*old);
        if (!now || !now->exists) continue;
        if (old && old->exists && old->objectID == now->objectID) {
            // The live object and its name belong to this client; without taking them over, the
            // final assignment would lose track of an object that is still in the scene.
            now->sceneObject = old->sceneObject;
            now->objectName = old->objectName;
            // A change of seat is what starts the move, which then takes position and rotation
            // from the same record.
            if (now->seatingIndex != old->seatingIndex && now->sceneObject)
                if (auto* avatar = now->sceneObject->GetComponent<NetBehaviourAvatar>())
                    avatar->MoveWithRezOutRezIn(now->position, now->rotation, now->seatingIndex);
            continue;
        }
        // The list and the member list arrive separately, so a record can name an owner this
        // client does not know yet.
        if (m_currentSession && m_currentSession->GetMemberByIndex(now->ownerClientIndex)) {
            m_warnedObjectIDs.erase(now->objectID);
            SpawnLocal(*now);
        } else {
            m_warnedObjectIDs.insert(now->objectID);
            // Stored as not existing, the record looks new when the next list arrives and the
            // spawn is tried again, by then perhaps with a known owner.
            now->exists = false;
            now->sceneObject = {};
        }
    }
    // The old pointers in the loop refer into m_allNetObjects, so it can be replaced only after
    // the last slot.
    m_allNetObjects = std::move(list);
}

// --- spawning ---

std::int32_t NetObjects::GetPrefabIndex(const std::shared_ptr<Engine::Template>& prefab) const {
    if (!prefab) return -1;
    // Templates are compared by pointer. The index is sent to other clients, so m_networkPrefabs
    // must have the same order on all of them.
    for (std::size_t i = 0; i < m_networkPrefabs.size(); ++i)
        if (m_networkPrefabs[i] == prefab) return static_cast<std::int32_t>(i);
    // The same -1 as for a null template; SpawnLocal rejects it as out of range.
    return -1;
}

// Adds an object on the host. The first dead slot is used before the vector grows, which keeps the
// published list short.
void NetObjects::ServerSpawn(std::int32_t ownerIndex, std::int32_t prefabIndex, const Engine::Vector3& position,
                             const Engine::Quaternion& rotation, std::int32_t seat) {
    auto slot = std::find_if(m_allNetObjects.begin(), m_allNetObjects.end(), [](const auto& r) { return !r.exists; });
    if (slot == m_allNetObjects.end()) slot = m_allNetObjects.insert(m_allNetObjects.end(), NetObjectInfo{});
    NetObjectInfo& record = *slot;
    record.exists = true;
    // The slot may be reused but the id is new. If slot 1 held id 7 and the serial stands at 12,
    // it now holds 12, and clients take the difference as a replacement.
    record.objectID = m_serialObjectID++;
    record.ownerClientIndex = ownerIndex;
    record.prefabIndex = prefabIndex;
    record.position = position;
    record.rotation = rotation;
    record.seatingIndex = seat;
    SpawnLocal(record);
    // Sent at once instead of with the next tick, so clients see the spawn without the delay of up
    // to 0.5 s.
    PublishList();
}

// Creates this client's copy of a record, on the host and on clients alike. The copy is registered
// and its identity filled in before NetworkInit starts its behaviours, since these may ask for
// their id or owner right away.
void NetObjects::SpawnLocal(NetObjectInfo& record) {
    if (m_netObjectFromInt.count(record.objectID)) {
        Engine::Debug::LogError("Spawning : trying to dupe object ID " + std::to_string(record.objectID));
        return;
    }
    // A template this client lacks is retried with the next list, like an unknown owner.
    if (record.prefabIndex < 0 || static_cast<std::size_t>(record.prefabIndex) >= m_networkPrefabs.size() ||
        !m_networkPrefabs[static_cast<std::size_t>(record.prefabIndex)]) {
        // The set's insert reports success only for an id it did not yet hold, so a record that is
        // retried with every list warns once per attachment.
        if (m_warnedPrefabIDs.insert(record.objectID).second)
            Engine::Debug::LogWarning("NetObject " + std::to_string(record.objectID) + " names template " +
                                      std::to_string(record.prefabIndex) + " which this client does not have");
        record.exists = false;
        record.sceneObject = {};
        return;
    }
    const auto index = static_cast<std::size_t>(record.prefabIndex);
    const Engine::Vector3 position = record.position;
    const Engine::Quaternion rotation = record.rotation;
    Engine::GameObject* obj = nullptr;
    SceneObjectPool* pool = index < m_networkPools.size() ? m_networkPools[index].get() : nullptr;
    if (pool)
        obj = pool->getNext(position, rotation, true);
    else
        obj = Engine::Instantiate(m_networkPrefabs[index], position, rotation);
    // A pool or template may yield no object; the step ends before anything is registered.
    if (!obj) return;
    obj->transform()->SetParent(m_netObjectsRoot ? m_netObjectsRoot->transform() : nullptr, true);
    record.sceneObject = Engine::Ref<Engine::GameObject>(obj);
    record.objectName = obj->name();
    record.exists = true;
    // The object is now under the root, where DestroyAbandonedNetObjects removes every child
    // without an id, so placing and registering belong together.
    RegisterID(record.objectID, obj);

    NetIdentity* ident = obj->GetComponent<NetIdentity>();
    // Templates need not carry an identity of their own.
    if (!ident) ident = obj->AddComponent<NetIdentity>();
    ident->m_netObjects = Engine::Ref<NetObjects>(this);
    ident->m_objectID = record.objectID;
    ident->m_ownerClientIndex = record.ownerClientIndex;
    // Ownership is decided per client: a record with owner index 2 is local on the client whose
    // own index is 2 and remote on the others. A spectator that is not in the member list has a
    // negative index and normally owns nothing.
    ident->m_owner = record.ownerClientIndex == m_myClientIndex ? NetOwner::Local : NetOwner::Remote;
    // The avatar's seat comes from its record until its network start reads the member's.
    if (obj->GetComponent<ZorvikAvatar>())
        if (auto* avatar = obj->GetComponent<NetBehaviourAvatar>()) {
            avatar->m_mySeatingIndex = record.seatingIndex;
            obj->transform()->SetPositionAndRotation(position, rotation);
        }
    // Only other people's objects count here, and only when their owner's account id is known.
    if (ident->m_owner == NetOwner::Remote && Features::IsEnabled(Feature::Ambassador) && m_currentSession)
        if (const NetSession::MemberInfo* owner = m_currentSession->GetMemberByIndex(record.ownerClientIndex))
            if (owner->m_accountID) User::SetFlag(*owner->m_accountID, "AmbassadorMet");
    try {
        ident->NetworkInit();
    } catch (const std::exception& e) {
        // NetIdentity::NetworkInit already catches what a single behaviour throws; this covers the
        // rest of that call. The object stays spawned and registered.
        Engine::Debug::LogError(std::string("Exception caught in NetworkInit : ") + e.what());
    }
}

// Ends this client's copy and frees the slot. It does not publish: on the host the change reaches
// the clients with the next PublishList.
void NetObjects::DestroyLocal(NetObjectInfo& record) {
    if (!record.exists || !record.sceneObject) {
        Engine::Debug::LogError("NetObject " + record.objectName.value_or(std::string()) +
                                " was already gone at DestroyLocal. Handling it.");
        // There is no object left to stop or return, but its id may still be registered. Left in
        // the map, that id would make SpawnLocal refuse the same id as a duplicate.
        m_netObjectFromInt.erase(record.objectID);
        for (auto it = m_netObjectToInt.begin(); it != m_netObjectToInt.end();) {
            if (it->second == record.objectID) {
                Engine::Debug::LogError("Removed missing NetObject - had non-null object");
                it = m_netObjectToInt.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        Engine::GameObject* obj = record.sceneObject.get();
        // The id goes first, so a behaviour that is being stopped can no longer address remote
        // calls to this object.
        ForgetID(record.objectID);
        // A pooled object is not destroyed, so it has to be stopped here; that also clears its
        // initialised flag, and without this the next spawn from the pool would not start its
        // behaviours.
        if (NetIdentity* ident = obj->GetComponent<NetIdentity>()) ident->NetworkShutdown();
        const auto index = static_cast<std::size_t>(std::max(record.prefabIndex, 0));
        SceneObjectPool* pool = index < m_networkPools.size() ? m_networkPools[index].get() : nullptr;
        if (pool) {
            // Uses the same index as the spawn, so an object returns to the pool it was taken
            // from.
            pool->reclaim(obj);
        } else {
            // Detached at once, so a check of the root's children does not come across an object
            // that is already on its way out.
            obj->transform()->SetParent(nullptr, true);
            Engine::Object::Destroy(obj);
        }
    }
    // A slot marked like this is what ServerSpawn looks for when it needs a place.
    record.exists = false;
    record.sceneObject = {};
}

// Returns one entry per slot, including null for dead slots, so callers have to test each pointer.
// GetAllNetObjectsOwnedBy leaves these out.
std::vector<Engine::GameObject*> NetObjects::GetAllNetObjects() const {
    std::vector<Engine::GameObject*> out;
    for (const auto& r : m_allNetObjects) out.push_back(r.sceneObject.get());
    return out;
}

std::vector<Engine::GameObject*> NetObjects::GetAllNetObjectsOwnedBy(std::int32_t ownerIndex) const {
    std::vector<Engine::GameObject*> out;
    for (const auto& r : m_allNetObjects)
        if (r.exists && r.ownerClientIndex == ownerIndex && r.sceneObject) out.push_back(r.sceneObject.get());
    return out;
}

// Makes an unregistered copy that behaves as remote even when the source is local. It is not
// placed under the objects' root, so the periodic checks leave it alone, and it is the caller's to
// destroy.
Engine::GameObject* NetObjects::DebugSpawnLocalRemoteClone(const std::shared_ptr<Engine::Template>& prefab,
                                                           Engine::GameObject* existing,
                                                           const Engine::Vector3& position,
                                                           const Engine::Quaternion& rotation) {
    if (!prefab || !existing) return nullptr;
    NetIdentity* source = existing->GetComponent<NetIdentity>();
    Engine::GameObject* clone = Engine::Instantiate(prefab, position, rotation);
    clone->SetActive(true);
    NetIdentity* ident = clone->GetComponent<NetIdentity>();
    if (!ident) ident = clone->AddComponent<NetIdentity>();
    ident->m_netObjects = Engine::Ref<NetObjects>(this);
    // Shares the source's id and owner index without entering them in the maps; ObjectOfID still
    // leads to the source.
    ident->m_objectID = source ? source->m_objectID : 0;
    ident->m_ownerClientIndex = source ? source->m_ownerClientIndex : 0;
    ident->m_owner = NetOwner::Remote;
    ident->NetworkInit();
    return clone;
}

// --- requests ---

void NetObjects::NetworkSpawnOwn(const std::shared_ptr<Engine::Template>& prefab, const Engine::Vector3& position,
                                 const Engine::Quaternion& rotation, std::int32_t seat) {
    NetworkSpawn(m_myClientIndex, prefab, position, rotation, seat);
}

// Spawns nothing here but sends a request carrying the template's index, which is -1 for a
// template that is not in m_networkPrefabs. The method name and the order and types of the
// arguments are the message format and must match the receiving side.
void NetObjects::NetworkSpawn(std::int32_t ownerIndex, const std::shared_ptr<Engine::Template>& prefab,
                              const Engine::Vector3& position, const Engine::Quaternion& rotation, std::int32_t seat) {
    RemoteCall(this, "NetworkSpawnRPC",
               {NetValue(ownerIndex), NetValue(GetPrefabIndex(prefab)), NetValue(SVector3(position)),
                NetValue(SQuaternion(rotation)), NetValue(seat)});
}

// The host becomes the owner and the seat is 0. Without a session the index falls back to 0, but
// RemoteCall then sends nothing anyway.
void NetObjects::NetworkSpawn(const std::shared_ptr<Engine::Template>& prefab, const Engine::Vector3& position,
                              const Engine::Quaternion& rotation) {
    NetSession* session = Session();
    const std::int32_t host = session ? session->info.m_hostClientIndex : 0;
    NetworkSpawn(host, prefab, position, rotation, 0);
}

// Sends a request and leaves the local copy in place; the object must be registered, because its
// id is all that is sent.
void NetObjects::NetworkDestroy(Engine::GameObject* obj) {
    const auto id = IDOf(obj);
    if (!id) {
        Engine::Debug::LogError("NetworkDestroy of an object without network ID");
        return;
    }
    RemoteCall(this, "NetworkDestroyRPC", {NetValue(*id)});
}

void NetObjects::NetworkMoveSeat(Engine::GameObject* avatar, std::int32_t seat) {
    const auto id = IDOf(avatar);
    if (!id) {
        Engine::Debug::LogError("Trying to move avatar seat but avatar has no network ID");
        return;
    }
    RemoteCall(this, "NetworkMoveSeatRPC", {NetValue(*id), NetValue(seat)});
}

void NetObjects::MoveObject(Engine::GameObject* obj, const Engine::Vector3& position, const Engine::Quaternion& rotation,
                            std::int32_t seat) {
    // Takes the id from the identity instead of the id maps, so it depends on the component and
    // not on a registration of the object.
    NetIdentity* ident = obj ? obj->GetComponent<NetIdentity>() : nullptr;
    if (!ident) {
        Engine::Debug::LogError("NetObjects trying to move object " + (obj ? obj->name() : std::string()) +
                                " which doesn't have NetIdentity");
        return;
    }
    RemoteCall(this, "NetworkMoveRPC", {NetValue(ident->m_objectID), NetValue(position), NetValue(rotation), NetValue(seat)});
}

void NetObjects::SpawnPointMoved(NetIdentity* identity) {
    if (!identity) return;
    Engine::Transform* t = identity->transform();
    // The position and rotation are those at the moment of the call; later movement needs another
    // call.
    RemoteCall(this, "NetworkMoveSpawnRPC", {NetValue(identity->m_objectID), NetValue(t->position()), NetValue(t->rotation())});
}

void NetObjects::Network_ClientLagging(Engine::GameObject* avatar, float amount) {
    const auto id = IDOf(avatar);
    if (!id) {
        Engine::Debug::LogError("ClientLagMsg :Avatar has no network ID");
        return;
    }
    RemoteCall(this, "NetworkClientLagRPC", {NetValue(*id), NetValue(amount)});
}

// --- remote calls ---

bool NetObjects::SetRPCInfo(RPCInfo& info, Engine::Object* target, const std::string& method,
                            std::vector<NetValue> args) {
    const auto id = IDOf(target);
    // Refused here rather than at the receiver: without an id the other side could not find the
    // target. A null or destroyed target ends up here too.
    if (!id) {
        Engine::Debug::LogError("Trying to invoke RPC " +
                                (target ? Engine::StripNamespaces(Engine::DottedTypeName(typeid(*target))) : "null") +
                                "." + method + " but object has no network ID");
        return false;
    }
    info.m_methodName = method;
    info.m_objID = *id;
    info.m_args = std::move(args);
    return true;
}

// The common exit of all requests above. The call is dropped when the target has no id, when this
// client spectates, when nothing is attached or when the session has no member stream; only the
// first case is logged, and none is reported to the caller.
void NetObjects::RemoteCall(Engine::Object* target, const std::string& method, std::vector<NetValue> args) {
    RPCInfo info;
    if (!SetRPCInfo(info, target, method, std::move(args))) return;
    NetSession* session = Session();
    if (IsSpectator() || !session) return;
    if (NetMultiMessageStream* comms = session->MemberComms()) comms->Send(NetValue(info));
}

// Calls are dispatched by an object made for each message, so no state carries over from one to
// the next except what is kept in this layer.
void NetObjects::HandleRPCCall(const RPCInfo& message, ClientGUID* from) { NetObjectsRemoteCalls(*this).Handle(message, from); }

// --- host side ---

void NetObjects::MoveAvatar(Engine::GameObject* avatar, const Engine::Vector3& position,
                            const Engine::Quaternion& rotation, std::int32_t seat) {
    // Only the host's records are published, so a change made to them elsewhere would be
    // overwritten by the next list.
    if (m_mode != Mode::Server) {
        Engine::Debug::LogError("Only host can move call MoveAvatar");
        return;
    }
    NetIdentity* ident = avatar ? avatar->GetComponent<NetIdentity>() : nullptr;
    if (!ident) {
        Engine::Debug::LogError("NetObjects calling MoveAvatar on " + (avatar ? avatar->name() : std::string()) +
                                " which doesn't have NetIdentity");
        return;
    }
    for (auto& r : m_allNetObjects) {
        if (!r.exists || r.objectID != ident->m_objectID) continue;
        r.position = position;
        r.rotation = rotation;
        // The new seat in the record is what makes ApplyList move the avatar on the other clients;
        // the host, which receives no list, moves its own copy directly below.
        r.seatingIndex = seat;
        if (auto* behaviour = avatar->GetComponent<NetBehaviourAvatar>())
            behaviour->MoveWithRezOutRezIn(position, rotation, seat);
    }
    PublishList();
}

// Goes through the remote call instead of DestroyLocal, so it needs the objects to be registered
// and the member stream to be present. Records whose object is already gone are left to
// CheckForLocallyDestroyedObjects.
void NetObjects::DestroyObjectsOwnedBy(std::int32_t ownerIndex) {
    if (m_mode != Mode::Server) return;
    for (const auto& r : m_allNetObjects) {
        if (!r.exists || r.ownerClientIndex != ownerIndex || !r.sceneObject) continue;
        Engine::Debug::Log("Killing " + r.sceneObject->name() + " owned by " + std::to_string(ownerIndex));
        NetworkDestroy(r.sceneObject.get());
    }
}

// The first step only tidies this client's scene and runs in every mode. The others change the
// records or the membership and are left to the host.
void NetObjects::CheckAllObjects() {
    DestroyAbandonedNetObjects();
    if (m_mode != Mode::Server) return;
    SpawnMissingAvatars();
    DestroyOrphanedNetObjects();
    KickMisbehavingMembers();
    CheckHostAccountID();
    CheckForLocallyDestroyedObjects();
}

void NetObjects::DestroyAbandonedNetObjects() {
    Engine::GameObject* root = m_netObjectsRoot.get();
    if (!root) return;
    // Collected first, because detaching a child while walking the root's children would change
    // the list being walked.
    std::vector<Engine::GameObject*> abandoned;
    for (Engine::Transform* child : root->transform()->children())
        if (!IDOf(child->gameObject())) abandoned.push_back(child->gameObject());
    for (Engine::GameObject* obj : abandoned) {
        for (auto& r : m_allNetObjects)
            if (r.exists && r.sceneObject.get() == obj) {
                // A record may still point to the object although its id is gone; clearing it
                // frees the slot and on the host lets a missing avatar be spawned again.
                r.exists = false;
                r.sceneObject = {};
            }
        Engine::Debug::LogError("Found and destroyed untracked object in m_netObjectsRoot");
        obj->transform()->SetParent(nullptr, true);
        Engine::Object::Destroy(obj);
    }
}

// Compares the members with the live avatars and spawns one for each member without. It runs every
// tick, so a member who is not ready yet is simply picked up later.
void NetObjects::SpawnMissingAvatars() {
    NetSession* session = m_currentSession.get();
    if (!session) {
        Engine::Debug::LogError("Current Session or Session Info was null.");
        Engine::Debug::LogError("Current Session Null? True");
        return;
    }
    // Without an avatar template there is nothing to spawn.
    if (m_avatarPrefabIndex < 0) return;
    NetMultiMessageStream* comms = session->MemberComms();
    // Copied because ServerSpawn runs network behaviours, which could change the session's member
    // list during the loop.
    const std::vector<NetSession::MemberInfo> members = session->info.m_members;
    for (const auto& member : members) {
        // The record must also have a live object. An avatar that was destroyed locally therefore
        // counts as missing and is replaced in this pass, and its old slot is freed at the end of
        // the same CheckAllObjects.
        const bool hasAvatar = std::any_of(m_allNetObjects.begin(), m_allNetObjects.end(), [&](const auto& r) {
            return r.exists && r.ownerClientIndex == member.m_clientIndex && r.prefabIndex == m_avatarPrefabIndex &&
                   r.sceneObject;
        });
        if (hasAvatar) continue;
        // The host is always in its own session, with or without a member group.
        const bool self = member.m_clientIndex == m_myClientIndex;
        // Other members get an avatar only once they are on the member stream; an announced member
        // who is still connecting has to wait.
        if (!self && (!comms || !member.m_clientID || !comms->HasMember(member.m_clientID))) continue;
        Engine::Transform* spawn = AvatarSpawner::FindSpawnPoint(member.m_seatingIndex);
        if (!spawn) {
            Engine::Debug::LogError("Trying to spawn avatar but missing spawn point " +
                                    std::to_string(member.m_seatingIndex));
            // Leaves the member without an avatar for now; the next tick tries again.
            continue;
        }
        ServerSpawn(member.m_clientIndex, m_avatarPrefabIndex, spawn->position(), spawn->rotation(),
                    member.m_seatingIndex);
    }
}

// Covers objects of any template whose owner index no longer belongs to a member. They are
// destroyed on the host directly, and the clients follow with the next published list.
void NetObjects::DestroyOrphanedNetObjects() {
    NetSession* session = m_currentSession.get();
    if (!session) return;
    for (auto& r : m_allNetObjects) {
        if (!r.exists || !r.sceneObject || session->GetMemberByIndex(r.ownerClientIndex)) continue;
        Engine::Debug::LogError("Removed object " + r.objectName.value_or(std::string()) + " as owner not in session");
        DestroyLocal(r);
    }
}

void NetObjects::KickMisbehavingMembers() {
    KickBadFromMemberComms();
    KickInactiveMembers();
    // The avatars are checked once more because the kicks just above may have removed owners after
    // DestroyOrphanedNetObjects ran.
    RemoveOrphanedAvatars();
    const auto catalogue = ExperienceCatalogue::Installed();
    // This experience is not shared: as long as it is the current one, everybody but the host is
    // sent away on each tick.
    if (catalogue && catalogue->CurrentExperienceID() == kCustomisationExperience) KickEveryone();
}

void NetObjects::KickBadFromMemberComms() {
    NetSession* session = m_currentSession.get();
    NetMultiMessageStream* comms = session ? session->MemberComms() : nullptr;
    if (!comms) return;
    for (ClientGUID* client : comms->CurrentMembers()) {
        // A client on the member stream that the session does not list has no index and no avatar,
        // so the other checks would not notice it.
        if (!client || session->GetMember(client)) continue;
        Engine::Debug::LogError("Kicked someone (" + client->ToString() + ") who was in sessionMemberComms but not session info ");
        comms->ErrorKick(client);
    }
}

// Gives each silent member a deadline and kicks once it has passed. If the timeout were 10 s, a
// member first found silent at 100 s would get 110 s, keep that value at each tick, and be kicked
// at the first tick after it. One sign of activity in between drops the entry, and a later silence
// starts a fresh deadline.
void NetObjects::KickInactiveMembers() {
    NetSession* session = m_currentSession.get();
    if (!session) return;
    NetMultiMessageStream* comms = session->MemberComms();
    // The monotonic clock: a step of the wall clock neither kicks nor spares anyone.
    const double now = Engine::Time::realtimeSinceStartup();
    // Activity never lies in the future, so only a negative constant lets anyone count as active;
    // its size is how long ago the last traffic may be.
    const double activityLimit = now + REQUIRED_ACTIVITY_TIME_DELTA_SECONDS;
    const double deadline = now + CLIENT_INACTIVITY_TIMEOUT_SECONDS;
    std::unordered_map<GuidData, double, GuidDataComparer, GuidDataComparer> inactive;
    std::vector<ClientGUID*> kick;
    for (const auto& member : session->info.m_members) {
        if (!member.m_clientID || member.m_clientIndex == m_myClientIndex) continue;
        bool active = false;
        // A member who is not on the member stream, or who has no live avatar, stays inactive by
        // default and runs into the same deadline.
        if (comms && comms->HasMember(member.m_clientID))
            for (const auto& r : m_allNetObjects) {
                if (!r.exists || r.ownerClientIndex != member.m_clientIndex || r.prefabIndex != m_avatarPrefabIndex ||
                    !r.sceneObject)
                    continue;
                NetIdentity* ident = r.sceneObject->GetComponent<NetIdentity>();
                if (ident && ident->LastActivity() > activityLimit) active = true;
            }
        if (active) continue;
        const GuidData key = member.m_clientID->GetValues();
        // Starts as a new deadline and is replaced below by an older one that is still running. A
        // member being kicked keeps the new one, so if it is still listed afterwards it is kicked
        // again only after another full timeout.
        inactive[key] = deadline;
        if (badMemberKickTimeouts) {
            const auto old = badMemberKickTimeouts->find(key);
            if (old != badMemberKickTimeouts->end()) {
                if (now > old->second)
                    kick.push_back(member.m_clientID);
                else
                    inactive[key] = old->second;
            }
        }
    }
    // Done after the loop because a forced leave may change the member list that the loop walks.
    for (ClientGUID* client : kick) {
        Engine::Debug::Log("Kicked inactive member " + client->ToString());
        session->ForceClientLeave(client, NetSession::ForceLeaveReason::Error);
    }
    // The old map is replaced as a whole; this is how members who became active again or left the
    // session lose their deadlines.
    if (inactive.empty())
        badMemberKickTimeouts.reset();
    else
        badMemberKickTimeouts = std::move(inactive);
}

// Limited to avatars, unlike DestroyOrphanedNetObjects, and called after the kicks of the same
// tick.
void NetObjects::RemoveOrphanedAvatars() {
    NetSession* session = m_currentSession.get();
    if (!session) return;
    for (auto& r : m_allNetObjects) {
        if (!r.exists || r.prefabIndex != m_avatarPrefabIndex || !r.sceneObject ||
            session->GetMemberByIndex(r.ownerClientIndex))
            continue;
        Engine::Debug::LogError("Removed avatar with missing owner");
        DestroyLocal(r);
    }
}

void NetObjects::KickEveryone() {
    NetSession* session = m_currentSession.get();
    if (!session) return;
    // The ids are gathered before the first forced leave, as that call may alter the member list.
    // The host's own entry is left out.
    std::vector<ClientGUID*> others;
    for (const auto& m : session->info.m_members)
        if (m.m_clientID && m.m_clientIndex != m_myClientIndex) others.push_back(m.m_clientID);
    for (ClientGUID* c : others) session->ForceClientLeave(c, NetSession::ForceLeaveReason::Error);
}

// The host can sign in or rename itself while the session is running. Its own member entry is
// corrected in place, as this entry describes the host to the others.
void NetObjects::CheckHostAccountID() {
    NetSession* session = m_currentSession.get();
    if (!session) return;
    NetSession::MemberInfo* me = nullptr;
    for (auto& m : session->info.m_members)
        if (m.m_clientIndex == m_myClientIndex) me = &m;
    if (!me) return;
    // An account without an id changes nothing, so the entry keeps its last known id while signed
    // out.
    if (Account::exists() && Account::instance()->id && me->m_accountID != Account::instance()->id) {
        Engine::Debug::Log("Host AccountID changed in session");
        me->m_accountID = Account::instance()->id;
    }
    if (Profile::exists()) {
        const auto name = Profile::instance()->profileName();
        if (name && me->m_displayName != name) {
            Engine::Debug::Log("Host name changed in session");
            me->m_displayName = name;
        }
    }
}

// Catches records whose object vanished without DestroyLocal. It runs last, so a slot freed here
// is available from the next tick on, and clients drop the object with the next list.
void NetObjects::CheckForLocallyDestroyedObjects() {
    for (auto& r : m_allNetObjects) {
        if (!r.exists || r.sceneObject) continue;
        Engine::Debug::LogError("CheckForLocallyDestroyedObjects had to clean up " + r.objectName.value_or(std::string()));
        r.exists = false;
    }
}

// --- session events ---

void NetObjects::HandleClientDisconnect(ClientGUID*, std::int32_t clientIndex) {
    if (m_mode != Mode::Server) return;
    // The departed client cannot clean up after itself, so the host requests the removal of its
    // objects. These are found by the owner index the client had.
    DestroyObjectsOwnedBy(clientIndex);
    RelayNode::PurgeAdvertisedStreams();
}

void NetObjects::HandleOnKickedFromSession(std::int32_t leaveReason) {
    // Only a deliberate kick gets its own message; all other reasons show the error text. Both
    // lead to leaving the session.
    const bool kicked = leaveReason == static_cast<std::int32_t>(NetMultiMessageStream::LeaveReason::Kick);
    SessionUI::Show(kicked ? LocalizedStrings::Notifications_Kicked : LocalizedStrings::Notifications_KickedByError);
    LeaveSession::QuitRemoteSession({});
}

void NetObjects::HandleOnHostChanged(NetSession* session, std::int32_t oldHostIndex, std::int32_t newHostIndex,
                                     bool oldHostHasLeft) {
    Engine::Debug::Log("Host migrate handling...");
    // The event comes from the registry and covers all its sessions, so changes in any but the
    // attached one are ignored.
    if (m_mode == Mode::Inactive || !session || session != m_currentSession.get()) return;
    if (newHostIndex == m_myClientIndex) {
        // Set before DestroyObjectsOwnedBy below, which does nothing unless this client is the
        // host.
        m_mode = Mode::Server;
        Engine::Debug::Log("NetObjects becoming server");
        std::int32_t highest = 0;
        for (const auto& r : m_allNetObjects) highest = std::max(highest, r.objectID);
        // Continues above the highest id in the list, dead slots included: with 3, 12 and 7 the
        // next id is 13, and with an empty list it is 1. Reusing an id would make clients take the
        // new object for the old one.
        m_serialObjectID = std::max(highest + 1, 1);
        UnsubscribeList();
        if (oldHostHasLeft) {
            Engine::Debug::Log("NetObjects kill old host's objects");
            DestroyObjectsOwnedBy(oldHostIndex);
        }
    } else if (m_mode == Mode::Server) {
        // The former host keeps its objects and from now on adjusts them to the new host's list. A
        // client that was neither host needs no change here, because OnNetObject_Client asks the
        // session for the host each time.
        m_mode = Mode::Client;
        SubscribeList();
    }
}

void NetObjects::MigrateHost(MemoryStream& packet) {
    try {
        NetSession* session = ActiveSession();
        if (!session) return;
        // The session reads the id change; then listen under the new id.
        session->OnSpectateHostMigrateMessage(packet);
        // Works although the session id may just have changed, because the stream that was
        // subscribed is kept in m_hostmigrateStreamID.
        UnsubscribeBurst();
        // Checked again because handling the message may have ended the attachment.
        if (m_mode != Mode::Inactive && m_joinMode == JoinMode::Spectator && m_currentSession)
            SubscribeBurst(m_currentSession->info.m_sessionID);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// --- subscriptions ---

RelayNode::StreamReceiverCallback NetObjects::BurstReceiver() {
    // Built anew for subscribing and for unsubscribing; the key is what marks both as the same
    // receiver.
    return RelayNode::StreamReceiverCallback(HandlerKey(this, kBurst), [this](MemoryStream& m) { MigrateHost(m); });
}

RelayNode::StreamReceiverCallback NetObjects::ListReceiver() {
    return RelayNode::StreamReceiverCallback(HandlerKey(this, kList), [this](MemoryStream& m) { OnNetObject_Client(m); });
}

void NetObjects::SubscribeList() {
    // Safe to call repeatedly: a second subscription is not made, and without a stream id nothing
    // happens.
    if (m_listSubscribed || !m_objectsDownStreamID) return;
    RelayNode::BeginSubscribe(m_objectsDownStreamID, ListReceiver());
    m_listSubscribed = true;
}

void NetObjects::UnsubscribeList() {
    if (!m_listSubscribed) return;
    // Needs the id that was subscribed, which holds because JoinSession replaces
    // m_objectsDownStreamID only after the previous session has been left.
    RelayNode::EndSubscribe(m_objectsDownStreamID, ListReceiver());
    m_listSubscribed = false;
}

void NetObjects::SubscribeBurst(GUID* sessionID) {
    if (!sessionID) return;
    // Overwrites the remembered stream, so an earlier subscription has to be ended with
    // UnsubscribeBurst first.
    m_hostmigrateStreamID = StreamGUID::GetGlobal(sessionID->ToString(), kControlCompatibility);
    RelayNode::BeginSubscribe(m_hostmigrateStreamID, BurstReceiver());
}

void NetObjects::UnsubscribeBurst() {
    if (!m_hostmigrateStreamID) return;
    RelayNode::EndSubscribe(m_hostmigrateStreamID, BurstReceiver());
    m_hostmigrateStreamID = nullptr;
}

void NetObjects::SubscribeSessionEvents() {
    // The flag keeps the three handlers from being added twice, and UnsubscribeSessionEvents uses
    // it to know whether there is anything to remove.
    if (!m_currentSession || m_sessionEventsSubscribed) return;
    m_currentSession->OnClientDisconnect.Add(
        NetSession::ClientDisconnectFunc::HandlerType(HandlerKey(this, kDisconnect), [this](ClientGUID* c, std::int32_t i) {
            HandleClientDisconnect(c, i);
        }));
    m_currentSession->OnKickedFromSession.Add(NetSession::KickedFunc::HandlerType(
        HandlerKey(this, kKicked), [this](std::int32_t reason) { HandleOnKickedFromSession(reason); }));
    // Registered with the registry of sessions and not with the attached one, so it has to be
    // removed even when there is no current session any more.
    NetSession::AllSessions().OnHostChanged.Add(NetSession::HostChangedFunc::HandlerType(
        HandlerKey(this, kHostChanged), [this](NetSession* s, std::int32_t o, std::int32_t n, bool left) {
            HandleOnHostChanged(s, o, n, left);
        }));
    m_sessionEventsSubscribed = true;
}

void NetObjects::UnsubscribeSessionEvents() {
    if (!m_sessionEventsSubscribed) return;
    m_sessionEventsSubscribed = false;
    if (m_currentSession) {
        // The handler's function is empty because only its key is needed to find the one that was
        // added.
        m_currentSession->OnClientDisconnect.Remove(
            NetSession::ClientDisconnectFunc::HandlerType(HandlerKey(this, kDisconnect), {}));
        m_currentSession->OnKickedFromSession.Remove(NetSession::KickedFunc::HandlerType(HandlerKey(this, kKicked), {}));
    }
    NetSession::AllSessions().OnHostChanged.Remove(NetSession::HostChangedFunc::HandlerType(HandlerKey(this, kHostChanged), {}));
}

// --- lifecycle ---

namespace {

// Gives the client's known LAN address as text, or an empty string when there is no id, no known
// endpoint or an endpoint that is not IPv4.
std::string LanAddressOf(const ClientGUID* client) {
    if (!client) return {};
    const auto endpoint = RelayNode::GetEndPointForLanClientGUID(client->GetValues());
    if (!endpoint || endpoint->Family() != AF_INET) return {};
    in_addr raw{};
    // inet_ntop expects network byte order, while the endpoint supplies the number in host order.
    raw.s_addr = htonl(endpoint->IPv4Address());
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &raw, text, sizeof text) ? std::string(text) : std::string();
}

// Describes who belongs to the active session for the request handler. Without a session or
// session id the result is the default one, with no peers entered. A peer without a known LAN
// address is still listed, with an empty address.
SessionRequestHandler::Peers PeersOfActiveSession() {
    SessionRequestHandler::Peers peers;
    NetSession* session = NetObjects::ActiveSession();
    if (!session || !session->info.m_sessionID) return peers;
    peers.hasSession = true;
    peers.sessionID = session->info.m_sessionID->GetValues();
    peers.openSpectate = session->IsOpenSpectate();
    for (const auto& m : session->info.m_members)
        if (m.m_clientID) peers.members.push_back({m.m_clientID->GetValues(), LanAddressOf(m.m_clientID)});
    for (const auto& [id, s] : session->m_SpectateMembers)
        if (s.m_clientID) peers.spectators.push_back({id, LanAddressOf(s.m_clientID)});
    return peers;
}

// What the file cache's download source reads of the sessions and the transport.
FileCache::SessionSource CacheSessionSource() {
    FileCache::SessionSource source;
    source.activeSessionID = []() -> std::optional<GuidData> {
        NetSession* session = NetObjects::ActiveSession();
        if (!session || !session->info.m_sessionID) return std::nullopt;
        return session->info.m_sessionID->GetValues();
    };
    source.peerHost = []() -> std::optional<FileCache::SessionSource::Host> {
        if (!NetObjects::exists()) return std::nullopt;
        // The host has no other host to fetch from. A spectator passes this test whatever
        // GetIsHost says.
        if (!ExperienceSession::GetIsSpectator() && ExperienceSession::GetIsHost()) return std::nullopt;
        // Session has no fallback to the local session, so an unattached client gets no peer.
        NetSession* session = NetObjects::instance()->Session();
        const NetSession::MemberInfo* host = session ? session->GetHost() : nullptr;
        if (!host || !host->m_clientID) return std::nullopt;
        ClientGUID* id = host->m_clientID;
        // The callback holds the client id and not the session, so it can be used after the
        // session has gone.
        return FileCache::SessionSource::Host{id, [id](std::function<void(std::string)> found) {
                                                  return NetClient::GetHttpEndpointForLanClient(id, std::move(found));
                                              }};
    };
    source.currentHostID = []() -> std::optional<GuidData> {
        if (!NetObjects::exists()) return std::nullopt;
        NetSession* session = NetObjects::instance()->Session();
        if (!session) return std::nullopt;
        const NetSession::MemberInfo* host = session->GetHost();
        if (!host || !host->m_clientID) return std::nullopt;
        return host->m_clientID->GetValues();
    };
    // The flag tells which id the bytes are: true for the session id, used by a spectator, and
    // false for this client's own id. A spectator without a session id also falls back to the
    // latter.
    source.authorization = []() -> std::pair<bool, std::array<std::uint8_t, 16>> {
        if (ExperienceSession::GetIsSpectator()) {
            NetSession* session = NetObjects::ActiveSession();
            if (session && session->info.m_sessionID) return {true, session->info.m_sessionID->GetValues().Bytes()};
        }
        return {false, MyClientID()->GetValues().Bytes()};
    };
    source.lanModeEnabled = [] { return RelayNode::LANModeEnabled(); };
    source.setLanModeEnabled = [](bool on) { RelayNode::SetLANModeEnabled(on); };
    return source;
}

}  // namespace

void NetObjects::Wake() {
    Singleton<NetObjects>::Wake();
    // A second instance stops here, so it neither creates another root nor replaces the callbacks
    // of the registered one.
    if (instance() != this) return;
    Engine::GameObject* root = Engine::GameObject::Create(kRootName);
    // The root has to outlive scene changes, or the replicated objects under it would be lost
    // while their records still list them.
    SceneObjectExt::KeepAcrossScenes(root, true);
    m_netObjectsRoot = Engine::Ref<Engine::GameObject>(root);
    SessionRequestHandler::SetSessionSource(&PeersOfActiveSession);
    FileCache::SetSessionSource(CacheSessionSource());
    RelayNodeCrypt::SetSessionSource(ActiveSessionView);
}

void NetObjects::Start() {
    m_avatarPrefabIndex = -1;
    // Needs m_networkPrefabs to be filled. If the spawner is missing or its template is not in the
    // list, the index stays -1 and SpawnMissingAvatars does nothing.
    if (AvatarSpawner* spawner = AvatarSpawner::instance()) m_avatarPrefabIndex = GetPrefabIndex(spawner->PlayerAvatarTemplate());
    StartCoroutine(LocalSessionJoin());
}

void NetObjects::OnEnable() {
    EventHandlers::Add(Handler<void(const void*, SessionRecorder::RecordingStarted&)>(
        HandlerKey(this, kRecording), [this](const void*, SessionRecorder::RecordingStarted&) {
            // The recording holds the list from its start.
            if (m_mode == Mode::Server) PublishList();
        }));
}

void NetObjects::OnDisable() {
    // Found by its key, so the slot must be the one used in OnEnable.
    EventHandlers::Remove(Handler<void(const void*, SessionRecorder::RecordingStarted&)>(HandlerKey(this, kRecording), {}));
}

void NetObjects::OnApplicationPause(bool paused) {
    NetSession* session = m_currentSession.get();
    NetSession* local = NetSessions::LocalSession();
    // The session is told about a pause only when it is not the local one; both are recognised by
    // their session id.
    if (!session || (local && session->info.m_sessionID == local->info.m_sessionID)) return;
    session->OnAppPause(paused);
}

void NetObjects::OnApplicationQuit() {
    if (NetSession* session = m_currentSession.get()) session->OnAppQuit();
}

Engine::Coroutine NetObjects::LocalSessionJoin() {
    // Both the local session and the opened database must be there before the join.
    auto ready = Engine::WaitUntil([] {
        return NetSessions::LocalSession() != nullptr && Database::exists() && Database::instance()->HasOpened();
    });
    co_await ready;
    JoinSession(NetSessions::LocalSession(), JoinMode::Normal);
    // Comes after the join, because a spawn request needs an attached session and the registered
    // id 0.
    if (AvatarSpawner* spawner = AvatarSpawner::instance()) spawner->SpawnPlayerAvatar();
    // Set last, so whoever waits for it finds the join and the avatar request already made.
    Initialised = true;
}

void NetObjects::Teardown() {
    // Read before the base class tears down, after which this object may no longer be the
    // registered instance.
    const bool registered = exists() && instance() == this;
    try {
        LeaveSession();
    } catch (const std::exception& e) {
        // A failure while leaving must not stop the teardown, or the callbacks below would stay
        // installed.
        Engine::Debug::LogException(e);
    }
    Singleton<NetObjects>::Teardown();
    // Only the registered instance installed the callbacks and created the root, so only it
    // withdraws them; a surplus instance would otherwise cut off the one still in use.
    if (registered) {
        SessionRequestHandler::SetSessionSource({});
        FileCache::SetSessionSource({});
        RelayNodeCrypt::SetSessionSource({});
        if (Engine::GameObject* root = m_netObjectsRoot.get()) Engine::Object::Destroy(root);
        Engine::Debug::Log("NetObjects: destroyed");
    }
}

}  // namespace Zorvik
