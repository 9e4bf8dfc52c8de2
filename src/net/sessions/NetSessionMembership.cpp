// Joining side of the join and spectate protocol, and membership: the member
// group stream, profile changes, leaving and removal.

#include <array>
#include <exception>

#include "backend/Account.h"
#include "backend/Profile.h"
#include "backend/ServerStatus.h"
#include "foundation/HandlerKey.h"
#include "foundation/LocalString.h"
#include "foundation/ObjectSync.h"
#include "net/sessions/CoordinatedSessionLaunch.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/MyClientID.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/NetValue.h"
#include "net/transport/RelayConfig.h"
#include "platform/ui/RichTextParser.h"
#include "platform/engine/Debug.h"
#include "backend/Features.h"
#include "foundation/ProductVersion.h"

#include "backend/Features.h"

namespace Zorvik {

namespace {

using AccountAndProfileHandler =
    Handler<void(const std::shared_ptr<Account::ID>&, const std::shared_ptr<Profile::Name>&)>;

// Compares ID values rather than pointers, and also accepts this client's previous ID, so a notice
// that still names the old ID is recognised as being about us. A null argument is never us, and
// the previous ID may itself be null.
bool IsMe(const ClientGUID* client) {
    if (!client) return false;
    if (client->GetValues() == MyClientID()->GetValues()) return true;
    const ClientGUID* previous = PreviousClientID();
    return previous && previous->GetValues() == client->GetValues();
}

// An absent value and an empty string are treated alike: both become "Unknown".
std::string OrUnknown(const std::optional<std::string>& s) { return s && !s->empty() ? *s : std::string("Unknown"); }

}  // namespace

// Matches by ID value, because two ClientGUID objects can carry the same ID. Entries without a
// client ID are skipped. The result points into info.m_members, so it must not be kept across a
// change to that list; null means no ID was given or no entry matched.
NetSession::MemberInfo* NetSession::FindMember(const ClientGUID* clientID) {
    if (!clientID) return nullptr;
    for (auto& m : info.m_members)
        if (m.m_clientID && m.m_clientID->GetValues() == clientID->GetValues()) return &m;
    return nullptr;
}

// --- the request channel ---

bool NetSession::OpenRequestChannel(std::string& accountID, std::string& profileName) {
    // Both kinds of request start here, and only from Ignoring. A session that is already Joining
    // or Joined is refused before any channel is touched, so a running request keeps its channel.
    if (CurrentState != State::Ignoring) {
        Engine::Debug::LogError(std::string("Trying to join a session whose state is already ") +
                                StateName(CurrentState));
        return false;
    }
    accountID = NetClient::MyAccountID();
    const std::optional<std::string> name = NetClient::MyProfileName();
    // The account ID must be non-empty, but the profile name only has to be present: an empty name
    // passes this test. On this failure accountID has already been written while profileName has
    // not, so callers should use neither unless the result is true.
    if (accountID.empty() || !name) {
        Engine::Debug::LogError("Trying to join a session with bad account ID or profileName");
        return false;
    }
    profileName = *name;
    // Drops any channel left from an earlier request, with its handler, before the member is
    // overwritten by the new one.
    CloseRequestChannel();
    m_sessionCommClient = NetReliable::Create(info.m_sessionID, kMembershipName);
    // Only the host answers requests: anyone else on the stream is ignored.
    if (const MemberInfo* host = GetHost(); host && host->m_clientID && !host->m_clientID->isNull())
        m_sessionCommClient->SetExpectedSender(host->m_clientID->GetValues());
    // The callback holds only a weak handle to the session and does nothing once that handle is
    // gone or holds null. The other subscriptions here use the same pattern, each with its own
    // slot number in HandlerKey: 2 for this channel, 3 for group messages, 4 for group departures
    // and 5 for the account. A new subscription needs a number of its own.
    std::weak_ptr<NetSession*> self = m_self;
    m_sessionCommClient->AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(this, 2), [self](const NetValue& v) {
        if (auto s = self.lock(); s && *s) (*s)->OnMsgFromRemoteServer(v);
    }));
    // The host decides once the key exchange has shown it our account: ask
    // for the host's key, which starts the exchange from this side too.
    if (const MemberInfo* host = GetHost();
        host && host->m_clientID && host->m_accountID && !host->m_accountID->empty() && KeyExchange::exists())
        KeyExchange::instance()->GetTransmissionSendKey(
            KeyExchange::MakeAuthID(host->m_clientID, host->m_accountID.value_or(std::string())));
    return true;
}

