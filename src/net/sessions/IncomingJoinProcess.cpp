// SessionConnector::IncomingJoinProcess: a join or spectate request received
// as host.

#include <algorithm>
#include <sstream>

#include "backend/Analytics.h"
#include "foundation/LocalString.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/MyClientID.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetValue.h"
#include "platform/ui/RichTextParser.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "backend/Features.h"

namespace Zorvik {

namespace {

std::string Text(LocalizedStrings id) { return LocalString::Get(id).value_or(std::string()); }

double Now() { return Engine::Time::realtimeSinceStartup(); }

// Closes the query channels however the query ends (also when its task is
// stopped), so that no channel outlives its pass.
struct QueryChannels {
    std::shared_ptr<SessionConnector::IncomingJoinProcess::ConflictInfo> info;
    ~QueryChannels() {
        if (!info) return;
        // Set before the channels are closed, so that an answer arriving meanwhile is dropped. The
        // handlers write through a raw pointer to a set owned by the waiting task, which may be
        // gone by then.
        info->closed = true;
        for (const auto& r : info->reliables)
            if (r) r->Close(SessionConnector::kQueryCloseTimeout_s);
    }
};

}  // namespace

// The process enters the list before it begins, because it may finish at once and Finish takes it
// off that list; added afterwards, a finished process would stay there. It shares ownership of the
// session, which thus outlives the wait for an answer.
void SessionConnector::JoinRequestReceived(NetSession* session, std::string accountID, std::string joinName,
                                           ClientGUID* clientID, NetSession::JoinResponseFunc respondTo) {
    auto process = std::make_shared<IncomingJoinProcess>();
    Class().m_incomingJoins.push_back(process);
    process->BeginIncomingJoin(SharedSession(session), accountID, joinName, clientID,
                               std::move(respondTo));
}

void SessionConnector::SpectateRequestReceived(NetSession* session, std::string accountID, std::string joinName,
                                               ClientGUID* clientID, NetSession::SpectateResponseFunc respondTo) {
    auto process = std::make_shared<IncomingJoinProcess>();
    // Spectate requests share the list with joins, so both count when places are added up and both
    // can be found by JoinRequestCancelled.
    Class().m_incomingJoins.push_back(process);
    process->BeginIncomingSpectate(SharedSession(session), accountID, joinName, clientID, std::move(respondTo));
}

void SessionConnector::JoinRequestCancelled(NetSession* session, ClientGUID* clientID) {
    // Iterates over a copy, because Cancel leads to Finish, which erases the process from the list
    // itself. Only the first match is cancelled.
    for (const auto& process : std::vector(Class().m_incomingJoins)) {
        if (process->session.get() == session && SameId(process->joinersClientID, clientID)) {
            process->Cancel();
            return;
        }
    }
}

// Denies at once when a required headset is missing or no connector can run the task. In all other
// cases DoJoinTask gives the answer, and respondTo is kept until Finish uses it.
void SessionConnector::IncomingJoinProcess::BeginIncomingJoin(std::shared_ptr<NetSession> joinSession,
                                                              const std::string& requesterAccountID,
                                                              const std::string& joinName, ClientGUID* clientID,
                                                              NetSession::JoinResponseFunc respond) {
    session = std::move(joinSession);
    joinersAccountID = requesterAccountID;
    joinersName = joinName;
    joinersClientID = clientID;
    respondTo = std::move(respond);

    if (Features::IsEnabled(Feature::ForceHeadsetRequired) && !NetClient::HeadphonesConnected()) {
        Finish(NetSession::JoinResponse::Deny);
        ShowDeclineMessage(LocalizedStrings::Connections_RecievedJoinRequest, joinersName, joinersAccountID);
        Analytics::JoinUserFailed(joinersAccountID, "TargetMic");
        return;
    }
    SessionConnector* host = TaskHost();
    if (!host) {
        // Nowhere to run the task: answer rather than leave the requester waiting.
        Finish(NetSession::JoinResponse::Deny);
        return;
    }
    auto started = host->StartCoroutine(DoJoinTask(shared_from_this()));
    // DoJoinTask can reach Finish before StartCoroutine returns, as it does for a session that
    // isn't the local one. Finish then had no handle to stop, and storing one now would be
    // pointless.
    if (!finished) task = started;
}

// Fills spectrespondTo and leaves respondTo empty, so this request is answered through
// SpectateFinish. The headset requirement for joins is not applied to spectators.
void SessionConnector::IncomingJoinProcess::BeginIncomingSpectate(std::shared_ptr<NetSession> spectateSession,
                                                                  const std::string& requesterAccountID,
                                                                  const std::string& joinName, ClientGUID* clientID,
                                                                  NetSession::SpectateResponseFunc respond) {
    session = std::move(spectateSession);
    joinersAccountID = requesterAccountID;
    joinersName = joinName;
    joinersClientID = clientID;
    spectrespondTo = std::move(respond);
    SessionConnector* host = TaskHost();
    if (!host) {
        // Nowhere to run the task: answer rather than leave the requester waiting.
        SpectateFinish(NetSession::SpectateResponse::Deny);
        return;
    }
    auto started = host->StartCoroutine(DoSpectateTask(shared_from_this()));
    // DoSpectateTask ends while its prompt is still open, so finished alone doesn't tell whether
    // it is over; the handle itself is tested as well.
    if (!finished && started) spectatetask = started;
}

// Never waits: it either answers at once or puts up the prompt and ends. The answer then comes
// from the prompt's responders.
Engine::Coroutine SessionConnector::IncomingJoinProcess::DoSpectateTask(std::shared_ptr<IncomingJoinProcess> self) {
    if (SessionUI::IsBusy() || !NetSessions::m_online()) {
        self->SpectateFinish(NetSession::SpectateResponse::Deny);
        co_return;
    }
    const std::int32_t flags = NetSessions::spectateFlags();
    // Places are limited only when both flags are set, that is, when spectating is allowed but
    // needs permission.
    const bool permissionMode =
        (flags & NetSessions::AllowSpectate) != 0 && (flags & NetSessions::PermissionSpectate) != 0;
    if (permissionMode && self->session) {
        // Requests waiting (this one included) and admitted spectators share the places.
        const std::size_t taken = Class().m_incomingJoins.size() + self->session->m_SpectateMembers.size();
        // This request is already in the list, hence > and not >=. With a limit of, say, 4: three
        // admitted spectators plus this request make 4 and pass, four plus this one make 5 and get
        // Full. Waiting join requests count too.
        if (taken > static_cast<std::size_t>(MAX_PRIVATE_SPECTATE_MEMBERS)) {
            self->SpectateFinish(NetSession::SpectateResponse::Full);
            co_return;
        }
    }
    std::weak_ptr<IncomingJoinProcess> weak = self;
    self->notification = SessionUI::Show(
        NotificationParams(Engine::RichTextParser::Escape(self->joinersName))
            .WithSuffix(Text(LocalizedStrings::Notification_WouldLikeToWatch))
            .WithTimeout(kPromptTimeout_s)
            .WithResponse1Text(LocalizedStrings::Notifications_Allow)
            .WithResponse2Text(LocalizedStrings::Notifications_Deny)
            .WithResponder1([weak] {
                if (auto p = weak.lock(); p && !p->finished) p->SpectateFinish(NetSession::SpectateResponse::Accept);
            })
            .WithResponder2([weak] {
                if (auto p = weak.lock(); p && !p->finished) p->SpectateFinish(NetSession::SpectateResponse::Deny);
            }));
    // No time limit here: the request stays until answered or cancelled.
    self->spectatetask = {};
}

// Waits for its turn, collects the blocks between joiner and members, then accepts, denies or asks
// the user. Afterwards it stays alive to watch the joiner's presence and to cancel a request that
// is not answered in time.
Engine::Coroutine SessionConnector::IncomingJoinProcess::DoJoinTask(std::shared_ptr<IncomingJoinProcess> self) {
    if (!self->session || self->session.get() != NetSessions::LocalSession()) {
        Engine::Debug::LogError(
            "Received a join request for a session which isn't our local session. Not sure why this would happen.");
        self->Finish(NetSession::JoinResponse::Deny);
        co_return;
    }

    // One request at a time.
    auto slotTaken = [&self] {
        // The request itself is left out, or it would wait for its own flag once that is set.
        const auto& joins = Class().m_incomingJoins;
        return std::any_of(joins.begin(), joins.end(),
                           [&](const auto& p) { return p != self && p->m_joinIsInProgress; });
    };
    while (slotTaken()) co_await Engine::NextFrame();
    // No wait lies between the last slot test and this line, so two queued requests can't both
    // take the slot. It becomes free when Finish takes the process off the list.
    self->m_joinIsInProgress = true;

    // Lives in this coroutine's frame and is filled through a pointer. That works because the
    // query is awaited here and closes its channels before it returns.
    std::set<std::int32_t> conflicts;
    co_await FindBlockingConflicts(self, &conflicts);

    std::shared_ptr<InviteProcess> acceptedInvite;
    // Looks for an invite of ours that this same client has accepted; its join request is then the
    // expected outcome of that invite.
    for (const auto& invite : Class().m_currentInviteProcesses)
        if (invite->inviteAccepted && SameId(invite->m_clientGUID, self->joinersClientID)) acceptedInvite = invite;

    // An invited joiner comes in without a question if nobody is blocked, and is not turned away
    // because the UI is busy. With conflicts the invite is still completed, but the user is asked
    // below whether to remove the members concerned.
    if (acceptedInvite) {
        const std::size_t conflictCount = conflicts.size();
        acceptedInvite->CompleteInvite();
        if (conflictCount == 0) {
            self->Finish(NetSession::JoinResponse::Accept);
            co_return;
        }
    } else if (SessionUI::IsBusy() || !NetSessions::m_online()) {
        self->Finish(NetSession::JoinResponse::Deny);
        co_return;
    }

    std::weak_ptr<IncomingJoinProcess> weak = self;
    const std::string nameList = self->GetNameList(conflicts);
    // The list of names can be empty although there are conflicts, for instance when those members
    // have left meanwhile. The request is then handled like one without conflicts.
    if (!conflicts.empty() && !nameList.empty()) {
        const LocalizedStrings kick =
            acceptedInvite ? LocalizedStrings::Notifications_JoinKick : LocalizedStrings::Notifications_JoinReqKick;
        self->notification = SessionUI::Show(
            NotificationParams(Engine::RichTextParser::Escape(self->joinersName))
                .WithSuffix(Text(kick) + Engine::RichTextParser::Escape(nameList))
                .WithTimeout(kPromptTimeout_s)
                .WithResponse1Text(LocalizedStrings::Notifications_Allow)
                .WithResponse2Text(LocalizedStrings::Notifications_Deny)
                .WithResponder1([weak, conflicts] {
                    // The indices are captured by value, so the responder doesn't depend on the
                    // coroutine's frame.
                    if (auto p = weak.lock(); p && !p->finished) p->FinishAcceptWithKicks(conflicts);
                })
                .WithResponder2([weak] {
                    if (auto p = weak.lock(); p && !p->finished) p->Finish(NetSession::JoinResponse::Deny);
                }));
    } else if (self->m_autoAcceptRequested) {
        // Reached only when no conflicting member can be named. Plain Finish removes nobody, so an
        // automatic accept never costs a member its place.
        self->Finish(NetSession::JoinResponse::Accept);
    } else {
        // As with invites, featured people get a fixed text; other names are escaped before the
        // text is put together.
        const std::string message = NetClient::IsFeaturedPerson(self->joinersAccountID)
                                        ? Text(LocalizedStrings::Notifications_AmbassadorJoin)
                                        : Engine::RichTextParser::Escape(self->joinersName) + Text(LocalizedStrings::Notifications_JoinReq);
        self->notification = SessionUI::Show(
            NotificationParams(message)
                .WithTimeout(kPromptTimeout_s)
                .WithResponse1Text(LocalizedStrings::Notifications_Allow)
                .WithResponse2Text(LocalizedStrings::Notifications_Deny)
                .WithResponder1([weak] {
                    if (auto p = weak.lock(); p && !p->finished) p->Finish(NetSession::JoinResponse::Accept);
                })
                .WithResponder2([weak] {
                    if (auto p = weak.lock(); p && !p->finished) p->Finish(NetSession::JoinResponse::Deny);
                }));
    }

    // A limit apart from the prompt's own timeout: when it passes without an answer, the request
    // is cancelled, which also frees the slot for the next one.
    const double deadline = Now() + kPromptLimit_s;
    NetClientWatcher::WatchClient(self->joinersClientID);
    if (self->finished) co_return;  // auto-accepted: only the watch was left to start
    // The loop doesn't test finished, because an answer runs Finish, which stops this coroutine
    // through the connector.
    while (Now() < deadline) {
        // Filled from the first live presence that carries an account and left alone from then on.
        // joinersAccountID, by contrast, is what the request itself stated.
        if (self->accountID.empty()) {
            if (const auto* presence = NetClientWatcher::GetLiveClientInfo(self->joinersClientID))
                self->accountID = presence->myAccountID.value_or(std::string());
        }
        co_await Engine::WaitForSecondsRealtime(kPresencePoll_s);
    }
    self->Cancel();
}

// Asks in both directions: each other member whether it blocks the joiner, and the joiner whether
// it blocks any member. The wait ends when all have answered or time is up; whoever stays silent
// adds no conflict.
Engine::Coroutine SessionConnector::IncomingJoinProcess::FindBlockingConflicts(
    std::shared_ptr<IncomingJoinProcess> self, std::set<std::int32_t>* conflictedClientIndices) {
    // Held in the coroutine's frame, so that the channels are also closed when the task is stopped
    // in the middle of a wait.
    QueryChannels channels{std::make_shared<ConflictInfo>()};
    const std::shared_ptr<ConflictInfo>& info = channels.info;
    info->conflictedClientIndices = conflictedClientIndices;
    const double start = Now();

    // With three members including the host, two are asked about the joiner and the joiner is
    // asked once: three answers are expected.
    int expected = 0;
    // A copy, so that a change in the member list while the queries go out doesn't upset the loop.
    const std::vector<NetSession::MemberInfo> members = self->session->info.m_members;
    for (const auto& member : members) {
        if (SameId(member.m_clientID, MyClientID())) continue;
        self->AddBlockingConflictsForMember(member, info);
        ++expected;
    }
    self->AddBlockingConflictsOfJoiner(info);
    ++expected;

    // Counted from before the first query, so the time spent on sending is part of the wait.
    const double deadline = start + kBlockingQueryWait_s;
    while (Now() < deadline && info->numResponsesReceived < expected)
        co_await Engine::WaitForSecondsRealtime(kBlockingQueryPoll_s);

    std::ostringstream line;
    line << "Blocking responses gathered after " << (Now() - start) << " secs. "
         << (expected - info->numResponsesReceived) << " outstanding";
    Engine::Debug::Log(line.str());
    // channels' destructor closes every query channel; later answers are not counted
}

// Sends one member the joiner's account and records that member's index if it reports a block. A
// member without a client id, or without a channel, isn't asked.
void SessionConnector::IncomingJoinProcess::AddBlockingConflictsForMember(const NetSession::MemberInfo& member,
                                                                          const std::shared_ptr<ConflictInfo>& info) {
    if (!member.m_clientID) return;
    std::shared_ptr<NetReliable> channel = NetReliable::Create(member.m_clientID, NetClient::kCommsName);
    if (!channel) return;
    const std::int32_t clientIndex = member.m_clientIndex;
    // The info owns the channel and the channel owns its handler; a strong pointer in the handler
    // would close the circle and keep all three alive.
    std::weak_ptr<ConflictInfo> weak = info;
    // Shared between copies of the handler, so the one-answer rule holds whichever copy is called.
    auto counted = std::make_shared<bool>(false);
    // Keys count up with the channels: the first member gets 1, the second 2. The joiner's channel
    // uses 0, so none of them collide.
    channel->AddOnReceive(NetReliable::ReceiveFunc(
        HandlerKey(info.get(), info->reliables.size() + 1), [weak, clientIndex, counted](const NetValue& value) {
            const auto* answer = value.As<NetClient::BlockingQueryMsg>();
            auto conflictInfo = weak.lock();
            // One answer per channel: a member cannot end the wait for the others.
            if (!answer || answer->m_blockFlags.empty() || !conflictInfo || conflictInfo->closed || *counted) return;
            *counted = true;
            // The query names a single account, so only the first flag has a meaning here.
            if (answer->m_blockFlags.front()) conflictInfo->conflictedClientIndices->insert(clientIndex);
            ++conflictInfo->numResponsesReceived;
        }));
    NetClient::BlockingQueryMsg query;
    query.m_accountIDs.push_back(joinersAccountID);
    channel->Send(NetValue(query));
    // Keeps the channel open after this function returns; it is closed together with the others
    // when the query ends.
    info->reliables.push_back(std::move(channel));
}

// The joiner gets one query with the accounts of all members, the host's included. The host can
// therefore end up among the conflicts, which FinishAcceptWithKicks allows for.
void SessionConnector::IncomingJoinProcess::AddBlockingConflictsOfJoiner(const std::shared_ptr<ConflictInfo>& info) {
    if (!joinersClientID) return;
    std::shared_ptr<NetReliable> channel = NetReliable::Create(joinersClientID, NetClient::kCommsName);
    if (!channel) return;
    NetClient::BlockingQueryMsg query;
    for (const auto& member : session->info.m_members) query.m_accountIDs.push_back(member.m_accountID);
    // Remembers the accounts in the order they were sent, because flag i of the answer refers to
    // entry i, even if the member list has changed by then.
    std::vector<std::string> asked;
    for (const auto& id : query.m_accountIDs) asked.push_back(id.value_or(std::string()));

    std::weak_ptr<ConflictInfo> weak = info;
    std::weak_ptr<NetSession> weakSession = session;
    auto counted = std::make_shared<bool>(false);
    channel->AddOnReceive(NetReliable::ReceiveFunc(
        HandlerKey(info.get(), 0), [weak, weakSession, asked, counted](const NetValue& value) {
            const auto* answer = value.As<NetClient::BlockingQueryMsg>();
            auto conflictInfo = weak.lock();
            if (!answer || answer->m_blockFlags.empty() || !conflictInfo || conflictInfo->closed || *counted) return;
            *counted = true;
            const auto current = weakSession.lock();
            // An answer may hold fewer or more flags than accounts asked; only pairs that exist on
            // both sides are read. For accounts A, B, C and flags false, true, false, only B's
            // member is added. If the session is gone nothing is added, but the answer still
            // counts.
            const std::size_t n = std::min(asked.size(), answer->m_blockFlags.size());
            for (std::size_t i = 0; i < n && current; ++i) {
                if (!answer->m_blockFlags[i]) continue;
                // Looked up in the present member list: someone who left since the query is
                // skipped.
                if (const auto* member = current->GetMemberByAccount(asked[i]))
                    conflictInfo->conflictedClientIndices->insert(member->m_clientIndex);
            }
            ++conflictInfo->numResponsesReceived;
        }));
    channel->Send(NetValue(query));
    info->reliables.push_back(std::move(channel));
}

// Names come out in ascending order of client index, as the set holds them. Indices that no longer
// belong to a member are left out, so the result can be empty.
std::string SessionConnector::IncomingJoinProcess::GetNameList(const std::set<std::int32_t>& clientIndices) const {
    std::vector<std::string> names;
    for (std::int32_t index : clientIndices)
        if (const auto* member = session ? session->GetMemberByIndex(index) : nullptr)
            names.push_back(member->m_displayName.value_or(std::string()));
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is joined with "and", the others with commas: A alone gives "A", two give
        // "A and B", three give "A, B and C".
        if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    return list;
}

// Removes the conflicting members first and lets the joiner in afterwards, so that they don't meet
// in the session. The indices date from the query, so a member may have gone before the user
// answered.
void SessionConnector::IncomingJoinProcess::FinishAcceptWithKicks(const std::set<std::int32_t>& kickClientIndices) {
    for (std::int32_t index : kickClientIndices) {
        const auto* member = session ? session->GetMemberByIndex(index) : nullptr;
        // The host never removes itself: a joiner who blocks the host is let in beside it.
        if (!member || SameId(member->m_clientID, MyClientID())) continue;
        session->ForceClientLeave(member->m_clientID, NetSession::ForceLeaveReason::ManualKick);
    }
    Finish(NetSession::JoinResponse::Accept);
}

// Ends the process once: later calls return at the top. Without a response everything is cleaned
// up, but nothing is sent to the requester.
void SessionConnector::IncomingJoinProcess::Finish(std::optional<NetSession::JoinResponse> response) {
    if (finished) return;
    // The list may hold the last reference; without this one, the erase below could destroy the
    // object while its own method is running.
    auto keep = shared_from_this();
    // Set before anything else is called, so that a call coming back here from the notification or
    // the callback returns at once.
    finished = true;
    ClassState& state = Class();
    // Letting someone in ends the join process this client itself may have running.
    if (response == NetSession::JoinResponse::Accept && state.m_currentJoinProcess) {
        state.m_currentJoinProcess->Cancel();
        state.m_currentJoinProcess.reset();
    }
    if (SessionConnector::exists()) {
        SessionConnector* host = SessionConnector::instance();
        host->StopCoroutine(task);
        host->StopCoroutine(spectatetask);
    }
    SessionUI::Cancel(notification);
    auto& joins = state.m_incomingJoins;
    joins.erase(std::remove(joins.begin(), joins.end(), keep), joins.end());
    // Comes last, when the process is off the list and its tasks are stopped, so the callback
    // meets a settled state. It is moved out and cleared first, so it can't be called twice.
    if (response && respondTo) {
        auto respond = std::move(respondTo);
        respondTo = nullptr;
        respond(*response, -1);
    }
}

// Takes the same steps as Finish for a spectate request, but leaves the client's own current join
// process alone, since a spectator doesn't become a member.
void SessionConnector::IncomingJoinProcess::SpectateFinish(std::optional<NetSession::SpectateResponse> response) {
    if (finished) return;
    auto keep = shared_from_this();
    finished = true;
    if (SessionConnector::exists()) {
        SessionConnector* host = SessionConnector::instance();
        host->StopCoroutine(task);
        host->StopCoroutine(spectatetask);
    }
    SessionUI::Cancel(notification);
    auto& joins = Class().m_incomingJoins;
    joins.erase(std::remove(joins.begin(), joins.end(), keep), joins.end());
    if (response && spectrespondTo) {
        auto respond = std::move(spectrespondTo);
        spectrespondTo = nullptr;
        respond(*response);
    }
}

// Used when the requester withdraws and when the time limit passes. It ends through the join path,
// so for a spectate request, whose respondTo is empty, it cleans up without calling
// spectrespondTo.
void SessionConnector::IncomingJoinProcess::Cancel() {
    if (finished) {
        Engine::Debug::LogError("Trying to cancel a join process which has already finished");
        return;
    }
    Finish(NetSession::JoinResponse::Cancelled);
}

}  // namespace Zorvik
