// SessionConnector::JoinProcess: the outgoing join or private spectate.

#include <algorithm>

#include "backend/Analytics.h"
#include "foundation/LocalString.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/sessions/SessionUI.h"
#include "platform/ui/RichTextParser.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "foundation/ProductVersion.h"

namespace Zorvik {

namespace {

// Carries out an outgoing join, or a private spectate, of a session known by its id. Begin starts
// DoJoin, which finds the session's record, checks version, experience and signed key in that
// order, and only then sends the request. The answer comes back through OnJoinResult or
// OnSpectateResult while DoJoin waits out its time limit. Whichever side settles the matter calls
// Finish, which marks the process finished, stops the task and clears the shared join state;
// answers that come later are ignored.
std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

double Now() { return Engine::Time::realtimeSinceStartup(); }

}  // namespace

void SessionConnector::JoinProcess::BeginJoinProcess(SessionGUID* id) { Begin(id, JoinMode::NormalSession); }

void SessionConnector::JoinProcess::BeginSpectateProcess(SessionGUID* id) { Begin(id, JoinMode::PrivateSpectate); }

// Both modes share this path, and joinMode decides later which request is sent and which analytics
// are reported. The process must already be owned by a shared_ptr for shared_from_this() to work.
void SessionConnector::JoinProcess::Begin(SessionGUID* id, JoinMode joinMode) {
    sessionID = id;
    SessionConnector* host = TaskHost();
    if (!host) {
        // Nowhere to run the task: say so rather than leave a join that never ends.
        SessionUI::Show(LocalizedStrings::Notifications_JoinFailed);
        Finish();
        return;
    }
    auto started = host->StartCoroutine(DoJoin(shared_from_this(), joinMode));
    // DoJoin may already have finished during StartCoroutine, for example on a null session id.
    // Finish() then ran with no task to stop, and the handle is not kept afterwards.
    if (!finished) task = started;
}

Engine::Coroutine SessionConnector::JoinProcess::DoJoin(std::shared_ptr<JoinProcess> self, JoinMode joinMode) {
    const bool normal = joinMode == JoinMode::NormalSession;
    Analytics::LogScreen("Joining User");
    Analytics::LogEvent("JoinUser", "Attempted");
    // accountID still holds whatever it had before the join began. The host's account replaces it
    // only just before the request is sent, so the earlier failures are reported under the older
    // value.
    if (normal) Analytics::JoinUserAttempted(self->accountID);

    if (!self->sessionID || self->sessionID->isNull()) {
        SessionUI::Show(LocalizedStrings::Notifications_CantFindUser);
        self->Finish();
        if (normal) Analytics::JoinUserFailed(self->accountID, "CantFindUser");
        co_return;
    }

    SessionUI::PlayLoop(UISound::waiting);

    // If the record is already known, the polling loop below is skipped and the join goes on
    // without waiting.
    self->joinSession = SharedSession(NetSessions::GetSessionInfo(self->sessionID));
    // A link names only the session, and a claimant's own word (its announce
    // or its presence record) proves nothing: the first record comes from the
    // host an invite or the person it came through named, or else from the
    // host that a listed person's presence record names (NetSessions'
    // host source).
    NetSessions::WatchSession(self->sessionID, nullptr);
    // Remembered so that Finish() can end the watch if the join is cancelled in the middle of the
    // polling.
    self->watchedSessionID = self->sessionID;
    const double deadline = Now() + kSessionInfoWait_s;
    while (!self->joinSession && Now() < deadline) {
        // No test of finished follows the waits in this task. It relies on Finish() stopping the
        // task, so a cancelled join does not go on to send a request.
        co_await Engine::WaitForSecondsRealtime(kSessionInfoPoll_s);
        self->joinSession = SharedSession(NetSessions::GetSessionInfo(self->sessionID));
    }
    // The watch is needed only to get the first record, so it ends here whether the record was
    // found or the time ran out.
    self->StopWatching();

    if (!self->joinSession) {
        Engine::Debug::Log("Couldn't find info for session " + self->sessionID->ToString());
        Engine::Debug::Log("NetSession join failed");
        self->Fail(LocalizedStrings::Notifications_JoinFailedNoUser, "NoUser", joinMode);
        co_return;
    }
    // This is a reference into joinSession, so joinSession must not be replaced while info is in
    // use.
    const NetSession::Info& info = self->joinSession->info;
    const std::string ownVersion = ProductVersion::MAJOR_MINOR_VERSION();
    const std::string minVersion = info.m_sessionMinProductVersion.value_or(std::string());
    // Only a negative result refuses the join, so a client exactly at the session's minimum
    // version gets in.
    if (ProductVersion::CompareVersions(ownVersion, minVersion) < 0) {
        Engine::Debug::LogError("Join failed : version " + ownVersion + " not compatible with session min " +
                                minVersion);
        // The minimum version comes from the session's record and goes into rich text, so it is
        // escaped to keep any markup in it from taking effect. Fail() takes only a fixed
        // notification, which is why this exit builds its own message.
        SessionUI::Show(Text(LocalizedStrings::Notifications_JoinFailedVersion) + Engine::RichTextParser::Escape(minVersion) +
                        Text(LocalizedStrings::Notifications_Required));
        self->Finish();
        if (normal) Analytics::JoinUserFailed(self->accountID, "Version");
        co_return;
    }
    const std::string experienceID = info.extra.experienceID.value_or(std::string());
    const std::vector<std::string> available = ExperienceCatalogue::AvailableExperiences();
    if (std::find(available.begin(), available.end(), experienceID) == available.end()) {
        Engine::Debug::LogError("Join failed : Lacking permission for experience " + experienceID);
        self->Fail(LocalizedStrings::Notifications_JoinFailedExperience, "Experience", joinMode);
        co_return;
    }

    // The host lets in only an account whose signed key it has been shown:
    // asked before ours is signed, the request waits for it, within the
    // join's own time limit.
    if (!NetClient::CanShowAccount()) {
        Engine::Debug::Log("Join request waits for this client's signed key");
        // This deadline is separate from the wait for the answer below. If the limit were 20
        // seconds and the key came after 15, the host would still have the full 20 to answer.
        const double keyDeadline = Now() + kJoinAnswerWait_s;
        while (!NetClient::CanShowAccount() && Now() < keyDeadline)
            co_await Engine::WaitForSecondsRealtime(kSessionInfoPoll_s);
        // Tested again because the loop ends both when the key is ready and when the time is up.
        if (!NetClient::CanShowAccount()) {
            self->Finish();
            SessionUI::Show(LocalizedStrings::Notifications_JoinTimeOut);
            SessionUI::Play(UISound::failure);
            if (normal) Analytics::JoinUserFailed(self->accountID, "TimeOut");
            co_return;
        }
    }

    NetClient::SetCurrentJoinSession(self->sessionID);
    const NetSession::MemberInfo* hostMember = self->joinSession->GetHost();
    // With no known host, or a host without an account, this becomes an empty string, and the
    // analytics that follow report that.
    self->accountID = hostMember ? hostMember->m_accountID.value_or(std::string()) : std::string();
    std::weak_ptr<JoinProcess> weak = self;
    // The callbacks hold the process weakly: it owns joinSession, so a strong reference kept by
    // the session would be a cycle. Only a normal join registers OnJoinResult, and only a spectate
    // registers OnSpectateResult.
    const bool sent =
        normal ? self->joinSession->RequestJoin(
                     [weak](NetSession::JoinResponse response, std::optional<std::string> message) {
                         if (auto process = weak.lock()) process->OnJoinResult(response, std::move(message));
                     })
               : self->joinSession->RequestSpectate([weak](NetSession::SpectateResponse response) {
                     if (auto process = weak.lock()) process->OnSpectateResult(response);
                 });
    if (!sent) {
        Engine::Debug::Log("NetSession join failed");
        SessionUI::Show(LocalizedStrings::Notifications_JoinFailed);
        self->Finish();
        SessionUI::Play(UISound::failure);
        co_return;
    }
    // Lets Cancel() know that there is a request to withdraw. The result handlers clear it once a
    // final answer is in.
    self->m_requestSent = true;
    Engine::Debug::Log("Join request succeeded");
    // A final answer ends this wait by way of Finish(). A pending one does not restart it: if the
    // limit were 20 seconds, a pending answer at second 12 would leave 8.
    co_await Engine::WaitForSecondsRealtime(kJoinAnswerWait_s);
    if (self->joinSession->IsJoining()) self->joinSession->CancelJoin();
    self->m_requestSent = false;
    self->Finish();
    SessionUI::Show(LocalizedStrings::Notifications_JoinTimeOut);
}

// Reads accountID after Finish(), so the caller must hold a reference to the process, as DoJoin
// does through self.
void SessionConnector::JoinProcess::Fail(LocalizedStrings notification, const char* reason, JoinMode mode) {
    SessionUI::Show(notification);
    Finish();
    if (mode == JoinMode::NormalSession) Analytics::JoinUserFailed(accountID, reason);
}

void SessionConnector::JoinProcess::OnJoinResult(NetSession::JoinResponse response,
                                                 std::optional<std::string> message) {
    // A late answer (after a time-out or a cancel) changes nothing.
    if (finished) return;
    using R = NetSession::JoinResponse;
    if (response == R::Accept) {
        // Cleared before the switch, so a Cancel() from here on does not withdraw a request that
        // the host has already accepted.
        m_requestSent = false;
        // Finish() can drop the connector's reference to this process, so one is held here until
        // the handler returns.
        auto keep = shared_from_this();
        // The message is captured by value, so the dialog does not depend on this process still
        // existing when the callback runs. The text comes with the host's answer and is escaped
        // before it is shown.
        auto postLoad = [message] {
            if (message && !message->empty())
                SessionUI::Dialog(DialogBoxParams(Engine::RichTextParser::Escape(*message)).WithButtons(DialogButtons::OK));
        };
        ExperienceSession* experienceSession = ExperienceSession::Instance();
        if (!experienceSession) Engine::Debug::LogError("Join accepted but there is no ExperienceSession to switch with");
        // Without an ExperienceSession, the result is set to the value tested below as a failed
        // switch, so both cases share one failure branch.
        const auto result = experienceSession
                                ? experienceSession->SwitchActiveSession(joinSession.get(), postLoad)
                                : ExperienceSession::SwitchSessionResult::HostWentToCustomisation;
        if (result == ExperienceSession::SwitchSessionResult::HostWentToCustomisation) {
            SessionUI::Play(UISound::failure);
            Analytics::JoinUserFailed(accountID, "SwitchActiveSessionError");
        } else {
            Analytics::LogEvent("Join", "User", std::string("Succeeded"));
            SessionUI::Play(UISound::success);
            Analytics::JoinUserSucceeded(accountID);
        }
        Finish();
        return;
    }
    LocalizedStrings notification;
    const char* reason = nullptr;
    switch (response) {
        case R::Deny:
            notification = LocalizedStrings::Notifications_JoinDenied;
            reason = "Denied";
            break;
        case R::Full:
            notification = LocalizedStrings::Notifications_FullSession;
            reason = "Full";
            break;
        case R::Timeout:
            notification = LocalizedStrings::Notifications_JoinTimeOut;
            reason = "TimeOut";
            break;
        case R::Cancelled:
            notification = LocalizedStrings::Notifications_JoinCancelled;
            reason = "Cancelled";
            break;
        default:
            return;  // Pending or unknown: keep waiting
    }
    // Reached only with a final refusal, so notification and reason are both set by now.
    m_requestSent = false;
    SessionUI::Show(notification);
    Finish();
    SessionUI::Play(UISound::failure);
    // No check of the mode is needed, since a spectate never registers this handler.
    Analytics::JoinUserFailed(accountID, reason);
}

// Works like OnJoinResult, but the answer carries no message, so the switch gets an empty
// callback, and no per-account analytics are reported.
void SessionConnector::JoinProcess::OnSpectateResult(NetSession::SpectateResponse response) {
    // A late answer (after a time-out or a cancel) changes nothing.
    if (finished) return;
    using R = NetSession::SpectateResponse;
    if (response == R::Accept) {
        m_requestSent = false;
        auto keep = shared_from_this();
        ExperienceSession* experienceSession = ExperienceSession::Instance();
        if (!experienceSession)
            Engine::Debug::LogError("Spectate accepted but there is no ExperienceSession to switch with");
        const auto result = experienceSession ? experienceSession->SwitchActiveSession(joinSession.get(), {})
                                              : ExperienceSession::SwitchSessionResult::HostWentToCustomisation;
        // The value used when there is no ExperienceSession is not Success, so that case plays the
        // failure sound too.
        if (result == ExperienceSession::SwitchSessionResult::Success) {
            Analytics::LogEvent("Join", "User", std::string("Succeeded"));
            SessionUI::Play(UISound::success);
        } else {
            SessionUI::Play(UISound::failure);
        }
        Finish();
        return;
    }
    LocalizedStrings notification;
    switch (response) {
        case R::Deny: notification = LocalizedStrings::Notifcation_OrbiqDeclined; break;
        case R::Full: notification = LocalizedStrings::Notifcation_OrbiqFull; break;
        case R::Timeout: notification = LocalizedStrings::Notifcation_OrbiqTimedOut; break;
        case R::Cancelled: notification = LocalizedStrings::Notifcation_OrbiqCancelled; break;
        default: return;  // Pending or unknown: keep waiting
    }
    // The default case returns before this, so a pending answer leaves the request marked as sent
    // and Cancel() can still withdraw it.
    m_requestSent = false;
    SessionUI::Show(notification);
    Finish();
    SessionUI::Play(UISound::failure);
}

// Clearing the id makes a second call do nothing. DoJoin and Finish() can therefore both call
// this, and the watch is still released once.
void SessionConnector::JoinProcess::StopWatching() {
    if (!watchedSessionID) return;
    NetSessions::UnwatchSession(watchedSessionID);
    watchedSessionID = nullptr;
}

// Can be called from the task, a result handler or Cancel(); only the first call has an effect.
void SessionConnector::JoinProcess::Finish() {
    if (finished) return;
    // Resetting m_currentJoinProcess may release the last other reference, and StopWatching()
    // still uses this object after that.
    auto keep = shared_from_this();
    // Set before the calls below, so that if one of them leads back here, the second call returns
    // at once.
    finished = true;
    if (task && SessionConnector::exists()) SessionConnector::instance()->StopCoroutine(task);
    SessionUI::StopLoop(UISound::waiting);
    NetClient::RemoveCurrentJoinSession();
    ClassState& state = Class();
    // Only this process's own entry is cleared, so another join that has become current stays in
    // place.
    if (state.m_currentJoinProcess == keep) state.m_currentJoinProcess.reset();
    StopWatching();
}

// Can be called at any stage. During the search for the session's record there is no joinSession
// yet, so nothing is withdrawn and Finish() just stops the task and the watch.
void SessionConnector::JoinProcess::Cancel() {
    if (finished) return;
    // Only a request still waiting for its answer is withdrawn.
    if (joinSession && m_requestSent && joinSession->IsJoining()) joinSession->CancelJoin();
    m_requestSent = false;
    Finish();
}

}  // namespace Zorvik
