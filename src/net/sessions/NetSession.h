#pragma once
// One shared session as this client knows it: the announced record (id,
// members, host index, payload), this client's join state in it, the session
// clock, and announcing (host) or applying announces (everyone else). The
// session registry (NetSessions) owns every NetSession. Main thread only.
//
// Announce stream: StreamGUID::Get(session id, "Announce", the session's
// compatibility string); payload one typed NetSession.Info (WIRE.md).
//
// Join and spectate requests arrive on the reliable-channel server
// "SessionMembership" on the session id. A request is bound to its sender:
// the client id it names must be the client whose handshake opened the
// channel, and the account id it names must be the one in that client's
// presence record. Until the presence record is known the request stays
// pending (answered Pending, nobody asked); no record within kPresenceWait_s
// or a different account id denies it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/GuidData.h"
#include "foundation/LocalizedStrings.h"
#include "foundation/Multicast.h"
#include "net/sessions/NetStringJson.h"
#include "net/transport/ClientGUID.h"
#include "foundation/DateTime.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/SessionMessages.h"
#include "net/transport/StreamGUID.h"
#include "platform/net/UdpEndpoint.h"

namespace Engine {
class Transform;
}

namespace Zorvik {

class MemoryStream;
class NetMultiMessageStream;
class NetReliable;
class NetReliableServer;
class NetValue;

class NetSession {
public:
    enum class State { Ignoring = 0, Joining = 1, Joined = 2 };

    using MemberInfo = Wire::NetSession::MemberInfo;
    using Info = Wire::NetSession::Info;
    using InviteResponse = Wire::NetSession::InviteResponse;
    using InviteResponseMsg = Wire::NetSession::InviteResponseMsg;
    using JoinResponse = Wire::NetSession::JoinResponse;
    using SpectateResponse = Wire::NetSession::SpectateResponse;
    using JoinRequestMsg = Wire::NetSession::JoinRequestMsg;
    using SpectateRequestMsg = Wire::NetSession::SpectateRequestMsg;
    using CancelJoinMsg = Wire::NetSession::CancelJoinMsg;
    using JoinResponseMsg = Wire::NetSession::JoinResponseMsg;
    using SpectateResponseMsg = Wire::NetSession::SpectateResponseMsg;
    using ProfileChangedMsg = Wire::NetSession::ProfileChangedMsg;
    using SpectateMemberInfo = Wire::NetSession::SpectateMemberInfo;
    using ChangeHostMsg = Wire::NetSession::ChangeHostMsg;
    using SessionIDChangeMsg = Wire::NetSession::SessionIDChangeMsg;

    enum class ForceLeaveReason : std::int32_t { ManualKick = 0, Error = 1 };

    // The host's answer to one request; calling it decides that request.
    using JoinResponseFunc = std::function<void(JoinResponse response, std::int32_t preferredSeatingIndex)>;
    using SpectateResponseFunc = std::function<void(SpectateResponse response)>;
    // What the joining side hears back.
    using JoinRequestDelegate = std::function<void(JoinResponse result, std::optional<std::string> message)>;
    using SpectateRequestDelegate = std::function<void(SpectateResponse result)>;

    // --- events of all sessions (class-wide, per runtime) ---
    using JoinMessage = Multicast<void(NetSession* session, std::string joiningAccountID, std::string joinName,
                                       ClientGUID* clientID, JoinResponseFunc respondTo)>;
    using SpectateMessage = Multicast<void(NetSession* session, std::string joiningAccountID, std::string joinName,
                                           ClientGUID* clientID, SpectateResponseFunc respondTo)>;
    using JoinCancelMessage = Multicast<void(NetSession* session, ClientGUID* clientID)>;
    using ClientJoinFunc = Multicast<void(NetSession* session, ClientGUID* clientID, std::int32_t clientIndex)>;
    using SessionEvent = Multicast<void(NetSession* session)>;
    using HostChangedFunc = Multicast<void(NetSession* session, std::int32_t oldHostIndex, std::int32_t newHostIndex,
                                           bool oldHostHasLeft)>;
    // --- events of one session ---
    using ClientDisconnectFunc = Multicast<void(ClientGUID* clientID, std::int32_t clientIndex)>;
    using KickedFunc = Multicast<void(std::int32_t leaveReason)>;  // NetMultiMessageStream::LeaveReason
    using MemberInfoChangedFunc = Multicast<void(ClientGUID* clientID)>;

