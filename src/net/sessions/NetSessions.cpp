/*
 * Keeps the registry of sessions this client knows, the one it hosts, and the settings and watches
 * that go with them. Watches subscribe to announce streams; each announce is parsed, checked
 * against its sender and then creates or updates a session. A heartbeat sends the local session's
 * announce and spectator list and purges sessions gone silent, while host-change events swap the
 * local session. The state is shared through Class() and outlives the component, so Start and
 * Teardown use flags there to add and remove handlers in pairs.
 */
#include "net/sessions/NetSessions.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "backend/AccountSync.h"
#include "foundation/LocalString.h"
#include "foundation/HandlerKey.h"
#include "foundation/GUIDS.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/NetClient.h"
#include "net/sessions/NetClientWatcher.h"
#include "net/transport/MyClientID.h"
#include "net/sessions/SessionPresencePublisher.h"
#include "net/sessions/SessionRecorder.h"
#include "net/sessions/SessionUI.h"
#include "net/transport/RelaySender.h"
#include "net/transport/NetSerialize.h"
#include "net/transport/RelayConfig.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "storage/DBPrefs.h"
#include "storage/SQLiteQuery.h"  // DBPrefs.h needs it complete
#include "foundation/NotificationParams.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetSessions, "Zorvik.NetSessions");

