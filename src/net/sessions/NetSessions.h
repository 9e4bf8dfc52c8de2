#pragma once
// The registry of known shared sessions (the local one, which this client
// hosts from start-up, and every session whose announce arrived), the watch
// counts of their announce streams, the user's session settings, and the
// session layer's heartbeat: every 1.93 s presence, the local session's
// announce and the purge of sessions silent for 45 s.
//
// The component ("Zorvik.NetSessions", on a system object kept across scene
// loads, after the relay client) runs the start-up steps and the heartbeat;
// the tables are class-wide, one per runtime. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/GuidData.h"
#include "foundation/Singleton.h"
#include "net/sessions/NetSession.h"
#include "net/transport/MemoryStream.h"
#include "platform/engine/Coroutine.h"
#include "storage/Database.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

struct NetSessionInfo {
    NetSession::Info info;
};

class NetSessions : public Singleton<NetSessions> {
public:
    enum SpectateModes : std::int32_t {
        NoSpectate = 1,
        AllowSpectate = 2,
        FriendsOnly = 4,
        PermissionSpectate = 16,
        SpectateCameras = 32,
        Suspended = 64
    };
    using ChangeHandler = std::function<void(NetSession&, const NetSessionInfo&)>;

    // Who may give a watched session its first record: never the sender's
    // word alone (its announce, or its own presence record naming it host,
    // which anyone can publish). A client told the host (an invite's
    // inviter) takes the first announce from that client only; a launch
    // takes it from the sender its proof shows (proves); a client told only
    // the session's id (a link, the person menu) takes it from the host that
    // the host source names: the presence record of a person the backend
    // links to a client (the people model installs it). Once the session is
    // known its announces follow its own host and migrations.
    using HostProof = std::function<bool(const NetSession::Info& record, const GuidData& sender)>;
    using HostSource = std::function<std::optional<GuidData>(const GuidData& sessionID)>;
    struct FirstHost {
        std::optional<GuidData> told;
        HostProof proves;
        std::uint32_t dropped = 0;
    };

    static constexpr double kHeartbeat_s = 1.93;
    static constexpr double kPurgeAfter_s = 45.0;
    // Caps the sessions strangers can make us hold (LAN announces name any id).
    static constexpr std::size_t kMaxKnownSessions = 512;
    // A relay's offload requests are honoured at most this often.
    static constexpr double kOffloadQuiet_s = 60.0;

    class ClassState {
    public:
        // Releases every session's streams and channels at shutdown, while
        // the services they live in still exist.
        explicit ClassState(Engine::Runtime& runtime);
        bool m_randomMatchesValue = false;
        bool m_onlineValue = true;
        std::int32_t m_spectableModeValue = NoSpectate;
        // Holders of the spectate suspension (the busy state, the avatar
        // editor, a tutorial): Suspended stays set until the last lets go.
        std::int32_t spectateSuspensions = 0;
        std::unordered_map<GuidData, int, GuidDataComparer, GuidDataComparer> watchedSessions;
        std::unordered_map<GuidData, int, GuidDataComparer, GuidDataComparer> sessionStreamIDs;
        // Watched sessions not known yet, by id: who may announce them first.
        std::unordered_map<GuidData, FirstHost, GuidDataComparer, GuidDataComparer> firstHosts;
        HostSource hostSource;
        std::vector<std::shared_ptr<NetSession>> m_sessions;  // known sessions, in the order they became known
        std::shared_ptr<NetSession> m_localSession;
        std::shared_ptr<NetSession> m_activeSession;  // null: the local session
        ChangeHandler onChanged;
        std::int32_t s_nextLocalIndex = 1;
        bool m_lanSubscribed = false;
        bool m_databaseSubscribed = false;
        // Every session object of this runtime, known to the registry or not.
        std::vector<NetSession*> m_liveSessions;
        DateTime ignoreOffloadRequestsUntil = DateTime::Now();
        bool m_hostHandlersAdded = false;
        // The spectate-mode prompt.
        bool showingprompt = false;
        std::uint32_t attempt = 0;
        // The host-change dialog and its developer hook.
        std::int32_t debugmyPref = 1;
        std::int32_t debugnewPref = 71;
        std::int32_t dialog_mySpectatePref = 0;
        std::int32_t dialog_newSpectatePref = 0;
        std::int32_t dialog_spectateCount = 0;
    };
    static ClassState& Class();

    // --- the user's session settings (stored in the preferences) ---
    static constexpr const char* RandomMatchKey = "m_randomMatches";
    static constexpr const char* OnlineKey = "m_online";
    static constexpr const char* SpectateModeKey = "m_spectableMode";
    static bool m_randomMatches() { return Class().m_randomMatchesValue; }
    static void m_randomMatches(bool on);
    static bool m_online() { return Class().m_onlineValue; }
    static void m_online(bool on);
    static std::int32_t m_spectableMode() { return Class().m_spectableModeValue; }
    // Keeps Suspended while anyone holds the suspension.
    static void m_spectableMode(std::int32_t mode);
    static std::int32_t spectateFlags() { return Class().m_spectableModeValue; }
    static void spectateFlags(std::int32_t mode) { m_spectableMode(mode); }
    static void SaveRandomMatchPref();
    static void SaveOnlinePref();
    // Stored without Suspended: a suspension never outlives the run.
    static void SaveSpectableModePref();
    // Loads the settings once the preferences database is open. The spectate
    // mode is not restored: every run starts with spectating off.
    static void OnDatabaseOpened(const std::shared_ptr<Database::Opened>& opened);

