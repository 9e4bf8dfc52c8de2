// Host side of the join and spectate protocol: requests on the
// "SessionMembership" server, the decisions on them, and the seat choice.

#include <algorithm>
#include <exception>

#include "net/transport/MyClientID.h"
#include "net/transport/NetMultiMessageStream.h"

#include "foundation/HandlerKey.h"
#include "foundation/LocalString.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/CoordinatedSessionLaunch.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionRecorder.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetValue.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "backend/Features.h"
#include "foundation/ProductVersion.h"
#include "xr/view/MagnetometerDirectionHinting.h"

namespace Zorvik {

namespace {

// The one flag with a leading '0' that IsRefusingFlag lets through. It follows a ':' in the
// account id of a join request and lets the request be considered while the session is closed to
// ordinary joins.
constexpr const char* kCoordinatedJoinFlag = "0cj";

// The deadlines of a pending request are set and tested with this clock, so both ends must keep
// using the same one.
double Now_s() { return Engine::Time::realtimeSinceStartup(); }

// An absent field reads as empty, so a request without an account id takes the same path as one
// with an empty id and is refused in UpdatePendingRequests.
std::string Text(const std::optional<std::string>& s) { return s.value_or(std::string()); }

// The account id before the first ':' and the flags after each one.
std::pair<std::string, std::vector<std::string>> SplitAccountID(const std::string& accountID) {
    // "abc:0cj:x" gives account "abc" and flags {"0cj", "x"}; "abc" gives no flags. A trailing
    // colon, as in "abc:", gives one empty flag, which IsRefusingFlag turns into a denial. The
    // loop pushes at least one part even for an empty id, so front() below is valid.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = accountID.find(':', start);
        parts.push_back(accountID.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    std::string account = std::move(parts.front());
    parts.erase(parts.begin());
    return {std::move(account), std::move(parts)};
}

// A flag that is empty, or reserved (leading '0') and not one we know.
bool IsRefusingFlag(const std::string& flag) { return flag.empty() || (flag[0] == '0' && flag != kCoordinatedJoinFlag); }

std::string WithLocalText(const std::string& name, LocalizedStrings id) {
    return name + " " + LocalString::Get(id).value_or(std::string());
}

// Maps any seat number to 0..count-1. Adding count handles C++'s negative remainder: with 4 seats,
// -1 becomes 3 and 5 becomes 1. count must be above zero, so callers first rule out a scene with
// no centres.
int SeatModulo(std::int32_t seat, int count) { return static_cast<int>(((seat % count) + count) % count); }

}  // namespace

// --- the request server ---

void NetSession::StartSessionCommServer() {
    // A restart closes the old server and drops the requests that came through it, since their
    // channels belong to that server. Without a session id the session is left with no server, and
    // the send methods below do nothing.
    StopSessionCommServer();
    if (!info.m_sessionID) return;
    m_sessionCommServer = std::make_unique<NetReliableServer>(info.m_sessionID, kMembershipName);
    // The handler holds a weak handle rather than this, so a message delivered after the session
    // has gone finds nothing to call.
    std::weak_ptr<NetSession*> self = m_self;
    m_sessionCommServer->AddOnReceive(NetReliableServer::ReceiveFunc(HandlerKey(this, 1), [self](const NetValue& v, GUID* remote) {
        if (auto s = self.lock(); s && *s) (*s)->OnSessionCommsMsg(v, remote);
    }));
}

void NetSession::StopSessionCommServer() {
    if (!m_sessionCommServer) return;
    m_sessionCommServer->Close();
    m_sessionCommServer.reset();
    // The server is already gone here, so these requesters get no answer; what remains is to end
    // the presence watches their requests started. The keys are copied first because DropPending
    // erases from the map, which would invalidate the iterator of a loop over it.
    std::vector<GuidData> keys;
    for (const auto& [key, pending] : m_pendingJoins) keys.push_back(key);
    for (const auto& key : keys) DropPending(key, true);
}

void NetSession::OnSessionCommsMsg(const NetValue& obj, GUID* remoteID) {
    // The message type selects the handler, and a value of another type is ignored without a
    // reply.
    if (const auto* join = obj.As<JoinRequestMsg>())
        HandleJoinRequestMsg(*join, remoteID);
    else if (const auto* spectate = obj.As<SpectateRequestMsg>())
        HandleSpectateRequestMsg(*spectate, remoteID);
    else if (const auto* cancel = obj.As<CancelJoinMsg>())
        HandleCancelJoinMsg(*cancel, remoteID);
}

void NetSession::SendJoinResponse(GUID* remote, JoinResponse response) {
    if (!m_sessionCommServer) return;
    JoinResponseMsg msg;
    msg.m_response = response;
    m_sessionCommServer->Send(remote, NetValue(msg));
}

void NetSession::SendSpectateResponse(GUID* remote, SpectateResponse response) {
    if (!m_sessionCommServer) return;
    SpectateResponseMsg msg;
    msg.m_response = response;
    m_sessionCommServer->Send(remote, NetValue(msg));
}

bool NetSession::FromNamedClient(GUID* remote, const ClientGUID* named) const {
    // Compares the id the transport reports for the channel with the id written in the message, by
    // value and not by pointer. Each of the three request handlers calls this first, because
    // everything after it is keyed on the named id: without it one client could ask or cancel in
    // the name of another.
    if (!m_sessionCommServer || !named || named->isNull()) return false;
    const std::optional<GuidData> sender = m_sessionCommServer->SenderOf(remote);
    return sender && *sender == named->GetValues();
}

bool NetSession::HasPendingRequest(const ClientGUID* clientID) const {
    // Joins and spectates share this map under the client id, so a client has at most one pending
    // request of either kind.
    return clientID && m_pendingJoins.count(clientID->GetValues()) != 0;
}

void NetSession::AddPending(const GuidData& key, PendingRequest request) {
    ClientGUID* client = request.spectate ? request.spectateRequest.m_spectatorClientID : request.join.m_joiningClientID;
    // The token tells this request from an earlier one under the same key, so that a late decision
    // on the earlier one can be recognised.
    request.token = m_nextPendingToken++;
    const double now = Now_s();
    // Two limits run from the moment of the request: claimDeadline_s bounds the wait for proof of
    // the account, and expires_s bounds the wait for a decision once the request is verified. Time
    // spent on verification therefore counts against the second limit too.
    request.claimDeadline_s = now + (KeyExchange::exists() ? kKeyCheckWait_s : kPresenceWait_s);
    request.expires_s = now + kPendingLifetime_s;
    // This must be asked before WatchClient, which would change the answer. The result records
    // whether this request began the watch, so that DropPending does not end one that was already
    // running for another reason.
    request.startedWatch = !NetClientWatcher::IsWatching(client);
    if (request.startedWatch) NetClientWatcher::WatchClient(client);
    m_pendingJoins[key] = std::move(request);
}

// unwatch: also end the presence watch the request started (a refused or
// withdrawn requester; an accepted one stays followed).
void NetSession::DropPending(const GuidData& key, bool unwatch) {
    const auto it = m_pendingJoins.find(key);
    if (it == m_pendingJoins.end()) return;
    if (unwatch && it->second.startedWatch) {
        // The client pointer is read from the entry, so this has to come before the erase.
        ClientGUID* client =
            it->second.spectate ? it->second.spectateRequest.m_spectatorClientID : it->second.join.m_joiningClientID;
        NetClientWatcher::UnwatchClient(client);
    }
    m_pendingJoins.erase(it);
}

// --- requests ---

void NetSession::HandleJoinRequestMsg(const JoinRequestMsg& msg, GUID* remoteID) {
    ClientGUID* joiner = msg.m_joiningClientID;
    if (!FromNamedClient(remoteID, joiner)) {
        Engine::Debug::LogWarning("Join request denied: its channel was not opened by the client it names");
        SendJoinResponse(remoteID, JoinResponse::Deny);
        return;
    }
    const GuidData key = joiner->GetValues();
    if (const auto it = m_pendingJoins.find(key); it != m_pendingJoins.end()) {
        // The same client on a new channel: the decision goes where it now listens.
        if (!it->second.spectate) it->second.channel = remoteID;
        SendJoinResponse(remoteID, JoinResponse::Pending);
        return;
    }
    // From here on the bare account id is used. The block list check and the later comparison with
    // the proven account would both fail to match an id that still carried its flags.
    auto [accountID, flags] = SplitAccountID(Text(msg.m_accountID));
    if (std::any_of(flags.begin(), flags.end(), IsRefusingFlag)) {
        SendJoinResponse(remoteID, JoinResponse::Deny);
        return;
    }
    const bool coordinated = std::find(flags.begin(), flags.end(), kCoordinatedJoinFlag) != flags.end();
    // An open session needs no flag. A closed one admits a request only if it carries the
    // coordinated flag and CoordinatedSessionLaunch also agrees; the flag alone is not enough.
    if (!info.m_isAcceptingJoins && !(coordinated && CoordinatedSessionLaunch::AdmitsCoordinatedJoin(flags, joiner))) {
        SendJoinResponse(remoteID, JoinResponse::Deny);
        return;
    }
    if (CurrentState != State::Joined) {
        Engine::Debug::LogError(std::string("Someone trying to join our session, but our own state is ") +
                                StateName(CurrentState));
        SendJoinResponse(remoteID, JoinResponse::Deny);
        return;
    }
    const std::string version = Text(msg.m_clientProductVersion);
    const std::string minVersion = Text(info.m_sessionMinProductVersion);
    if (ProductVersion::CompareVersions(version, minVersion) < 0) {
        Engine::Debug::LogError("Someone trying to join with below min version " + version + " , " + minVersion);
        SendJoinResponse(remoteID, JoinResponse::Deny);
        return;
    }
    const std::string name = Text(msg.m_displayName);
    if (name == "Unknown") Engine::Debug::LogError("Blocking join request because the requester is 'Unknown'");
    if (name == "Unknown" || NetClient::IsBlocked(accountID)) {
        SendJoinResponse(remoteID, JoinResponse::Deny);
        return;
    }
    // A client that is already a member is told Accept again without a second member record, index
    // or seat. This comes before the capacity test, so a member of a full session is not answered
    // with Full.
    if (GetMember(joiner)) {
        SendJoinResponse(remoteID, JoinResponse::Accept);
        return;
    }
    // An early answer for a session that is full now. JoinRequestRespond tests again, since others
    // may be accepted while this request waits.
    if (GetMemberCount() >= MaxPlayers) {
        Engine::Debug::Log("Session if full - ignoring");
        SendJoinResponse(remoteID, JoinResponse::Full);
        return;
    }
    // The limit covers joins and spectates together, because they share the map.
    if (m_pendingJoins.size() >= kMaxPendingRequests) {
        Engine::Debug::LogWarning("Join request denied: " + std::to_string(kMaxPendingRequests) +
                                  " requests are pending already");
        SendJoinResponse(remoteID, JoinResponse::Deny);
        return;
    }
    // Pending has to go out before the request is processed: UpdatePendingRequests below can
    // decide it at once, and the final answer would then be sent ahead of Pending.
    SendJoinResponse(remoteID, JoinResponse::Pending);
    PendingRequest request;
    request.channel = remoteID;
    request.join = msg;
    // The copy of the message still holds the id with its flags, so the bare id replaces it; this
    // is the value that gets verified and ends up in the member record.
    request.join.m_accountID = accountID;
    request.flags = std::move(flags);
    request.coordinated = coordinated;
    AddPending(key, std::move(request));
    // Run at once so that a requester whose account is already proven, or refuted, does not wait
    // for the next update.
    UpdatePendingRequests();
}

void NetSession::HandleSpectateRequestMsg(const SpectateRequestMsg& msg, GUID* remoteID) {
    ClientGUID* spectator = msg.m_spectatorClientID;
    if (!FromNamedClient(remoteID, spectator)) {
        Engine::Debug::LogWarning("Spectate request denied: its channel was not opened by the client it names");
        SendSpectateResponse(remoteID, SpectateResponse::Deny);
        return;
    }
    // Nobody watches while spectating is suspended (busy, in the avatar
    // editor or a tutorial), whatever the requester's client shows it.
    if (NetSessions::spectateFlags() & NetSessions::Suspended) {
        Engine::Debug::Log("Spectate request denied: spectating is suspended");
        SendSpectateResponse(remoteID, SpectateResponse::Deny);
        return;
    }
    const GuidData key = spectator->GetValues();
    // Unlike a repeated join, which moves to the new channel, a spectate request from a client
    // with anything pending is denied, and the earlier request stays as it was.
    if (m_pendingJoins.count(key)) {
        SendSpectateResponse(remoteID, SpectateResponse::Deny);
        return;
    }
    const std::string name = Text(msg.m_displayName);
    if (name == "Unknown") Engine::Debug::LogError("Blocking spectate request because the requester is 'Unknown'");
    if (name == "Unknown" || NetClient::IsBlocked(Text(msg.m_accountID))) {
        SendSpectateResponse(remoteID, SpectateResponse::Deny);
        return;
    }
    if (m_pendingJoins.size() >= kMaxPendingRequests) {
        Engine::Debug::LogWarning("Spectate request denied: " + std::to_string(kMaxPendingRequests) +
                                  " requests are pending already");
        SendSpectateResponse(remoteID, SpectateResponse::Deny);
        return;
    }
    // As with joins, Pending is sent first because the update below may already produce the final
    // answer.
    SendSpectateResponse(remoteID, SpectateResponse::Pending);
    PendingRequest request;
    request.channel = remoteID;
    request.spectate = true;
    request.spectateRequest = msg;
    AddPending(key, std::move(request));
    UpdatePendingRequests();
}

void NetSession::HandleCancelJoinMsg(const CancelJoinMsg& msg, GUID* remoteID) {
    ClientGUID* client = msg.m_joiningClientID;
    if (!FromNamedClient(remoteID, client)) {
        Engine::Debug::LogWarning("Ignored a join cancel not sent by the client it names");
        return;
    }
    // Withdraws the client's request whether it was a join or a spectate. The entry is gone before
    // the event is raised, so a decision made by a listener finds nothing to accept. The event is
    // raised even if nothing was pending, so listeners must cope with a client they do not know.
    DropPending(client->GetValues(), true);
    AllSessions().OnJoinRequestCancel.Raise(this, client);
}

// --- presence check and lifetimes ---

void NetSession::UpdatePendingRequests() {
    // Moves each request through its stages: unverified until the account claim is settled or
    // claimDeadline_s passes, then verified until someone decides or expires_s passes. The loop
    // only sorts keys into lists, and the lists are acted on afterwards, because dropping and
    // deciding erase map entries and raise events whose listeners may change the map. For the same
    // reason each key is looked up again before use.
    if (m_pendingJoins.empty()) return;
    const double now = Now_s();
    std::vector<GuidData> verified;
    std::vector<std::pair<GuidData, bool>> dropped;  // (requester, spectate)
    std::vector<GuidData> expired;
    for (auto& [key, pending] : m_pendingJoins) {
        const bool spectate = pending.spectate;
        ClientGUID* client = spectate ? pending.spectateRequest.m_spectatorClientID : pending.join.m_joiningClientID;
        if (!pending.verified && KeyExchange::exists()) {
            // The account a request claims must be the one whose
            // authority-signed key the requester has shown us: a presence
            // record says only what its sender claims.
            const std::string claimed =
                Text(spectate ? pending.spectateRequest.m_accountID : pending.join.m_accountID);
            const std::string kind = spectate ? "Spectate" : "Join";
            // Until our own key is signed the exchange cannot start from
            // this side: the claim waits for it (within its deadline).
            const KeyExchange::Claim claim = claimed.empty()               ? KeyExchange::Claim::Refuted
                                             : !NetClient::CanShowAccount() ? KeyExchange::Claim::Unknown
                                                                            : KeyExchange::instance()->CheckClaim(client, claimed);
            switch (claim) {
                case KeyExchange::Claim::Proven:
                    verified.push_back(key);
                    break;
                case KeyExchange::Claim::Refuted:
                    Engine::Debug::LogWarning(kind + " request denied: the account id is not the one " +
                                              client->ToString() + " holds the key of");
                    dropped.emplace_back(key, spectate);
                    break;
                case KeyExchange::Claim::Unknown:
                    // Unknown is not a refusal yet. The request stays in the map and is asked
                    // about again on the next update until the deadline passes.
                    if (now >= pending.claimDeadline_s) {
                        Engine::Debug::LogWarning(kind + " request denied: no signed key of the account came from " +
                                                  client->ToString());
                        dropped.emplace_back(key, spectate);
                    }
                    break;
            }
        } else if (!pending.verified) {
            const std::string claimed =
                Text(spectate ? pending.spectateRequest.m_accountID : pending.join.m_accountID);
            // Used when there is no key exchange: the claimed account must equal the one in the
            // client's live presence record. A mismatch is refused at once, while a record not
            // heard yet is waited for until the deadline.
            if (const auto* presence = NetClientWatcher::GetLiveClientInfo(client)) {
                if (claimed.empty() || Text(presence->myAccountID) != claimed) {
                    Engine::Debug::LogWarning(std::string(spectate ? "Spectate" : "Join") +
                                              " request denied: the account id does not match the presence of " +
                                              client->ToString());
                    dropped.emplace_back(key, spectate);
                } else {
                    verified.push_back(key);
                }
            } else if (now >= pending.claimDeadline_s) {
                Engine::Debug::LogWarning(std::string(spectate ? "Spectate" : "Join") +
                                          " request denied: no presence heard from " + client->ToString());
                dropped.emplace_back(key, spectate);
            }
        } else if (now >= pending.expires_s) {
            // Only verified requests get here; an unverified one ends through claimDeadline_s
            // instead.
            expired.push_back(key);
        }
    }
    for (const auto& key : expired) {
        const auto it = m_pendingJoins.find(key);
        if (it == m_pendingJoins.end()) continue;
        // Taken before DropPending destroys the entry, because the log line and the event still
        // need it. The event lets whoever is showing the request withdraw it.
        ClientGUID* client =
            it->second.spectate ? it->second.spectateRequest.m_spectatorClientID : it->second.join.m_joiningClientID;
        Engine::Debug::LogWarning("Forgot a request nobody decided from " + client->ToString());
        DropPending(key, true);
        AllSessions().OnJoinRequestCancel.Raise(this, client);
    }
    for (const auto& [key, spectate] : dropped) {
        const auto it = m_pendingJoins.find(key);
        if (it == m_pendingJoins.end()) continue;
        // The channel is saved first, since the entry that holds it is erased before the answer is
        // sent. The spectate value stored with the key picks the matching message type.
        GUID* channel = it->second.channel;
        DropPending(key, true);
        if (spectate)
            SendSpectateResponse(channel, SpectateResponse::Deny);
        else
            SendJoinResponse(channel, JoinResponse::Deny);
    }
    for (const auto& key : verified) {
        const auto it = m_pendingJoins.find(key);
        // An earlier key in this list may have run listeners that caused another update, so a
        // request can be gone or already verified by now. Skipping it keeps the user from being
        // asked twice.
        if (it == m_pendingJoins.end() || it->second.verified) continue;
        // Must be set before OnRequestVerified, which may accept straight away: JoinRequestRespond
        // and SpectateRequestRespond ignore an Accept for an unverified request.
        it->second.verified = true;
        OnRequestVerified(key);
    }
}

void NetSession::OnRequestVerified(const GuidData& key) {
    // Settles a verified request or hands it to the user. A spectate goes to the listeners of
    // OnSpectateRequest. A coordinated join is accepted directly, and another join goes to
    // OnJoinRequest if the session still accepts joins. Where no listener exists the request is
    // denied here, as nobody else would answer it.
    auto it = m_pendingJoins.find(key);
    if (it == m_pendingJoins.end()) return;
    PendingRequest& pending = it->second;
    // The requester's own record names it to the user.
    ClientGUID* client = pending.spectate ? pending.spectateRequest.m_spectatorClientID : pending.join.m_joiningClientID;
    // An empty or absent presence name leaves the name from the request in place. The entry itself
    // is changed, so the prompt, the notifications and the member record all show the same name.
    if (const auto* presence = NetClientWatcher::GetLiveClientInfo(client);
        presence && !Text(presence->myDisplayName).empty()) {
        if (pending.spectate)
            pending.spectateRequest.m_displayName = presence->myDisplayName;
        else
            pending.join.m_displayName = presence->myDisplayName;
    }
    std::weak_ptr<NetSession*> self = m_self;
    const std::uint64_t token = pending.token;
    Events& events = AllSessions();
    if (pending.spectate) {
        // A copy, because answering the request can erase the entry that pending refers to.
        const SpectateRequestMsg req = pending.spectateRequest;
        if (events.OnSpectateRequest.Empty()) {
            // Nobody can ask the user.
            SpectateRequestRespond(req, SpectateResponse::Deny);
            // SpectateRequestRespond returns without doing anything while the Spectate feature is
            // off, which would leave the requester waiting. If the entry is still there the denial
            // is sent directly; that the key is still present is also what makes it valid to use
            // pending here.
            if (m_pendingJoins.count(key)) {
                SendSpectateResponse(pending.channel, SpectateResponse::Deny);
                DropPending(key, true);
            }
            return;
        }
        // The answer may come much later, so the function keeps only a weak session handle, the
        // key and the token. If a client asks (token 7), cancels and asks again (token 8), an
        // answer to the first prompt finds the key but not token 7, and is ignored instead of
        // deciding the second request.
        SpectateResponseFunc respond = [self, key, token](SpectateResponse response) {
            const auto s = self.lock();
            if (!s || !*s) return;
            NetSession* session = *s;
            const auto found = session->m_pendingJoins.find(key);
            if (found == session->m_pendingJoins.end() || found->second.token != token) {
                Engine::Debug::LogWarning("Spectate decision for a request that is no longer pending");
                return;
            }
            session->SpectateRequestRespond(found->second.spectateRequest, response);
        };
        events.OnSpectateRequest.Raise(this, Text(req.m_accountID), Text(req.m_displayName), client, respond);
        return;
    }
    const JoinRequestMsg req = pending.join;
    // Asked a second time because the launch may have changed while the account was being checked.
    // If it no longer admits the client, the request is treated as an ordinary join. The seat -1
    // means no preference.
    if (pending.coordinated && CoordinatedSessionLaunch::AdmitsCoordinatedJoin(pending.flags, client)) {
        JoinRequestRespond(req, JoinResponse::Accept, -1);
        return;
    }
    // The session may have closed to joins since the request came in.
    if (!info.m_isAcceptingJoins || events.OnJoinRequest.Empty()) {
        JoinRequestRespond(req, JoinResponse::Deny, -1);
        return;
    }
    // Guarded by key and token in the same way as the spectate answer. The stored request is
    // passed on, not the copy made when the prompt was raised.
    JoinResponseFunc respond = [self, key, token](JoinResponse response, std::int32_t seat) {
        const auto s = self.lock();
        if (!s || !*s) return;
        NetSession* session = *s;
        const auto found = session->m_pendingJoins.find(key);
        if (found == session->m_pendingJoins.end() || found->second.token != token) {
            Engine::Debug::LogWarning("Join decision for a request that is no longer pending");
            return;
        }
        session->JoinRequestRespond(found->second.join, response, seat);
    };
    events.OnJoinRequest.Raise(this, Text(req.m_accountID), Text(req.m_displayName), client, respond);
}

// Only accepted members may take part in the member group: the group itself
// admits anyone who asks, so the host removes whoever it never accepted.
void NetSession::CheckMemberGroup() {
    if (!m_sessionMemberComms || !m_sessionMemberComms->IsConnected() || !AmHost()) return;
    for (ClientGUID* client : m_sessionMemberComms->CurrentMembers()) {
        // Clients already kicked are skipped while the group still lists them, so each gets one
        // kick and one warning rather than one per call.
        if (!client || GetMember(client) || m_removedFromGroup.count(client->GetValues())) continue;
        Engine::Debug::LogWarning("Removed a client the host never accepted from the member group: " +
                                  client->ToString());
        m_removedFromGroup.insert(client->GetValues());
        m_sessionMemberComms->ErrorKick(client);
    }
    // Forget the removed once they are gone, so that a later accepted join is not blocked.
    std::erase_if(m_removedFromGroup, [&](const GuidData& id) {
        for (ClientGUID* c : m_sessionMemberComms->CurrentMembers())
            if (c && c->GetValues() == id) return false;
        return true;
    });
}

// --- decisions ---

void NetSession::JoinRequestRespond(const JoinRequestMsg& req, JoinResponse response,
                                    std::int32_t preferredSeatingIndex) {
    if (!req.m_joiningClientID) return;
    const GuidData key = req.m_joiningClientID->GetValues();
    const auto it = m_pendingJoins.find(key);
    // Nobody to tell: a member added now would never learn it.
    if (it == m_pendingJoins.end() || it->second.spectate) {
        Engine::Debug::LogWarning("Join decision for a request that is no longer pending");
        return;
    }
    // Only Accept needs a verified sender; a Deny may be given earlier.
    if (!it->second.verified && response == JoinResponse::Accept) {
        Engine::Debug::LogWarning("Join decision for a request whose sender is not yet known");
        return;
    }
    // This has to be a copy: req can refer to the very entry that DropPending erases below, as it
    // does when the call comes from the respond function in OnRequestVerified.
    const JoinRequestMsg request = it->second.join;  // the checked copy
    GUID* channel = it->second.channel;
    switch (response) {
        case JoinResponse::Deny:
            SendJoinResponse(channel, JoinResponse::Deny);
            DropPending(key, true);
            return;
        case JoinResponse::Accept: break;
        default: return;  // the joiner's own wait ends it
    }
    const std::string name = Text(request.m_displayName);
    // The capacity is tested again at the moment of acceptance. With one place left and two
    // requests waiting, the first Accept takes it and the second ends here with Full, and the
    // local user is told why. No client index has been used up at this point.
    if (GetMemberCount() >= MaxPlayers) {
        SendJoinResponse(channel, JoinResponse::Full);
        DropPending(key, true);
        SessionUI::Show(WithLocalText(name, LocalizedStrings::Notifications_FullSession));
        return;
    }
    MemberInfo member;
    // Indexes are handed out in rising order and are not taken back here when a member leaves, so
    // an index can grow past the number of seats.
    member.m_clientIndex = info.m_nextAvailableClientIndex++;
    member.m_clientID = request.m_joiningClientID;
    member.m_accountID = request.m_accountID;
    member.m_clientProductVersion = request.m_clientProductVersion;
    member.m_displayName = request.m_displayName;
    const std::vector<bool> flags = GetSeatAvailableFlags();
    // The preferred seat counts only if it exists and is free. With four seats, -1 and 4 are out
    // of range and 2 is refused if taken; each of these falls through to the automatic choice
    // instead of failing the join.
    if (preferredSeatingIndex >= 0 && preferredSeatingIndex < static_cast<std::int32_t>(flags.size()) &&
        flags[static_cast<std::size_t>(preferredSeatingIndex)])
        member.m_seatingIndex = preferredSeatingIndex;
    else
        member.m_seatingIndex = GetSeatingIndexForNewPlayer(member, info.m_members, request.m_seatCompassHeadingHint);
    // Index and client are read out now because member is moved from on the next step.
    const std::int32_t index = member.m_clientIndex;
    ClientGUID* client = member.m_clientID;
    info.m_members.push_back(std::move(member));
    // The member is already in the list when the accept, the announcement and the event go out, so
    // anyone who reacts by looking the client up finds it. The pending entry is dropped without
    // ending the presence watch, since the client is now a member.
    SendJoinResponse(channel, JoinResponse::Accept);
    DropPending(key, false);
    SessionRecorder::NoteAccount(Text(request.m_accountID), client->GetValues());
    SendAnnounce();
    AllSessions().OnClientJoin.Raise(this, client, index);
    Engine::Debug::Log("Server ACCEPTED NEW : " + name + " idx=" + std::to_string(index) +
                       "(expect spawn from client)");
}

void NetSession::SpectateRequestRespond(const SpectateRequestMsg& req, SpectateResponse response) {
    // With the feature off even a Deny has no effect and the entry stays pending;
    // OnRequestVerified relies on checking for that.
    if (!Features::IsEnabled(Feature::Spectate) || !req.m_spectatorClientID) return;
    const GuidData key = req.m_spectatorClientID->GetValues();
    const auto it = m_pendingJoins.find(key);
    if (it == m_pendingJoins.end() || !it->second.spectate) {
        Engine::Debug::LogWarning("Spectate decision for a request that is no longer pending");
        return;
    }
    if (!it->second.verified && response == SpectateResponse::Accept) {
        Engine::Debug::LogWarning("Spectate decision for a request whose sender is not yet known");
        return;
    }
    // Copied because the entry, which req may refer to, is erased before the spectator record is
    // filled in.
    const SpectateRequestMsg request = it->second.spectateRequest;
    GUID* channel = it->second.channel;
    switch (response) {
        case SpectateResponse::Accept: {
            SendSpectateResponse(channel, SpectateResponse::Accept);
            DropPending(key, false);
            SpectateMemberInfo spectator;
            spectator.m_clientID = request.m_spectatorClientID;
            spectator.m_accountID = request.m_accountID;
            spectator.m_displayName = request.m_displayName;
            spectator.m_clientProductVersion = request.m_clientProductVersion;
            spectator.m_lastPing = DateTime::Now();
            // Stored under the client id, so accepting the same client again replaces its record
            // rather than adding a second one. Spectators are kept apart from info.m_members and
            // take no seat or client index.
            m_SpectateMembers[key] = std::move(spectator);
            return;
        }
        case SpectateResponse::Deny:
        case SpectateResponse::Full:
            // Deny and Full are passed on as given, and both end the presence watch if this
            // request started it.
            SendSpectateResponse(channel, response);
            DropPending(key, true);
            return;
        default: return;
    }
}

// --- seats ---

std::vector<bool> NetSession::GetSeatAvailableFlags() const {
    std::optional<Seats> scene;
    const auto catalogue = ExperienceCatalogue::Installed();
    if (catalogue && catalogue->CurrentRootID()) scene = SceneSeats();
    // Without seat data for a scene, four seats are reported and all of them count as free,
    // whoever is in the session.
    if (!scene || scene->centres.empty()) return std::vector<bool>(4, true);
    const int count = static_cast<int>(scene->centres.size());
    std::vector<bool> flags(static_cast<std::size_t>(count), true);
    // A member's seat number can be a plain client index beyond the seat count, so it is wrapped
    // first: with 4 seats, a member numbered 5 occupies seat 1.
    for (const auto& m : info.m_members) flags[static_cast<std::size_t>(SeatModulo(m.m_seatingIndex, count))] = false;
    return flags;
}

std::int32_t NetSession::GetSeatingIndexForNewPlayer(const MemberInfo& newMember,
                                                     const std::vector<MemberInfo>& currentMembers,
                                                     float /*newPlayerSeatHeading*/) const {
    const auto scene = SceneSeats();
    // Each fallback in this method returns the client index, which is not limited to the seat
    // count; readers of m_seatingIndex in this code wrap it with SeatModulo.
    if (!scene) return newMember.m_clientIndex;
    if (scene->centres.empty()) {
        std::string experienceID;
        if (const auto catalogue = ExperienceCatalogue::Installed()) experienceID = catalogue->CurrentExperienceID();
        Engine::Debug::LogError("Scene has no spawn points : " + experienceID);
        return newMember.m_clientIndex;
    }
    const int count = static_cast<int>(scene->centres.size());
    std::vector<bool> occupied(static_cast<std::size_t>(count), false);
    bool meSeated = false;
    bool myCentre = false;
    const ClientGUID* me = MyClientID();
    for (const auto& m : currentMembers) {
        const int seat = SeatModulo(m.m_seatingIndex, count);
        occupied[static_cast<std::size_t>(seat)] = true;
        // Compared by value, since the member list and MyClientID may hold different objects for
        // the same id.
        if (GUID::SameValue(m.m_clientID, me)) {
            meSeated = true;
            myCentre = scene->centres[static_cast<std::size_t>(seat)] != nullptr;
        }
    }
    // A seat is chosen from the scene only when the host itself sits at a centre that exists.
    if (!meSeated || !myCentre) return newMember.m_clientIndex;
    int highest = 0;
    for (int i = 0; i < count; ++i)
        if (occupied[static_cast<std::size_t>(i)]) highest = i;
    // Picks the seat after the highest occupied one, and starts over from 0 only when the last
    // seat is taken. With 4 seats and 0 and 2 taken, highest is 2 and the result is 3, although 1
    // is free. With 0 and 3 taken, the search starts at 0 and gives 1. With all taken the loop
    // finds nothing and the client index is returned.
    const int start = highest == count - 1 ? 0 : highest;
    for (int i = start; i < count; ++i)
        if (!occupied[static_cast<std::size_t>(i)]) return i;
    return newMember.m_clientIndex;
}

float NetSession::GetCurrentSelfCompassHeading() {
    NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance();
    // A missing avatar, game object or hint component gives 0, which a caller cannot tell from a
    // real heading of 0.
    if (!avatar || !avatar->gameObject()) return 0;
    const auto* hint = avatar->gameObject()->GetComponent<MagnetometerDirectionHinting>();
    return hint ? hint->m_realWorldSeatHeading : 0;
}

}  // namespace Zorvik
