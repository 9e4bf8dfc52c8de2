/*
 * Runs an avatar through its network life: seats it, ties the local user's camera rig to it and
 * announces its coming and going. OnNetworkInit finds the seat, binds the rig for the local owner,
 * subscribes to session and experience events and starts the rez-in; OnNetworkShutdown and
 * OnDestroy take the subscriptions down again. A loaded experience moves the avatar through
 * SnapToCorrectSeat. Outside AR, TriggerCameraToHeadSync turns the rig at once and arms a
 * countdown, which LateUpdate spends on placing the rig at the eyes.
 */
#include "net/objects/avatar/NetBehaviourAvatar.h"

#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/ZorvikAvatar.h"
#include "backend/Profile.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/HandlerKey.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "net/objects/avatar/NetBehaviourAvatarCustomisation.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/SessionRecorder.h"
#include "net/transport/MyClientID.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

using NBA = Zorvik::NetBehaviourAvatar;
ZORVIK_REGISTER_COMPONENT(NBA, "Zorvik.NetBehaviourAvatar", Engine::Field("m_mySeatingIndex", &NBA::m_mySeatingIndex),
                          Engine::Field("m_avatarHeadSyncTransform", &NBA::m_avatarHeadSyncTransform),
                          Engine::Field("m_avatarSekeletonCameraTransform", &NBA::m_avatarSekeletonCameraTransform),
                          Engine::Field("nameBadgeTextShader", &NBA::nameBadgeTextShader),
                          Engine::Field("hostBadgeMul", &NBA::hostBadgeMul),
                          Engine::Field("hostBadgeOffet", &NBA::hostBadgeOffet));

