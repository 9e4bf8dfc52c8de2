// SessionConnector::IncomingInviteProcess: an invite received from another user.

#include <algorithm>

#include "backend/Analytics.h"
#include "foundation/LocalString.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/KeyExchange.h"
#include "platform/ui/RichTextParser.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "backend/Features.h"

namespace Zorvik {

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

// Allows a null id, since the error message for a missing session id is built with it.
std::string IdText(const GUID* id) { return id ? id->ToString() : std::string("null"); }

// Goes with WaitForSecondsRealtime, so that deadlines and waits run on the same kind of clock.
double Now() { return Engine::Time::realtimeSinceStartup(); }

}  // namespace

void SessionConnector::InviteRequestReceived(const std::string& accountID, const std::string& inviteName,
                                             SessionGUID* sessionID, NetClient::InviteAnswer respondFunc,
                                             ClientGUID* inviter) {
    auto process = std::make_shared<IncomingInviteProcess>();
    // Listed before it begins, so that a cancel can find it and a process that ends at once is
    // already in the list.
    Class().m_incomingInvites.push_back(process);
    process->BeginIncomingInvite(accountID, inviteName, sessionID, std::move(respondFunc), inviter);
}

void SessionConnector::InviteCancelReceived(SessionGUID* sessionID, ClientGUID* inviter) {
    // Runs over a copy whose shared pointers keep each process alive, so the loop holds even if
    // cancelling changes the list.
    for (const auto& invite : std::vector(Class().m_incomingInvites)) {
        // Only the inviter withdraws its invite.
        if (SameId(invite->sessionID, sessionID) && SameId(invite->inviterClient, inviter)) {
            invite->CancelIncomingInvite();
            return;
        }
    }
}

// The fields are stored first because the early answers below already use them. Without a required
// headset, or without a connector to run the task, the invite is declined at once; otherwise the
// task decides.
void SessionConnector::IncomingInviteProcess::BeginIncomingInvite(const std::string& inviterAccountID,
                                                                  const std::string& inviterName, SessionGUID* id,
                                                                  RespondFunc respond, ClientGUID* inviter) {
    accountID = inviterAccountID;
    inviteName = inviterName;
    sessionID = id;
    respondFunc = std::move(respond);
    inviterClient = inviter;

    if (Features::IsEnabled(Feature::ForceHeadsetRequired) && !NetClient::HeadphonesConnected()) {
        Finish(NetSession::InviteResponse::Decline);
        ShowDeclineMessage(LocalizedStrings::Connections_ReceivedAnInvite, inviteName, accountID);
        Analytics::InviteUserFailed(accountID, std::string("TargetMic"));
        return;
    }
    SessionConnector* host = TaskHost();
    if (!host) {
        // Nowhere to run the task: answer rather than leave the inviter waiting.
        Finish(NetSession::InviteResponse::Decline);
        return;
    }
    auto started = host->StartCoroutine(IncomingInviteTask(shared_from_this()));
    // The task can come to its end before StartCoroutine returns, for example when the UI is busy.
    // The handle of an ended task is not stored.
    if (!finished) task = started;
}