// Returns true when the request has been sent, not when it is granted. A refusal reaches
// resultFunc through OnMsgFromRemoteServer, and an acceptance through CompleteJoin. On false,
// resultFunc is dropped without being called.
bool NetSession::RequestJoin(JoinRequestDelegate resultFunc) {
    std::string accountID, profileName;
    if (!OpenRequestChannel(accountID, profileName)) return false;
    JoinRequestMsg msg;
    msg.m_joiningClientID = MyClientID();
    // The join flags are appended to the account ID in the same string, so this field is not a
    // bare account ID. RequestSpectate sends the ID without them.
    msg.m_accountID = accountID + CoordinatedSessionLaunch::JoinRequestFlags();
    msg.m_displayName = profileName;
    msg.m_clientProductVersion = ProductVersion::VERSION();
    msg.m_seatCompassHeadingHint = GetCurrentSelfCompassHeading();
    msg.m_spectate = false;
    Engine::Debug::Log("Sending join request to session " + info.m_sessionID->ToString());
    m_sessionCommClient->Send(NetValue(msg), NetReliable::SendMode::Normal);
    m_joinRequestDelegate = std::move(resultFunc);
    SetState(State::Joining);
    return true;
}

// Shares the channel and the Joining state with RequestJoin, so CancelJoin works for both. What
// differs is the message type, the delegate and the way it ends: the answer itself completes a
// spectate request.
bool NetSession::RequestSpectate(SpectateRequestDelegate resultFunc) {
    std::string accountID, profileName;
    if (!OpenRequestChannel(accountID, profileName)) return false;
    // Set only once the channel is open, so a refused call leaves it alone. CancelJoin,
    // LeaveSession and LeaveSessionAfterKick clear it again.
    m_privateSpectate = true;
    SpectateRequestMsg msg;
    msg.m_spectatorClientID = MyClientID();
    msg.m_accountID = accountID;
    msg.m_displayName = profileName;
    msg.m_clientProductVersion = ProductVersion::VERSION();
    Engine::Debug::Log("Sending join request to session " + info.m_sessionID->ToString());
    m_sessionCommClient->Send(NetValue(msg), NetReliable::SendMode::Normal);
    m_spectateRequestDelegate = std::move(resultFunc);
    SetState(State::Joining);
    return true;
}

void NetSession::CloseRequestChannel() {
    if (!m_sessionCommClient) return;
    // Removal goes by the key (this, 2) given in OpenRequestChannel, which is why an empty
    // function body is enough. Changing the slot number in one place and not the other would leave
    // the handler attached.
    m_sessionCommClient->RemoveOnReceive(NetReliable::ReceiveFunc(HandlerKey(this, 2), [](const NetValue&) {}));
    m_sessionCommClient->Close(kRequestCloseTimeout_s);
    m_sessionCommClient.reset();
}

void NetSession::OnMsgFromRemoteServer(const NetValue& obj) {
    // Answers count only while a request is pending; one that arrives after a cancel or a
    // completed join is dropped here.
    if (CurrentState != State::Joining) return;
    if (const auto* join = obj.As<JoinResponseMsg>()) {
        switch (join->m_response) {
            case JoinResponse::Accept:
                // Acceptance alone does not finish a join. The state stays Joining and the
                // delegate is kept until the member list contains this client, which CheckForJoin
                // tests.
                Engine::Debug::Log("Receive JoinResponse.Accept and waiting for correct sessioninfo");
                return;
            case JoinResponse::Deny:
            case JoinResponse::Full:
            case JoinResponse::Timeout: {
                // The delegate is moved to a local and the member cleared before the call, so it
                // can run only once and the callback finds no pending delegate. A moved-from
                // function object has no guaranteed value, hence the explicit nullptr.
                JoinRequestDelegate result = std::move(m_joinRequestDelegate);
                m_joinRequestDelegate = nullptr;
                if (result) Engine::Debug::Guard([&] { result(join->m_response, std::nullopt); });
                // The callback may already have cancelled the request itself, and CancelJoin logs
                // an error in any state but Joining, so the state is read again.
                if (CurrentState == State::Joining) CancelJoin();
                return;
            }
            default: return;
        }
    }
    if (const auto* spectate = obj.As<SpectateResponseMsg>()) {
        switch (spectate->m_response) {
            case SpectateResponse::Accept: {
                SpectateRequestDelegate result = m_spectateRequestDelegate;
                if (result) Engine::Debug::Guard([&] { result(SpectateResponse::Accept); });
                // A spectator becomes Joined directly on the answer, without an entry in the
                // member list and without CompleteJoin. No member group stream is created on this
                // path, so later code has to cope with m_sessionMemberComms being null.
                SetState(State::Joined);
                SubscribeSpectatorList();
                Engine::Debug::Log("Receive JoinResponse.Accept and waiting for correct sessioninfo");
                // Not used again once the answer is in.
                CloseRequestChannel();
                return;
            }
            case SpectateResponse::Deny:
            case SpectateResponse::Full:
            case SpectateResponse::Timeout: {
                SpectateRequestDelegate result = std::move(m_spectateRequestDelegate);
                m_spectateRequestDelegate = nullptr;
                if (result) Engine::Debug::Guard([&] { result(spectate->m_response); });
                if (CurrentState == State::Joining) CancelJoin();
                return;
            }
            default: return;
        }
    }
}