    struct Events {
        JoinMessage OnJoinRequest;
        SpectateMessage OnSpectateRequest;
        JoinCancelMessage OnJoinRequestCancel;
        ClientJoinFunc OnClientJoin;
        SessionEvent OnJoinedSession;
        SessionEvent OnLeaveSession;
        SessionEvent OnSpectateSession;
        HostChangedFunc OnHostChanged;
        HostChangedFunc OnBecomeHost;
    };
    // The class-wide events of the current runtime.
    static Events& AllSessions();
    ClientDisconnectFunc OnClientDisconnect;
    KickedFunc OnKickedFromSession;
    MemberInfoChangedFunc OnMemberInfoChanged;
    static void TriggerLeaveSessionEvent(NetSession* session);
    static void TriggerSpectateSessionEvent(NetSession* session);

    // --- the seats of the loaded scene ---
    // The host's seat and the centre of every seat in seat order (null: a
    // seat with no fixed place).
    struct Seats {
        std::int32_t defaultSpawnPoint = 0;
        std::vector<Engine::Transform*> centres;
        // Per seat, as centres: how far it sits from the table and how high (metres).
        std::vector<float> maxOffsetFromTable;
        std::vector<float> seatHeight;
    };
    // Installed by the scene's seat list while one exists; none (or no
    // answer): the scene has no seat list.
    using SeatsSource = std::function<std::optional<Seats>()>;
    static void SetSeatsSource(SeatsSource source);
    static std::optional<Seats> SceneSeats();

    static constexpr int MaxPlayers = 4;
    static constexpr const char* kMembershipName = "SessionMembership";
    // How long a request waits for the requester's presence record (no key
    // exchange in this app) or for the key exchange to show its account.
    static constexpr double kPresenceWait_s = 10.0;
    static constexpr double kKeyCheckWait_s = 20.0;
    // Caps the requests strangers can make a host hold (joins and spectates).
    static constexpr std::size_t kMaxPendingRequests = 32;
    // A request nobody decided and nobody cancelled is forgotten after this;
    // the requester's own wait is far shorter.
    static constexpr double kPendingLifetime_s = 120.0;
    static constexpr double kRequestCloseTimeout_s = 2.0;
    static constexpr const char* kMinProductVersion = "2.3";
    static constexpr const char* kAnnounceStreamName = "Announce";
    // A session known before its first announce reads this far in the past.
    static constexpr double kUnannouncedAge_s = 3600.0;
    // Announced ages within this of the local clock keep the local clock.
    static constexpr float kClockDriftTolerance_s = 4.0f;

    // A new, empty record in state Ignoring. override: the compatibility
    // string of its streams (recording playback), empty for the build's.
    explicit NetSession(std::string streamCompatabilityStringOverride = {});
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // A session this client hosts, in state Joined, watching its announces.
    static std::shared_ptr<NetSession> CreateSessionAsHost();

    Info info;

    // Read here; change it through SetState, which keeps the watch.
    State CurrentState = State::Ignoring;
    void SetState(State state);
    bool IsJoining() const noexcept { return CurrentState == State::Joining; }
    bool IsJoined() const noexcept { return CurrentState == State::Joined; }
    bool HasWatch() const noexcept { return hasWatch; }
    // "Ignoring", "Joining" or "Joined".
    static const char* StateName(State state) noexcept;

    // --- members ---
    const MemberInfo* GetMember(const ClientGUID* clientID) const;
    const MemberInfo* GetMemberByAccount(const std::string& accountID) const;
    const MemberInfo* GetMemberByIndex(std::int32_t clientIndex) const;
    const MemberInfo* GetHost() const { return GetMemberByIndex(info.m_hostClientIndex); }
    std::int32_t FindClientIndex(const ClientGUID* clientID) const;
    int GetMemberCount() const noexcept { return static_cast<int>(info.m_members.size()); }
    void RemoveMember(const ClientGUID* clientID);
    // This client holds the member record at the host index.
    bool AmHost() const;

    // --- clock ---
    double SessionAgeSeconds() const;
    void PauseSessionClock();
    void UnpauseSessionClock();
    void SetSessionAgeOffset(double value) { m_sessionAgeOffset = value; }
    bool SessionClockPaused = false;
    float SessionAgeAtRecordingStart = 0;
    void SetRecordingAge(float value) { SessionAgeAtRecordingStart = value; }
    // The session age at which the current experience counts as loaded.
    float SessionAgeAtExperienceLoad = 0;
    void SetLoadAgeForExperience(float value) { SessionAgeAtExperienceLoad = value; }
    // Stamps payload "HTime" with the local date-time.
    void UpdateHostClockTime(bool setLibraryUpdateFlag);
    bool updateHostTime = false;
    DateTime sessionStartTime;
    DateTime m_lastReceiveTime;