namespace Zorvik {

namespace {

// The stream's address is part of the key, so every watched stream has its own handler.
// UnwatchSession builds this callback again to end the subscription, which works because an equal
// stream id comes back as the same pointer.
RelayNode::StreamReceiverCallback AnnounceReceiver(StreamGUID* stream) {
    return RelayNode::StreamReceiverCallback(HandlerKey(&NetSessions::Class(), reinterpret_cast<std::uintptr_t>(stream)),
                                             [stream](MemoryStream& data) { NetSessions::ReceiveAnnounce(data, stream); });
}

// The handlers owned by Class() are told apart by small fixed numbers: 1 here, 2 for the database,
// 3 to 5 for the session events. A new handler needs a number not yet used.
RelayNode::StreamReceiverCallback LanReceiver() {
    return RelayNode::StreamReceiverCallback(HandlerKey(&NetSessions::Class(), 1),
                                             [](MemoryStream& data) { NetSessions::ReceiveLanAnnounce(data); });
}

Handler<void(const std::shared_ptr<Database::Opened>&)> DatabaseListener() {
    return Handler<void(const std::shared_ptr<Database::Opened>&)>(HandlerKey(&NetSessions::Class(), 2),
                                                                     &NetSessions::OnDatabaseOpened);
}

// Looks for the member's own client index, not its position in the list. Returns null when no
// member has it, which is how a record naming an absent host is caught.
const NetSession::MemberInfo* MemberAt(const NetSession::Info& info, std::int32_t index) {
    for (const auto& m : info.m_members)
        if (m.m_clientIndex == index) return &m;
    return nullptr;
}

bool IsMember(const NetSession::Info& info, const GuidData& client) {
    for (const auto& m : info.m_members)
        if (m.m_clientID && m.m_clientID->GetValues() == client) return true;
    return false;
}

// Only a session's host speaks for it. A known session's record comes from
// the host we know; a member of it only when the host migration that gave
// this session its current id made that member host (the new-id packet a
// spectator followed); a session first heard of must come from the host it
// names.
bool FromItsHost(const NetSession* known, const NetSession::Info& incoming, const GuidData& sender) {
    // Needed in every case: the record must name a host among its members, and that host must be
    // the sender.
    const NetSession::MemberInfo* named = MemberAt(incoming, incoming.m_hostClientIndex);
    if (!named || !named->m_clientID || named->m_clientID->GetValues() != sender) return false;
    // A session known by id but still without members has no host to compare with, so it's treated
    // like one first heard of.
    if (!known || known->info.m_members.empty()) return true;
    if (const NetSession::MemberInfo* host = known->GetHost(); host && host->m_clientID &&
                                                               host->m_clientID->GetValues() == sender)
        return true;
    // The migrated host must also be a member in the record we hold, so an outsider can't take
    // over by naming itself host.
    return known->m_hostByMigration && *known->m_hostByMigration == sender && IsMember(known->info, sender);
}

NetSession::HostChangedFunc::HandlerType BecomeHostHandler() {
    return NetSession::HostChangedFunc::HandlerType(HandlerKey(&NetSessions::Class(), 3), &NetSessions::HandleOnBecomeHost);
}

NetSession::SessionEvent::HandlerType JoinedSessionHandler() {
    return NetSession::SessionEvent::HandlerType(HandlerKey(&NetSessions::Class(), 5), &NetSessions::HandleOnJoinedSession);
}

NetSession::HostChangedFunc::HandlerType HostChangedHandler() {
    return NetSession::HostChangedFunc::HandlerType(HandlerKey(&NetSessions::Class(), 4), &NetSessions::HandleOnHostChanged);
}

// The first record of a watched session nobody has announced to us yet comes
// from the host someone other than the sender names: the client an invite
// came from, the host a coordinated launch's proof shows, or the host that
// the presence record of a person the backend links to a client names (the
// installed host source). A sender's own presence record saying it hosts the
// session proves nothing: anyone can publish one.
bool TakesFirstAnnounce(const NetSessions::FirstHost& first, const GuidData& sessionID, const NetSession::Info& incoming,
                        const GuidData& sender) {
    // The three sources are tried in order of strength, and the first one present decides alone. A
    // told host that doesn't match refuses the announce even if the proof or the host source would
    // have accepted it.
    if (first.told) return *first.told == sender;
    if (first.proves) return first.proves(incoming, sender);
    // With no host source installed, or one that knows no host for this session, the announce is
    // refused.
    const NetSessions::HostSource& source = NetSessions::Class().hostSource;
    const std::optional<GuidData> named = source ? source(sessionID) : std::nullopt;
    return named && *named == sender;
}

// Ends what a watched session's first-host check started.
void ForgetFirstHost(const GuidData& sessionID) { NetSessions::Class().firstHosts.erase(sessionID); }

// Moves a count from one id to another and adds it to any count already there: 2 under the old id
// and 1 under the new give 3. The value is copied before the erase because the iterator is invalid
// afterwards. An unknown old id changes nothing.
template <class Map>
void Rekey(Map& table, const GuidData& from, const GuidData& to) {
    if (from == to) return;
    const auto it = table.find(from);
    if (it == table.end()) return;
    const auto count = it->second;
    table.erase(it);
    table[to] += count;
}

}  // namespace

NetSessions::ClassState::ClassState(Engine::Runtime& runtime) {
    runtime.AddShutdownCallback([this] {
        // A copy, because releasing a session's communication may change the live list during the
        // loop. Each session has its own Guard so that trouble in one doesn't keep the others from
        // being released.
        const auto live = m_liveSessions;
        for (NetSession* s : live) Engine::Debug::Guard([&] { s->ReleaseComms(); });
    });
    PublishSessionPresence();
}

// The state belongs to the runtime and not to the component, so the static methods work without an
// instance. Those that start a coroutine need one and check exists() first.
NetSessions::ClassState& NetSessions::Class() { return Engine::Runtime::Get().Service<ClassState>(); }

// --- settings ---

void NetSessions::m_randomMatches(bool on) {
    Class().m_randomMatchesValue = on;
    SaveRandomMatchPref();
}

void NetSessions::m_online(bool on) {
    Class().m_onlineValue = on;
    SaveOnlinePref();
}

// While any suspension is held, Suspended is added to whatever mode is set. A caller changing the
// mode in the meantime therefore can't lift a suspension by accident.
void NetSessions::m_spectableMode(std::int32_t mode) {
    if (Class().spectateSuspensions > 0) mode |= Suspended;
    Class().m_spectableModeValue = mode;
    SaveSpectableModePref();
}

void NetSessions::SaveRandomMatchPref() { DBPrefs::SetInt(RandomMatchKey, Class().m_randomMatchesValue ? 1 : 0); }

void NetSessions::SaveOnlinePref() { DBPrefs::SetInt(OnlineKey, Class().m_onlineValue ? 1 : 0); }

// Suspended is left out of the stored value. It belongs to holds counted in memory, and a stored
// flag would have no holder after a restart.
void NetSessions::SaveSpectableModePref() {
    DBPrefs::SetInt(SpectateModeKey, Class().m_spectableModeValue & ~static_cast<std::int32_t>(Suspended));
}

// Works only once the preferences can be read. A key that was never stored leaves the current
// value alone, so defaults survive a first start.
void NetSessions::OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened) {
    if (!opened || !DBPrefs::ready()) return;
    if (DBPrefs::HasKey(RandomMatchKey)) m_randomMatches(DBPrefs::GetInt(RandomMatchKey) == 1);
    if (DBPrefs::HasKey(OnlineKey)) m_online(DBPrefs::GetInt(OnlineKey) == 1);
    if (DBPrefs::HasKey(SpectateModeKey)) {
        m_spectableMode(NoSpectate);
        m_spectableMode(Class().m_spectableModeValue & ~static_cast<std::int32_t>(Suspended));
    }
}

