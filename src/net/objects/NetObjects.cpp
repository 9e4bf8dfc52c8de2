#include "net/objects/NetObjects.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <exception>
#include <string>

#include "avatar/live/AvatarSpawner.h"
#include "filecache/FileCache.h"
#include "filecache/SessionRequestHandler.h"
#include "foundation/HandlerKey.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/RelayNode.h"
#include "net/transport/MyClientID.h"
#include "net/transport/RelayNodeCrypt.h"
#include "net/transport/StreamGUID.h"
#include "net/transport/ToAllInSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/net/UdpEndpoint.h"
#include "storage/Database.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetObjects, "Zorvik.NetObjects");

namespace Zorvik {

namespace {

// The compatibility string of control streams.
constexpr const char* kControlCompatibility = "2.10";

enum HandlerSlot : std::uintptr_t { kBurst = 1, kDisconnect, kKicked, kHostChanged };

constexpr const char* kTickName = "DoTickUpdate";
constexpr double kFirstTick_s = 0.1;
constexpr double kTick_s = 0.5;
constexpr std::int32_t kTicksPerKeyUpdate = 3;

// The registry's own pointer to a session, so that the layer keeps it alive
// while attached even if the registry purges it.
std::shared_ptr<NetSession> SharedOf(NetSession* session) {
    if (!session) return nullptr;
    if (NetSessions::LocalSessionPtr().get() == session) return NetSessions::LocalSessionPtr();
    for (const auto& s : NetSessions::AllSessions())
        if (s.get() == session) return s;
    return nullptr;
}

// The session as the key update reads it: its announced members, its
// permitted spectators, its "Spectate" entry and whether we spectate it.
RelayNodeCrypt::SessionView CryptViewOf(const NetSession& session) {
    RelayNodeCrypt::SessionView view;
    // A member without an id (a damaged announce) can be no recipient.
    for (const NetSession::MemberInfo& m : session.info.m_members)
        if (m.m_clientID) view.members.push_back({m.m_clientID, m.m_accountID.value_or(std::string())});
    for (const auto& [key, spectator] : session.m_SpectateMembers)
        if (spectator.m_clientID)
            view.spectators.push_back({spectator.m_clientID, spectator.m_accountID.value_or(std::string())});
    view.spectate = NetSession::PayloadInt(session.info, "Spectate");
    view.isSpectator = ExperienceSession::GetIsSpectator();
    return view;
}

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
    }
    return "Unknown";
}

NetSession* NetObjects::ActiveSession() {
    if (!exists()) return nullptr;
    NetObjects* self = instance();
    if (self->m_currentSession) return self->m_currentSession.get();
    return NetSessions::LocalSession();
}

NetSession* NetObjects::Session() const { return m_mode == Mode::Inactive ? nullptr : m_currentSession.get(); }

GUID* NetObjects::SessionID() const {
    NetSession* s = Session();
    return s ? s->info.m_sessionID : nullptr;
}

bool NetObjects::JoinSession(NetSession* session, JoinMode mode) {
    if (!session) return false;
    ClientGUID* me = MyClientID();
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
    if (m_mode != Mode::Inactive) LeaveSession();

    m_currentSession = shared;
    NetSessions::SetActiveSession(shared);
    ToAllInSession::SetCurrentSession(session->info.m_sessionID);
    m_myClientIndex = session->FindClientIndex(me);
    if (m_myClientIndex < 0 && mode != JoinMode::Spectator)
        Engine::Debug::LogError("NetObjects joined session with m_myClientIndex= " + std::to_string(m_myClientIndex));
    m_mode = session == NetSessions::LocalSession() ? Mode::Server : Mode::Client;
    m_joinMode = mode;
    const NetSession::MemberInfo* host = session->GetHost();
    Engine::Debug::Log("Joining session hosted by " + (host && host->m_displayName ? *host->m_displayName : std::string()) +
                       " in mode " + JoinModeName(mode));

    if (mode == JoinMode::Spectator) {
        RelayNode::SetSpectatingSessionID(session->info.m_sessionID);
        SubscribeBurst(session->info.m_sessionID);
        NetSession::TriggerSpectateSessionEvent(session);
    } else {
        RelayNode::SetSpectatingSessionID(nullptr);
        SubscribeSessionEvents();
    }
    m_keyExchangeStream = RelayNodeCrypt::KeyExchangeStreamOf(session->info.m_sessionID);
    InvokeRepeating(kTickName, [this] { DoTickUpdate(); }, kFirstTick_s, kTick_s);
    return true;
}

namespace {

std::string LanAddressOf(const ClientGUID* client) {
    if (!client) return {};
    const auto endpoint = RelayNode::GetEndPointForLanClientGUID(client->GetValues());
    if (!endpoint || endpoint->Family() != AF_INET) return {};
    in_addr raw{};
    raw.s_addr = htonl(endpoint->IPv4Address());
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &raw, text, sizeof text) ? std::string(text) : std::string();
}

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
        if (!ExperienceSession::GetIsSpectator() && ExperienceSession::GetIsHost()) return std::nullopt;
        NetSession* session = NetObjects::instance()->Session();
        const NetSession::MemberInfo* host = session ? session->GetHost() : nullptr;
        if (!host || !host->m_clientID) return std::nullopt;
        ClientGUID* id = host->m_clientID;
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
    if (instance() != this) return;
    SessionRequestHandler::SetSessionSource(&PeersOfActiveSession);
    FileCache::SetSessionSource(CacheSessionSource());
    RelayNodeCrypt::SetSessionSource(ActiveSessionView);
}