    // --- announce ---
    std::string GetStreamCompatabilityString() const;
    StreamGUID* MakeSessionAnnounceStreamID();
    // The announce stream of a bare id: the known session's own variant when
    // the registry knows it, else the build's.
    static StreamGUID* MakeSessionAnnounceStreamID(SessionGUID* sessionID);
    // Host only: refreshes and publishes the record.
    void SendAnnounce();
    // Host only: brings the record up to date.
    void RefreshInfo();
    // Applies one received record whose host member is its sender.
    void ReceiveAnnounce(const Info& incomingInfo, bool isLanSession);
    // The member a host migration made host, until its own announce came (a
    // spectator that followed the new-id packet): its announce is taken,
    // and no other member's.
    std::optional<GuidData> m_hostByMigration;

    // --- join and spectate protocol, host side ---
    // Opens m_sessionCommServer ("SessionMembership" on the session id).
    void StartSessionCommServer();
    void StopSessionCommServer();
    void OnSessionCommsMsg(const NetValue& obj, GUID* remoteID);
    void HandleJoinRequestMsg(const JoinRequestMsg& msg, GUID* remoteID);
    void HandleSpectateRequestMsg(const SpectateRequestMsg& msg, GUID* remoteID);
    void HandleCancelJoinMsg(const CancelJoinMsg& msg, GUID* remoteID);
    // Presence checks and lifetimes of pending requests; every frame.
    void UpdatePendingRequests();
    // Destroys member group streams ended from inside their own callbacks.
    void DropRetiredStreams();
    // Host: removes from the member group every client that was never accepted.
    void CheckMemberGroup();
    bool HasPendingRequest(const ClientGUID* clientID) const;
    std::size_t PendingRequestCount() const noexcept { return m_pendingJoins.size(); }
    NetReliableServer* SessionCommServer() const noexcept { return m_sessionCommServer.get(); }
    // Spectators admitted by permission: client id -> record.
    std::unordered_map<GuidData, SpectateMemberInfo, GuidDataComparer, GuidDataComparer> m_SpectateMembers;
    void JoinRequestRespond(const JoinRequestMsg& req, JoinResponse response, std::int32_t preferredSeatingIndex);
    void SpectateRequestRespond(const SpectateRequestMsg& req, SpectateResponse response);
    std::vector<bool> GetSeatAvailableFlags() const;
    std::int32_t GetSeatingIndexForNewPlayer(const MemberInfo& newMember, const std::vector<MemberInfo>& currentMembers,
                                             float newPlayerSeatHeading) const;
    static float GetCurrentSelfCompassHeading();

    // --- joining side and membership ---
    bool RequestJoin(JoinRequestDelegate resultFunc);
    bool RequestSpectate(SpectateRequestDelegate resultFunc);
    void CancelJoin();
    void OnMsgFromRemoteServer(const NetValue& obj);
    void HandleClientProfileChange(const ProfileChangedMsg& msg, ClientGUID* sender);
    // Ends every stream and channel of this session while the runtime's
    // services still exist (runtime shutdown).
    void ReleaseComms();
    void CheckForJoin();
    void CompleteJoin();
    void LeaveSession();
    void LeaveSessionAfterKick();
    void SendClientDisconnect();
    void HandleClientLeave(ClientGUID* clientID, std::int32_t reason);
    void ForceClientLeave(ClientGUID* clientID, ForceLeaveReason reason);
    void OnAccountAndProfile(const std::string& id, const std::optional<std::string>& name);
    void OnAppQuit();
    void OnAppPause(bool paused);
    void HandlePause(bool pauseStatus);
    NetMultiMessageStream* MemberComms() const noexcept { return m_sessionMemberComms.get(); }
    bool m_privateSpectate = false;
    bool m_wasKicked = false;