namespace Zorvik {

namespace {
// Per-runtime state shared by the avatars: which one is the user's own, and whether placement is
// manual.
NetBehaviourAvatar::State& StateOf() { return Engine::Runtime::Get().Service<NetBehaviourAvatar::State>(); }
// The timed calls are started under these names, and OnNetworkShutdown cancels the first two by
// the same names.
constexpr const char* kSpawnPointReport = "UpdateSpawnPoint";
constexpr const char* kSnap = "SnapToCorrectSeat";
constexpr const char* kShowAll = "ShowAllNameBadgesNonStatic";
// The scene's seats may settle over the frames after a load.
constexpr double kSnapDelays_s[] = {0.1, 0.2, 0.5};
// The camera without an avatar: eye height and a little forward of the seat.
const Engine::Vector3 kMissingAvatarEyeOffset(0, 1.23f, 0.183f);
// In the editor view the camera stands this far in front of and to the left of the eyes.
constexpr float kEditFront_m = 2.6f;
// Kept positive; SetHeadTransforms negates it along the avatar's right axis.
constexpr float kEditLeft_m = 0.3f;
// The light-probe anchor's place in the avatar.
const Engine::Vector3 kLightProbeAnchorPos(0, 1.2f, 0.2f);
// Room-scale tracking is off in this build.
constexpr bool kRoomScale = false;

// Combined with the avatar's address, these tell its subscriptions apart. Removal builds a new
// handler with the same key, so the key must be the same on both sides.
enum : std::uintptr_t { kProfileKey = 1, kPostLoadKey, kInfoKey };

Handler<void(const void*, ExperienceCatalogue::Loaded&)> PostLoadHandler(NetBehaviourAvatar* avatar) {
    return {HandlerKey(avatar, kPostLoadKey),
            [avatar](const void*, ExperienceCatalogue::Loaded&) { avatar->OnPostLoadExperience(); }};
}

// Every avatar subscribes in Awake, before its owner is known, so the test for the local one is
// made when the document arrives. The lambda holds a bare pointer, which is why OnDestroy must
// remove the handler.
Handler<void(const void*, Profile::DocumentArrived&)> ProfileDocumentHandler(NetBehaviourAvatar* avatar) {
    return {HandlerKey(avatar, kProfileKey), [avatar](const void*, Profile::DocumentArrived& arrived) {
                if (NetBehaviourAvatar::localInstance() == avatar) arrived.localAvatar = true;
            }};
}

bool IsAR() { return ZorvikDynamicReality::isAR(); }
}  // namespace

NetBehaviourAvatar::NetBehaviourAvatar() : m_self(std::make_shared<NetBehaviourAvatar*>(this)) {}
// Session callbacks hold a copy of the shared cell and may outlive the avatar; from here on they
// read null and do nothing.
NetBehaviourAvatar::~NetBehaviourAvatar() { *m_self = nullptr; }

NetBehaviourAvatar* NetBehaviourAvatar::localInstance() { return StateOf().localInstance.get(); }

void NetBehaviourAvatar::SetLocalInstance(NetBehaviourAvatar* avatar) {
    StateOf().localInstance = Engine::Ref<NetBehaviourAvatar>(avatar);
}

bool NetBehaviourAvatar::manualPlacement() { return StateOf().manualPlacement; }
void NetBehaviourAvatar::SetManualPlacement(bool on) { StateOf().manualPlacement = on; }

void NetBehaviourAvatar::Awake() {
    NetBehaviour::Awake();
    zorvikAvatar = Engine::Ref<ZorvikAvatar>(gameObject()->GetComponent<ZorvikAvatar>());
    EventHandlers::Add(ProfileDocumentHandler(this));
    // Tells OnDestroy that there is a profile handler to remove.
    m_listening = true;
}

void NetBehaviourAvatar::Start() { FixBounds(true); }

void NetBehaviourAvatar::FixBounds(bool enable) {
    for (Engine::SkinnedMeshRenderer* rend : gameObject()->GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
        rend->updateWhenOffscreen = enable;
}

// Drops the experience and session subscriptions but not the profile one, which lasts from Awake
// to OnDestroy. The flag and the reset make a second call harmless.
void NetBehaviourAvatar::StopListening() {
    if (m_postLoad) EventHandlers::Remove(PostLoadHandler(this));
    m_postLoad = false;
    // The session may already be gone, and then there is nothing to unsubscribe from. The handler
    // built for removal has an empty function, since its key alone identifies it.
    if (auto session = m_infoSession.lock())
        session->OnMemberInfoChanged.Remove(NetSession::MemberInfoChangedFunc::HandlerType(HandlerKey(this, kInfoKey), {}));
    m_infoSession.reset();
}

void NetBehaviourAvatar::OnDestroy() {
    StopListening();
    ReleaseAllHolds();
    // The two calls above run even if Awake never did; only the profile handler depends on it.
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(ProfileDocumentHandler(this));
}

// Gives null as soon as the identity, its object layer or the session is missing, so callers need
// one test.
NetSession* NetBehaviourAvatar::IdentSession() const {
    NetIdentity* ident = GetNetIdentity();
    NetObjects* layer = ident ? ident->m_netObjects.get() : nullptr;
    return layer ? layer->Session() : nullptr;
}

// --- network start and stop ---

void NetBehaviourAvatar::OnNetworkInit(NetIdentity* ident) {
    try {
        // The set-up sits in a lambda so that its early returns leave only the set-up: the delayed
        // badge call at the end of the method still runs.
        [&] {
            if (!ident) {
                Engine::Debug::Log("NBAONI : ident==null");
                return;
            }
            // A pooled avatar keeps its IK's role from its first start; it may
            // have been this client's own before.
            if (ident->m_owner != NetOwner::Local)
                if (ZorvikAvatar* root = zorvikAvatar.get(); root && root->GetAvatarIK()) root->GetAvatarIK()->SetRemote(true);
            if (!NetObjects::exists()) {
                Engine::Debug::Log("NBAONI : NetObjects.instance==null");
                return;
            }
            Engine::Debug::Log("Network init avatar for : " + std::to_string(ident->m_ownerClientIndex) + " on " +
                               std::to_string(NetObjects::instance()->MyClientIndex()));
            // With the recording menu open the avatar is set up without a session: the seat
            // look-up, the repeated spawn point report and the member info subscription are
            // skipped.
            const bool arMenu = NetAvatarSources::ARRecordingMenuOpen();
            if (!arMenu) {
                if (!ident->m_netObjects) {
                    Engine::Debug::Log("NBAONI : ident.m_netObjects==null");
                    return;
                }
                UpdateSeatingIndex();
            }
            if (ident->m_owner == NetOwner::Local) {
                if (const auto* a = NetAvatarSources::assembly(); a && a->applyProfileCustomisation) {
                    // Has its own try block so that a failure in the look is logged and the rest
                    // of the set-up goes on; the outer one would abandon it.
                    try {
                        a->applyProfileCustomisation(gameObject());
                    } catch (const std::exception& e) {
                        Engine::Debug::LogException(e);
                    }
                }
                // From here on arriving profile documents are marked as having a local avatar.
                // This comes before the rig checks, so it holds even when the head is missing.
                SetLocalInstance(this);
                if (ZorvikAvatar* root = zorvikAvatar.get()) root->_internal_init();
                Head* head = Head::exists() ? Head::instance() : nullptr;
                m_headTransform = Engine::Ref<Engine::Transform>(head ? head->transform() : nullptr);
                // Without a head the set-up ends here: no spawn event is sent, no subscription is
                // made and no rez-in starts.
                if (!m_headTransform) {
                    Engine::Debug::Log("NBAONI : m_cameraTransform==null");
                    return;
                }
                // The head's parent carries the rig's position and rotation. It may be null, so
                // its uses are guarded.
                m_bodyTransform = Engine::Ref<Engine::Transform>(m_headTransform->parent());
                if (!m_avatarHeadSyncTransform) {
                    Engine::Debug::Log("NBAONI : m_avatarHeadSyncTransform==null");
                    return;
                }
                if (!IsAR()) {
                    const Engine::Vector3 eye = GetCurrentEyePos();
                    m_avatarHeadSyncTransform->SetPosition(eye);
                    if (m_bodyTransform) m_bodyTransform->SetPosition(eye);
                }
                TriggerCameraToHeadSync();
                // The head is shown only in AR; elsewhere the camera sits at the avatar's own
                // eyes.
                if (const auto* a = NetAvatarSources::assembly(); a && a->setHeadVisible)
                    a->setHeadVisible(gameObject(), IsAR());
                // Announced through two channels: Send passes this local object to the event
                // handlers, while Publish takes shared ownership and so gets an object of its own.
                LocalAvatarSpawned spawned;
                spawned.spawnPoint = Engine::Ref<Engine::Transform>(transform());
                EventHandlers::Send(this, spawned);
                auto published = std::make_shared<LocalAvatarSpawned>();
                published->spawnPoint = spawned.spawnPoint;
                ObjectSync::Publish(std::move(published));
                if (!arMenu)
                    InvokeRepeating(kSpawnPointReport, [this] { UpdateSpawnPoint(); }, kSpawnPointReport_s,
                                    kSpawnPointReport_s);
            }
            if (!arMenu) {
                NetSession* session = IdentSession();
                if (!session) {
                    Engine::Debug::Log("NBAONI : ident.m_netObjects.Session==null");
                    return;
                }
                // A reused avatar may still be subscribed to an earlier session. Clearing first
                // prevents a double subscription, and it has to precede the assignment of
                // m_infoSession, which it resets.
                StopListening();
                m_infoSession = ident->m_netObjects->SessionPtr();
                // Captures the shared cell, not this, so a change reported after the avatar's
                // destruction is ignored.
                session->OnMemberInfoChanged.Add(NetSession::MemberInfoChangedFunc::HandlerType(
                    HandlerKey(this, kInfoKey), [self = m_self](ClientGUID* client) {
                        if (*self) (*self)->OnInfoChanged(client);
                    }));
            }
            SetupNameBadge();
            AvatarSpawned spawned;
            spawned.avatar = zorvikAvatar;
            EventHandlers::Send(this, spawned);
            // The flag prevents a second registration when the recording menu path has skipped
            // StopListening. That call clears the flag, so this must come after it.
            if (!m_postLoad) EventHandlers::Add(PostLoadHandler(this));
            m_postLoad = true;
            m_netBehaviourAvatarCustomisation = Engine::Ref<NetBehaviourAvatarCustomisation>(
                gameObject()->GetComponentInChildren<NetBehaviourAvatarCustomisation>(true));
            StartCoroutine(TriggerRezInIfAvatarOKTask());
        }();
    } catch (const std::exception& e) {
        Engine::Debug::Log(std::string("Caught exception do avatar init : ") + e.what());
    }
    // Outside the try block on purpose of control flow: it is reached after a full set-up, an
    // early return or a caught exception.
    Invoke(kShowAll, [this] { ShowAllNameBadgesNonStatic(); }, ShowNameBadgeDelayTime);
}

void NetBehaviourAvatar::OnNetworkShutdown(NetIdentity*) {
    // A move cut short by leaving or a kick must not keep the view covered or input off.
    ReleaseAllHolds();
    // A copy given back to the avatar pool lives on: it is no longer the user's own.
    if (localInstance() == this) SetLocalInstance(nullptr);
    if (ZorvikAvatar* root = zorvikAvatar.get()) root->_internal_shutdown();
    StopListening();
    // The object may live on in the pool, so pending reports and snaps must not fire for an avatar
    // that has left.
    CancelInvoke(kSpawnPointReport);
    CancelInvoke(kSnap);
    AvatarLeft left;
    left.avatar = zorvikAvatar;
    EventHandlers::Send(this, left);
    ShowAllNameBadges();
}

// --- seat ---

void NetBehaviourAvatar::UpdateSeatingIndex() {
    // The index is only recorded here; SnapToCorrectSeat does the moving.
    NetIdentity* ident = GetNetIdentity();
    if (!ident) return;
    NetObjects* layer = ident->m_netObjects.get();
    if (ident->m_owner == NetOwner::Remote && layer && ident->m_ownerClientIndex == layer->MyClientIndex()) {
        // A copy of the own avatar spawned as if remote: the nearest seat, the lower one on a tie.
        float best = std::numeric_limits<float>::infinity();
        for (std::int32_t seat = 0; seat < 4; ++seat) {
            const float d = Engine::Vector3::Distance(AvatarSpawner::FindSpawnPoint(seat)->position(), transform()->position());
            // Strictly less, so the first of equals wins: distances of 3, 1, 1 and 2 give seat 1,
            // because seat 2 is no nearer than it.
            if (d < best) {
                best = d;
                m_mySeatingIndex = seat;
            }
        }
        return;
    }
    NetSession* session = layer ? layer->Session() : nullptr;
    const NetSession::MemberInfo* member = session ? session->GetMemberByIndex(ident->m_ownerClientIndex) : nullptr;
    // An unknown member leaves the index as it was.
    if (!member) {
        Engine::Debug::Log("NBAONI : member==null");
        return;
    }
    m_mySeatingIndex = member->m_seatingIndex;
}

// Moves the avatar to the seat last recorded in m_mySeatingIndex, without looking the index up
// again. For the local avatar it also brings the camera along, reports the new place and sends
// LocalAvatarMoved. Manual placement turns all of this off.
void NetBehaviourAvatar::SnapToCorrectSeat() {
    NetIdentity* ident = GetNetIdentity();
    if (manualPlacement() || !ident) return;
    UpdateLightprobeAnchor();
    reseating = true;
    Engine::Transform* spawn = AvatarSpawner::FindSpawnPoint(m_mySeatingIndex);
    Engine::Vector3 position = spawn->position();
    // A forced position replaces the seat's for one snap only, and the rotation still comes from
    // the seat.
    if (b_forceNewPosition) {
        position = v_forceNewPosition;
        b_forceNewPosition = false;
    }
    transform()->SetPositionAndRotation(position, spawn->rotation());
    if (ident->m_owner != NetOwner::Local) return;
    // Must follow the move, as both calls read the avatar's new transform. The first turns the
    // rig, and the second places it now instead of waiting for LateUpdate.
    TriggerCameraToHeadSync();
    SetHeadTransforms();
    UpdateSpawnPoint();
    LocalAvatarMoved moved;
    EventHandlers::Send(this, moved);
}

void NetBehaviourAvatar::UpdateLightprobeAnchor() {
    // The anchor is created once as a child, so it travels with the avatar, but it is handed to
    // the assembly on each call.
    if (!m_lightProbeAnchor) {
        Engine::GameObject* anchor = Engine::GameObject::Create(kLightProbeAnchorName, transform());
        anchor->transform()->SetLocalPosition(kLightProbeAnchorPos);
        m_lightProbeAnchor = Engine::Ref<Engine::Transform>(anchor->transform());
    }
    if (const auto* a = NetAvatarSources::assembly(); a && a->setLightingAnchor)
        a->setLightingAnchor(gameObject(), m_lightProbeAnchor.get());
}

void NetBehaviourAvatar::UpdateSpawnPoint() {
    NetIdentity* ident = GetNetIdentity();
    // Only the owner reports its place; for remote avatars the call does nothing.
    if (!ident || ident->m_owner != NetOwner::Local || !ident->m_netObjects) return;
    ident->m_netObjects->SpawnPointMoved(ident);
}

void NetBehaviourAvatar::OnPostLoadExperience() {
    // Together with the direct call below, the seat is looked up at 0, 0.1, 0.2 and 0.5 seconds,
    // so a spawn point that shifts meanwhile is followed.
    for (const double delay_s : kSnapDelays_s) Invoke(kSnap, [this] { SnapToCorrectSeat(); }, delay_s);
    SnapToCorrectSeat();
    // Set here too, because SnapToCorrectSeat returns before setting it under manual placement or
    // without an identity.
    reseating = true;
}

// --- camera ---

Engine::Vector3 NetBehaviourAvatar::GetCurrentEyePos() const {
    // Without a skeleton camera the avatar's root stands in, and the vertical offset is then added
    // to that.
    const Engine::Transform* eye = m_avatarSekeletonCameraTransform.get();
    const Engine::Vector3 base = eye ? eye->position() : transform()->position();
    return base + Engine::Vector3::up * m_avatarVerticalCameraOffset;
}

// Takes the heading of the customisation holder if there is one, else of the avatar's root.
Engine::Quaternion NetBehaviourAvatar::GetLookRotation(bool flipViewDirection) const {
    const Engine::Transform* source = transform();
    if (const auto* a = NetAvatarSources::assembly(); a && a->clothesTransform)
        if (Engine::Transform* t = a->clothesTransform(gameObject())) source = t;
    Engine::Vector3 forward = source->forward();
    // Dropping the height keeps the view level: a forward of (0.6, 0.8, 0) becomes (0.6, 0, 0), a
    // heading along +x without pitch.
    forward.y = 0;
    if (flipViewDirection) forward = forward * -1.0f;
    return Engine::Quaternion::LookRotation(forward, Engine::Vector3::up);
}

void NetBehaviourAvatar::TriggerCameraToHeadSync() {
    if (kRoomScale || IsAR()) return;
    // Records the current pose so that LateUpdate does not take the same move for a new jump.
    m_lastResyncPos = transform()->position();
    m_lastResyncRot = transform()->rotation();
    if (m_avatarHeadSyncTransform) m_avatarHeadSyncTransform->SetRotation(GetLookRotation(false));
    // In the edit view the body is turned round, because the camera then stands in front of the
    // avatar and has to look back at it.
    if (m_bodyTransform) m_bodyTransform->SetRotation(GetLookRotation(m_camMode == CameraMode::AvatarEdit));
    // The next two LateUpdate calls place the rig; only its rotation is set here.
    numFramesResync = 2;
}

void NetBehaviourAvatar::SetVerticalCameraOffset(float offset) {
    // Stored in every case, and GetCurrentEyePos adds it whenever it is asked. The rig is
    // resynchronised only for the local avatar, with no editor present and outside AR.
    m_avatarVerticalCameraOffset = offset;
    NetIdentity* ident = GetNetIdentity();
    if (ident && ident->m_owner == NetOwner::Local && !NetAvatarSources::EditorExists() && !IsAR())
        TriggerCameraToHeadSync();
}

void NetBehaviourAvatar::SetHeadTransforms() {
    if (IsAR()) return;
    Engine::Vector3 target = GetCurrentEyePos();
    // With the eyes at (0, 1.6, 0), forward +z and right +x, the target becomes (-0.3, 1.6, 2.6).
    if (m_camMode == CameraMode::AvatarEdit)
        target = target + transform()->forward() * kEditFront_m + transform()->right() * -kEditLeft_m;
    if (m_avatarHeadSyncTransform) m_avatarHeadSyncTransform->SetPosition(target);
    if (m_bodyTransform) m_bodyTransform->SetPosition(target);
    // Clears the head's own offset so that the camera sits exactly at the body's position.
    if (m_headTransform) m_headTransform->SetLocalPosition(Engine::Vector3::zero);
}

void NetBehaviourAvatar::LateUpdate() {
    NetIdentity* ident = GetNetIdentity();
    if (Engine::Application::isQuitting() || !ident) return;
    // Comes before the ownership test, because badges of remote avatars fade too.
    if (m_nameBadgeAlpha != m_nameBadgeTargetAlpha) UpdateNameBadgeFade();
    if (ident->m_owner != NetOwner::Local || IsAR()) return;
    const Engine::Vector3 pos = transform()->position();
    const Engine::Quaternion rot = transform()->rotation();
    const float moved = Engine::Vector3::Distance(pos, m_lastResyncPos);
    // The product is the turn since the last frame, and its angle from identity is the size of
    // that turn.
    const float turned = Engine::Quaternion::Angle(rot * Engine::Quaternion::Inverse(m_lastResyncRot), Engine::Quaternion::identity);
    // The stored pose is renewed each frame, so these limits apply to one frame's change: a
    // teleport or sudden turn triggers a sync, while slow drift below them does not add up.
    if (moved > kResyncDistance_m || turned > kResyncAngle_deg) TriggerCameraToHeadSync();
    m_lastResyncPos = pos;
    m_lastResyncRot = rot;
    // Follows the head's rotation in first person, replacing the one TriggerCameraToHeadSync may
    // just have set. It has to stay after that call.
    if (m_camMode == CameraMode::FirstPerson && m_avatarHeadSyncTransform && m_headTransform)
        m_avatarHeadSyncTransform->SetRotation(m_headTransform->rotation());
    // Runs after the trigger above, so a jump is already corrected in the frame that detects it.
    if (numFramesResync > 0) {
        SetHeadTransforms();
        --numFramesResync;
    }
}

// Puts the camera rig at the user's own seat when there is no avatar to follow. It works from the
// session's member entry alone and touches no field of this object.
void NetBehaviourAvatar::ForceSyncCameraForMissingAvatar() {
    if (SessionRecorder::Playing()) return;
    try {
        Engine::Debug::Log("ForceSyncCameraForMissingAvatar");
        NetSession* session = NetObjects::ActiveSession();
        const NetSession::MemberInfo* me = session ? session->GetMember(MyClientID()) : nullptr;
        if (!me) {
            Engine::Debug::Log(
                "ForceSyncCameraForMissingAvatar - User has no member info, probably dropped or kicked or connection "
                "failed. ");
            return;
        }
        Engine::Transform* spawn = AvatarSpawner::FindSpawnPoint(me->m_seatingIndex);
        Head* head = Head::exists() ? Head::instance() : nullptr;
        Engine::Transform* camera = head ? head->transform() : nullptr;
        Engine::Transform* body = camera ? camera->parent() : nullptr;
        // Covers a missing head as well, since body is null whenever camera is.
        if (!body) return;
        body->SetRotation(spawn->rotation());
        // The offset is in the seat's space, so it turns with the seat: an unrotated, unscaled
        // seat at (2, 0, 1) puts the body at (2, 1.23, 1.183).
        body->SetPosition(spawn->TransformPoint(kMissingAvatarEyeOffset));
        camera->SetLocalPosition(Engine::Vector3::zero);
        Engine::Debug::Log("Pos= " + body->position().ToString() + " rot= " + body->rotation().ToString());
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// Keeps the part of v along the axis and reverses the rest, which is a half turn about the axis.
// The axis must have unit length. With v = (1, 2, 0) and the axis (0, 1, 0), p is (0, 2, 0) and
// the result (-1, 2, 0).
Engine::Vector3 NetBehaviourAvatar::OffAxisReflect(const Engine::Vector3& v, const Engine::Vector3& axis) {
    const Engine::Vector3 p = axis * Engine::Vector3::Dot(v, axis);
    return p * 2.0f - v;
}

// Writes the highest bit first and always gives 32 digits: 5 sets positions 29 and 31, so the text
// ends in 101. The unsigned 1u keeps the shift by 31 well defined.
std::string NetBehaviourAvatar::binary(std::uint32_t value) {
    std::string out(32, '0');
    for (int i = 0; i < 32; ++i)
        if (value & (1u << (31 - i))) out[static_cast<std::size_t>(i)] = '1';
    return out;
}

}  // namespace Zorvik