// Ends a pending join or spectate request, whether the user withdraws it or the host refuses it.
// The delegates are cleared without being called; on a refusal, OnMsgFromRemoteServer has already
// called the one concerned.
void NetSession::CancelJoin() {
    if (CurrentState != State::Joining) {
        Engine::Debug::LogError(std::string("Cancelling join doesn't make sense in state ") + StateName(CurrentState));
        return;
    }
    m_joinRequestDelegate = nullptr;
    m_spectateRequestDelegate = nullptr;
    // A refused or withdrawn request leaves no permission behind.
    m_privateSpectate = false;
    // The cancel message has to go out before CloseRequestChannel, which resets the pointer.
    // OrUnknown fills in a missing account or name, so the host is still told when the profile is
    // not available.
    if (m_sessionCommClient) {
        CancelJoinMsg msg;
        msg.m_joiningClientID = MyClientID();
        msg.m_accountID = OrUnknown(NetClient::MyAccountID());
        msg.m_displayName = OrUnknown(NetClient::MyProfileName());
        m_sessionCommClient->Send(NetValue(msg), NetReliable::SendMode::Normal);
        CloseRequestChannel();
    }
    SetState(State::Ignoring);
}

// --- completing a join ---

void NetSession::CheckForJoin() {
    // Harmless to call at any time: it does nothing unless a request is pending and the member
    // list already names this client.
    if (CurrentState != State::Joining) return;
    if (FindMember(MyClientID())) CompleteJoin();
}

// Runs in a fixed order: report to the caller, build the member group stream, close the request
// channel, enter Joined, then announce. The caller's delegate therefore still sees the state
// Joining, while OnJoinedSession listeners see a session that is fully set up.
void NetSession::CompleteJoin() {
    std::optional<std::string> message;
    if (info.m_isRecording) message = LocalString::Get(LocalizedStrings::Menu_RecordingStarted);
    if (JoinRequestDelegate result = m_joinRequestDelegate) {
        // An exception from the caller's delegate is logged and swallowed, as otherwise the join
        // would stop halfway, with the channel open and the state still Joining. Only types
        // derived from std::exception are caught.
        try {
            result(JoinResponse::Accept, message);
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("Caught exception in join request delegate when completing join : ") +
                                    e.what());
        }
    }
    m_joinRequestDelegate = nullptr;
    m_spectateRequestDelegate = nullptr;
    // A stream left from an earlier stay is set aside rather than destroyed, since this code may
    // be running inside one of its callbacks.
    RetireMemberComms();
    if (info.m_sessionMemberCommsStream) {
        // Handlers and host ID are put in place before Join, so whatever the group delivers from
        // joining onwards finds its receiver and a known host.
        m_sessionMemberComms = std::make_unique<NetMultiMessageStream>(info.m_sessionMemberCommsStream);
        SetupSessionComms();
        // The announced host admits us and holds the group's membership changes.
        if (const MemberInfo* host = GetHost()) m_sessionMemberComms->SetHostClientID(host->m_clientID);
        m_sessionMemberComms->Join();
    } else {
        Engine::Debug::LogError("Joined a session without a member group stream");
    }
    CloseRequestChannel();
    SetState(State::Joined);
    if (Features::IsEnabled(Feature::Spectate)) {
        SubscribeSpectatorList();
        SubscribeSpectatorPings();
    }
    // Forgets a kick from an earlier stay. Were it still set, the next LeaveSession would take the
    // kicked branch and skip telling the group.
    m_wasKicked = false;
    AllSessions().OnJoinedSession.Raise(this);
}

// --- the member group ---

