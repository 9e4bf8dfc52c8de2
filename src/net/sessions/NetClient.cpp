#include "net/sessions/NetClient.h"

#include <algorithm>
#include <array>
#include <set>

#include "backend/Account.h"
#include "backend/HttpServer.h"
#include "backend/Profile.h"
#include "foundation/GUID.h"
#include "foundation/HandlerKey.h"
#include "foundation/ObjectSync.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/RelaySender.h"
#include "net/transport/Endpoint.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "recording/RelayRecord.h"
#include "startup/ProductVersion.h"

namespace Zorvik {

namespace {

constexpr std::size_t kIdBytes = 16;

RelayNode::StreamReceiverCallback HandshakeTap() {
    return RelayNode::StreamReceiverCallback(HandlerKey(&NetClient::Comms(), 1),
                                             [](MemoryStream& packet) { NetClient::OnHandshake(packet); });
}

NetReliableServer::ReceiveFunc CommsReceiver() {
    return NetReliableServer::ReceiveFunc(HandlerKey(&NetClient::Comms(), 2), &NetClient::OnCommsMessage);
}

// The wire has no null identifier: "none" is the all-zero id.
SessionGUID* NullSessionID() {
    const std::array<std::uint8_t, 16> zero{};
    return SessionGUID::FromBytes(zero);
}

bool SameClient(const ClientGUID* a, const GuidData& b) { return a && a->GetValues() == b; }

}  // namespace

namespace {

// Writes into the state being made: going through Class() here would make it again.
Handler<void(const std::shared_ptr<HttpServer::Port>&)> PortListener(NetClient::ClassState* state) {
    return Handler<void(const std::shared_ptr<HttpServer::Port>&)>(
        HandlerKey(state, 1), [state](const std::shared_ptr<HttpServer::Port>& port) {
            if (port) state->serverPort = *port;
        });
}

}  // namespace

NetClient::ClassState::ClassState(Engine::Runtime&) { ObjectSync::Subscribe(PortListener(this)); }

NetClient::ClassState::~ClassState() {
    try {
        ObjectSync::UnSubscribe(PortListener(this));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

NetClient::ClassState& NetClient::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

NetClient::CommsState::CommsState(Engine::Runtime&) {}
NetClient::CommsState::~CommsState() = default;

NetClient::CommsState& NetClient::Comms() {
    MyClientID();  // the id tables exist before the channel's state
    return Engine::Runtime::Get().Service<CommsState>();
}

// --- identity ---

ClientGUID* NetClient::MyClientID() {
    ClassState& state = Class();
    if (!state.m_started) {
        state.m_started = true;
        state.m_myClientID = ClientGUID::MakeNew(kClientIdNonce);
    }
    return state.m_myClientID;
}

ClientGUID* NetClient::PreviousClientID() { return Class().m_previousClientID; }

void NetClient::ChangeClientGUID() {
    Engine::Debug::Log("ChangeClientGUID");
    ClassState& state = Class();
    const bool commsRunning = Comms().m_clientCommServer != nullptr;
    StopClientComms();
    state.m_previousClientID = MyClientID();
    state.m_myClientID = ClientGUID::MakeNew(kClientIdNonce);
    state.clientAccounceStream = nullptr;
    if (commsRunning) InitClientComms();
}

// --- control channel ---

void NetClient::InitClientComms() {
    CommsState& state = Comms();
    StopClientComms();
    ClientGUID* me = MyClientID();
    state.m_clientCommServer = std::make_unique<NetReliableServer>(me, kCommsName);
    state.m_clientCommServer->AddOnReceive(CommsReceiver());
    state.m_handshakeStream = state.m_clientCommServer->HandshakeStream();
    // After the server's own handshake receiver, so the channel exists first.
    if (state.m_handshakeStream) RelayNode::BeginSubscribe(state.m_handshakeStream, HandshakeTap());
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
    if (state.m_handshakeStream) {
        RelayNode::EndSubscribe(state.m_handshakeStream, HandshakeTap());
        state.m_handshakeStream = nullptr;
    }
    state.m_channelSenders.clear();
    if (state.m_clientEndpoint) {
        state.m_clientEndpoint->Stop();
        state.m_clientEndpoint.reset();
    }
}

void NetClient::OnHandshake(MemoryStream& packet) {
    CommsState& state = Comms();
    const auto bytes = packet.GetBuffer();
    if (bytes.size() < kIdBytes) return;
    const std::optional<GuidData> sender = RelaySender::Of(packet, kIdBytes, state.m_handshakeStream);
    if (!sender) return;
    const GuidData channel = GUID::ArrayToVals(bytes, 0);
    // Caps the table against a stream of handshakes: forget channels the
    // server no longer holds.
    if (state.m_channelSenders.size() >= 2 * NetReliableServer::kMaxConnections && state.m_clientCommServer) {
        std::erase_if(state.m_channelSenders, [&](const auto& entry) {
            for (const auto& [remote, conn] : state.m_clientCommServer->connections())
                if (remote && remote->GetValues() == entry.first) return false;
            return true;
        });
        if (state.m_channelSenders.size() >= 2 * NetReliableServer::kMaxConnections) return;
    }
    // The first handshake opened the channel; later ones do not re-own it.
    state.m_channelSenders.emplace(channel, *sender);
}

std::optional<GuidData> NetClient::SenderOfChannel(const GUID* remote) {
    if (!remote) return std::nullopt;
    const auto& senders = Comms().m_channelSenders;
    const auto it = senders.find(remote->GetValues());
    if (it == senders.end()) return std::nullopt;
    return it->second;
}

void NetClient::RemoveOnInvite(const InviteHandler& h) {
    auto& v = Class().OnInvite;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

void NetClient::RemoveOnCancelInvite(const CancelInviteHandler& h) {
    auto& v = Class().OnCancelInvite;
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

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
    if (!query.m_blockFlags.empty() || !state.m_blockedAccounts) return std::nullopt;
    const std::optional<std::vector<std::string>> blocked = state.m_blockedAccounts();
    if (!blocked) return std::nullopt;

    std::vector<std::string> asked;
    for (const auto& a : query.m_accountIDs) asked.push_back(a.value_or(std::string()));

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
    if (!allowed && active && !active->AmHost() && active->GetMember(MyClientID()) && hostIsAsker(active) &&
        asked.size() <= kMaxJoinerAccounts)
        allowed = std::none_of(asked.begin(), asked.end(),
                               [&](const std::string& a) { return active->GetMemberByAccount(a) != nullptr; });
    if (!allowed) return std::nullopt;

    const std::set<std::string> blockedSet(blocked->begin(), blocked->end());
    BlockingQueryMsg answer = query;
    for (const auto& a : asked) answer.m_blockFlags.push_back(blockedSet.count(a) != 0);
    return answer;
}

void NetClient::OnCommsMessage(const NetValue& message, GUID* remote) {
    ClassState& state = Class();
    if (const auto* invite = message.As<InviteMsg>()) {
        if (state.OnInvite.empty()) return;
        SessionGUID* session = invite->m_sessionID;
        InviteAnswer answer = [remote, session](InviteResponse r) { RespondToInvite(remote, session, r); };
        const auto listeners = state.OnInvite;
        for (const auto& h : listeners)
            h(invite->m_accountID.value_or(std::string()), invite->m_inviterName.value_or(std::string()), session,
              answer);
    } else if (const auto* cancel = message.As<CancelInviteMsg>()) {
        const auto listeners = state.OnCancelInvite;
        for (const auto& h : listeners) h(cancel->m_sessionID);
    } else if (const auto* query = message.As<BlockingQueryMsg>()) {
        const std::optional<GuidData> asker = SenderOfChannel(remote);
        if (!asker) return;
        const auto answer = AnswerBlockingQuery(*query, *asker);
        if (!answer) {
            if (query->m_blockFlags.empty()) Engine::Debug::LogWarning("Blocking query not answered: no join involves the asker");
            return;
        }
        if (NetReliableServer* server = ClientCommServer()) server->Send(remote, NetValue(*answer));
    } else if (const auto* share = message.As<KeyShareMsg>()) {
        const std::optional<GuidData> sender = SenderOfChannel(remote);
        if (!sender || !SameClient(share->clientID, *sender)) {
            Engine::Debug::LogWarning("Dropped key share not sent by the client it names");
            return;
        }
        if (state.m_keyShareHandler)
            state.m_keyShareHandler(share->clientID, share->accountID.value_or(std::string()), share->keyShareBlob);
    }
    // Text messages and anything else: ignored.
}

// --- presence ---

StreamGUID* NetClient::GetClientUpdateStreamID(const ClientGUID* clientID) {
    return StreamGUID::GetGlobal(clientID->ToString() + "_ClientUpdate", kControlCompatibility);
}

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

std::string NetClient::MyAccountID() {
    if (Account::exists())
        if (const auto& id = Account::instance()->id) return *id;
    return {};
}

std::optional<std::string> NetClient::MyProfileName() {
    if (Profile::exists()) return Profile::instance()->profileName();
    return std::nullopt;
}

void NetClient::SendLiveClientUpdate() {
    NetSession* session = NetSessions::ActiveSession();
    if (!session) return;
    ClassState& state = Class();
    LiveClientUpdateV2& u = update();
    u.myCurrentSession = session->info.m_sessionID;
    const NetSession::MemberInfo* host = session->GetHost();
    u.myCurrentSessionsHost = host && host->m_clientID ? host->m_clientID : MyClientID();
    u.myAccountID = MyAccountID();
    u.myDisplayName = MyProfileName().value_or(std::string());
    u.isRecording = session->info.m_isRecording && session->AmHost();
    if (state.serverPort != 0) SetPayload("fslp", NetValue(state.serverPort));
    const NetSessions::ClassState& settings = NetSessions::Class();
    SetPayload("RandomMatch", NetValue(settings.m_randomMatchesValue));
    SetPayload("Spectate", NetValue(settings.m_spectableModeValue));
    SetPayload("IsSpectating", NetValue(state.isSpectating));
    SetPayload("IsPlayingRecording", NetValue(RelayRecord::IsPlayingRecording()));
    SetPayload("LastKnownPlatform", NetValue(state.lastKnownPlatform));
    if (!state.clientAccounceStream) state.clientAccounceStream = GetClientUpdateStreamID(MyClientID());
    RelayNode::Publish(state.clientAccounceStream, NetValue(u), true);
}

void NetClient::SetOnlineState(bool online) { SetPayload("OnlineState", NetValue(online)); }
void NetClient::SetBusyState(bool busy) { SetPayload("BusyState", NetValue(busy)); }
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

}  // namespace Zorvik
