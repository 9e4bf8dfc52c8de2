#pragma once
// The object layer of the active shared session. It attaches to exactly one
// session at a time (the local session, a joined remote session or a
// spectated one); the session layer decides which and calls JoinSession and
// LeaveSession at the experience switchover.
//
// The attached session is the source of truth for "the session this client
// is in": attaching also sets the session registry's active session
// (NetSessions::SetActiveSession) and detaching clears it, so both agree.
// Networked objects themselves come later; detaching destroys none yet.
// Main thread only.

#include <cstdint>
#include <memory>

#include "foundation/Singleton.h"
#include "net/transport/MemoryStream.h"
#include "platform/engine/Coroutine.h"
#include "net/transport/RelayNode.h"

namespace Zorvik {

class ClientGUID;
class GUID;
class NetSession;
class StreamGUID;

class NetObjects : public Singleton<NetObjects> {
public:
    enum class Mode : std::int32_t { Inactive = 0, Client = 1, Server = 2 };
    enum class JoinMode : std::int32_t { Normal = 0, Spectator = 1 };

    // "Normal" or "Spectator".
    static const char* JoinModeName(JoinMode mode) noexcept;

    // The attached session; when attached to none, the registry's local
    // session; null only when the object layer does not exist.
    static NetSession* ActiveSession();

    // The attached session and its id; null while Inactive.
    NetSession* Session() const;
    std::shared_ptr<NetSession> SessionPtr() const { return m_mode == Mode::Inactive ? nullptr : m_currentSession; }
    GUID* SessionID() const;
    Mode CurrentMode() const noexcept { return m_mode; }
    JoinMode CurrentJoinMode() const noexcept { return m_joinMode; }
    bool IsSpectator() const noexcept { return m_mode != Mode::Inactive && m_joinMode == JoinMode::Spectator; }

    // This client's member index in the attached session; -1 when not a member.
    std::int32_t m_myClientIndex = -1;
    // Set once the layer has attached to the local session at start.
    bool Initialised = false;

    // Attaches to the session (detaching from the current one first); false,
    // changing nothing, when this client is neither a joined member of it nor
    // spectating it.
    bool JoinSession(NetSession* session, JoinMode mode);
    // Detaches; nothing while Inactive.
    void LeaveSession();
    // Receiver of the new-id burst stream (spectators).
    void MigrateHost(MemoryStream& packet);
    // A member left the attached session.
    void HandleClientDisconnect(ClientGUID* clientID, std::int32_t clientIndex);

protected:
    // While registered, the file cache's session routes and the key update read
    // the active session here.
    void Wake() override;
    void Start() override;
    void Teardown() override;

private:
    // Attaches to the local session once it exists and the databases are open.
    Engine::Coroutine LocalSessionJoin();
    // Every 0.5 s while attached; the session keys every third tick.
    void DoTickUpdate();
    void OnKickedFromSession(std::int32_t leaveReason);
    void OnHostChanged(NetSession* session, std::int32_t oldHostIndex, std::int32_t newHostIndex, bool oldHostHasLeft);
    void SubscribeBurst(GUID* sessionID);
    void UnsubscribeBurst();
    RelayNode::StreamReceiverCallback BurstReceiver();
    void SubscribeSessionEvents();
    void UnsubscribeSessionEvents();

    std::shared_ptr<NetSession> m_currentSession;  // held: the registry may purge it meanwhile
    Mode m_mode = Mode::Inactive;
    JoinMode m_joinMode = JoinMode::Normal;
    StreamGUID* m_hostmigrateStreamID = nullptr;
    bool m_sessionEventsSubscribed = false;
    StreamGUID* m_keyExchangeStream = nullptr;
    // Not reset by a join: the first tick after start updates the keys.
    std::int32_t keySendInterval = 0;
};

}  // namespace Zorvik