void NetSession::SetupSessionComms() {
    // ClearSessionComms is the counterpart: whatever is added here has to be removed there under
    // the same key or message type, because a retired stream lives on for a while and could
    // otherwise still call into the session.
    if (!m_sessionMemberComms) return;
    std::weak_ptr<NetSession*> self = m_self;
    // Texts on the group carry nothing for the session.
    m_sessionMemberComms->AddOnReceive(NetMultiMessageStream::ReceiveFunc(HandlerKey(this, 3), [](const NetValue&, ClientGUID*) {}));
    m_sessionMemberComms->AddReceiver<ProfileChangedMsg>([self](const ProfileChangedMsg& msg, ClientGUID* sender) {
        if (auto s = self.lock(); s && *s) (*s)->HandleClientProfileChange(msg, sender);
    });
    m_sessionMemberComms->AddReceiver<ChangeHostMsg>([self](const ChangeHostMsg& msg, ClientGUID* sender) {
        if (auto s = self.lock(); s && *s) (*s)->HandleChangeHostMsg(msg, sender);
    });
    m_sessionMemberComms->AddReceiver<SessionIDChangeMsg>([self](const SessionIDChangeMsg& msg, ClientGUID* sender) {
        if (auto s = self.lock(); s && *s) (*s)->HandleSessionIDChange(msg, sender);
    });
    m_sessionMemberComms->AddOnClientLeave(
        NetMultiMessageStream::ClientLeaveFunc(HandlerKey(this, 4), [self](ClientGUID* client, NetMultiMessageStream::LeaveReason reason) {
            if (auto s = self.lock(); s && *s) (*s)->HandleClientLeave(client, static_cast<std::int32_t>(reason));
        }));
}

void NetSession::ClearSessionComms() {
    if (!m_sessionMemberComms) return;
    m_sessionMemberComms->RemoveOnReceive(
        NetMultiMessageStream::ReceiveFunc(HandlerKey(this, 3), [](const NetValue&, ClientGUID*) {}));
    m_sessionMemberComms->RemoveReceiver<ProfileChangedMsg>();
    m_sessionMemberComms->RemoveReceiver<ChangeHostMsg>();
    m_sessionMemberComms->RemoveReceiver<SessionIDChangeMsg>();
    m_sessionMemberComms->RemoveOnClientLeave(
        NetMultiMessageStream::ClientLeaveFunc(HandlerKey(this, 4), [](ClientGUID*, NetMultiMessageStream::LeaveReason) {}));
    // Handlers are detached first because this moves the stream out and leaves
    // m_sessionMemberComms null.
    RetireMemberComms();
}

// A stream may be ended from inside its own callbacks: it is kept until the
// next frame's pending-request update, or the end of this session.
void NetSession::RetireMemberComms() {
    // After the move m_sessionMemberComms is null, which is how the other methods tell that there
    // is no group. Calling this without a stream does nothing.
    if (m_sessionMemberComms) m_retiredMemberComms.push_back(std::move(m_sessionMemberComms));
}

// This destroys the streams, so it must not be reached from one of their own callbacks.
void NetSession::DropRetiredStreams() { m_retiredMemberComms.clear(); }

// Final teardown. Unlike SendClientDisconnect it does not call Leave on the group, and it destroys
// the live stream at once instead of retiring it, so it must not run inside a stream callback.
void NetSession::ReleaseComms() {
    m_released = true;
    UnsubscribeAccountAndProfile();
    m_retiredMemberComms.clear();
    m_sessionMemberComms.reset();
    if (m_sessionCommClient) {
        m_sessionCommClient->Close(0);
        m_sessionCommClient.reset();
    }
    m_sessionCommServer.reset();
    m_pendingJoins.clear();
    EndSpectatorSubscriptions();
}

void NetSession::HandleClientProfileChange(const ProfileChangedMsg& msg, ClientGUID* sender) {
    // Each member speaks only for its own name.
    if (!msg.m_clientID || !sender || sender->GetValues() != msg.m_clientID->GetValues()) {
        Engine::Debug::LogWarning("Dropped profile change not sent by the member it names");
        return;
    }
    MemberInfo* member = FindMember(msg.m_clientID);
    if (!member) return;
    // The name is optional and is copied as it is, so a message without one clears the name shown
    // for that member.
    member->m_displayName = msg.m_displayName;
    OnMemberInfoChanged.Raise(msg.m_clientID);
}

// --- own profile ---

