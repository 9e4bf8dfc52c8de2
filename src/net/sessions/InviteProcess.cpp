// SessionConnector::InviteProcess: an invite sent to another user.

#include <algorithm>

#include "backend/Analytics.h"
#include "net/sessions/NetClient.h"
#include "platform/engine/Time.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/KeyExchange.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetValue.h"
#include "platform/engine/Debug.h"

namespace Zorvik {

namespace {

// Sends an invite to another user and follows it to an answer or a time-out.
// SessionConnector::Invite turns the call away while this client is joining somewhere itself,
// accepts the other client's own join request if one is waiting, and otherwise starts an
// InviteProcess. InviteTask checks both sides, sends the message and then waits, while
// OnInviteResponse can run between those waits and record the answer. They work together through
// flags on the process: finished ends the task early, and acceptedButWaitingForJoin gives it a
// second wait.
std::string IdText(const GUID* id) { return id ? id->ToString() : std::string("null"); }

}  // namespace

void SessionConnector::Invite(const std::string& id, ClientGUID* clientId) {
    ClassState& state = Class();
    if (state.m_currentJoinProcess) {
        Engine::Debug::Log("Tried to invite with a join pending");
        return;
    }
    // The person is already asking to join: let that request in instead.
    std::shared_ptr<IncomingJoinProcess> waiting;
    // If several requests match, the last one in the list is taken. A null clientId matches none,
    // so it goes on to a new InviteProcess, where InviteTask reports that there is no user.
    for (const auto& join : state.m_incomingJoins)
        if (clientId && SameId(join->joinersClientID, clientId)) waiting = join;
    if (waiting) {
        waiting->AutoAcceptJoin();
        return;
    }
    auto process = std::make_shared<InviteProcess>();
    state.m_currentInviteProcesses.push_back(process);
    process->StartInvite(id, clientId);
}

// The process must already be owned by a shared_ptr, because shared_from_this() hands the task its
// own reference.
void SessionConnector::InviteProcess::StartInvite(const std::string& id, ClientGUID* clientId) {
    accountID = id;
    SessionConnector* host = TaskHost();
    if (!host) {
        // Nowhere to run the task: say so rather than leave an invite that never ends.
        SessionUI::Show(LocalizedStrings::Notifications_CantInvite);
        Finish();
        return;
    }
    auto started = host->StartCoroutine(InviteTask(shared_from_this(), clientId));
    // The task can end before its handle is stored here, for example on a null clientId, which
    // returns before the first wait. The handle of an invite that is already finished is not kept.
    if (!finished) task = started;
}

// The task takes self by value, so the process outlives its removal from any list while the task
// still runs. That is why accountID can still be read for analytics after Finish().
Engine::Coroutine SessionConnector::InviteProcess::InviteTask(std::shared_ptr<InviteProcess> self,
                                                              ClientGUID* clientId) {
    Analytics::LogEvent("InviteUser", "Attempted");
    Analytics::InviteUserAttempted(self->accountID);

    if (!clientId || clientId->isNull()) {
        SessionUI::Show(LocalizedStrings::Notifications_NoUser);
        self->Finish();
        Analytics::InviteUserFailed(self->accountID, std::string("NoUser"));
        co_return;
    }
    const std::string myAccount = NetClient::MyAccountID();
    const std::optional<std::string> myName = NetClient::MyProfileName();
    // Both values are copied into the message below, so the invite is refused here rather than
    // sent without a sender's account or name.
    if (myAccount.empty() || !myName || myName->empty()) {
        Engine::Debug::LogError("Preventing invite send with invalid account id or profile name");
        SessionUI::Show(LocalizedStrings::Notifications_CantInviteNoAccount);
        self->Finish();
        Analytics::InviteUserFailed(self->accountID, std::string("NoAccount"));
        co_return;
    }

    // OnInviteResponse compares the answer's client with this field, so it is set before the
    // handler is registered.
    self->m_clientGUID = clientId;
    SessionUI::PlayLoop(UISound::waiting);

    NetSession* local = NetSessions::LocalSession();
    // A missing local session leaves inviteSessionID null and leads to the error exit below, so
    // local can be used without another check when the members are listed.
    self->inviteSessionID = local ? local->info.m_sessionID : nullptr;
    if (self->inviteSessionID) self->inviteComms = NetReliable::Create(clientId, NetClient::kCommsName);
    if (!self->inviteSessionID || !self->inviteComms) {
        // No session to invite to, or no channel to the invitee: nothing can be sent.
        Engine::Debug::LogError("Invite to " + IdText(clientId) + " not sent: no local session or channel");
        SessionUI::Show(LocalizedStrings::Notifications_InviteError);
        self->Finish();
        SessionUI::Play(UISound::failure);
        Analytics::InviteUserFailed(self->accountID, std::string("Error"));
        co_return;
    }

    NetClient::InviteMsg invite;
    invite.m_accountID = myAccount;
    invite.m_inviterName = *myName;
    invite.m_sessionID = self->inviteSessionID;
    for (const auto& member : local->info.m_members) invite.m_sessionMemberAccountIDs.push_back(member.m_accountID);
    // The process holds the channel and the channel holds this handler, so a strong reference here
    // would make a cycle. With a weak one, an answer that arrives after the process is gone does
    // nothing, and lock() keeps the process alive during the call.
    std::weak_ptr<InviteProcess> weak = self;
    self->inviteComms->AddOnReceive(NetReliable::ReceiveFunc(HandlerKey(self.get(), 1), [weak](const NetValue& value) {
        if (auto process = weak.lock()) process->OnInviteResponse(value);
    }));
    // Sent only after the handler is in place, so that an answer cannot arrive with nobody
    // listening.
    self->inviteComms->Send(NetValue(invite));
    self->inviteSent = true;
    // The invitee takes the invite once the key exchange has shown it our
    // account: ask for its key, which starts the exchange from this side too.
    // Asked before our own key is signed, the exchange would start from the
    // invitee's side only: ask once it is.
    const double sentAt = Engine::Time::realtimeSinceStartup();
    // The wait for our key ends on the key, on an early answer that finishes the invite, or when
    // the whole answer time is used up.
    while (!NetClient::CanShowAccount() && !self->finished &&
           Engine::Time::realtimeSinceStartup() < sentAt + kAnswerWait_s)
        co_await Engine::WaitForSecondsRealtime(kSessionInfoPoll_s);
    if (self->finished) co_return;
    if (KeyExchange::exists() && NetClient::CanShowAccount())
        KeyExchange::instance()->GetTransmissionSendKey(KeyExchange::MakeAuthID(clientId, self->accountID));

    // Waits only for what is left of the answer time. If the limit were 30 seconds and the key
    // took 4, this would wait 26; max() turns an overrun into zero.
    co_await Engine::WaitForSecondsRealtime(std::max(0.0, sentAt + kAnswerWait_s - Engine::Time::realtimeSinceStartup()));
    // The flag is read only when the first wait is over, so the extra time is added to the full
    // answer time, not to the moment of acceptance. With waits of 30 and 60 seconds, an accept at
    // second 5 times out at 90, not 65.
    if (self->acceptedButWaitingForJoin) co_await Engine::WaitForSecondsRealtime(kJoinAfterAcceptWait_s);
    // A decline or an error has already shown its own notice, so a time-out notice must not follow
    // it.
    if (self->finished) co_return;
    if (self->acceptedButWaitingForJoin) {
        SessionUI::Show(LocalizedStrings::Notifications_InviteAcceptTimeOut);
        self->Finish();
    } else {
        SessionUI::Show(LocalizedStrings::Notifications_InviteNoResponse);
        self->CancelInvite();
    }
    SessionUI::Play(UISound::failure);
}

void SessionConnector::InviteProcess::OnInviteResponse(const NetValue& value) {
    const auto* answer = value.As<NetSession::InviteResponseMsg>();
    if (!answer || finished) return;
    // The channel only carries the invitee's packets; the answer must still be
    // about this invite, from the client invited.
    if (!SameId(answer->m_sessionID, inviteSessionID) || !SameId(answer->clientID, m_clientGUID)) {
        Engine::Debug::LogWarning("Ignoring an invite answer for session " + IdText(answer->m_sessionID) +
                                  " from " + IdText(answer->clientID));
        return;
    }
    // One answer per invite: a second one (a repeat, or Decline after Accept) changes nothing.
    if (m_answered) {
        Engine::Debug::LogWarning("Ignoring a second answer to the invite sent to " + IdText(m_clientGUID));
        return;
    }
    // Set only after the identity checks, so a message about another session or client does not
    // use up the one answer.
    m_answered = true;
    using R = NetSession::InviteResponse;
    LocalizedStrings notification;
    const char* reason = nullptr;
    switch (answer->response) {
        case R::Accept:
            inviteAccepted = true;
            Analytics::LogEvent("InviteUser", "Succeeded");
            SessionUI::Play(UISound::success);
            Analytics::InviteUserSucceeded(accountID);
            // An accept does not finish the process: InviteTask still has to give the invitee time
            // to join.
            acceptedButWaitingForJoin = true;
            return;
        case R::Decline:
            notification = LocalizedStrings::Notifications_InviteDeclined;
            reason = "Declined";
            break;
        case R::Error:
            notification = LocalizedStrings::Notifications_InviteError;
            reason = "Error";
            break;
        case R::Timeout:
            notification = LocalizedStrings::Notifications_InviteTimeOut;
            reason = "Timeout";
            break;
        // An unknown response ends the invite without a notice. Returning here also keeps the code
        // below from using an unset notification or a null reason.
        default:
            Finish();
            return;
    }
    SessionUI::Show(notification);
    SessionUI::Play(UISound::failure);
    Analytics::InviteUserFailed(accountID, std::string(reason));
    Finish();
}

}  // namespace Zorvik