const std::vector<std::shared_ptr<NetSession>>& NetSessions::AllSessions() { return Class().m_sessions; }

NetSession* NetSessions::LocalSession() { return Class().m_localSession.get(); }

// Compares ids by value, so any GUID object with the same value finds the session. The pointer is
// borrowed from the registry: a purge can end it, so look it up again instead of keeping it.
NetSession* NetSessions::GetSessionInfo(const GUID* sessionID) {
    if (!sessionID) return nullptr;
    const GuidData id = sessionID->GetValues();
    for (const auto& s : Class().m_sessions)
        if (s->info.m_sessionID && s->info.m_sessionID->GetValues() == id) return s.get();
    return nullptr;
}

// Adding the same object twice has no effect. The test is on the object, so another session with
// an equal id is still appended, and lookups then return the one added first.
void NetSessions::AddSession(std::shared_ptr<NetSession> session) {
    if (!session || GetSessionInfo(session->info.m_sessionID) == session.get()) return;
    Class().m_sessions.push_back(std::move(session));
}

void NetSessions::PurgeSessionManually(const GUID* sessionID) {
    NetSession* session = GetSessionInfo(sessionID);
    if (!session) return;
    auto& all = Class().m_sessions;
    const auto it = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.get() == session; });
    // Holds the session while it's taken out of the registry, since that may have been the last
    // owner. It's removed before the state change, so anything run by SetState no longer finds it.
    std::shared_ptr<NetSession> keep = *it;
    all.erase(it);
    keep->SetState(NetSession::State::Ignoring);
}

// Makes the new session both local and registered. A previous local session stays in the registry,
// but is no longer exempt from PurgeOldSessions. The returned pointer is borrowed from the
// registry.
NetSession* NetSessions::CreateNewLocalSession(const std::string& experienceID) {
    ClassState& c = Class();
    std::shared_ptr<NetSession> session = NetSession::CreateSessionAsHost();
    c.m_localSession = session;
    AddSession(session);
    session->info.extra.experienceID =
        experienceID.empty() ? ExperienceCatalogue::DefaultExperienceID() : experienceID;
    session->info.extra.experienceStartTime = 0;
    session->info.extra.recordingStartTime = 0;
    return session.get();
}

// Before any session is joined, the local one counts as active. The result can still be null until
// Start has created it.
NetSession* NetSessions::ActiveSession() {
    ClassState& c = Class();
    return c.m_activeSession ? c.m_activeSession.get() : c.m_localSession.get();
}

void NetSessions::TriggerAnnounceSend() {
    if (NetSession* local = LocalSession()) local->SendAnnounce();
}

// --- watches ---

void NetSessions::WatchSession(SessionGUID* sessionID) {
    if (!sessionID) return;
    ClassState& c = Class();
    int& watches = c.watchedSessions[sessionID->GetValues()];
    if (watches++ > 0) return;
    StreamGUID* stream = NetSession::MakeSessionAnnounceStreamID(sessionID);
    int& subscribed = c.sessionStreamIDs[stream->GetValues()];
    if (subscribed++ == 0) RelayNode::BeginSubscribe(stream, AnnounceReceiver(stream));
}

void NetSessions::WatchSession(SessionGUID* sessionID, ClientGUID* toldHost) {
    if (!sessionID) return;
    // A known session already has a host to check against, so the first-host record is needed only
    // for an unknown one. The entry is created even when no host is told, and then the first
    // announce has to satisfy the installed host source.
    if (!GetSessionInfo(sessionID)) {
        // A watch told nothing keeps what an earlier one was told.
        FirstHost& first = Class().firstHosts[sessionID->GetValues()];
        if (toldHost && !toldHost->isNull()) {
            first.told = toldHost->GetValues();
            // A told host outranks a proof, so an older proof is cleared here, and the overload
            // below doesn't store one once a host was told.
            first.proves = nullptr;
        }
    }
    // The first-host record is written before the subscription begins, so the first announce to
    // arrive already meets it.
    WatchSession(sessionID);
}

void NetSessions::WatchSession(SessionGUID* sessionID, HostProof proves) {
    if (!sessionID) return;
    if (!GetSessionInfo(sessionID)) {
        FirstHost& first = Class().firstHosts[sessionID->GetValues()];
        if (!first.told) first.proves = std::move(proves);
    }
    WatchSession(sessionID);
}

