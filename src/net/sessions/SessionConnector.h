#pragma once
// The user-level processes between this client and other people's sessions:
// the outgoing join or private spectate (JoinProcess), join and spectate
// requests received as host (IncomingJoinProcess), and the registry of
// invites sent and received that the invite and spectate flows share. A
// component singleton: its processes are tasks started on it and wait in
// real time. All process state is class-wide, one set per runtime. Main
// thread only.
//
// Every outgoing failure is told to the user (a notification, or the failure
// sound when the host has gone to customisation); every incoming request ends
// in an answer to the requester, or in none when the host user never
// answered (the requester's own limit then ends it).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/LocalizedStrings.h"
#include "foundation/NotificationTicket.h"
#include "foundation/Singleton.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSession.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/SessionGUID.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class NetReliable;
class NetValue;

class SessionConnector : public Singleton<SessionConnector> {
public:
    class JoinProcess;
    class IncomingJoinProcess;
    class InviteProcess;
    class IncomingInviteProcess;

    // Limit used by private spectating: spectate requests and spectators together.
    static constexpr int MAX_PRIVATE_SPECTATE_MEMBERS = 20;

    // --- limits of the processes, in real seconds ---
    static constexpr double kSessionInfoWait_s = 10.0;
    static constexpr double kSessionInfoPoll_s = 0.25;
    // How long an invite waits for the key exchange to show the inviter's account.
    static constexpr double kInviterKeyWait_s = 20.0;
    static constexpr double kJoinAnswerWait_s = 35.0;
    static constexpr double kBlockingQueryWait_s = 10.0;
    static constexpr double kBlockingQueryPoll_s = 0.2;
    static constexpr float kPromptTimeout_s = 30.0f;
    static constexpr double kPromptLimit_s = 35.0;
    static constexpr double kPresencePoll_s = 0.5;
    static constexpr double kQueryCloseTimeout_s = 2.0;
    static constexpr float kDeclineDialogMinWidth = 600.0f;

    // Sets are kept in the order their processes started: "the last one met
    // while walking the set" and the one-at-a-time order of join requests
    // depend on it.
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        std::vector<std::shared_ptr<IncomingInviteProcess>> m_incomingInvites;
        std::vector<std::shared_ptr<IncomingJoinProcess>> m_incomingJoins;
        std::shared_ptr<JoinProcess> m_currentJoinProcess;
        std::vector<std::shared_ptr<InviteProcess>> m_currentInviteProcesses;
        std::set<std::string> m_inviteJoinHistory;
    };
    static ClassState& Class();

    // Cancels every other process and starts joining the session.
    static void Join(SessionGUID* sessionID);
    // Cancels every other process and asks the session's host to let this
    // client watch it. The session need not be known yet.
    static void Spectate(SessionGUID* sessionID);
    // Cancels the outgoing join, every incoming invite (Decline), every
    // incoming join (Cancelled) and spectate request, and every outgoing invite.
    static void CancelAllPending();
    // Account ids of everyone a running process involves (empty ids skipped).
    static std::set<std::string> GetAllInProgressIDs();
    // One log line that counts the running processes.
    static void ReportProcesses();
    // The microphone decline dialog, at most once per account until cleared.
    static void ShowDeclineMessage(LocalizedStrings message, const std::string& name, const std::string& accountID);
    static void ShowDeclineMessage(const std::string& message, const std::string& name, const std::string& accountID);
    static void ClearInviteJoinHistory() { Class().m_inviteJoinHistory.clear(); }

    // Handlers of the session layer's events.
    static void JoinRequestReceived(NetSession* session, std::string accountID, std::string joinName,
                                    ClientGUID* clientID, NetSession::JoinResponseFunc respondTo);
    static void JoinRequestCancelled(NetSession* session, ClientGUID* clientID);
    static void SpectateRequestReceived(NetSession* session, std::string accountID, std::string joinName,
                                        ClientGUID* clientID, NetSession::SpectateResponseFunc respondTo);

    // Invites the user (account id, client id) to this client's local session.
    static void Invite(const std::string& id, ClientGUID* clientId);
    // Handlers of the control channel's invite messages.
    // inviter: the client the invite came from; only its own withdrawal cancels it.
    static void InviteRequestReceived(const std::string& accountID, const std::string& inviteName,
                                      SessionGUID* sessionID, NetClient::InviteAnswer respondFunc, ClientGUID* inviter);
    static void InviteCancelReceived(SessionGUID* sessionID, ClientGUID* inviter);

    // The component tasks run on: the registered one. Null (after an error
    // log) when none exists.
    static SessionConnector* TaskHost();

protected:
    void Wake() override;
    void Teardown() override;

private:
    // What a new join or spectate ends first: the coordinated launch, the
    // outgoing join, incoming invites (the one to sessionID accepted), incoming
    // join and spectate requests and outgoing invites.
    static void CancelOtherProcesses(SessionGUID* sessionID);
    // Same identifier (both null counts as the same).
    static bool SameId(const GUID* a, const GUID* b);
    // The registry's owning pointer of a session it holds; null for any other.
    static std::shared_ptr<NetSession> SharedSession(const NetSession* session);
};

// One outgoing join (or private spectate); at most one exists.
class SessionConnector::JoinProcess : public std::enable_shared_from_this<JoinProcess> {
public:
    enum class JoinMode { NormalSession = 0, PrivateSpectate = 1 };

    void BeginJoinProcess(SessionGUID* sessionID);
    void BeginSpectateProcess(SessionGUID* sessionID);
    void Cancel();
    void Finish();

