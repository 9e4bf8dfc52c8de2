#pragma once
// The object layer of the active shared session. It attaches to exactly one
// session at a time (the local session, a joined remote session or a
// spectated one); the session layer decides which and calls JoinSession and
// LeaveSession at the experience switchover.
//
// The host owns the list of networked objects: it assigns ids (counting up
// from 1, never reused), spawns, and publishes the whole list on the
// object-list stream every 0.5 s and at once after a change; every other
// client makes, moves and destroys its copies to match the list it receives
// from the session's host (lists from anyone else are dropped). Copies live
// under the root "NetObjectsRuntime", kept across scene loads. The host
// spawns every member's avatar at its seat and keeps the session clean:
// objects of members who left, members silent too long, strangers in the
// member group.
//
// Remote calls travel on the session's member group stream, which delivers
// them in one order to every member (the sender included) and names the
// member that sent each. They reach a fixed table of six handlers; a call of
// another name, of other argument types or counts, or one that acts on an
// object whose owner is neither the sender nor the host is dropped with a
// log line.
//
// The attached session is the source of truth for "the session this client
// is in": attaching also sets the session registry's active session
// (NetSessions::SetActiveSession) and detaching clears it, so both agree.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/GuidData.h"
#include "foundation/Singleton.h"
#include "foundation/SceneObjectPool.h"
#include "net/transport/MemoryStream.h"
#include "net/transport/NetValue.h"
#include "net/transport/ObjectRecords.h"
#include "net/transport/RelayNode.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {
class GameObject;
class Object;
class Transform;
}  // namespace Engine

namespace Zorvik {

class ClientGUID;
class GUID;
class NetIdentity;
class NetSession;
class StreamGUID;

class NetObjects : public Singleton<NetObjects> {
public:
    enum class Mode : std::int32_t { Inactive = 0, Client = 1, Server = 2 };
    enum class JoinMode : std::int32_t { Normal = 0, Spectator = 1, ExternalSpectator = 2 };

    using NetObjectInfo = Wire::NetObjects::NetObjectInfo;
    using RPCInfo = Wire::NetObjects::RPCInfo;
    using ClientLagfn = std::function<void(Engine::GameObject* avatar, float amount)>;

    static constexpr std::int32_t REQUIRED_ACTIVITY_TIME_DELTA_SECONDS = -2;
    static constexpr std::int32_t CLIENT_INACTIVITY_TIMEOUT_SECONDS = 20;
    // Caps the records a host's list can make a client keep.
    static constexpr std::size_t kMaxListRecords = 1024;

    // How long a spectator waits to appear in the host's spectator list.
    static constexpr double kSpectatorListWait_s = 10.0;

    static constexpr const char* kRootName = "NetObjectsRuntime";
    static constexpr const char* kCustomisationExperience = "Customisation";

    // "Normal", "Spectator" or "ExternalSpectator".
    static const char* JoinModeName(JoinMode mode) noexcept;

    // The attached session; when attached to none, the registry's local
    // session; null only when the object layer does not exist.
    static NetSession* ActiveSession();

    // The attached session and its id; null while Inactive.
    NetSession* Session() const;
    std::shared_ptr<NetSession> SessionPtr() const { return m_mode == Mode::Inactive ? nullptr : m_currentSession; }
    // The session field as it is, also while Inactive.
    NetSession* CurrentSession() const { return m_currentSession.get(); }
    GUID* SessionID() const;
    Mode CurrentMode() const noexcept { return m_mode; }
    JoinMode CurrentJoinMode() const noexcept { return m_joinMode; }
    bool IsSpectator() const noexcept { return m_mode != Mode::Inactive && m_joinMode == JoinMode::Spectator; }
    std::int32_t MyClientIndex() const noexcept { return m_myClientIndex; }
    Engine::GameObject* NetObjectsRoot() const { return m_netObjectsRoot.get(); }
    void ToggleDiagnostics() {}

    // --- scene data ---
    std::vector<std::shared_ptr<Engine::Template>> m_networkPrefabs;
    // Parallel to m_networkPrefabs; an empty entry: instantiate and destroy.
    std::vector<Engine::Ref<SceneObjectPool>> m_networkPools;

    // This client's member index in the attached session; -1 when not a member.
    std::int32_t m_myClientIndex = -1;
    // Set once the layer has attached to the local session at start.
    bool Initialised = false;
    std::int32_t m_avatarPrefabIndex = -1;

    // --- attachment ---
    // Attaches to the session (detaching from the current one first); false,
    // changing nothing, when this client is neither a joined member of it nor
    // has its member group, unless it spectates.
    bool JoinSession(NetSession* session, JoinMode mode);
    // Detaches and destroys every copy; nothing while Inactive.
    void LeaveSession();
    // Destroys every child of the root; the list and maps stay.
    void HardDeleteAllNetobjects();
    // Receiver of the session-id-change stream (spectators).
    void MigrateHost(MemoryStream& packet);

    // --- requests (remote calls to the host) ---
    void NetworkSpawnOwn(const std::shared_ptr<Engine::Template>& prefab, const Engine::Vector3& position,
                         const Engine::Quaternion& rotation, std::int32_t seat);
    void NetworkSpawn(std::int32_t ownerIndex, const std::shared_ptr<Engine::Template>& prefab,
                      const Engine::Vector3& position, const Engine::Quaternion& rotation, std::int32_t seat);
    void NetworkSpawn(const std::shared_ptr<Engine::Template>& prefab, const Engine::Vector3& position,
                      const Engine::Quaternion& rotation);
    void NetworkDestroy(Engine::GameObject* obj);
    void NetworkMoveSeat(Engine::GameObject* avatar, std::int32_t seat);
    void MoveObject(Engine::GameObject* obj, const Engine::Vector3& position, const Engine::Quaternion& rotation,
                    std::int32_t seat);
    void SpawnPointMoved(NetIdentity* identity);
    void Network_ClientLagging(Engine::GameObject* avatar, float amount);
    void SetClientLagHandler(ClientLagfn fn) { clientLagfn = std::move(fn); }