void NetSessions::SetHostSource(HostSource source) { Class().hostSource = std::move(source); }

// Undoes one WatchSession. A null id takes the same path as a session that isn't watched: it's
// logged and ignored.
void NetSessions::UnwatchSession(SessionGUID* sessionID) {
    ClassState& c = Class();
    const auto it = sessionID ? c.watchedSessions.find(sessionID->GetValues()) : c.watchedSessions.end();
    if (it == c.watchedSessions.end()) {
        Engine::Debug::LogError("Unwatching session which we weren't watching");
        return;
    }
    if (--it->second > 0) return;
    c.watchedSessions.erase(it);
    // The first-host record goes with the last watch, so a later watch starts without what this
    // one was told.
    ForgetFirstHost(sessionID->GetValues());
    StreamGUID* stream = NetSession::MakeSessionAnnounceStreamID(sessionID);
    const auto s = c.sessionStreamIDs.find(stream->GetValues());
    if (s == c.sessionStreamIDs.end()) return;
    if (--s->second > 0) return;
    c.sessionStreamIDs.erase(s);
    RelayNode::EndSubscribe(stream, AnnounceReceiver(stream));
}

int NetSessions::WatchCount(const GUID* sessionID) {
    if (!sessionID) return 0;
    const auto& w = Class().watchedSessions;
    const auto it = w.find(sessionID->GetValues());
    return it == w.end() ? 0 : it->second;
}

// Follows a session to its new id, so that later calls of UnwatchSession under that id find their
// counts. Only the counts move; no subscription is begun or ended here, so the caller has to
// handle the streams themselves.
void NetSessions::RekeySession(const GuidData& oldID, const GuidData& newID, const GuidData& oldAnnounce,
                               const GuidData& newAnnounce) {
    ClassState& c = Class();
    Rekey(c.watchedSessions, oldID, newID);
    Rekey(c.sessionStreamIDs, oldAnnounce, newAnnounce);
}

// --- host changes ---

void NetSessions::RequestRelayOffload(const Engine::UdpEndpoint& requester) {
    ClassState& c = Class();
    const DateTime now = DateTime::Now();
    // The quiet time starts only when a request is accepted further down. Refused requests don't
    // extend it, and repeated ones within it end here without a lookup.
    if (now.Ticks() < c.ignoreOffloadRequestsUntil.Ticks()) return;
    NetSession* session = NetObjects::ActiveSession();
    if (!session || !session->AmHost()) return;
    // Only the relay that carries the session may ask to move it.
    StreamGUID* announce = session->MakeSessionAnnounceStreamID();
    if (!(RelayConfig::instance().GetRelayNodeFromStreamGUID(announce, static_cast<int>(RelayNode::Route::Direct)) ==
          requester))
        return;
    c.ignoreOffloadRequestsUntil =
        DateTime(now.Ticks() + static_cast<std::int64_t>(kOffloadQuiet_s * DateTime::kTicksPerSecond), DateTimeKind::Local);
    // The quiet time is already set at this point, so a second request arriving meanwhile doesn't
    // move the session again.
    session->OffloadSession(requester);
}

void NetSessions::StartRecordingCountdown() {
    if (!exists()) return;
    instance()->StartCoroutine(ShowRecordingNotifications());
}

Engine::Coroutine NetSessions::ShowRecordingNotifications() {
    auto left = [] {
        NetSession* active = ActiveSession();
        return active ? active->SessionAgeAtRecordingStart - active->SessionAgeSeconds() : 0.0;
    };
    auto note = [](const std::string& text, float timeout_s, UISound sound) {
        SessionUI::Show(NotificationParams(text).WithTimeout(timeout_s).WithSFX(SessionUI::Sound(sound)));
    };
    double last = left();
    for (bool finished = false; !finished;) {
        // The branches run from the smallest mark up, so a slow frame that jumps from 3.5 to 0.8
        // shows only "1" and not three notices at once.
        const double d = left();
        if (d <= 0 && last >= 0) {
            note("Recording started", 1.5f, UISound::recordStart);
            finished = true;
        } else if (d <= 0) {
            finished = true;  // it began before we heard of it: nothing to count down
        } else if (d <= 1 && last >= 1) {
            note("Recording starts in 1", 0.5f, UISound::recordCountdownPings);
        } else if (d <= 2 && last >= 2) {
            note("Recording starts in 2", 0.5f, UISound::recordCountdownPings);
        } else if (d <= 3 && last >= 3) {
            note("Recording starts in 3", 0.5f, UISound::recordCountdownPings);
        }
        last = d;
        // Checked in every frame after the countdown step, so a cancel ends the countdown within
        // one frame.
        if (SessionRecorder::Cancelled()) {
            note("Recording Cancelled", 0.5f, UISound::recordCountdownPings);
            co_return;
        }
        co_await Engine::NextFrame();
    }
}

