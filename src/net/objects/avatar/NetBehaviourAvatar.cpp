#include "net/objects/avatar/NetBehaviourAvatar.h"

#include <exception>
#include <string>

#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/MyClientID.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::NetBehaviourAvatar, "Zorvik.NetBehaviourAvatar",
                          Engine::Field("m_mySeatingIndex", &Zorvik::NetBehaviourAvatar::m_mySeatingIndex));

namespace Zorvik {

namespace {
NetBehaviourAvatar::State& StateOf() { return Engine::Runtime::Get().Service<NetBehaviourAvatar::State>(); }
constexpr const char* kSpawnPointReport = "UpdateSpawnPoint";
constexpr const char* kSnap = "SnapToCorrectSeat";
// The scene's seats may settle over the frames after a load.
constexpr double kSnapDelays_s[] = {0.1, 0.2, 0.5};

Handler<void(const void*, ExperienceCatalogue::Loaded&)> PostLoadHandler(NetBehaviourAvatar* avatar) {
    return {HandlerKey(avatar, 2), [avatar](const void*, ExperienceCatalogue::Loaded&) { avatar->OnPostLoadExperience(); }};
}
}  // namespace

NetBehaviourAvatar* NetBehaviourAvatar::localInstance() { return StateOf().localInstance.get(); }

void NetBehaviourAvatar::SetLocalInstance(NetBehaviourAvatar* avatar) {
    StateOf().localInstance = Engine::Ref<NetBehaviourAvatar>(avatar);
}

namespace {
Handler<void(const void*, Profile::DocumentArrived&)> ProfileDocumentHandler(NetBehaviourAvatar* avatar) {
    return {HandlerKey(avatar, 1), [avatar](const void*, Profile::DocumentArrived& arrived) {
                if (NetBehaviourAvatar::localInstance() == avatar) arrived.localAvatar = true;
            }};
}
}  // namespace

void NetBehaviourAvatar::Awake() {
    NetBehaviour::Awake();
    zorvikAvatar = Engine::Ref<ZorvikAvatar>(gameObject()->GetComponent<ZorvikAvatar>());
    EventHandlers::Add(ProfileDocumentHandler(this));
    m_listening = true;
}

void NetBehaviourAvatar::OnDestroy() {
    if (m_postLoad) EventHandlers::Remove(PostLoadHandler(this));
    m_postLoad = false;
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(ProfileDocumentHandler(this));
}

void NetBehaviourAvatar::OnNetworkInit(NetIdentity* ident) {
    try {
        if (!ident) {
            Engine::Debug::Log("NBAONI : ident==null");
            return;
        }
        if (!NetObjects::exists()) {
            Engine::Debug::Log("NBAONI : NetObjects.instance==null");
            return;
        }
        Engine::Debug::Log("Network init avatar for : " + std::to_string(ident->m_ownerClientIndex) + " on " +
                           std::to_string(NetObjects::instance()->MyClientIndex()));
        if (!ident->m_netObjects) {
            Engine::Debug::Log("NBAONI : ident.m_netObjects==null");
            return;
        }
        UpdateSeatingIndex();
        if (ident->m_owner == NetOwner::Local) {
            SetLocalInstance(this);
            if (ZorvikAvatar* root = zorvikAvatar.get()) root->_internal_init();
            NetBehaviourAvatar::LocalAvatarSpawned spawned;
            spawned.spawnPoint = Engine::Ref<Engine::Transform>(transform());
            EventHandlers::Send(this, spawned);
            InvokeRepeating(kSpawnPointReport, [this] { UpdateSpawnPoint(); }, kSpawnPointReport_s,
                            kSpawnPointReport_s);
        }
        if (!m_postLoad) EventHandlers::Add(PostLoadHandler(this));
        m_postLoad = true;
    } catch (const std::exception& e) {
        Engine::Debug::Log(std::string("Caught exception do avatar init : ") + e.what());
    }
}

void NetBehaviourAvatar::OnNetworkShutdown(NetIdentity*) {
    if (ZorvikAvatar* root = zorvikAvatar.get()) root->_internal_shutdown();
    CancelInvoke(kSpawnPointReport);
    CancelInvoke(kSnap);
    if (m_postLoad) EventHandlers::Remove(PostLoadHandler(this));
    m_postLoad = false;
}

void NetBehaviourAvatar::OnPostLoadExperience() {
    for (const double delay_s : kSnapDelays_s) Invoke(kSnap, [this] { SnapToCorrectSeat(); }, delay_s);
    SnapToCorrectSeat();
}

void NetBehaviourAvatar::UpdateSeatingIndex() {
    NetIdentity* ident = GetNetIdentity();
    NetObjects* layer = ident ? ident->m_netObjects.get() : nullptr;
    NetSession* session = layer ? layer->Session() : nullptr;
    const NetSession::MemberInfo* member = session ? session->GetMemberByIndex(ident->m_ownerClientIndex) : nullptr;
    if (!member) {
        Engine::Debug::Log("NBAONI : member==null");
        return;
    }
    m_mySeatingIndex = member->m_seatingIndex;
}

void NetBehaviourAvatar::SnapToCorrectSeat() {
    NetIdentity* ident = GetNetIdentity();
    if (!ident) return;
    Engine::Transform* spawn = AvatarSpawner::FindSpawnPoint(m_mySeatingIndex);
    if (spawn) transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
    if (ident->m_owner == NetOwner::Local) {
        UpdateSpawnPoint();
        NetBehaviourAvatar::LocalAvatarMoved moved;
        EventHandlers::Send(this, moved);
    }
}

void NetBehaviourAvatar::MoveWithRezOutRezIn(const Engine::Vector3& position, const Engine::Quaternion& rotation,
                                             std::int32_t seat) {
    if (!GetNetIdentity()) return;
    // No rez effect on this avatar: the new pose and seat at once.
    transform()->SetPositionAndRotation(position, rotation);
    m_mySeatingIndex = seat;
}

void NetBehaviourAvatar::UpdateSpawnPoint() {
    NetIdentity* ident = GetNetIdentity();
    if (!ident || ident->m_owner != NetOwner::Local || !ident->m_netObjects) return;
    ident->m_netObjects->SpawnPointMoved(ident);
}

void NetBehaviourAvatar::ForceSyncCameraForMissingAvatar() {
    try {
        if (SessionRecorder::Playing()) return;
        Engine::Debug::Log("ForceSyncCameraForMissingAvatar");
        NetSession* session = NetObjects::ActiveSession();
        const NetSession::MemberInfo* me = session ? session->GetMember(MyClientID()) : nullptr;
        if (!me) {
            Engine::Debug::Log(
                "ForceSyncCameraForMissingAvatar - User has no member info, probably dropped or kicked or connection "
                "failed. ");
            return;
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

}  // namespace Zorvik