    // --- spectators ---
    using SpectatePingInfo = Wire::NetSession::SpectatePingInfo;
    using SpectatePingHostInfo = Wire::NetSession::SpectatePingHostInfo;
    // A host silent this long ends spectating.
    static constexpr double m_offlineTimeout = 15.0;
    static constexpr double SPECTATOR_PURGE_TIMEOUT = 10.0;
    static constexpr double rateCapExpiryTime = 30.0;
    static constexpr int targettedPingMax = 20;
    // Open pingers from which the host caps their rate.
    static constexpr std::size_t kRateCapFrom = 21;
    // Permitted spectators a list packet may name; the host admits at most 20.
    static constexpr std::int32_t kMaxListedSpectators = 256;
    static constexpr const char* kSpectatorListName = "Spectator";
    static constexpr const char* kSpectatorPingName = "SpecPings";
    static constexpr const char* kHostPingName = "Host_SpecPings";

    // A 32-bit payload entry ("Spectate", "Spectators"); none when missing or of another type.
    static std::optional<std::int32_t> PayloadInt(const Info& info, const std::string& key);
    // On the announced "Spectate" flags; false without them.
    bool IsOpenSpectate() const;
    bool IsPrivateSpectate() const;
    int GetSpectatorCount() const;
    int PublicSpectatorCount() const;
    const SpectateMemberInfo* GetSpectator(const ClientGUID* clientID) const;
    void AddSpectator(ClientGUID* guid, const std::string& accountID);
    void RemoveSpectator(ClientGUID* guid, const std::string& accountID);
    void ClearSpectatorList() { m_SpectateMembers.clear(); }
    // Take and let go of one hold on the spectate suspension: the mode
    // carries Suspended from the first hold until the last is let go. Each
    // holder lets go exactly once for each hold it took.
    static void DisableSpectateForSession();
    static void EnableSpectateForSession();
    // Host: publishes the permitted-spectator list.
    void UpdateSpectateList();
    // Reader of the list; only the host's list is taken.
    void ReceiveSessionSpectateList(MemoryStream& data);
    // The per-heartbeat pings of spectators and of the host.
    void PingSpectatedSession();
    void SubscribeToSpectateHost();
    void ReceiveSpectatePings(MemoryStream& data);
    void ReceiveHostSpectatePings(MemoryStream& data);
    void PurgeOldSpectators();
    void CalculateRateCap();
    StreamGUID* GetSessionSpectatorListStream();
    StreamGUID* GetSessionSpectatorPingStream();
    StreamGUID* GetSessionSpectatorHostPingStream();
    // Subscribes the list reader (not for the host, the list's author).
    void SubscribeSpectatorList();
    void SubscribeSpectatorPings();
    // Ends the list, ping and host-ping subscriptions; forgets the host-ping stream.
    void EndSpectatorSubscriptions();
    // Notices to members and leaving for spectators, before an announce of
    // the active session is copied.
    void SpectateChecksOnAnnounce(const Info& incomingInfo);

    std::unordered_map<GuidData, SpectatePingInfo, GuidDataComparer, GuidDataComparer> m_publicSpectators;
    float m_currentRateCap = 1.0f;
    DateTime m_rateCapUpdateTime;
    SpectatePingHostInfo m_hostPingInfo;
    bool m_publicSpectatePinger = true;
    StreamGUID* m_spectatorStream = nullptr;
    StreamGUID* m_spectatorHostPings = nullptr;

    // --- host migration and session id change ---
    // Copies of the new-id packet sent to spectators; the relays may drop some.
    static constexpr int kBurstCopies = 10;
    static constexpr std::size_t kBurstSize_bytes = 32;
    static constexpr int kOffloadSeeds = 10;
    // Host: hands the host role to a member over the member group.
    void MakeHost(ClientGUID* clientID);
    void HandleChangeHostMsg(const ChangeHostMsg& msg, ClientGUID* sender);
    // Every member runs it with the same inputs and reaches the same host
    // and id. Without newHost the old host left: the lowest remaining index.
    void DoHostMigrate(bool removeOldHost, ClientGUID* newHost);
    static void BurstSendNewSession(StreamGUID* guid, const std::vector<std::uint8_t>& data);
    // A spectator's reader of the new-id packet (old id, new id; 32 bytes).
    // While the host is heard, only the host's own hand-over moves the
    // session; the new host's packet is held until the host has been silent
    // for kHostGone_s (it left, as the members saw), and dropped if the host
    // announces again.
    void OnSpectateHostMigrateMessage(MemoryStream& data);
    // Applies a held id change once the host is gone; true when it moved.
    bool ApplyHeldSessionIDChange();
    // A spectator's move to the id a migration gave: the member it names
    // (newHost) is this copy's host from here on.
    void FollowHostMigration(const GuidData& newID, const GuidData& newHost);
    // No announce of the host for kHostGone_s: two heartbeats missed.
    bool HostGone() const;
    static constexpr double kHostGone_s = 4.0;
    // A held change outlives a host announce that was already on its way.
    static constexpr double kHeldChangeGrace_s = 1.0;
    struct HeldIDChange {
        GuidData from;
        GuidData to;
        GuidData newHost;
        DateTime heldAt;
    };
    std::optional<HeldIDChange> m_heldIDChange;
    void HandleSessionIDChange(const SessionIDChangeMsg& msg, ClientGUID* sender);
    // Host: asks the members to move to an id whose relay is not avoidRelay.
    void OffloadSession(const Engine::UdpEndpoint& avoidRelay);
    // Developer hook: a new id here only.
    void ForceSessionIDChange();
    static GuidData MigratedSessionID(const GUID& oldID, const GUID& newHost);
    static GuidData ChangedSessionID(const GUID& sessionID, const std::string& seed);