void NetSessions::HandleOnJoinedSession(NetSession* session) {
    // Sitting in another session, this client cannot host its own: the
    // heartbeat stops announcing it and the host side refuses joins.
    NetSession* local = LocalSession();
    if (local && local != session) local->info.m_isAcceptingJoins = false;
}

// Takes the session whose host role came to this client as the local one, opens it to joins, and
// settles whose spectate mode applies. The event brings a plain pointer, so the owning one is
// looked up in the registry first; a session not found there can't be adopted.
void NetSessions::HandleOnBecomeHost(NetSession* session, std::int32_t, std::int32_t, bool) {
    if (!session) return;
    ClassState& c = Class();
    std::shared_ptr<NetSession> adopted;
    for (const auto& s : c.m_sessions)
        if (s.get() == session) adopted = s;
    if (!adopted) {
        Engine::Debug::LogError("Became host of a session the registry does not know");
        return;
    }
    // Closes the session hosted until now, since the heartbeat announces just the one local
    // session.
    if (c.m_localSession && c.m_localSession != adopted) c.m_localSession->info.m_isAcceptingJoins = false;
    c.m_localSession = adopted;
    adopted->info.m_isAcceptingJoins = true;
    if (session->info.m_payload.count("Spectate")) {
        const std::int32_t myPref = c.m_spectableModeValue;
        const std::int32_t newPref = NetSession::PayloadInt(session->info, "Spectate").value_or(myPref);
        // The former host's mode is applied before counting, because GetSpectatorCount goes by
        // this client's mode. Under a preference without AllowSpectate it would return 0 and hide
        // spectators who are still watching.
        m_spectableMode(newPref);
        const std::int32_t count = session->GetSpectatorCount();
        if (count < 1) {
            // Nobody watches: the new host keeps its own mode.
            m_spectableMode(myPref);
            // The payload must follow the restored mode, or the next announce would still carry
            // the former host's.
            session->info.m_payload["Spectate"] = NetValue(myPref);
        } else if (myPref != newPref) {
            // With spectators present and a different mode, the user decides. Until then the
            // former host's mode stays in force, and the dialog takes the place of the plain
            // notice below.
            ShowSpectatePrefChangeDialog(count, myPref, newPref);
            return;
        }
    }
    SessionUI::Show(LocalizedStrings::Notifications_YouHost);
}

// --- spectate mode dialogs ---

void NetSessions::PromptToSaveChanges(std::int32_t newSpectateMode, OnPromptResponse func) {
    if (!exists()) {
        Engine::Debug::LogError("PromptToSaveChanges without the session registry");
        return;
    }
    instance()->StartCoroutine(PromptTask(newSpectateMode, std::move(func)));
}

// Asks before changing the mode. Nothing happens when the mode is already set or another prompt is
// open, and func isn't called then either. Once a dialog has closed, func runs for any answer,
// before the mode is changed.
Engine::Coroutine NetSessions::PromptTask(std::int32_t newSpectateMode, OnPromptResponse func) {
    ClassState& c = Class();
    ++c.attempt;
    if (c.m_spectableModeValue == newSpectateMode || c.showingprompt) co_return;
    c.showingprompt = true;
    NetSession* active = NetObjects::ActiveSession();
    const bool nobodyWatches = !active || active->GetSpectatorCount() == 0;
    // The stronger warning appears only when the change would switch spectating off while someone
    // is watching.
    const LocalizedStrings message = (newSpectateMode & AllowSpectate) != 0 || nobodyWatches
                                         ? LocalizedStrings::Notifications_DoYouAcceptSettings
                                         : LocalizedStrings::Menu_ConfirmSpectateDisable;
    const auto dialog = SessionUI::Dialog(DialogBoxParams(message).WithButtons(DialogButtons::yesNo));
    // A dialog that could not be created counts as closed. Otherwise the wait would not end and
    // showingprompt would block all later prompts.
    auto answered = Engine::WaitUntil([dialog] { return !dialog || dialog->closed(); });
    co_await answered;
    if (func) Engine::Debug::Guard([&] { func(); });
    Class().showingprompt = false;
    if (dialog && dialog->buttonPressed() == DialogButtons::yes) m_spectableMode(newSpectateMode);
}

