/*
 * Joins this client's id, its control channel and its presence record, which share the
 * runtime-wide state behind Class() and Comms(). Control messages enter through OnCommsMessage,
 * which resolves the sender of the channel and then calls listeners, answers a blocking query or
 * passes on a key share. Presence setters only change the record held by update();
 * SendLiveClientUpdate completes it from the active session and settings and publishes it. A
 * change of id has to stop the channel first and start it again after, since both the server and
 * its endpoint are built from the id.
 */
#include "net/sessions/NetClient.h"

#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <set>

#include "backend/Account.h"
#include "backend/HttpServer.h"
#include "backend/Profile.h"
#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "foundation/ObjectSync.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/sessions/SessionPresencePublisher.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/Endpoint.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "backend/Features.h"
#include "foundation/ProductVersion.h"

namespace Zorvik {

namespace {

// Builds a new handler at each call. It carries the same key each time, which is how
// StopClientComms can remove the one InitClientComms added without storing it.
NetReliableServer::ReceiveFunc CommsReceiver() {
    return NetReliableServer::ReceiveFunc(HandlerKey(&NetClient::Comms(), 2), &NetClient::OnCommsMessage);
}

// The wire has no null identifier: "none" is the all-zero id.
SessionGUID* NullSessionID() {
    const std::array<std::uint8_t, 16> zero{};
    return SessionGUID::FromBytes(zero);
}

// A missing id matches nobody, so callers may pass an optional field straight in.
bool SameClient(const ClientGUID* a, const GuidData& b) { return a && a->GetValues() == b; }

}  // namespace

namespace {

// Writes into the state being made: going through Class() here would make it again.
Handler<void(const std::shared_ptr<HttpServer::Port>&)> PortListener(NetClient::ClassState* state) {
    return Handler<void(const std::shared_ptr<HttpServer::Port>&)>(
        HandlerKey(state, 1), [state](const std::shared_ptr<HttpServer::Port>& port) {
            // A null port object leaves the last known port in place.
            if (port) state->serverPort = *port;
        });
}

}  // namespace

NetClient::ClassState::ClassState(Engine::Runtime&) {
    ObjectSync::Subscribe(PortListener(this));
    PublishSessionPresence();
}

// The listener captured a raw pointer to this state, so it has to leave the hub before the state
// goes. An exception escaping a destructor would end the process, hence the log.
NetClient::ClassState::~ClassState() {
    try {
        ObjectSync::UnSubscribe(PortListener(this));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

NetClient::ClassState& NetClient::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

// An empty std::function throws when called, so the query is tested first; with none installed the
// answer is no. Peers' blocking queries don't come through here but through m_blockedAccounts.
bool NetClient::IsBlocked(const std::string& accountID) {
    const AccountQuery& q = Class().m_isBlocked;
    return q && q(accountID);
}

bool NetClient::IsFriend(const std::string& accountID) {
    const AccountQuery& q = Class().m_isFriend;
    return q && q(accountID);
}

bool NetClient::IsFeaturedPerson(const std::string& accountID) {
    const AccountQuery& q = Class().m_isFeatured;
    return q && q(accountID);
}

// The default is the reverse of the account queries: no source gives true, and only an installed
// source that returns false gives false.
bool NetClient::HeadphonesConnected() {
    const HeadphonesSource& s = Class().m_headphones;
    return !s || s();
}


// The key exchange declares its conversation at this channel's endpoint.
NetClient::CommsState::CommsState(Engine::Runtime&) {
    // The endpoint is looked up at each call, so the exchange follows a channel restart and gets
    // null while the channel is stopped.
    KeyExchange::SetEndpointSource([this] { return m_clientEndpoint.get(); });
}

NetClient::CommsState::~CommsState() { KeyExchange::SetEndpointSource({}); }

NetClient::CommsState& NetClient::Comms() {
    MyClientID();  // the id tables exist before the channel's state
    return Engine::Runtime::Get().Service<CommsState>();
}

// --- identity ---

void NetClient::ChangeClientGUID() {
    Engine::Debug::Log("ChangeClientGUID");
    ClassState& state = Class();
    // Read before the stop, which clears the pointer; a channel that wasn't running stays off
    // under the new id.
    const bool commsRunning = Comms().m_clientCommServer != nullptr;
    StopClientComms();
    NewMyClientID();
    // Derived from the old id. Cleared, it makes the next SendLiveClientUpdate compute the stream
    // of the new one.
    state.clientAccounceStream = nullptr;
    if (commsRunning) InitClientComms();
}

// --- control channel ---

void NetClient::InitClientComms() {
    CommsState& state = Comms();
    // Makes a second call a restart: the old server loses its receiver and is closed before
    // another takes the same name.
    StopClientComms();
    ClientGUID* me = MyClientID();
    state.m_clientCommServer = std::make_unique<NetReliableServer>(me, kCommsName);
    state.m_clientCommServer->AddOnReceive(CommsReceiver());
    state.m_clientEndpoint = std::make_unique<Endpoint>();
    state.m_clientEndpoint->Start(StreamGUID::Get(me, kEndpointName, kControlCompatibility));
}

void NetClient::StopClientComms() {
    CommsState& state = Comms();
    if (state.m_clientCommServer) {
        state.m_clientCommServer->RemoveOnReceive(CommsReceiver());
        state.m_clientCommServer->Close();
        state.m_clientCommServer.reset();
    }
    if (state.m_clientEndpoint) {
        state.m_clientEndpoint->Stop();
        state.m_clientEndpoint.reset();
    }
}

// Empty both when the channel is stopped and when the server knows no sender for this remote.
// Callers treat either as an unknown sender and drop the message.
std::optional<GuidData> NetClient::SenderOfChannel(const GUID* remote) {
    NetReliableServer* server = ClientCommServer();
    if (!server) return std::nullopt;
    return server->SenderOf(remote);
}

// Removes every handler equal to h, so one added twice is gone after a single call.
void NetClient::RemoveOnInvite(const InviteHandler& h) {
    auto& v = Class().OnInvite;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

void NetClient::RemoveOnCancelInvite(const CancelInviteHandler& h) {
    auto& v = Class().OnCancelInvite;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

// The server is fetched at the time of the answer, not of the invite. A response given after the
// channel stopped is dropped silently.
void NetClient::RespondToInvite(GUID* remote, SessionGUID* sessionID, InviteResponse response) {
    NetReliableServer* server = ClientCommServer();
    if (!server) return;
    Wire::NetSession::InviteResponseMsg msg;
    msg.response = response;
    msg.m_sessionID = sessionID;
    msg.clientID = MyClientID();
    server->Send(remote, NetValue(msg));
}

// Whom the user has blocked is told only to the host of a session with a
// join under way that involves this user, and only about that join's people:
//  - this user is joining the session: about its members;
//  - this user is a member (not the host) of the active session: about the
//    one joiner, who is not a member yet.
std::optional<NetClient::BlockingQueryMsg> NetClient::AnswerBlockingQuery(const BlockingQueryMsg& query,
                                                                          const GuidData& asker) {
    ClassState& state = Class();
    // Flags already present mark an answer rather than a question; replying to it would send
    // answers back and forth.
    if (!query.m_blockFlags.empty()) return std::nullopt;
    std::optional<std::vector<std::string>> blocked;
    if (state.m_blockedAccounts) blocked = state.m_blockedAccounts();
    // No source and a source without an answer both end in silence. An empty list is different: it
    // is a real answer, with each flag false.
    if (!blocked) return std::nullopt;

    std::vector<std::string> asked;
    // A missing account id still takes a slot, because flags are matched to accounts by position.
    for (const auto& a : query.m_accountIDs) asked.push_back(a.value_or(std::string()));

    // Accepts a null session and then returns false, which is why the account checks below may
    // dereference the session without a test of their own.
    auto hostIsAsker = [&](const NetSession* s) {
        const NetSession::MemberInfo* host = s ? s->GetHost() : nullptr;
        return host && SameClient(host->m_clientID, asker);
    };
    bool allowed = false;
    const LiveClientUpdateV2& u = update();
    if (u.isWaitingToJoin && u.sessionBeingJoined && !u.sessionBeingJoined->isNull()) {
        const NetSession* joining = NetSessions::GetSessionInfo(u.sessionBeingJoined);
        if (hostIsAsker(joining))
            allowed = std::all_of(asked.begin(), asked.end(),
                                  [&](const std::string& a) { return joining->GetMemberByAccount(a) != nullptr; });
    }
    const NetSession* active = NetSessions::ActiveSession();
    // Reached only if the joining case didn't allow the query. The tests apply to the query as a
    // whole: two accounts exceed the limit of one, and a single account that is already a member
    // refuses it too.
    if (!allowed && active && !active->AmHost() && active->GetMember(MyClientID()) && hostIsAsker(active) &&
        asked.size() <= kMaxJoinerAccounts)
        allowed = std::none_of(asked.begin(), asked.end(),
                               [&](const std::string& a) { return active->GetMemberByAccount(a) != nullptr; });
    if (!allowed) return std::nullopt;

    const std::set<std::string> blockedSet(blocked->begin(), blocked->end());
    BlockingQueryMsg answer = query;
    // One flag per asked account, in the order asked: accounts A, B, C with only B blocked give
    // false, true, false.
    for (const auto& a : asked) answer.m_blockFlags.push_back(blockedSet.count(a) != 0);
    return answer;
}

// The message type picks the branch. The remote names only a channel, so each branch that acts on
// a message first needs the client behind it.
void NetClient::OnCommsMessage(const NetValue& message, GUID* remote) {
    ClassState& state = Class();
    if (const auto* invite = message.As<InviteMsg>()) {
        if (state.OnInvite.empty()) return;
        // An invite speaks for the client at the other end of its channel:
        // the invite process holds it to that client (its session's host,
        // the account it shows).
        const std::optional<GuidData> sender = SenderOfChannel(remote);
        if (!sender) {
            Engine::Debug::LogWarning("Dropped an invite on a channel without a known sender");
            return;
        }
        ClientGUID* inviter = ClientGUID::FromBytes(sender->Bytes());
        SessionGUID* session = invite->m_sessionID;
        // Holds the remote and session, so a listener may keep it and respond after this call has
        // returned.
        InviteAnswer answer = [remote, session](InviteResponse r) { RespondToInvite(remote, session, r); };
        // Iterates over a copy, since a listener may add or remove handlers while it runs. One
        // removed during the round is still called in it.
        const auto listeners = state.OnInvite;
        for (const auto& h : listeners)
            h(invite->m_accountID.value_or(std::string()), invite->m_inviterName.value_or(std::string()), session,
              answer, inviter);
    } else if (const auto* cancel = message.As<CancelInviteMsg>()) {
        const std::optional<GuidData> sender = SenderOfChannel(remote);
        if (!sender) return;
        ClientGUID* inviter = ClientGUID::FromBytes(sender->Bytes());
        const auto listeners = state.OnCancelInvite;
        for (const auto& h : listeners) h(cancel->m_sessionID, inviter);
    } else if (const auto* query = message.As<BlockingQueryMsg>()) {
        const std::optional<GuidData> asker = SenderOfChannel(remote);
        if (!asker) return;
        const auto answer = AnswerBlockingQuery(*query, *asker);
        if (!answer) {
            // An incoming answer also yields nothing here, and that is normal; only an unanswered
            // question is logged.
            if (query->m_blockFlags.empty()) Engine::Debug::LogWarning("Blocking query not answered: no join involves the asker");
            return;
        }
        if (NetReliableServer* server = ClientCommServer()) server->Send(remote, NetValue(*answer));
    } else if (const auto* share = message.As<KeyShareMsg>()) {
        const std::optional<GuidData> sender = SenderOfChannel(remote);
        // A client can share a key only under its own id. Without this check, a share could name a
        // different client and be stored for it.
        if (!sender || !SameClient(share->clientID, *sender)) {
            Engine::Debug::LogWarning("Dropped key share not sent by the client it names");
            return;
        }
        KeyExchange::TakeKeyShare(share->clientID, share->accountID.value_or(std::string()), share->keyShareBlob);
    }
    // Text messages and anything else: ignored.
}

// --- presence ---

StreamGUID* NetClient::GetClientUpdateStreamID(const ClientGUID* clientID) {
    // NetClientWatcher subscribes through this same function, so publisher and watcher meet on one
    // stream. Changing the suffix or compatibility string cuts off peers that use the present one.
    return StreamGUID::GetGlobal(clientID->ToString() + "_ClientUpdate", kControlCompatibility);
}

// Filled at first use, with the none id in place of null pointers. Later calls return the same
// record, so payload entries persist from one publish to the next until overwritten.
NetClient::LiveClientUpdateV2& NetClient::update() {
    ClassState& state = Class();
    if (!state.m_updateMade) {
        state.m_updateMade = true;
        state.s_update.myProductVersion = ProductVersion::VERSION();
        state.s_update.myCurrentSessionsHost = MyClientID();
        state.s_update.myCurrentSession = NullSessionID();
        state.s_update.sessionBeingJoined = NullSessionID();
    }
    return state.s_update;
}

void NetClient::SetPayload(const std::string& key, NetValue value) { update().m_payload[key] = std::move(value); }

bool NetClient::CanShowAccount() { return !KeyExchange::exists() || KeyExchange::instance()->P2PKeyExchangeReady(); }

// An existing account that has no id yet also gives an empty string.
std::string NetClient::MyAccountID() {
    if (Account::exists())
        if (const auto& id = Account::instance()->id) return *id;
    return {};
}

std::optional<std::string> NetClient::MyProfileName() {
    if (Profile::exists()) return Profile::instance()->profileName();
    return std::nullopt;
}

// Does nothing without an active session, so values stored by the setters wait in the record until
// a later call finds one.
void NetClient::SendLiveClientUpdate() {
    NetSession* session = NetSessions::ActiveSession();
    if (!session) return;
    ClassState& state = Class();
    LiveClientUpdateV2& u = update();
    u.myCurrentSession = session->info.m_sessionID;
    const NetSession::MemberInfo* host = session->GetHost();
    // A session whose host isn't known yet is published with this client as its host.
    u.myCurrentSessionsHost = host && host->m_clientID ? host->m_clientID : MyClientID();
    u.myAccountID = MyAccountID();
    u.myDisplayName = MyProfileName().value_or(std::string());
    // Only the host reports a recording; other members publish false even while the session is
    // being recorded.
    u.isRecording = session->info.m_isRecording && session->AmHost();
    // Port 0 means unknown and is left out, though an entry from an earlier publish stays.
    if (state.serverPort != 0) SetPayload("fslp", NetValue(state.serverPort));
    const NetSessions::ClassState& settings = NetSessions::Class();
    SetPayload("RandomMatch", NetValue(settings.m_randomMatchesValue));
    SetPayload("Spectate", NetValue(settings.m_spectableModeValue));
    SetPayload("IsSpectating", NetValue(state.isSpectating));
    SetPayload("IsPlayingRecording", NetValue(SessionRecorder::Playing()));
    SetPayload("LastKnownPlatform", NetValue(state.lastKnownPlatform));
    if (!state.clientAccounceStream) state.clientAccounceStream = GetClientUpdateStreamID(MyClientID());
    RelayNode::Publish(state.clientAccounceStream, NetValue(u), true);
    if (Features::IsEnabled(Feature::Spectate)) session->PingSpectatedSession();
}

void NetClient::SetOnlineState(bool online) {
    SetPayload("OnlineState", NetValue(online));
    // Going offline ends every invite and join under way.
    if (!online) SessionConnector::CancelAllPending();
}

void NetClient::SetBusyState(bool busy) {
    SetPayload("BusyState", NetValue(busy));
    // Nobody watches a busy user. The busy state is set again and again while
    // it lasts; it holds the suspension once.
    bool& holds = Class().busyHoldsSpectateSuspension;
    // Busy, busy, not busy suspends spectating once and resumes it once, while pending joins are
    // cancelled on both busy calls. A not-busy call without a held suspension leaves spectating
    // alone, so other suspensions aren't released by it.
    if (busy) {
        SessionConnector::CancelAllPending();
        if (!holds) NetSession::DisableSpectateForSession();
        holds = true;
    } else if (holds) {
        holds = false;
        NetSession::EnableSpectateForSession();
    }
}
void NetClient::SetRandomMatch(bool on) { SetPayload("RandomMatch", NetValue(on)); }
void NetClient::SetSpectateMode(std::int32_t mode) { SetPayload("Spectate", NetValue(mode)); }
void NetClient::SetSpectatIsStpectating(bool spectating) {
    Class().isSpectating = spectating;
    SetPayload("IsSpectating", NetValue(spectating));
}
void NetClient::SetPlayingRecording(bool playing) { SetPayload("IsPlayingRecording", NetValue(playing)); }
void NetClient::SetLastKnownPlatform(const std::string& platform) {
    Class().lastKnownPlatform = platform;
    SetPayload("LastKnownPlatform", NetValue(platform));
}

// Besides presence, this opens the joining case in AnswerBlockingQuery: the host of this session
// may then ask about its members until RemoveCurrentJoinSession.
void NetClient::SetCurrentJoinSession(SessionGUID* sessionID) {
    LiveClientUpdateV2& u = update();
    u.isWaitingToJoin = true;
    u.sessionBeingJoined = sessionID;
}

void NetClient::RemoveCurrentJoinSession() {
    LiveClientUpdateV2& u = update();
    u.isWaitingToJoin = false;
    u.sessionBeingJoined = NullSessionID();
}

std::optional<Engine::UdpEndpoint> NetClient::TryGetLANClientEndPoint(const ClientGUID* client) {
    if (!client) return std::nullopt;
    return RelayNode::GetEndPointForLanClientGUID(client->GetValues());
}

Engine::Coroutine NetClient::GetHttpEndpointForLanClient(ClientGUID* client, std::function<void(std::string)> found) {
    const auto lan = TryGetLANClientEndPoint(client);
    // The address and port are split at the last colon further down, and only IPv4 peers are
    // looked up.
    if (!lan || lan->Family() != AF_INET) co_return;
    // Shared with the handler, and its address serves as the handler's key, so lookups running at
    // the same time don't remove each other's handler. Below zero means no port yet.
    auto port = std::make_shared<std::int32_t>(-1);
    const GuidData wanted = client->GetValues();
    const NetClientWatcher::ReceiveHandler receiver(
        HandlerKey(port.get(), 1), [port, wanted](ClientGUID* from, const NetClientWatcher::LiveClientUpdateV2* update) {
            // A null update stands for an unreadable record. That, another client's record, or one
            // without the port entry leaves the search running.
            if (!from || !update || from->GetValues() != wanted) return;
            const auto it = update->m_payload.find("fslp");
            if (it == update->m_payload.end()) return;
            if (const std::int32_t* p = it->second.As<std::int32_t>()) *port = *p;
        });
    // Added before the first watch, so the first record that watch brings is seen. Records
    // received earlier aren't consulted.
    NetClientWatcher::AddOnReceiveLiveClientInfo(receiver);
    const double end = Engine::Time::unscaledTime() + kHttpEndpointLookup_s;
    while (*port < 0 && Engine::Time::unscaledTime() < end) {
        // Does nothing while the watch stands; repeated each frame, it restores one that other
        // code ended.
        NetClientWatcher::WatchClient(client);
        co_await Engine::NextFrame();
    }
    NetClientWatcher::UnwatchClient(client);
    NetClientWatcher::RemoveOnReceiveLiveClientInfo(receiver);
    // Catches the timeout, where the port is still -1, and useless values: a peer naming 0 or
    // 70000 ends the wait at once but gets no callback.
    if (*port <= 0 || *port > 65535) co_return;
    const std::string address = lan->ToString();
    // Swaps the port the peer was heard on for its server's: "host:40000" with port 8080 becomes
    // "host:8080".
    found(address.substr(0, address.rfind(':')) + ":" + std::to_string(*port));
}

}  // namespace Zorvik