void NetSession::SubscribeAccountAndProfile() {
    // The flag keeps the handler from being subscribed twice and lets UnsubscribeAccountAndProfile
    // be called at any time, also repeatedly.
    if (m_accountSubscribed) return;
    m_accountSubscribed = true;
    std::weak_ptr<NetSession*> self = m_self;
    // A missing account arrives as a null pointer and is passed on as an empty string, which
    // OnAccountAndProfile takes to mean that no account is set.
    ObjectSync::Subscribe(AccountAndProfileHandler(
        HandlerKey(this, 5), [self](const std::shared_ptr<Account::ID>& id, const std::shared_ptr<Profile::Name>& name) {
            const auto s = self.lock();
            if (!s || !*s) return;
            (*s)->OnAccountAndProfile(id ? id->ToString() : std::string(), name ? name->value() : std::nullopt);
        }));
}

void NetSession::UnsubscribeAccountAndProfile() {
    if (!m_accountSubscribed) return;
    m_accountSubscribed = false;
    ObjectSync::UnSubscribe(AccountAndProfileHandler(
        HandlerKey(this, 5), [](const std::shared_ptr<Account::ID>&, const std::shared_ptr<Profile::Name>&) {}));
}

// Updates this client's own member entry, and does nothing while it has none. With an account, the
// new name is also sent to the group, where HandleClientProfileChange applies it; the account ID
// itself is not part of that message. Without an account, only the local entry is reset and
// nothing is sent.
void NetSession::OnAccountAndProfile(const std::string& id, const std::optional<std::string>& name) {
    MemberInfo* me = FindMember(MyClientID());
    if (!me) return;
    if (!id.empty()) {
        me->m_accountID = id;
        me->m_displayName = name;
        if (m_sessionMemberComms) {
            ProfileChangedMsg msg;
            msg.m_clientID = MyClientID();
            msg.m_displayName = name;
            m_sessionMemberComms->Send(NetValue(msg));
        }
    } else {
        me->m_accountID = std::nullopt;
        me->m_displayName = std::string("Not yet set");
    }
}

// --- leaving ---

void NetSession::LeaveSession() {
    m_privateSpectate = false;
    // A kick has already moved the session to Ignoring and set m_wasKicked, so the LeaveSession
    // that follows it is expected and only uses up the flag. For example, after a kick the first
    // call clears the flag quietly, and a second one logs the error and returns.
    if (CurrentState != State::Joined) {
        if (!m_wasKicked) {
            Engine::Debug::LogError("Trying to LeaveSession on a session which isn't m_state==State.Joined");
            return;
        }
        m_wasKicked = false;
    } else if (m_wasKicked) {
        m_wasKicked = false;
    } else {
        // An ordinary leave: the group is told while the stream still exists, and only then are
        // the spectator subscriptions and list dropped.
        SendClientDisconnect();
        EndSpectatorSubscriptions();
        ClearSpectatorList();
    }
    m_joinRequestDelegate = nullptr;
    m_spectateRequestDelegate = nullptr;
    SetState(State::Ignoring);
}

// Leaves the group but does not change CurrentState; LeaveSession does that itself afterwards.
// Leave has to come before ClearSessionComms, which takes the stream away.
void NetSession::SendClientDisconnect() {
    if (m_sessionMemberComms) {
        m_sessionMemberComms->Leave();
        ClearSessionComms();
        EndSpectatorSubscriptions();
    }
    if (AmHost())
        if (MemberInfo* me = FindMember(MyClientID())) {
            // A departing host keeps its entry in the list but gets an all-zero client ID, so
            // looking up this client's real ID no longer finds it.
            const std::array<std::uint8_t, 16> zero{};
            me->m_clientID = ClientGUID::FromBytes(zero);
        }
}

// Used when the group has already removed us, so Leave is not called. It runs inside the stream's
// own leave callback, which is why the stream must be retired by ClearSessionComms and not
// destroyed here. The flag set at the end lets a later LeaveSession pass without an error.
void NetSession::LeaveSessionAfterKick() {
    m_privateSpectate = false;
    ClearSessionComms();
    EndSpectatorSubscriptions();
    m_joinRequestDelegate = nullptr;
    m_spectateRequestDelegate = nullptr;
    SetState(State::Ignoring);
    m_wasKicked = true;
}

void NetSession::OnAppQuit() {
    Engine::Debug::Log("NetSession.OnAppQuit");
    SendClientDisconnect();
}

void NetSession::OnAppPause(bool paused) {
    Engine::Debug::Log(std::string("NetSession.OnAppPause ") + (paused ? "True" : "False"));
    SendClientDisconnect();
}