    std::string accountID;  // the target host's account id, once the request is sent
    Engine::CoroutineHandle task;
    SessionGUID* sessionID = nullptr;
    std::shared_ptr<NetSession> joinSession;  // the registry's record, once known
    SessionGUID* watchedSessionID = nullptr;
    bool finished = false;

private:
    void Begin(SessionGUID* sessionID, JoinMode joinMode);
    static Engine::Coroutine DoJoin(std::shared_ptr<JoinProcess> self, JoinMode joinMode);
    void OnJoinResult(NetSession::JoinResponse response, std::optional<std::string> message);
    void OnSpectateResult(NetSession::SpectateResponse response);
    void Fail(LocalizedStrings notification, const char* reason, JoinMode mode);
    void StopWatching();

    bool m_requestSent = false;
};

// One join or spectate request received by this client as host. A spectate
// request has spectrespondTo and no respondTo.
class SessionConnector::IncomingJoinProcess : public std::enable_shared_from_this<IncomingJoinProcess> {
public:
    struct ConflictInfo {
        std::set<std::int32_t>* conflictedClientIndices = nullptr;
        int numResponsesReceived = 0;
        std::vector<std::shared_ptr<NetReliable>> reliables;
        bool closed = false;  // the pass has ended: later answers are not counted
    };

    void BeginIncomingJoin(std::shared_ptr<NetSession> session, const std::string& accountID, const std::string& joinName,
                           ClientGUID* clientID, NetSession::JoinResponseFunc respondTo);
    void BeginIncomingSpectate(std::shared_ptr<NetSession> session, const std::string& accountID,
                               const std::string& joinName, ClientGUID* clientID,
                               NetSession::SpectateResponseFunc respondTo);
    // Display names of the members at the indices: "A", "A and B", "A, B and C".
    std::string GetNameList(const std::set<std::int32_t>& clientIndices) const;
    void FinishAcceptWithKicks(const std::set<std::int32_t>& kickClientIndices);
    void Finish(std::optional<NetSession::JoinResponse> response);
    void SpectateFinish(std::optional<NetSession::SpectateResponse> response);
    void Cancel();
    void AutoAcceptJoin() { m_autoAcceptRequested = true; }

    std::string accountID;  // learned from the requester's presence record
    Engine::CoroutineHandle task;
    Engine::CoroutineHandle spectatetask;
    NotificationTicket notification;
    bool m_joinIsInProgress = false;
    bool m_autoAcceptRequested = false;
    std::shared_ptr<NetSession> session;
    ClientGUID* joinersClientID = nullptr;
    bool finished = false;
    std::string joinersName;
    std::string joinersAccountID;
    NetSession::JoinResponseFunc respondTo;
    NetSession::SpectateResponseFunc spectrespondTo;

private:
    friend class SessionConnector;
    static Engine::Coroutine DoJoinTask(std::shared_ptr<IncomingJoinProcess> self);
    static Engine::Coroutine DoSpectateTask(std::shared_ptr<IncomingJoinProcess> self);
    static Engine::Coroutine FindBlockingConflicts(std::shared_ptr<IncomingJoinProcess> self,
                                                   std::set<std::int32_t>* conflictedClientIndices);
    void AddBlockingConflictsForMember(const NetSession::MemberInfo& member, const std::shared_ptr<ConflictInfo>& info);
    void AddBlockingConflictsOfJoiner(const std::shared_ptr<ConflictInfo>& info);
};

// One invite sent.
class SessionConnector::InviteProcess : public std::enable_shared_from_this<InviteProcess> {
public:
    // Limits of the invite, in real seconds.
    static constexpr double kAnswerWait_s = 35.0;
    static constexpr double kJoinAfterAcceptWait_s = 10.0;

    void StartInvite(const std::string& id, ClientGUID* clientId);
    void CancelInvite();
    // Finishes when the invitee accepted and its join arrived; cancels otherwise.
    void CompleteInvite();
    void Finish();

    std::string accountID;
    Engine::CoroutineHandle task;
    ClientGUID* m_clientGUID = nullptr;
    bool inviteAccepted = false;
    SessionGUID* inviteSessionID = nullptr;
    bool inviteSent = false;
    std::shared_ptr<NetReliable> inviteComms;
    bool acceptedButWaitingForJoin = false;
    bool finished = false;

private:
    static Engine::Coroutine InviteTask(std::shared_ptr<InviteProcess> self, ClientGUID* clientId);
    void OnInviteResponse(const NetValue& value);
    // Set by the first answer taken: later ones change nothing.
    bool m_answered = false;
};

// One invite received.
class SessionConnector::IncomingInviteProcess : public std::enable_shared_from_this<IncomingInviteProcess> {
public:
    using RespondFunc = std::function<void(NetSession::InviteResponse)>;

    void BeginIncomingInvite(const std::string& accountID, const std::string& inviteName, SessionGUID* sessionID,
                             RespondFunc respondFunc, ClientGUID* inviter);
    void CancelIncomingInvite();
    void ForceAcceptIncomingInvite();
    void Finish(std::optional<NetSession::InviteResponse> response);

    SessionGUID* watchedSessionID = nullptr;
    bool finished = false;
    Engine::CoroutineHandle task;
    NotificationTicket notification;
    std::string accountID;
    std::string inviteName;
    SessionGUID* sessionID = nullptr;
    RespondFunc respondFunc;
    // The client the invite came from: the invited session's host, holding
    // accountID's signed key where the key exchange runs.
    ClientGUID* inviterClient = nullptr;

private:
    static Engine::Coroutine IncomingInviteTask(std::shared_ptr<IncomingInviteProcess> self);
};

}  // namespace Zorvik