    // --- known sessions ---
    static const std::vector<std::shared_ptr<NetSession>>& AllSessions();
    static NetSession* LocalSession();
    static std::shared_ptr<NetSession> LocalSessionPtr() { return Class().m_localSession; }
    static NetSession* GetSessionInfo(const GUID* sessionID);
    static bool HasSessionInfo(const GUID* sessionID) { return GetSessionInfo(sessionID) != nullptr; }
    static void AddSession(std::shared_ptr<NetSession> session);
    // Kept for callers that add sessions under their own ids.
    static void Add(std::shared_ptr<NetSession> session) { AddSession(std::move(session)); }
    static void PurgeSessionManually(const GUID* sessionID);
    static NetSession* CreateNewLocalSession(const std::string& experienceID);
    // The session this client is in: the one set by the object layer, else
    // the local session.
    static NetSession* ActiveSession();
    static void SetActiveSession(std::shared_ptr<NetSession> session) { Class().m_activeSession = std::move(session); }
    static void TriggerAnnounceSend();

    // --- watches and announces ---
    static void WatchSession(SessionGUID* sessionID);
    // As above, and until the session is known only the first announce of
    // its told host is taken (null: of the host the host source names).
    static void WatchSession(SessionGUID* sessionID, ClientGUID* toldHost);
    // As above, taking the first announce whose sender proves is true of.
    static void WatchSession(SessionGUID* sessionID, HostProof proves);
    // Installs (or with none removes) the host source.
    static void SetHostSource(HostSource source);
    static void UnwatchSession(SessionGUID* sessionID);
    static int WatchCount(const GUID* sessionID);
    static void ReceiveAnnounce(MemoryStream& data, StreamGUID* stream);
    static void ReceiveLanAnnounce(MemoryStream& data);
    static void ReceiveAnnounce(MemoryStream& data, StreamGUID* stream, bool isLanSession,
                                const std::string& streamCompatabilityStringOverride);
    static void SubscribeToChange(ChangeHandler callback) { Class().onChanged = std::move(callback); }
    static StreamGUID* LANAnnounceStreamID();
    // A session id took a new value: the watch tables follow it.
    static void RekeySession(const GuidData& oldID, const GuidData& newID, const GuidData& oldAnnounce,
                             const GuidData& newAnnounce);

    // --- host changes ---
    // From the relay client: the relay at requester asks to move a session.
    static void RequestRelayOffload(const Engine::UdpEndpoint& requester);
    // The countdown to a recording the active session's host announced:
    // "Recording starts in 3", 2, 1, then "Recording started" (or
    // "Recording Cancelled"). Runs on the registry, one step a frame.
    static void StartRecordingCountdown();
    // Logs each known session that its own id no longer finds.
    static void CheckKnownSessionsIntegrity();
    static Engine::Coroutine ShowRecordingNotifications();
    // This client joined another session: the local session stops
    // accepting joins and is no longer announced.
    static void HandleOnJoinedSession(NetSession* session);
    static void HandleOnBecomeHost(NetSession* session, std::int32_t oldHostIndex, std::int32_t newHostIndex,
                                   bool oldHostHasLeft);
    static void HandleOnHostChanged(NetSession* session, std::int32_t oldHostIndex, std::int32_t newHostIndex,
                                    bool oldHostHasLeft);

    // --- spectate mode dialogs ---
    using OnPromptResponse = std::function<void()>;
    // Asks the user to confirm a new spectate mode; func is called once the
    // user answered (not when nothing was asked). The mode is stored on yes.
    static void PromptToSaveChanges(std::int32_t newSpectateMode, OnPromptResponse func);
    // Asks a new host whose session has spectators which mode to keep.
    static void ShowSpectatePrefChangeDialog(std::int32_t spectatorCount, std::int32_t myPref, std::int32_t newPref);
    // Developer hook: the host-change dialog with 100 spectators.
    static void DebugShowMessage();

    // --- heartbeat ---
    static void DoInfrequentUpdates();
    static void PurgeOldSessions();

    // The component: start-up steps and the heartbeat timer.
    void Start() override;
    // Pending join and spectate requests of hosted sessions.
    void Update() override;

protected:
    void Teardown() override;

private:
    static Engine::Coroutine PromptTask(std::int32_t newSpectateMode, OnPromptResponse func);
    static Engine::Coroutine PrefChangeTask(std::int32_t spectatorCount, std::int32_t myPref, std::int32_t newPref);
};

}  // namespace Zorvik