void NetSession::HandlePause(bool) { SendClientDisconnect(); }

void NetSession::HandleClientLeave(ClientGUID* clientID, std::int32_t reason) {
    if (!m_sessionMemberComms) {
        Engine::Debug::LogError("HandleClientLeave called with m_sessionMemberComms==null");
        return;
    }
    // The leaver is expected to be still listed in the group while this callback runs; a departure
    // for anyone else is ignored.
    if (!m_sessionMemberComms->HasMember(clientID)) {
        Engine::Debug::LogError("HandleClientLeave called for member not in sessionMemberComms");
        return;
    }
    if (IsMe(clientID)) {
        // The local state is cleaned up before the event is raised, so a listener may call
        // LeaveSession in response.
        LeaveSessionAfterKick();
        OnKickedFromSession.Raise(reason);
        return;
    }
    const MemberInfo* member = GetMember(clientID);
    if (!member) {
        Engine::Debug::LogError("HandleClientLeave : Client not listed as in session");
        return;
    }
    // Index, host role and name are copied now because listeners of the event below may change the
    // member list, which would invalidate the member pointer.
    const std::int32_t index = member->m_clientIndex;
    const bool wasHost = index == info.m_hostClientIndex;
    const std::string name = member->m_displayName.value_or(std::string());
    OnClientDisconnect.Raise(clientID, index);
    // The name was chosen by another player and is escaped so that markup in it is shown as plain
    // text.
    SessionUI::Show(Engine::RichTextParser::Escape(name) + " " +
                    LocalString::Get(LocalizedStrings::Notifications_HasLeft).value_or(std::string()));
    std::weak_ptr<NetSession*> self = m_self;
    // A departure looks the same whether the other client left or our own connection failed, so
    // the online check decides. Offline, we leave the session ourselves; online, the leaver is
    // removed, or replaced if it was the host. The answer may come after this session is gone,
    // hence the weak handle.
    auto onChecked = [self, clientID, wasHost](bool online) {
        const auto s = self.lock();
        if (!s || !*s) return;
        NetSession* session = *s;
        if (!online) {
            // This client is the one that lost its connection.
            session->LeaveSession();
        } else if (!wasHost) {
            session->RemoveMember(clientID);
        } else {
            // The old host is not removed here: DoHostMigrate, called without a named successor,
            // drops it and picks the remaining member with the lowest client index. With members
            // 0, 2 and 5 and host 0 leaving, member 2 takes over.
            Engine::Debug::Log("That was the host!");
            // The check may answer late: migrate only while the leaver still holds the role.
            const MemberInfo* host = session->GetHost();
            if (host && host->m_clientID && clientID && host->m_clientID->GetValues() == clientID->GetValues())
                session->DoHostMigrate(true, nullptr);
        }
    };
    // Without a ServerStatus the relay configuration's online state is used and the decision is
    // made at once, within this call.
    if (ServerStatus::exists())
        ServerStatus::instance()->ForceOnlineCheck(onChecked);
    else
        onChecked(RelayConfig::instance().IsOnline());
}

// Removes a member other than the host; the host role would have to be handed over first. The
// reason only chooses which kind of kick the group sends.
void NetSession::ForceClientLeave(ClientGUID* clientID, ForceLeaveReason reason) {
    const MemberInfo* member = GetMember(clientID);
    if (!member) {
        Engine::Debug::LogError("ForceClientLeave for someone not in session");
        return;
    }
    if (member->m_clientIndex == info.m_hostClientIndex) {
        Engine::Debug::LogError("ForceClientLeave called for the host. Can't do this.");
        return;
    }
    // A member present in the group is kicked through it, and the member list is left alone here:
    // HandleClientLeave handles departures that the group reports.
    if (m_sessionMemberComms && m_sessionMemberComms->HasMember(clientID)) {
        if (reason == ForceLeaveReason::Error)
            m_sessionMemberComms->ErrorKick(clientID);
        else
            m_sessionMemberComms->ManualKick(clientID);
        return;
    }
    // The member is listed in the session but not in the group, so no group departure is waited
    // for. The event, the notice and the removal are done directly, without the online check.
    const std::int32_t index = member->m_clientIndex;
    const std::string name = member->m_displayName.value_or(std::string());
    OnClientDisconnect.Raise(clientID, index);
    SessionUI::Show(Engine::RichTextParser::Escape(name) + " " +
                    LocalString::Get(LocalizedStrings::Notifications_HasLeft).value_or(std::string()));
    RemoveMember(clientID);
}

}  // namespace Zorvik