void NetObjects::Start() { StartCoroutine(LocalSessionJoin()); }

Engine::Coroutine NetObjects::LocalSessionJoin() {
    auto ready = Engine::WaitUntil([] {
        return NetSessions::LocalSession() != nullptr && Database::exists() && Database::instance()->HasOpened();
    });
    co_await ready;
    JoinSession(NetSessions::LocalSession(), JoinMode::Normal);
    AvatarSpawner::instance().SpawnPlayerAvatar();
    Initialised = true;
}

void NetObjects::DoTickUpdate() {
    // Session keys are wrapped with the key exchange's pairwise keys: without
    // it there is nothing to send them with.
    if (--keySendInterval <= 0 && KeyExchange::exists()) {
        RelayNodeCrypt::SetKeyExchangeStream(m_keyExchangeStream);
        RelayNodeCrypt::UpdateAndSendKeys();
        keySendInterval = kTicksPerKeyUpdate;
    }
}

void NetObjects::LeaveSession() {
    if (m_mode == Mode::Inactive) return;
    if (m_joinMode == JoinMode::Spectator)
        UnsubscribeBurst();
    else
        UnsubscribeSessionEvents();
    CancelInvoke(kTickName);
    RelayNode::PurgeAdvertisedStreams();
    Engine::Debug::Log("NetObjects leave objdown");
    std::shared_ptr<NetSession> left = std::move(m_currentSession);
    m_currentSession.reset();
    m_mode = Mode::Inactive;
    m_myClientIndex = -1;
    NetSessions::SetActiveSession(nullptr);
    NetSession::TriggerLeaveSessionEvent(left.get());
}

void NetObjects::MigrateHost(MemoryStream& packet) {
    try {
        NetSession* session = ActiveSession();
        if (!session) return;
        // The session reads the id change; then listen under the new id.
        session->OnSpectateHostMigrateMessage(packet);
        UnsubscribeBurst();
        if (m_mode != Mode::Inactive && m_joinMode == JoinMode::Spectator && m_currentSession)
            SubscribeBurst(m_currentSession->info.m_sessionID);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void NetObjects::HandleClientDisconnect(ClientGUID*, std::int32_t) { RelayNode::PurgeAdvertisedStreams(); }

// The session layer leaves the session on a kick; the layer has no objects
// of that session to drop yet.
void NetObjects::OnKickedFromSession(std::int32_t) {}

void NetObjects::OnHostChanged(NetSession* session, std::int32_t, std::int32_t, bool) {
    // The host's index moved: our mode follows who owns the session now.
    if (!session || session != m_currentSession.get() || m_mode == Mode::Inactive) return;
    m_mode = session->AmHost() ? Mode::Server : Mode::Client;
}

RelayNode::StreamReceiverCallback NetObjects::BurstReceiver() {
    return RelayNode::StreamReceiverCallback(HandlerKey(this, kBurst), [this](MemoryStream& m) { MigrateHost(m); });
}

void NetObjects::SubscribeBurst(GUID* sessionID) {
    if (!sessionID) return;
    m_hostmigrateStreamID = StreamGUID::GetGlobal(sessionID->ToString(), kControlCompatibility);
    RelayNode::BeginSubscribe(m_hostmigrateStreamID, BurstReceiver());
}

void NetObjects::UnsubscribeBurst() {
    if (!m_hostmigrateStreamID) return;
    RelayNode::EndSubscribe(m_hostmigrateStreamID, BurstReceiver());
    m_hostmigrateStreamID = nullptr;
}

void NetObjects::SubscribeSessionEvents() {
    if (!m_currentSession || m_sessionEventsSubscribed) return;
    m_currentSession->OnClientDisconnect.Add(
        NetSession::ClientDisconnectFunc::HandlerType(HandlerKey(this, kDisconnect), [this](ClientGUID* c, std::int32_t i) {
            HandleClientDisconnect(c, i);
        }));
    m_currentSession->OnKickedFromSession.Add(NetSession::KickedFunc::HandlerType(
        HandlerKey(this, kKicked), [this](std::int32_t reason) { OnKickedFromSession(reason); }));
    NetSession::AllSessions().OnHostChanged.Add(NetSession::HostChangedFunc::HandlerType(
        HandlerKey(this, kHostChanged), [this](NetSession* s, std::int32_t o, std::int32_t n, bool left) {
            OnHostChanged(s, o, n, left);
        }));
    m_sessionEventsSubscribed = true;
}

void NetObjects::UnsubscribeSessionEvents() {
    if (!m_sessionEventsSubscribed) return;
    m_sessionEventsSubscribed = false;
    if (m_currentSession) {
        m_currentSession->OnClientDisconnect.Remove(
            NetSession::ClientDisconnectFunc::HandlerType(HandlerKey(this, kDisconnect), {}));
        m_currentSession->OnKickedFromSession.Remove(NetSession::KickedFunc::HandlerType(HandlerKey(this, kKicked), {}));
    }
    NetSession::AllSessions().OnHostChanged.Remove(NetSession::HostChangedFunc::HandlerType(HandlerKey(this, kHostChanged), {}));
}

void NetObjects::Teardown() {
    const bool registered = exists() && instance() == this;
    try {
        LeaveSession();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    Singleton<NetObjects>::Teardown();
    if (registered) {
        SessionRequestHandler::SetSessionSource({});
        FileCache::SetSessionSource({});
        RelayNodeCrypt::SetSessionSource({});
        Engine::Debug::Log("NetObjects: destroyed");
    }
}

}  // namespace Zorvik
