/*
 * Holds one session's record, member list, clock and join state, and moves the record between the
 * host and the other clients as announces. A hosted session is built in one go: the id, the host's
 * own member entry, the request server and the member stream, then the Joined state, which starts
 * the watch through the registry. On the host, SendAnnounce refreshes the record and publishes it;
 * elsewhere ReceiveAnnounce replaces the whole record and aligns the clock with the announced age.
 * The host role is not stored as a flag: AmHost works it out from the current record on each call.
 * The session id must be set before SetState, which starts or ends no watch without one.
 */
#include "net/sessions/NetSession.h"

#include <cmath>

#include "backend/ServerUtils.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetSessions.h"
#include "net/transport/MyClientID.h"
#include "net/sessions/SessionRecorder.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetReliable.h"
#include "net/transport/NetReliableServer.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "backend/Features.h"
#include "foundation/ProductVersion.h"

namespace Zorvik {

namespace {

DateTime Now() { return DateTime::Now(); }

// Rounds to the nearest tick; negative seconds give an earlier time, which ReceiveAnnounce uses to
// turn an age into a start.
DateTime AddSeconds(const DateTime& t, double seconds) {
    return DateTime(t.Ticks() + static_cast<std::int64_t>(std::llround(seconds * DateTime::kTicksPerSecond)),
                    DateTimeKind::Local);
}

}  // namespace

double NetSession::SecondsBetween(const DateTime& later, const DateTime& earlier) noexcept {
    return static_cast<double>(later.Ticks() - earlier.Ticks()) / static_cast<double>(DateTime::kTicksPerSecond);
}

NetSession::NetSession(std::string streamCompatabilityStringOverride)
    : m_self(std::make_shared<NetSession*>(this)),
      m_streamCompatabilityStringOverride(std::move(streamCompatabilityStringOverride)) {
    const DateTime now = Now();
    sessionStartTime = AddSeconds(now, kUnannouncedAge_s);
    m_lastReceiveTime = now;
    m_lastSessionPauseTime = now;
    m_rateCapUpdateTime = now;
    m_hostPingInfo.m_clientID = MyClientID();
    m_hostPingInfo.m_rateCap = 1.0f;
    m_hostPingInfo.m_recTime = now;
    NetSessions::ClassState& registry = NetSessions::Class();
    m_localIndex = registry.s_nextLocalIndex++;
    // The registry holds a plain pointer here, so the destructor has to take it out again.
    registry.m_liveSessions.push_back(this);
}

// The registry sets a session it forgets to Ignoring first, so that its
// watch ends with it; at the end of a runtime nothing is left to unwatch, and
// the registry has released every stream and channel before the services go.
NetSession::~NetSession() {
    *m_self = nullptr;
    // Without a current runtime there is no registry to leave and no service to close streams
    // with.
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    if (auto* registry = runtime->FindService<NetSessions::ClassState>())
        std::erase(registry->m_liveSessions, this);
    // Skipped when the comms were already released, so they are not ended twice.
    if (!m_released) Engine::Debug::Guard([&] { ReleaseComms(); });
}

std::shared_ptr<NetSession> NetSession::CreateSessionAsHost() {
    auto session = std::make_shared<NetSession>();
    session->InitSessionAsHost();
    return session;
}

void NetSession::InitSessionAsHost() {
    info.m_sessionID = SessionGUID::MakeNew();
    info.m_sessionMinProductVersion = std::string(kMinProductVersion);
    info.m_isAcceptingJoins = true;
    // The host takes the counter's value and moves it on: with the counter at 0, the host is
    // member 0 and the next index handed out is 1. The same value goes into the host index, and
    // that match is what makes AmHost true once the entry is in the list.
    const std::int32_t index = info.m_nextAvailableClientIndex++;
    info.m_hostClientIndex = index;
    const auto idBytes = info.m_sessionID->Bytes();
    info.extra.OrginialSessionID = ServerUtils::ToBase64URL(idBytes);

    MemberInfo me;
    me.m_clientID = MyClientID();
    me.m_clientIndex = index;
    me.m_displayName = NetClient::MyProfileName().value_or("Not yet set");
    me.m_clientProductVersion = ProductVersion::VERSION();
    me.m_accountID = NetClient::MyAccountID();
    // A scene without a seat list puts the host in seat 0.
    const auto seats = SceneSeats();
    me.m_seatingIndex = seats ? seats->defaultSpawnPoint : 0;
    info.m_members.push_back(std::move(me));

    StartSessionCommServer();
    info.m_sessionMemberCommsStream = StreamGUID::GetGlobal(info.m_sessionID->ToString() + "MemberComms", "2.10");
    m_sessionMemberComms = std::make_unique<NetMultiMessageStream>(info.m_sessionMemberCommsStream);
    SetupSessionComms();
    m_sessionMemberComms->SetHostClientID(MyClientID());
    m_sessionMemberComms->Create();
    SubscribeAccountAndProfile();
    if (Features::IsEnabled(Feature::Spectate)) {
        SubscribeSpectatorList();
        SubscribeSpectatorPings();
    }

    // Replaces the constructor's placeholder start, so a hosted session's age counts from this
    // moment.
    sessionStartTime = Now();
    info.extra.sessionAgeMsec = 0;
    SetPayload("Spectate", NetValue(static_cast<std::int32_t>(NetSessions::Class().m_spectableModeValue)));
    UpdateHostClockTime(false);
    // Comes after the id is set: an earlier call would change the state but start no watch, and
    // repeating the same state later would not start one either.
    SetState(State::Joined);
    m_wasKicked = false;
}

void NetSession::SetPayload(const std::string& key, NetValue value) { info.m_payload[key] = std::move(value); }

std::optional<std::int32_t> NetSession::PayloadInt(const Info& record, const std::string& key) {
    const auto it = record.m_payload.find(key);
    if (it == record.m_payload.end()) return std::nullopt;
    if (const std::int32_t* v = it->second.As<std::int32_t>()) return *v;
    return std::nullopt;
}

// Keeps one watch while the state is not Ignoring. Ignoring to Joining starts it, Joining to
// Joined leaves it alone, and any move back to Ignoring ends it; hasWatch prevents a second start
// or end.
void NetSession::SetState(State state) {
    if (state != CurrentState && info.m_sessionID) {
        if (state == State::Ignoring && hasWatch) {
            NetSessions::UnwatchSession(info.m_sessionID);
            hasWatch = false;
        } else if (state != State::Ignoring && !hasWatch) {
            NetSessions::WatchSession(info.m_sessionID);
            hasWatch = true;
        }
    }
    // Stored last, so code run by the watch calls still sees the old state.
    CurrentState = state;
}

const char* NetSession::StateName(State state) noexcept {
    switch (state) {
        case State::Ignoring: return "Ignoring";
        case State::Joining: return "Joining";
        case State::Joined: return "Joined";
    }
    // Reached only by a value outside the enumerators.
    return "Ignoring";
}

// --- members ---

const NetSession::MemberInfo* NetSession::GetMember(const ClientGUID* clientID) const {
    // Ids are compared by value, so a different ClientGUID object with the same value matches. The
    // pointer returned leads into info.m_members: do not keep it across a member change or a
    // received announce.
    if (!clientID) return nullptr;
    for (const auto& m : info.m_members)
        if (m.m_clientID && m.m_clientID->GetValues() == clientID->GetValues()) return &m;
    return nullptr;
}

const NetSession::MemberInfo* NetSession::GetMemberByAccount(const std::string& accountID) const {
    for (const auto& m : info.m_members)
        if (m.m_accountID && *m.m_accountID == accountID) return &m;
    return nullptr;
}

// The index is the member's own number, not its place in the list; the two can differ once
// somebody has been removed.
const NetSession::MemberInfo* NetSession::GetMemberByIndex(std::int32_t clientIndex) const {
    for (const auto& m : info.m_members)
        if (m.m_clientIndex == clientIndex) return &m;
    return nullptr;
}

// Gives -1 for a null id or a client that is not a member.
std::int32_t NetSession::FindClientIndex(const ClientGUID* clientID) const {
    const MemberInfo* m = GetMember(clientID);
    return m ? m->m_clientIndex : -1;
}

// Changes only the local list: no event is raised and the next free index stays as it is, so the
// removed member's number is not handed back. It returns right after the erase because the
// iterator is no longer valid.
void NetSession::RemoveMember(const ClientGUID* clientID) {
    if (!clientID) return;
    for (auto it = info.m_members.begin(); it != info.m_members.end(); ++it)
        if (it->m_clientID && it->m_clientID->GetValues() == clientID->GetValues()) {
            info.m_members.erase(it);
            return;
        }
}

// False for a client that is not in the member list, whatever the host index says.
bool NetSession::AmHost() const {
    const MemberInfo* me = GetMember(MyClientID());
    return me && me->m_clientIndex == info.m_hostClientIndex;
}

// --- clock ---

double NetSession::SessionAgeSeconds() const {
    // While paused the age stands still at the value taken when the pause began.
    if (SessionClockPaused) return m_onPauseSessionAge;
    return SecondsBetween(Now(), sessionStartTime) + m_sessionAgeOffset;
}

// The age must be read before the flag is set, because SessionAgeSeconds returns the frozen value
// afterwards. Pair each call with one UnpauseSessionClock: the pause length is measured from the
// latest call.
void NetSession::PauseSessionClock() {
    m_lastSessionPauseDuration = 0;
    m_onPauseSessionAge = SessionAgeSeconds();
    m_lastSessionPauseTime = Now();
    SessionClockPaused = true;
}

void NetSession::UnpauseSessionClock() {
    SessionClockPaused = false;
    const double d = SecondsBetween(Now(), m_lastSessionPauseTime);
    m_lastSessionPauseDuration = d;
    m_onPauseSessionAge = 0;
    // Takes the pause out of the age. Paused at age 100 for 30 s, the start time alone would give
    // 130 on resuming; the offset of -30 brings it back to 100.
    m_sessionAgeOffset -= d;
    // Keeps the paused time from counting as time since the last receive.
    m_lastReceiveTime = Now();
}

void NetSession::UpdateHostClockTime(bool setLibraryUpdateFlag) {
    SetPayload("HTime", NetValue(Now()));
    // Only ever raised here; passing false leaves an earlier request standing.
    if (setLibraryUpdateFlag) updateHostTime = true;
}

// --- announce ---

std::string NetSession::GetStreamCompatabilityString() const {
    return m_streamCompatabilityStringOverride.empty() ? StreamGUID::STREAM_COMPATIBILITY_STRING()
                                                       : m_streamCompatabilityStringOverride;
}

StreamGUID* NetSession::MakeSessionAnnounceStreamID() {
    StreamGUID* stream = StreamGUID::Get(info.m_sessionID, kAnnounceStreamName, GetStreamCompatabilityString());
    // Recordings hold the session's announces: a playback rebuilds the
    // session from them.
    if (stream) SessionRecorder::MarkRecordable(stream->GetValues());
    return stream;
}

StreamGUID* NetSession::MakeSessionAnnounceStreamID(SessionGUID* sessionID) {
    // Going through the known session applies its compatibility override and marks the stream
    // recordable; the plain lookup below does neither.
    if (NetSession* known = NetSessions::GetSessionInfo(sessionID)) return known->MakeSessionAnnounceStreamID();
    return StreamGUID::Get(sessionID, kAnnounceStreamName, StreamGUID::STREAM_COMPATIBILITY_STRING());
}

void NetSession::RefreshInfo() {
    if (!AmHost()) return;
    // Without a profile name the session keeps the name it had.
    if (auto name = NetClient::MyProfileName()) info.m_sessionName = *name;
    // Measured from the start time alone, without the pause offset. The 32-bit field holds about
    // 24.8 days of milliseconds.
    info.extra.sessionAgeMsec = static_cast<std::int32_t>(SecondsBetween(Now(), sessionStartTime) * 1000.0);
    info.extra.hostHasRandomMatchOn = NetSessions::Class().m_randomMatchesValue;
    info.extra.recordingStartTime = SessionAgeAtRecordingStart;
    SetPayload("Spectate", NetValue(static_cast<std::int32_t>(NetSessions::Class().m_spectableModeValue)));
    const std::int32_t count = GetSpectatorCount();
    // The payload still holds the count of the previous refresh, so this must run before the new
    // count is stored. Notices appear only when the count leaves or reaches zero: 2 to 0 and 0 to
    // 1 show one, 2 to 3 does not. The first refresh has no earlier count and shows nothing.
    if (const auto held = PayloadInt(info, "Spectators")) {
        if (*held > 0 && count == 0) SessionUI::Show(LocalizedStrings::Menu_NotBeingSpectated);
        if (*held == 0 && count > 0) SessionUI::Show(LocalizedStrings::Menu_BeingSpectated);
    }
    SetPayload("Spectators", NetValue(count));
    info.m_isRecording = SessionRecorder::Making();
}

void NetSession::SendAnnounce() {
    if (!AmHost()) return;
    RefreshInfo();
    // Tested after the refresh, so a session closed to joins still keeps its record and spectator
    // notices current but is not published.
    if (!info.m_isAcceptingJoins) return;
    // Kept after the first use, so a new session id needs this pointer replaced before announces
    // go out on the new stream.
    if (!announceStreamID) announceStreamID = MakeSessionAnnounceStreamID();
    const NetValue record(info);
    RelayNode::Publish(announceStreamID, record);
    RelayNode::PublishLan(NetSessions::LANAnnounceStreamID(), record);
}

void NetSession::ReceiveAnnounce(const Info& incomingInfo, bool isLanSession) {
    // Taken before the record is replaced, since the incoming one may name other members or
    // another host index.
    const bool amHost = AmHost();
    const DateTime now = Now();
    if (Features::IsEnabled(Feature::Spectate) && info.m_sessionID) {
        NetSession* active = NetObjects::ActiveSession();
        if (active && active->info.m_sessionID &&
            active->info.m_sessionID->GetValues() == info.m_sessionID->GetValues()) {
            // A recording is only announced live, never by one played back.
            if (!SessionRecorder::Playing()) {
                // The held record still has the previous flag here, so each branch fires once per
                // change and not on every announce. This has to stay ahead of the copy below.
                if (incomingInfo.m_isRecording && !info.m_isRecording) {
                    SessionAgeAtRecordingStart = incomingInfo.extra.recordingStartTime;
                    NetSessions::StartRecordingCountdown();
                } else if (!incomingInfo.m_isRecording && info.m_isRecording) {
                    SessionUI::Show(LocalizedStrings::Menu_RecordingEnded);
                }
            }
            SpectateChecksOnAnnounce(incomingInfo);
        }
    }
    // The host's own record is the authority: an announce reaching the host updates only the
    // receive times and the checks around this block.
    if (!amHost) {
        if (isLanSession) {
            WasSeenOnLan = true;
            TimeLastSeenOnLan = now;
        }
        const DateTime keptLastAnnounce = info.m_lastAnnounce;
        info = incomingInfo;
        info.m_lastAnnounce = keptLastAnnounce;
        SessionAgeAtRecordingStart = incomingInfo.extra.recordingStartTime;
        // An announced age of 90000 ms received at 12:00:00 implies a start at 11:58:30.
        const DateTime impliedStart = AddSeconds(now, -incomingInfo.extra.sessionAgeMsec / 1000.0);
        const float drift = static_cast<float>(SecondsBetween(sessionStartTime, impliedStart) + m_sessionAgeOffset);
        // Small differences, such as delivery delay, do not make the clock jump. With no age
        // offset and an implied start of 11:58:30, a local start of 11:58:27 is kept and one of
        // 11:58:20 is replaced. A new session's placeholder start is an hour off, so its first
        // announce sets the clock.
        if (std::fabs(drift) > kClockDriftTolerance_s) sessionStartTime = impliedStart;
    }
    info.m_lastAnnounce = now;
    m_lastReceiveTime = now;
    // The host still speaks: a member's claim to have taken over was false.
    if (m_heldIDChange && SecondsBetween(now, m_heldIDChange->heldAt) > kHeldChangeGrace_s) {
        Engine::Debug::LogWarning("Dropped a held session id change: the host still announces the session");
        m_heldIDChange.reset();
    }
    // Runs last so that CheckForJoin sees the new record. While the catalogue is missing or
    // loading nothing is lost: the next announce tries again.
    if (IsJoining()) {
        const auto catalogue = ExperienceCatalogue::Installed();
        if (catalogue && !catalogue->IsLoading()) CheckForJoin();
    }
}

NetSession::Events& NetSession::AllSessions() { return Engine::Runtime::Get().Service<Events>(); }

namespace {
struct SeatsState {
    explicit SeatsState(Engine::Runtime&) {}
    NetSession::SeatsSource source;
};
SeatsState& SeatsOf() { return Engine::Runtime::Get().Service<SeatsState>(); }
}  // namespace

// Passing an empty function removes the source, after which SceneSeats gives no seats.
void NetSession::SetSeatsSource(SeatsSource source) { SeatsOf().source = std::move(source); }

// Asks the source on every call and caches nothing, so the answer follows the scene as it is now.
std::optional<NetSession::Seats> NetSession::SceneSeats() {
    const SeatsSource& source = SeatsOf().source;
    return source ? source() : std::nullopt;
}
// Only tells the listeners; the session's state and streams are left untouched.
void NetSession::TriggerLeaveSessionEvent(NetSession* session) { AllSessions().OnLeaveSession.Raise(session); }
void NetSession::TriggerSpectateSessionEvent(NetSession* session) { AllSessions().OnSpectateSession.Raise(session); }

}  // namespace Zorvik