void NetSessions::ShowSpectatePrefChangeDialog(std::int32_t spectatorCount, std::int32_t myPref,
                                               std::int32_t newPref) {
    if (!exists()) {
        Engine::Debug::LogError("ShowSpectatePrefChangeDialog without the session registry");
        return;
    }
    instance()->StartCoroutine(PrefChangeTask(spectatorCount, myPref, newPref));
}

void NetSessions::DebugShowMessage() {
    ShowSpectatePrefChangeDialog(100, Class().debugmyPref, Class().debugnewPref);
}

Engine::Coroutine NetSessions::PrefChangeTask(std::int32_t spectatorCount, std::int32_t myPref,
                                              std::int32_t newPref) {
    ClassState& c = Class();
    // Stored before the box opens, because the call that opens it is given none of these values.
    c.dialog_spectateCount = spectatorCount;
    c.dialog_mySpectatePref = myPref;
    c.dialog_newSpectatePref = newPref;
    const auto opened =
        SessionUI::Box("NewHost", Engine::Vector2(0, 0), Engine::Vector2(500, 325), DialogButtons::yesNo, 3, true);
    auto pressedOne = Engine::WaitUntil([opened] { return !opened || opened->closed(); });
    co_await pressedOne;
    const DialogButtons pressed = opened ? opened->buttonPressed() : DialogButtons::none;
    // Yes and no are handled separately. Closing the box without either leaves the mode
    // HandleOnBecomeHost applied, which is the former host's.
    if (pressed == DialogButtons::yes) {
        Engine::Debug::Log("Accept the new spectate preferences");
        m_spectableMode(newPref);
        const auto applied = SessionUI::Dialog(
            DialogBoxParams(LocalizedStrings::Notification_SettingsApplied).WithButtons(DialogButtons::OK));
        // Also ends when the dialog goes without a button (the back control, the menu closing).
        auto reported = Engine::WaitUntil([applied] { return !applied || applied->closed(); });
        co_await reported;
    } else if (pressed == DialogButtons::no) {
        // Both places must go back: the setting that governs this client and the payload its
        // announces carry.
        m_spectableMode(myPref);
        if (NetSession* local = LocalSession()) local->info.m_payload["Spectate"] = NetValue(myPref);
    }
}

void NetSessions::HandleOnHostChanged(NetSession* session, std::int32_t oldHostClientIndex, std::int32_t, bool) {
    if (!session) return;
    if (AccountSync::exists()) AccountSync::instance()->SyncNow();
    const NetSession::MemberInfo* oldHost = session->GetMemberByIndex(oldHostClientIndex);
    if (!oldHost || !oldHost->m_clientID) return;
    // Goes on only if this client was the old host and the session is still its local one. Once
    // the fresh session has replaced it, a repeated event for the old session stops here and
    // doesn't create another.
    if (oldHost->m_clientID->GetValues() != MyClientID()->GetValues() || session != LocalSession()) return;
    // Handed the role over: this client hosts a fresh, closed session of its own.
    NetSession* fresh = CreateNewLocalSession(ExperienceCatalogue::DefaultExperienceID());
    fresh->info.m_isAcceptingJoins = false;
}

StreamGUID* NetSessions::LANAnnounceStreamID() {
    // GetGlobal hands out the same registered id for the same name.
    return StreamGUID::GetGlobal("LANSessionAnnounceRel1", "2.10");
}

// --- announces ---

void NetSessions::CheckKnownSessionsIntegrity() {
    // A session whose id another known session has taken (ids remapped to
    // equal values) cannot be found under its own id any more.
    std::unordered_set<GuidData, GuidDataComparer, GuidDataComparer> seen;
    for (const auto& s : Class().m_sessions) {
        if (!s->info.m_sessionID) continue;
        if (!seen.insert(s->info.m_sessionID->GetValues()).second)
            Engine::Debug::Log("Dictionary doesn't appear to contain its own key! : " +
                               s->info.m_sessionID->ToShortString());
    }
}

void NetSessions::ReceiveAnnounce(MemoryStream& data, StreamGUID* stream) { ReceiveAnnounce(data, stream, false, {}); }