// Checks the invite step by step and asks the user only when all checks pass. The shared pointer
// parameter lives in the coroutine's frame and keeps the process alive across the waits.
Engine::Coroutine SessionConnector::IncomingInviteProcess::IncomingInviteTask(
    std::shared_ptr<IncomingInviteProcess> self) {
    if (SessionUI::IsBusy() || !NetSessions::m_online()) {
        self->Finish(NetSession::InviteResponse::Decline);
        co_return;
    }
    // Someone this user has blocked gets a plain Decline, and no notification.
    if (NetClient::IsBlocked(self->accountID)) {
        Engine::Debug::Log("Declining an invite from a blocked account");
        self->Finish(NetSession::InviteResponse::Decline);
        co_return;
    }
    // Has to precede the lookups below, which use the id and write it to the log without a null
    // check.
    if (!self->sessionID || self->sessionID->isNull()) {
        Engine::Debug::LogError("Received an invitation from " + IdText(self->sessionID) +
                                " but session info is not available.");
        self->Finish(NetSession::InviteResponse::Error);
        co_return;
    }

    // Looked up before the watch starts; if the information is already there, the polling loop
    // doesn't run at all.
    const NetSession* session = NetSessions::GetSessionInfo(self->sessionID);
    // The invite is the host's own: its record is taken from the inviter only.
    NetSessions::WatchSession(self->sessionID, self->inviterClient);
    self->watchedSessionID = self->sessionID;
    const double deadline = Now() + kSessionInfoWait_s;
    while (!session && Now() < deadline) {
        session = NetSessions::GetSessionInfo(self->sessionID);
        if (session) break;
        co_await Engine::WaitForSecondsRealtime(kSessionInfoPoll_s);
    }
    // A last look after the deadline, for information that came in during the final wait.
    if (!session) session = NetSessions::GetSessionInfo(self->sessionID);
    if (!session) {
        Engine::Debug::LogError("Received an invitation from " + self->sessionID->ToString() +
                                " but session info is not available.");
        self->Finish(NetSession::InviteResponse::Error);
        co_return;
    }

    // The host's account is checked for a block separately from the account named in the invite. A
    // host without an account reads as an empty string, and a session without a host is declined.
    const NetSession::MemberInfo* hostMember = session->GetHost();
    const std::string hostAccount = hostMember ? hostMember->m_accountID.value_or(std::string()) : std::string();
    if (!hostMember || NetClient::IsBlocked(hostAccount)) {
        self->Finish(NetSession::InviteResponse::Decline);
        co_return;
    }
    // An invite is to the inviter's own session: it comes from that session's host.
    if (!hostMember->m_clientID || !SameId(hostMember->m_clientID, self->inviterClient)) {
        Engine::Debug::LogWarning("Declining an invite to " + self->sessionID->ToString() +
                                  " that its host did not send");
        self->Finish(NetSession::InviteResponse::Decline);
        co_return;
    }
    // And it shows the inviter's account: the key exchange must have seen that
    // client hold the account's signed key.
    if (KeyExchange::exists()) {
        const double keyDeadline = Now() + kInviterKeyWait_s;
        // Stays Unknown until the exchange has a verdict. The loop ends on a verdict, at the
        // deadline, when the process is finished, or when the exchange goes away; a claim still
        // Unknown by then is declined like a disproved one.
        KeyExchange::Claim claim = KeyExchange::Claim::Unknown;
        while (!self->finished && KeyExchange::exists()) {
            // Until our own key is signed the exchange cannot start from this side.
            if (NetClient::CanShowAccount())
                claim = KeyExchange::instance()->CheckClaim(self->inviterClient, self->accountID);
            if (claim != KeyExchange::Claim::Unknown || Now() >= keyDeadline) break;
            co_await Engine::WaitForSecondsRealtime(kSessionInfoPoll_s);
        }
        // Finished during the wait, for instance by a cancel: the invite is settled and must not
        // be answered again.
        if (self->finished) co_return;
        if (claim != KeyExchange::Claim::Proven) {
            Engine::Debug::LogWarning("Declining an invite whose sender did not show the signed key of " +
                                      self->accountID);
            self->Finish(NetSession::InviteResponse::Decline);
            co_return;
        }
    }

    // Featured people get a fixed text without a name. Any other name comes from the sender and is
    // escaped, so markup in it shows as plain text.
    const std::string message = NetClient::IsFeaturedPerson(self->accountID)
                                    ? Text(LocalizedStrings::Notifications_AmbassadorJoin)
                                    : Text(LocalizedStrings::Notifications_JoinInvite) + Engine::RichTextParser::Escape(self->inviteName);
    // The responders hold the process weakly; a strong capture would let the notification, which
    // the process itself refers to, keep it alive.
    std::weak_ptr<IncomingInviteProcess> weak = self;
    self->notification = SessionUI::Show(
        NotificationParams(message)
            .WithResponse1Text(LocalizedStrings::Notifications_Join)
            .WithResponse2Text(LocalizedStrings::Notifications_Decline)
            .WithTimeout(kPromptTimeout_s)
            .WithResponder1([weak] {
                auto p = weak.lock();
                if (!p || p->finished) return;
                // The id is read out first, so that the join doesn't depend on what Finish leaves
                // in the process. The acceptance goes out before the join starts.
                SessionGUID* id = p->sessionID;
                p->Finish(NetSession::InviteResponse::Accept);
                SessionConnector::Join(id);
            })
            .WithResponder2([weak] {
                if (auto p = weak.lock(); p && !p->finished) p->Finish(NetSession::InviteResponse::Decline);
            }));
    // Waits as long as the prompt is shown. An answer given in that time has set finished, so
    // Timeout is sent only when nobody answered.
    co_await Engine::WaitForSecondsRealtime(kPromptTimeout_s);
    if (!self->finished) self->Finish(NetSession::InviteResponse::Timeout);
}

}  // namespace Zorvik
