#pragma once
// One shared session as this client knows it: the announced record (id,
// members, host index, payload), this client's join state in it, the session
// clock, and announcing (host) or applying announces (everyone else). The
// session registry (NetSessions) owns every NetSession. Main thread only.
//
// Announce stream: StreamGUID::Get(session id, "Announce", the session's
// compatibility string); payload one typed NetSession.Info (WIRE.md).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/GuidData.h"
#include "net/sessions/NetStringJson.h"
#include "net/transport/ClientGUID.h"
#include "net/transport/DateTime.h"
#include "net/transport/SessionGUID.h"
#include "net/transport/SessionMessages.h"
#include "net/transport/StreamGUID.h"

namespace Zorvik {

class NetSession {
public:
    enum class State { Ignoring = 0, Joining = 1, Joined = 2 };

    using MemberInfo = Wire::NetSession::MemberInfo;
    using Info = Wire::NetSession::Info;
    using InviteResponse = Wire::NetSession::InviteResponse;
    using InviteResponseMsg = Wire::NetSession::InviteResponseMsg;

    static constexpr int MaxPlayers = 4;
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

    bool WasSeenOnLan = false;
    DateTime TimeLastSeenOnLan;
    std::int32_t m_localIndex = 0;
    StreamGUID* announceStreamID = nullptr;

    static double SecondsBetween(const DateTime& later, const DateTime& earlier) noexcept;

private:
    void InitSessionAsHost();
    void SetPayload(const std::string& key, NetValue value);

    std::string m_streamCompatabilityStringOverride;
    bool hasWatch = false;
    DateTime m_lastSessionPauseTime;
    double m_onPauseSessionAge = 0;
    double m_lastSessionPauseDuration = 0;
    double m_sessionAgeOffset = 0;
};

}  // namespace Zorvik