void NetSessions::ReceiveLanAnnounce(MemoryStream& data) { ReceiveAnnounce(data, LANAnnounceStreamID(), true, {}); }

// Accepts an announce in stages: parse, check the sender, check a first host, check the room left
// in the registry, and only then keep its ids and hand it to the session. Each refusal returns
// before tentative.Keep(), so refused packets leave no ids behind.
void NetSessions::ReceiveAnnounce(MemoryStream& data, StreamGUID* stream, bool isLanSession,
                                  const std::string& streamCompatabilityStringOverride) {
    CheckKnownSessionsIntegrity();
    // Anyone can send an announce full of new ids: they are kept only once
    // it has passed the sender check (declared first: outlives the value).
    GUID::Tentative tentative;
    NetValue value;
    try {
        value = NetSerialize::Deserialize(data);
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(std::string("Dropped unreadable session announce: ") + e.what());
        return;
    }
    // Points into value, so it holds only as long as value does and must not be stored.
    const NetSession::Info* incoming = value.As<NetSession::Info>();
    if (!incoming || !incoming->m_sessionID || incoming->m_sessionID->isNull()) return;

    ClassState& c = Class();
    NetSession* session = GetSessionInfo(incoming->m_sessionID);
    // Played-back announces were checked when they were live, and the player
    // hands on only the recorded session's own; live ones, which keep coming
    // while a recording plays, are checked as always.
    if (!RelayNode::DeliveringPlayedBack()) {
        const std::optional<GuidData> sender = RelaySender::Of(data, data.Position(), stream);
        if (!sender || !FromItsHost(session, *incoming, *sender)) {
            Engine::Debug::LogWarning("Dropped session announce not sent by its host: " +
                                      incoming->m_sessionID->ToString());
            return;
        }
        // Applies only to a session not yet known that was watched with a first-host record. Known
        // sessions were already checked against their host above.
        const auto first = session ? c.firstHosts.end() : c.firstHosts.find(incoming->m_sessionID->GetValues());
        if (first != c.firstHosts.end() && !TakesFirstAnnounce(first->second, first->first, *incoming, *sender)) {
            // Counted, and logged at the first drop and each doubling.
            const std::uint32_t dropped = ++first->second.dropped;
            // True for powers of two only, so drops 1, 2, 4 and 8 are logged and 6 is not (6 & 5 =
            // 4). A steady stream of refused announces can't flood the log, yet the count stays
            // visible.
            if ((dropped & (dropped - 1)) == 0)
                Engine::Debug::LogWarning("Dropped session announce from a host this client was not told of: " +
                                          incoming->m_sessionID->ToString() + " (" + std::to_string(dropped) +
                                          " dropped)");
            return;
        }
    }
    if (!session) {
        // Limits only new entries; sessions already known go on being updated when the registry is
        // full. The first-host record is kept, so a later announce can still succeed once there is
        // room.
        if (c.m_sessions.size() >= kMaxKnownSessions) {
            Engine::Debug::LogWarning("Too many known sessions; dropped announce of " +
                                      incoming->m_sessionID->ToString());
            return;
        }
        // The new session stores the id from the announce, so the ids must be kept before it's
        // made. The first-host record has served its purpose and goes here.
        tentative.Keep();
        ForgetFirstHost(incoming->m_sessionID->GetValues());
        auto made = std::make_shared<NetSession>(streamCompatabilityStringOverride);
        // Set before AddSession, which looks the session up by id. The plain pointer is taken
        // before the owner is moved away.
        made->info.m_sessionID = incoming->m_sessionID;
        session = made.get();
        AddSession(std::move(made));
    }
    tentative.Keep();
    session->ReceiveAnnounce(*incoming, isLanSession);
    // The migrated host is now the host we know.
    if (const NetSession::MemberInfo* host = session->GetHost();
        session->m_hostByMigration && host && host->m_clientID && host->m_clientID->GetValues() == *session->m_hostByMigration)
        session->m_hostByMigration.reset();
    if (c.onChanged) c.onChanged(*session, NetSessionInfo{session->info});
}

// --- heartbeat ---

void NetSessions::DoInfrequentUpdates() {
    try {
        NetClient::SendLiveClientUpdate();
        if (NetSession* local = LocalSession(); local && local->info.m_isAcceptingJoins) {
            local->SendAnnounce();
            local->UpdateSpectateList();
        }
        PurgeOldSessions();
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(e.what());
    }
}