    // --- remote calls ---
    // Sends one call to the named method of the target on every member; the
    // target must be registered. Spectators send nothing.
    void RemoteCall(Engine::Object* target, const std::string& method, std::vector<NetValue> args);
    // Fills the message; false (logged) when the target has no id.
    bool SetRPCInfo(RPCInfo& info, Engine::Object* target, const std::string& method, std::vector<NetValue> args);
    // The typed receiver of RPCInfo on the member group stream.
    void HandleRPCCall(const RPCInfo& message, ClientGUID* sender);

    // --- host side ---
    void ServerSpawn(std::int32_t ownerIndex, std::int32_t prefabIndex, const Engine::Vector3& position,
                     const Engine::Quaternion& rotation, std::int32_t seat);
    void MoveAvatar(Engine::GameObject* avatar, const Engine::Vector3& position, const Engine::Quaternion& rotation,
                    std::int32_t seat);
    void DestroyObjectsOwnedBy(std::int32_t ownerIndex);
    void CheckAllObjects();

    // --- every client ---
    void SpawnLocal(NetObjectInfo& record);
    void DestroyLocal(NetObjectInfo& record);
    std::int32_t GetPrefabIndex(const std::shared_ptr<Engine::Template>& prefab) const;
    std::vector<Engine::GameObject*> GetAllNetObjects() const;
    std::vector<Engine::GameObject*> GetAllNetObjectsOwnedBy(std::int32_t ownerIndex) const;
    const std::vector<NetObjectInfo>& AllNetObjects() const noexcept { return m_allNetObjects; }
    // The object of an id, or null.
    Engine::Object* ObjectOfID(std::int32_t id) const;
    // The id of an object, or none.
    std::optional<std::int32_t> IDOf(const Engine::Object* obj) const;
    std::int32_t NextObjectID() const noexcept { return m_serialObjectID; }
    Engine::GameObject* DebugSpawnLocalRemoteClone(const std::shared_ptr<Engine::Template>& prefab,
                                                   Engine::GameObject* existing, const Engine::Vector3& position,
                                                   const Engine::Quaternion& rotation);

protected:
    void Wake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void Teardown() override;

private:
    // The six handlers of remote calls and their checks.
    friend class NetObjectsRemoteCalls;

    Engine::Coroutine LocalSessionJoin();
    void DoTickUpdate();
    void PublishList();
    void OnNetObject_Client(MemoryStream& packet);
    void ApplyList(std::vector<NetObjectInfo> list);


    void DestroyAbandonedNetObjects();
    void SpawnMissingAvatars();
    void DestroyOrphanedNetObjects();
    void KickMisbehavingMembers();
    void KickBadFromMemberComms();
    void KickInactiveMembers();
    void RemoveOrphanedAvatars();
    void KickEveryone();
    void CheckHostAccountID();
    void CheckForLocallyDestroyedObjects();

    void RegisterID(std::int32_t id, Engine::Object* obj);
    void ForgetID(std::int32_t id);
    bool HasLiveCopy(const NetObjectInfo& record) const;

    void HandleClientDisconnect(ClientGUID* clientID, std::int32_t clientIndex);
    void HandleOnKickedFromSession(std::int32_t leaveReason);
    void HandleOnHostChanged(NetSession* session, std::int32_t oldHostIndex, std::int32_t newHostIndex,
                             bool oldHostHasLeft);
    void SubscribeBurst(GUID* sessionID);
    void UnsubscribeBurst();
    RelayNode::StreamReceiverCallback BurstReceiver();
    RelayNode::StreamReceiverCallback ListReceiver();
    void SubscribeList();
    void UnsubscribeList();
    void SubscribeSessionEvents();
    void UnsubscribeSessionEvents();

    std::shared_ptr<NetSession> m_currentSession;  // held: the registry may purge it meanwhile
    Mode m_mode = Mode::Inactive;
    JoinMode m_joinMode = JoinMode::Normal;
    Engine::Ref<Engine::GameObject> m_netObjectsRoot;
    StreamGUID* m_objectsDownStreamID = nullptr;
    StreamGUID* m_hostmigrateStreamID = nullptr;
    StreamGUID* m_keyExchangeStreamID = nullptr;
    bool m_poisonCurrentSession = false;
    bool m_listSubscribed = false;
    bool m_sessionEventsSubscribed = false;
    bool m_rpcReceiver = false;
    bool m_warnedForeignList = false;
    bool m_listedAsSpectator = false;
    double m_attachedAt_s = 0;
    std::set<std::int32_t> m_warnedObjectIDs;
    // Ids whose records named a template this client does not have (warned once).
    std::set<std::int32_t> m_warnedPrefabIDs;
    std::vector<NetObjectInfo> m_allNetObjects;
    // Id -> object (0: this component) and object (by instance id) -> id.
    std::map<std::int32_t, Engine::Ref<Engine::Object>> m_netObjectFromInt;
    std::map<int, std::int32_t> m_netObjectToInt;
    std::int32_t m_serialObjectID = 1;
    // Not reset by a join: the first tick after start updates the keys.
    std::int32_t keySendInterval = 0;
    // Kick deadlines in seconds of Time::realtimeSinceStartup, by client id.
    std::optional<std::unordered_map<GuidData, double, GuidDataComparer, GuidDataComparer>> badMemberKickTimeouts;
    ClientLagfn clientLagfn;
};

}  // namespace Zorvik