    bool WasSeenOnLan = false;
    DateTime TimeLastSeenOnLan;
    std::int32_t m_localIndex = 0;
    StreamGUID* announceStreamID = nullptr;

    static double SecondsBetween(const DateTime& later, const DateTime& earlier) noexcept;

private:
    // One join or spectate request answered Pending.
    struct PendingRequest {
        GUID* channel = nullptr;
        bool spectate = false;
        JoinRequestMsg join;              // account id without its flags
        SpectateRequestMsg spectateRequest;
        std::vector<std::string> flags;   // the account id's flags
        bool coordinated = false;         // carries "0cj"
        bool verified = false;            // the claimed account is the requester's
        bool startedWatch = false;        // the presence watch is ours
        double claimDeadline_s = 0;
        double expires_s = 0;
        std::uint64_t token = 0;
    };

    void InitSessionAsHost();
    // Gives the session id its new value everywhere, re-keying the registry.
    void ChangeSessionID(const GuidData& newValue);
    // Opens the request channel to the host; false (logged) when this client
    // cannot ask: not idle, or without an account id or profile name.
    bool OpenRequestChannel(std::string& accountID, std::string& profileName);
    void SetupSessionComms();
    void ClearSessionComms();
    void RetireMemberComms();
    void SendJoinResponse(GUID* remote, JoinResponse response);
    void SendSpectateResponse(GUID* remote, SpectateResponse response);
    // The client behind the channel is the one the request names.
    bool FromNamedClient(GUID* remote, const ClientGUID* named) const;
    void AddPending(const GuidData& key, PendingRequest request);
    // The presence record arrived and matched: ask the user (or decide).
    void OnRequestVerified(const GuidData& key);
    void DropPending(const GuidData& key, bool unwatch);
    void SubscribeAccountAndProfile();
    void UnsubscribeAccountAndProfile();
    MemberInfo* FindMember(const ClientGUID* clientID);
    void CloseRequestChannel();

    std::unique_ptr<NetReliableServer> m_sessionCommServer;
    std::unordered_map<GuidData, PendingRequest, GuidDataComparer, GuidDataComparer> m_pendingJoins;  // by requester
    std::uint64_t m_nextPendingToken = 1;
    // Outlives this session in the handlers it gives out.
    std::shared_ptr<NetSession*> m_self;
    // Streams ended from inside their own callbacks; destroyed later.
    std::vector<std::unique_ptr<NetMultiMessageStream>> m_retiredMemberComms;
    bool m_accountSubscribed = false;
    bool m_released = false;
    bool m_listSubscribed = false;
    bool m_pingsSubscribed = false;
    // Leaves the spectated session with a dialog of the message after the load.
    void QuitSpectating(LocalizedStrings message);
    std::unordered_set<GuidData, GuidDataComparer, GuidDataComparer> m_removedFromGroup;
    std::shared_ptr<NetReliable> m_sessionCommClient;
    JoinRequestDelegate m_joinRequestDelegate;
    SpectateRequestDelegate m_spectateRequestDelegate;
    std::unique_ptr<NetMultiMessageStream> m_sessionMemberComms;
    void SetPayload(const std::string& key, NetValue value);

    std::string m_streamCompatabilityStringOverride;
    bool hasWatch = false;
    DateTime m_lastSessionPauseTime;
    double m_onPauseSessionAge = 0;
    double m_lastSessionPauseDuration = 0;
    double m_sessionAgeOffset = 0;
};

}  // namespace Zorvik