// Collects first and removes afterwards, because removing changes the list being walked and
// SetState may run code that uses it. The collected pointers keep each session alive until its
// state is set. The local session is exempt, and so are paused ones, whose silence is expected.
void NetSessions::PurgeOldSessions() {
    ClassState& c = Class();
    const DateTime now = DateTime::Now();
    std::vector<std::shared_ptr<NetSession>> gone;
    for (const auto& s : c.m_sessions) {
        if (s == c.m_localSession) continue;
        if (s->SessionClockPaused) {
            Engine::Debug::Log("Not purging paused session:  " +
                               (s->info.m_sessionID ? s->info.m_sessionID->ToString() : std::string()));
            continue;
        }
        if (NetSession::SecondsBetween(now, s->m_lastReceiveTime) > kPurgeAfter_s) gone.push_back(s);
    }
    for (const auto& s : gone) {
        c.m_sessions.erase(std::find(c.m_sessions.begin(), c.m_sessions.end(), s));
        // Clearing the active session makes ActiveSession fall back to the local one.
        if (c.m_activeSession == s) c.m_activeSession.reset();
        s->SetState(NetSession::State::Ignoring);
    }
}

// --- component ---

void NetSessions::Start() {
    ClassState& c = Class();
    if (!c.m_databaseSubscribed) {
        c.m_databaseSubscribed = true;
        ObjectSync::Subscribe(DatabaseListener());
    }
    NetClient::InitClientComms();
    std::string experienceID;
    // With no catalogue installed, or no current root, the id stays empty and
    // CreateNewLocalSession picks the default experience.
    if (const auto catalogue = ExperienceCatalogue::Installed()) experienceID = catalogue->CurrentRootID().value_or("");
    CreateNewLocalSession(experienceID);
    if (!c.m_hostHandlersAdded) {
        c.m_hostHandlersAdded = true;
        NetSession::AllSessions().OnBecomeHost.Add(BecomeHostHandler());
        NetSession::AllSessions().OnHostChanged.Add(HostChangedHandler());
        NetSession::AllSessions().OnJoinedSession.Add(JoinedSessionHandler());
        RelayNode::SetOffloadHandler([](const Engine::UdpEndpoint& from) { RequestRelayOffload(from); });
    }
    InvokeRepeating("DoInfrequentUpdates", [] { DoInfrequentUpdates(); }, kHeartbeat_s, kHeartbeat_s);
    if (!c.m_lanSubscribed) {
        RelayNode::BeginSubscribe(LANAnnounceStreamID(), LanReceiver());
        c.m_lanSubscribed = true;
    }
}

// Walks a copy of the live list and looks each pointer up in the current list before using it,
// since handling one session can destroy another. Only the address is compared until then, so a
// dead session is not touched.
void NetSessions::Update() {
    const auto live = Class().m_liveSessions;
    for (NetSession* s : live) {
        // A session may go while another's requests are handled.
        const auto& now = Class().m_liveSessions;
        if (std::find(now.begin(), now.end(), s) == now.end()) continue;
        // One Guard per session, so trouble in one doesn't take the others' turn. The three steps
        // inside share it.
        Engine::Debug::Guard([&] {
            s->DropRetiredStreams();
            s->UpdatePendingRequests();
            s->CheckMemberGroup();
        });
    }
}

// Undoes Start. The handlers are built anew here and match the ones added by their key, so the
// numbers in the helpers above must be the same for adding and removing.
void NetSessions::Teardown() {
    Singleton<NetSessions>::Teardown();
    NetClient::StopClientComms();
    ClassState& c = Class();
    if (c.m_databaseSubscribed) {
        // Cleared before the call, so that even if UnSubscribe throws, the next Start subscribes
        // again.
        c.m_databaseSubscribed = false;
        try {
            ObjectSync::UnSubscribe(DatabaseListener());
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        }
    }
    if (c.m_hostHandlersAdded) {
        c.m_hostHandlersAdded = false;
        NetSession::AllSessions().OnBecomeHost.Remove(BecomeHostHandler());
        NetSession::AllSessions().OnHostChanged.Remove(HostChangedHandler());
        NetSession::AllSessions().OnJoinedSession.Remove(JoinedSessionHandler());
        // Set in Start together with the three session events, so it shares their flag and has to
        // be cleared here with them.
        RelayNode::SetOffloadHandler(nullptr);
    }
    if (c.m_lanSubscribed) {
        RelayNode::EndSubscribe(LANAnnounceStreamID(), LanReceiver());
        c.m_lanSubscribed = false;
    }
}

}  // namespace Zorvik
