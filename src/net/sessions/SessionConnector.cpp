/*
 * Keeps track of the joins and invites running between this client and other sessions, and ends
 * them in bulk. The component that holds the singleton subscribes static handlers on waking and
 * removes them on teardown, while the processes themselves sit in the per-runtime class state.
 * Join and Spectate first end the other processes, then store a new JoinProcess and start it.
 * Ending an invite leads to its Finish, which stops the task and takes the invite out of the class
 * state. Because that changes the sets, the cancelling loops walk copies of them.
 */
#include "net/sessions/SessionConnector.h"

#include <algorithm>
#include <sstream>

#include "backend/Analytics.h"
#include "foundation/HandlerKey.h"
#include "foundation/LocalString.h"
#include "net/sessions/CoordinatedSessionLaunch.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetValue.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/RichTextParser.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SessionConnector, "Zorvik.SessionConnector");

namespace Zorvik {

namespace {

// Keys of the session-layer handlers this component adds (owner: the
// runtime's class state, so a second component replaces nothing).
enum HandlerId : std::uintptr_t {
    // The values must differ from one another and stay the same between Wake and Teardown, because
    // each handler is removed by building its key again from the class state's address and this
    // number.
    kJoinRequest = 1,
    kJoinCancel = 2,
    kInvite = 3,
    kInviteCancel = 4,
    kSpectateRequest = 5
};

// A text with no entry becomes an empty string, so a message built from several parts still
// appears without it.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

std::string IdText(const GUID* id) { return id ? id->ToString() : std::string("null"); }

}  // namespace

SessionConnector::ClassState& SessionConnector::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

// A null matches only another null. Two different objects holding the same identifier match
// through Equals, so callers need not hold the same pointer.
bool SessionConnector::SameId(const GUID* a, const GUID* b) {
    if (!a || !b) return a == b;
    return a == b || a->Equals(b);
}

// Finds the existing owner by object address, not by identifier. Wrapping the raw pointer in a new
// shared_ptr instead would create a second, independent owner and delete the session twice.
std::shared_ptr<NetSession> SessionConnector::SharedSession(const NetSession* session) {
    if (!session) return {};
    if (NetSessions::LocalSessionPtr().get() == session) return NetSessions::LocalSessionPtr();
    for (const auto& s : NetSessions::AllSessions())
        if (s.get() == session) return s;
    return {};
}

// --- component ---

void SessionConnector::Wake() {
    Singleton<SessionConnector>::Wake();
    // A component that did not become the registered instance subscribes nothing, so its own
    // teardown has nothing to undo.
    if (!exists() || instance() != this) return;
    NetSession::Events& events = NetSession::AllSessions();
    events.OnJoinRequest.Add(NetSession::JoinMessage::HandlerType(HandlerKey(&Class(), kJoinRequest), &JoinRequestReceived));
    events.OnSpectateRequest.Add(
        NetSession::SpectateMessage::HandlerType(HandlerKey(&Class(), kSpectateRequest), &SpectateRequestReceived));
    events.OnJoinRequestCancel.Add(
        NetSession::JoinCancelMessage::HandlerType(HandlerKey(&Class(), kJoinCancel), &JoinRequestCancelled));
    NetClient::AddOnInvite(NetClient::InviteHandler(HandlerKey(&Class(), kInvite), &InviteRequestReceived));
    NetClient::AddOnCancelInvite(
        NetClient::CancelInviteHandler(HandlerKey(&Class(), kInviteCancel), &InviteCancelReceived));
}

void SessionConnector::Teardown() {
    // Read before the base Teardown, so the answer does not depend on what that call does to the
    // instance.
    const bool registered = exists() && instance() == this;
    Singleton<SessionConnector>::Teardown();
    if (!registered) return;
    NetSession::Events& events = NetSession::AllSessions();
    // The handlers passed for removal carry an empty function, so the key is what identifies the
    // one added in Wake. Both calls must use the same id for the same event.
    events.OnJoinRequest.Remove(NetSession::JoinMessage::HandlerType(HandlerKey(&Class(), kJoinRequest), {}));
    events.OnSpectateRequest.Remove(
        NetSession::SpectateMessage::HandlerType(HandlerKey(&Class(), kSpectateRequest), {}));
    events.OnJoinRequestCancel.Remove(NetSession::JoinCancelMessage::HandlerType(HandlerKey(&Class(), kJoinCancel), {}));
    NetClient::RemoveOnInvite(NetClient::InviteHandler(HandlerKey(&Class(), kInvite), {}));
    NetClient::RemoveOnCancelInvite(NetClient::CancelInviteHandler(HandlerKey(&Class(), kInviteCancel), {}));
}

SessionConnector* SessionConnector::TaskHost() { return instance(); }

// --- bulk operations ---

void SessionConnector::CancelOtherProcesses(SessionGUID* sessionID) {
    CoordinatedSessionLaunch::ResetCoordinatedLaunch();
    ClassState& state = Class();
    // The local copy keeps the process alive through Cancel, even if the class state lets go of it
    // meanwhile.
    if (auto current = state.m_currentJoinProcess) {
        current->Cancel();
        state.m_currentJoinProcess.reset();
    }
    // Finish erases the invite from the live vector, which would invalidate a loop running over
    // it; the copy also keeps each process alive. With invites to sessions A, B and C and a join
    // to B, A and C are declined, and B is accepted if its notification is still showing,
    // otherwise closed without an answer.
    for (const auto& invite : std::vector(state.m_incomingInvites)) {
        if (SameId(invite->sessionID, sessionID))
            invite->ForceAcceptIncomingInvite();
        else
            invite->CancelIncomingInvite();
    }
    for (const auto& join : std::vector(state.m_incomingJoins)) join->Cancel();
    for (const auto& invite : std::vector(state.m_currentInviteProcesses)) invite->CancelInvite();
}

void SessionConnector::Join(SessionGUID* sessionID) {
    // Runs before the session is looked up, so a join that fails below has still ended the other
    // processes.
    CancelOtherProcesses(sessionID);
    ClassState& state = Class();
    if (sessionID && NetSessions::HasSessionInfo(sessionID)) {
        auto process = std::make_shared<JoinProcess>();
        // Stored before it begins, so code reached from the start already finds it as the current
        // process.
        state.m_currentJoinProcess = process;
        process->BeginJoinProcess(sessionID);
    } else {
        Engine::Debug::LogError("Trying to join session ID " + IdText(sessionID) +
                                ", but client hasn't received the session info");
        SessionUI::Show(LocalizedStrings::Notifications_JoinFailedNoUser);
    }
}

void SessionConnector::Spectate(SessionGUID* sessionID) {
    // Unlike Join, an unknown session is not refused here.
    CancelOtherProcesses(sessionID);
    // The process itself waits for the session's record.
    auto process = std::make_shared<JoinProcess>();
    Class().m_currentJoinProcess = process;
    process->BeginSpectateProcess(sessionID);
}

void SessionConnector::CancelAllPending() {
    ClassState& state = Class();
    if (auto current = state.m_currentJoinProcess) current->Cancel();
    state.m_currentJoinProcess.reset();
    // Here every invite is declined, whichever session it is for, and the coordinated launch is
    // left alone.
    for (const auto& invite : std::vector(state.m_incomingInvites)) invite->CancelIncomingInvite();
    for (const auto& join : std::vector(state.m_incomingJoins)) join->Cancel();
    for (const auto& invite : std::vector(state.m_currentInviteProcesses)) invite->CancelInvite();
}

// The set merges duplicates: an invite sent to account X and a join request from X give one entry.
// A process whose account id is still empty adds nothing.
std::set<std::string> SessionConnector::GetAllInProgressIDs() {
    const ClassState& state = Class();
    std::set<std::string> ids;
    auto add = [&](const std::string& id) {
        if (!id.empty()) ids.insert(id);
    };
    for (const auto& p : state.m_incomingInvites) add(p->accountID);
    for (const auto& p : state.m_currentInviteProcesses) add(p->accountID);
    for (const auto& p : state.m_incomingJoins) add(p->accountID);
    if (state.m_currentJoinProcess) add(state.m_currentJoinProcess->accountID);
    return ids;
}

void SessionConnector::ReportProcesses() {
    const ClassState& state = Class();
    // Kinds with no process are left out, so an idle client logs just the prefix. Two invites
    // received and a join under way give "Connector : 2 invites received 1 join request sent  ".
    std::string line = "Connector : ";
    if (!state.m_incomingInvites.empty())
        line += std::to_string(state.m_incomingInvites.size()) + " invites received ";
    if (!state.m_incomingJoins.empty())
        line += std::to_string(state.m_incomingJoins.size()) + " joins requests received  ";
    if (!state.m_currentInviteProcesses.empty())
        line += std::to_string(state.m_currentInviteProcesses.size()) + " invites sent  ";
    if (state.m_currentJoinProcess) line += "1 join request sent  ";
    Engine::Debug::Log(line);
}

void SessionConnector::ShowDeclineMessage(LocalizedStrings message, const std::string& name,
                                          const std::string& accountID) {
    ShowDeclineMessage(Text(message), name, accountID);
}

void SessionConnector::ShowDeclineMessage(const std::string& message, const std::string& name,
                                          const std::string& accountID) {
    // The insert both tests and records the account: second is false when the id was already
    // there. An empty id counts as one account too, so a second message with an empty id is
    // dropped.
    if (!Class().m_inviteJoinHistory.insert(accountID).second) return;
    // The name comes from another user, so it is escaped to keep markup in it from being read as
    // formatting of the dialog.
    const std::string text = message + " " + Engine::RichTextParser::Escape(name) + " " + Text(LocalizedStrings::Connections_UnableToAccept) + "\n\n" +
                             Text(LocalizedStrings::Connections_ConnectMicrophone) + "\n";
    SessionUI::Dialog(
        DialogBoxParams(text).WithButtons(DialogButtons::OK).WithMinWidth(kDeclineDialogMinWidth, true));
}

// --- outgoing invites: the registry's side of their lifecycle ---

void SessionConnector::InviteProcess::Finish() {
    if (finished) return;
    // The erase at the end may drop the last reference held elsewhere; this one keeps the object
    // alive until the function returns.
    auto keep = shared_from_this();
    // Set before the calls below, so a nested Finish or CancelInvite returns at once.
    finished = true;
    if (SessionConnector::exists()) SessionConnector::instance()->StopCoroutine(task);
    SessionUI::StopLoop(UISound::waiting);
    if (inviteComms) {
        inviteComms->Close(kQueryCloseTimeout_s);
        inviteComms.reset();
    }
    auto& set = Class().m_currentInviteProcesses;
    set.erase(std::remove(set.begin(), set.end(), keep), set.end());
}

void SessionConnector::InviteProcess::CancelInvite() {
    if (finished) return;
    // The withdrawal must go out before Finish, which closes and releases the channel. If the
    // invite was not sent or the channel is closed, the process just ends locally.
    if (inviteSent && inviteComms && inviteComms->IsOpen()) {
        NetClient::CancelInviteMsg cancel;
        cancel.m_sessionID = inviteSessionID;
        inviteComms->Send(NetValue(cancel));
    }
    Finish();
}

void SessionConnector::InviteProcess::CompleteInvite() {
    if (finished) return;
    // An invite already accepted ends without a withdrawal message, since the invitee is on the
    // way in.
    if (acceptedButWaitingForJoin)
        Finish();
    else
        CancelInvite();
}

// --- incoming invites: the registry's side of their lifecycle ---

void SessionConnector::IncomingInviteProcess::Finish(std::optional<NetSession::InviteResponse> response) {
    if (finished) return;
    auto keep = shared_from_this();
    finished = true;
    if (SessionConnector::exists()) SessionConnector::instance()->StopCoroutine(task);
    SessionUI::Cancel(notification);
    // Clearing the pointer pairs the unwatch with a single watch.
    if (watchedSessionID) {
        NetSessions::UnwatchSession(watchedSessionID);
        watchedSessionID = nullptr;
    }
    auto& set = Class().m_incomingInvites;
    set.erase(std::remove(set.begin(), set.end(), keep), set.end());
    if (response && respondFunc) {
        // The answer goes out last, when the invite has left the registry, so code run by the
        // callback no longer finds it there. Moving the function to a local and clearing the
        // member means it can be called once at most. With no response given, the callback is not
        // run and the inviter gets no answer from here.
        auto respond = std::move(respondFunc);
        respondFunc = nullptr;
        respond(*response);
    }
}

void SessionConnector::IncomingInviteProcess::CancelIncomingInvite() {
    if (finished) {
        Engine::Debug::LogError("Trying to cancel an incoming invite which has already finished");
        return;
    }
    Finish(NetSession::InviteResponse::Decline);
}

void SessionConnector::IncomingInviteProcess::ForceAcceptIncomingInvite() {
    // Checked before Finish, which cancels the notification itself. Accept is sent just while the
    // user still has the invite on screen; otherwise the process closes silently.
    if (SessionUI::IsShowing(notification)) {
        SessionUI::Cancel(notification);
        Finish(NetSession::InviteResponse::Accept);
    } else {
        Finish(std::nullopt);
    }
}

}  // namespace Zorvik
