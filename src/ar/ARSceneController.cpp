/*
 * Computes where the user's body must stand for the scene to appear on the chosen plane, and moves
 * it there over several frames. A request enters through syncSceneToARPlane, which sets the Target
 * values; Update then moves the Current values towards them. syncCameraToCurrent applies the
 * Current values to the simulated body, and syncBodyToSimulation copies the result to the real
 * one. The two pivots must stand on the environment centre before anything is scaled or turned.
 * Without a plane, refreshSceneData parks the body far away through forceFadeOutDestination.
 */
#include "ar/ARSceneController.h"

#include <algorithm>
#include <cmath>

#include "ar/AREnvironment.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "ui/input/InputHandler.h"
#include "menus/MiniMenu.h"
#include "ui/panes/UIStack.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ARSceneController, "Zorvik.ARSceneController");

namespace Zorvik {

namespace {

using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

Transform* MakeChild(Transform* parent, const char* name) {
    Engine::GameObject* obj = Engine::GameObject::Create(name);
    obj->transform()->SetParent(parent, false);
    ARSceneController::resetTransformToDefaults(obj->transform());
    return obj->transform();
}

Transform* CameraRigTransform() {
    if (!Head::exists() || !Head::instance()->CameraRig) return nullptr;
    return Head::instance()->CameraRig->transform();
}

Transform* Anchor(const std::shared_ptr<ARPlane>& plane) {
    return plane ? plane->m_anchor_transform.get() : nullptr;
}

// A new hit on the same surface is the same plane.
bool SamePlane(const std::shared_ptr<ARPlane>& a, const std::shared_ptr<ARPlane>& b) {
    // Planes are compared by anchor because each raycast hit makes a new ARPlane object. Two
    // planes that both lack an anchor do not match.
    if (a == b) return true;
    return a && b && Anchor(a) && Anchor(a) == Anchor(b);
}

}  // namespace

bool ARSceneController::InAR() {
    return DetectedDevice::isDynamicReality &&
           ZorvikDynamicReality::TargetReality() == ZorvikDynamicReality::Reality::Augmented;
}

Engine::Camera* ARSceneController::MonoCamera() { return Head::exists() ? Head::instance()->MonoCamera() : nullptr; }

Transform* ARSceneController::Body() { return Head::exists() ? Head::instance()->Body() : nullptr; }

void ARSceneController::resetTransformToDefaults(Transform* t) {
    if (!t) return;
    t->SetLocalPosition(Vector3());
    t->SetLocalRotation(Quaternion::identity);
    t->SetLocalScale(Vector3(1, 1, 1));
}

void ARSceneController::Awake() {
    ScaleWrapper = MakeChild(transform(), "ARScalingWrapper");
    m_rotation_simulator = MakeChild(transform(), "ARRotationSimulatorDummy");
    m_body_sync = MakeChild(transform(), "ARBodySync");
    TargetPosition = CurrentPosition = Vector3();
    TargetRotation = CurrentRotation = Quaternion::identity;
    TargetScale = CurrentScale = 1;
    // The clip planes are recorded before this controller scales them, since later values are
    // computed from these. Without a camera yet, syncSceneToARPlane records them.
    if (Engine::Camera* camera = MonoCamera()) {
        m_initial_mono_cam_planes = Engine::Vector2(camera->nearClipPlane, camera->farClipPlane);
        m_have_initial_planes = true;
    }
    m_listening = true;
    EventHandlers::Add(MakeHandler(this, &ARSceneController::OnPostLoadExperience));
}

void ARSceneController::OnDestroy() {
    if (!m_listening) return;
    m_listening = false;
    EventHandlers::Remove(MakeHandler(this, &ARSceneController::OnPostLoadExperience));
}

// Looks for an environment only when none is held; OnDisable drops it in AR, so switching AR on
// again searches afresh.
void ARSceneController::OnEnable() {
    if (!InAR()) return;
    resetTransformToDefaults(ScaleWrapper.get());
    if (!CurrentAREnvironment) refreshSceneData();
}

void ARSceneController::OnDisable() {
    if (InAR()) CurrentAREnvironment = nullptr;
}

void ARSceneController::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) {
    // Only a dynamic-reality device whose target is not Augmented is turned away, so this test
    // lets more through than InAR.
    if (DetectedDevice::isDynamicReality &&
        ZorvikDynamicReality::TargetReality() != ZorvikDynamicReality::Reality::Augmented)
        return;
    if (Head::exists()) resetTransformToDefaults(Head::instance()->transform());
    refreshSceneData();
}

// --- environment ---

Vector3 ARSceneController::AREnvCenterTransformPos() const {
    // The floor's position serves as the centre when there is one, else the environment's own;
    // without an environment it is the world origin.
    const AREnvironment* env = CurrentAREnvironment.get();
    if (!env) return Vector3();
    return env->FloorTransform() ? env->FloorTransform()->position() : env->transform()->position();
}

Vector3 ARSceneController::AREnvCenterTransformPoint(const Vector3& point) const {
    const AREnvironment* env = CurrentAREnvironment.get();
    if (!env) return point;
    const Transform* centre = env->FloorTransform() ? env->FloorTransform() : env->transform();
    return centre->TransformPoint(point);
}

void ARSceneController::syncHelpersToEnvironment() {
    const Vector3 centre = AREnvCenterTransformPos();
    if (ScaleWrapper) ScaleWrapper->SetPosition(centre);
    if (m_rotation_simulator) m_rotation_simulator->SetPosition(centre);
}

void ARSceneController::refreshSceneData() {
    CurrentAREnvironment = Engine::Object::FindObjectOfType<AREnvironment>();
    // The pivots move first, because both aligning and parking scale and turn about them.
    syncHelpersToEnvironment();
    if (AlignPlane)
        syncSceneToARPlane(AlignPlane, true);
    else
        forceFadeOutDestination();
}

// --- requests ---

bool ARSceneController::DelayCheck() const {
    return m_body_sync && CurrentAREnvironment && Head::exists() && MonoCamera();
}

void ARSceneController::DelayedSync() {
    if (!m_deferred || !DelayCheck()) return;
    // Copied out before the reset, which destroys the stored request.
    const Request request = *m_deferred;
    m_deferred.reset();
    syncSceneToARPlane(request.plane, request.instant);
}

// Only the lower bound is enforced here; handleInput clamps its value to both. Realigning to the
// same plane leaves the new multiplier alone, because syncSceneToARPlane derives one from distance
// only for a different surface.
void ARSceneController::SetManualMultiplier(float value) {
    if (value == _m_manual_multiplier) return;
    _m_manual_multiplier = std::max(value, c_min_manual_mult);
    realignSceneToCurrentPlane(false);
}

void ARSceneController::realignSceneToCurrentPlane(bool instant) {
    syncSceneToARPlane(AlignPlane, instant);
    if (instant) snapSceneToTarget();
}

void ARSceneController::syncSceneToARPlane(std::shared_ptr<ARPlane> plane, bool instant) {
    if (!DelayCheck()) {
        m_deferred = Request{std::move(plane), instant};
        return;
    }
    // DelayCheck has already proved that the camera exists.
    if (!m_have_initial_planes) {
        Engine::Camera* camera = MonoCamera();
        m_initial_mono_cam_planes = Engine::Vector2(camera->nearClipPlane, camera->farClipPlane);
        m_have_initial_planes = true;
    }
    // AlignPlane still holds the previous plane here, so this detects the first alignment. The
    // simulation then starts from the real body's present pose.
    if (plane && !AlignPlane) {
        SyncSpeed = kFirstSyncSpeed;
        syncToBody();
        CurrentPosition = m_body_sync->position();
    } else {
        SyncSpeed = kSyncSpeed;
        if (!plane) Engine::Debug::Log("plane == null");
    }
    if (plane && !SamePlane(plane, AlignPlane)) {
        Transform* rig = CameraRigTransform();
        Transform* anchor = Anchor(plane);
        Transform* body = Body();
        if (rig && anchor && body) {
            // Dividing by the body scale turns world units into tracked metres. With 20 units and
            // a body scale of 10, the distance is 2 m, ScaleT is (2 - 0.35) / 12.65 = 0.13, and
            // the multiplier is about 6.4.
            ActualDistance = Vector3::Distance(rig->position(), anchor->position());
            const float bodyScale = body->localScale().x;
            DistanceScale = bodyScale != 0 ? ActualDistance / bodyScale : ActualDistance;
            ScaleT = Engine::Mathf::Clamp01((DistanceScale - c_min_distance) / (c_max_distance - c_min_distance));
            _m_manual_multiplier = c_min_manual_mult + (c_max_manual_mult - c_min_manual_mult) * ScaleT;
        }
    }
    AlignPlane = plane;
    syncHelpersToEnvironment();
    if (Transform* rig = CameraRigTransform()) m_on_sync_local_rig_pos = rig->localPosition();
    invalidateSyncState();
    updateTargetPosition();
    updateTargetScale();
    // While the scale is still approaching, the rotation target waits: scaling moves the body, so
    // updateScenePosition computes it once the scale has arrived.
    if (scaleSynced() || instant) updateTargetRotation();
    if (instant) snapSceneToTarget();
}

// --- targets ---

void ARSceneController::updateTargetPosition() {
    // The anchor moves with the body, so shifting the body by centre minus anchor brings the
    // anchor onto the centre. With the centre at the origin, the anchor at (2, 0, 1) and the body
    // at (5, 0, 5), the target is (3, 0, 4). CurrentPosition is read back from the simulated body
    // because turning about the centre also moves it.
    Transform* anchor = Anchor(AlignPlane);
    if (!anchor || !m_body_sync) return;
    invalidateSyncState();
    CurrentPosition = m_body_sync->position();
    TargetPosition = CurrentPosition + (AREnvCenterTransformPos() - anchor->position());
}

void ARSceneController::updateTargetScale() {
    if (!AlignPlane) {
        TargetScale = 1;
        return;
    }
    Engine::Camera* camera = MonoCamera();
    const float fov = camera ? camera->fieldOfView : default_fov;
    const float defaultScale = CurrentAREnvironment ? CurrentAREnvironment->m_default_scale : 1.0f;
    // At a field of view of 60, a default scale of 1 and a multiplier of 5, the target is 0.5,
    // which gives a body scale of 2.
    TargetScale = (fov / default_fov) * (defaultScale * optimal_scene_to_device_ratio * _m_manual_multiplier);
}

void ARSceneController::updateTargetRotation() {
    Transform* anchor = Anchor(AlignPlane);
    if (!anchor || !m_rotation_simulator || !m_body_sync) return;
    const Vector3 centre = AREnvCenterTransformPos();
    const Vector3 p = anchor->position() - centre;
    const Vector3 c = m_body_sync->TransformPoint(m_on_sync_local_rig_pos);
    m_rotation_simulator->LookAt(c + p, Vector3::up);
    // Only the yaw is kept, so the turn derived from it leaves the body's tilt alone.
    const float yaw = m_rotation_simulator->eulerAngles().y;
    m_rotation_simulator->SetEulerAngles(Vector3(0, yaw + m_swipe_y_rotation, 0));
    // The simulator's heading becomes the starting rotation and the environment's x axis the
    // target. With a look yaw of 40, a swipe of 20 and the axis at 90, the body turns by 90 - 60 =
    // 30.
    CurrentRotation = m_rotation_simulator->rotation();
    const Vector3 axis = AREnvCenterTransformPoint(Vector3(1, 0, 0)) - m_rotation_simulator->position();
    // A zero-length axis has no direction, so the old target stays.
    if (axis.sqrMagnitude() > 0) TargetRotation = Quaternion::LookRotation(axis.normalized(), Vector3::up);
}

// --- applying ---

void ARSceneController::syncCameraToCurrent(bool resync, bool force) {
    if (!m_body_sync || !ScaleWrapper || !m_rotation_simulator) return;
    Transform* body = m_body_sync.get();
    const float k = 1.0f / std::max(CurrentScale, kMinBodyScale);
    // Once the scale has arrived its last step is still applied, so the body
    // ends at exactly 1 / CurrentScale.
    if (!scaleSynced() || force || k != m_applied_body_scale) {
        // Scales the body's offset from the centre by the change in scale, not by the whole scale:
        // from 1 to 10, a body 2 units away ends 20 units away.
        const float previous = m_applied_body_scale != 0 ? m_applied_body_scale : 1.0f;
        const Vector3 pivot = ScaleWrapper->position();
        body->SetPosition(pivot + (body->position() - pivot) * (k / previous));
        body->SetLocalScale(Vector3(k, k, k));
        ScaleWrapper->SetLocalScale(Vector3(k, k, k));
        m_applied_body_scale = k;
        // A normal scale step ends here, so position and rotation begin only after the scale is
        // done.
        if (!force) return;
        updateTargetPosition();
        updateTargetRotation();
    }
    body->SetPosition(CurrentPosition);
    // The simulator holds the rotation already applied, so only the difference is turned: from yaw
    // 30 to 50 the body swings 20 degrees about the centre. Storing CurrentRotation afterwards
    // keeps the next call from applying it twice.
    const Quaternion turn = CurrentRotation * Quaternion::Inverse(m_rotation_simulator->rotation());
    const Vector3 centre = m_rotation_simulator->position();
    body->SetPosition(centre + turn * (body->position() - centre));
    body->SetRotation(turn * body->rotation());
    m_rotation_simulator->SetRotation(CurrentRotation);
    if (resync && AlignPlane) {
        updateTargetPosition();
        updateTargetRotation();
    }
}

// Copies world position and rotation but local scale.
void ARSceneController::syncBodyToSimulation() {
    Transform* body = Body();
    if (!body || !m_body_sync) return;
    body->SetPosition(m_body_sync->position());
    body->SetRotation(m_body_sync->rotation());
    body->SetLocalScale(m_body_sync->localScale());
}

void ARSceneController::syncToBody() {
    Transform* body = Body();
    if (!body || !m_body_sync) return;
    m_body_sync->SetPosition(body->position());
    m_body_sync->SetRotation(body->rotation());
    // Without this, the next step would divide by an outdated scale and throw the body off its
    // place. From a real scale of 10 to 5, the offset must halve.
    m_body_sync->SetLocalScale(body->localScale());
    // The simulation now stands where the real body does: scale with it from here.
    m_applied_body_scale = body->localScale().x;
    if (ScaleWrapper) ScaleWrapper->SetLocalScale(Vector3(m_applied_body_scale, m_applied_body_scale, m_applied_body_scale));
}

void ARSceneController::snapSceneToTarget() {
    CurrentPosition = TargetPosition;
    CurrentRotation = TargetRotation;
    CurrentScale = TargetScale;
    syncCameraToCurrent(false, true);
    syncBodyToSimulation();
}

// With no plane chosen, the target updates return early, so the parked values set here survive the
// forced apply. The parked scale of 0.001 gives a body scale of 1000.
void ARSceneController::forceFadeOutDestination() {
    syncToBody();
    invalidateSyncState();
    TargetPosition = ParkedTarget();
    TargetScale = kParkedTargetScale;
    CurrentPosition = ParkedCurrent();
    CurrentScale = kParkedCurrentScale;
    syncCameraToCurrent(false, true);
    syncBodyToSimulation();
    scaleCameraNearFarPlanesWithCurrentScale(true);
}

void ARSceneController::onDisableAR() {
    AlignPlane.reset();
    CurrentAREnvironment = nullptr;
    // A request left waiting would otherwise run after AR is switched on again.
    m_deferred.reset();
    if (Transform* rig = CameraRigTransform()) {
        rig->SetLocalPosition(Vector3());
        rig->SetLocalRotation(Quaternion::identity);
    }
}

// --- sync test ---

bool ARSceneController::scaleSynced() const { return std::fabs(TargetScale - CurrentScale) < c_scale_tolerance; }

// The answer is cached, so code that changes a target must call invalidateSyncState, or a cached
// true would stop the approach.
bool ARSceneController::isSynced() {
    if (m_sync_state_up_to_date) return m_sync_state;
    m_sync_state_up_to_date = true;
    m_sync_state = Vector3::Distance(TargetPosition, CurrentPosition) < c_dist_tolerance &&
                   Quaternion::Angle(TargetRotation, CurrentRotation) < c_angle_tolerance && scaleSynced();
    return m_sync_state;
}

// --- each frame ---

void ARSceneController::Update() {
    // The order matters: input and waiting requests set the targets, the step follows them, and
    // the clip planes come last to use the new scale.
    handleInput();
    DelayedSync();
    updateScenePosition();
    scaleCameraNearFarPlanesWithCurrentScale(false);
}

void ARSceneController::handleInput() {
    // Cleared before the early returns, so it is true only in a frame with a pinch.
    PinchUpdated = false;
    if (!InputHandler::exists()) return;
    InputHandler* input = InputHandler::instance();
    if (input->LastPressedOnUI()) return;
    if (UIStack::exists() && UIStack::instance()->IsActive()) return;
    if (MiniMenu::isOpen()) return;
    if (!input->IsDoubleTouching()) return;
    // A frame counts as either a pinch or a swipe, never both.
    if (input->GetDot() < kPinchDotThreshold) {
        PinchUpdated = true;
        const float m = _m_manual_multiplier;
        // The pinch rate grows with the multiplier, from 0.003 at 1 to 0.03 at 42.5. At 21.75 it
        // is 0.0165, so a pinch delta of 10 adds 0.165.
        const float rate = c_min_pinch_scale + (c_max_pinch_scale - c_min_pinch_scale) * (m - c_min_manual_mult) /
                                                   (c_max_manual_mult - c_min_manual_mult);
        SetManualMultiplier(
            Engine::Mathf::Clamp(m + rate * input->GetPinchDelta(), c_min_manual_mult, c_max_manual_mult));
    } else {
        // A movement of 30 adds -10 degrees. The angle accumulates and is not wrapped.
        m_swipe_y_rotation += input->m_Touch0DeltaX * kSwipeDegreesPerPixel;
        invalidateSyncState();
        updateTargetRotation();
    }
}

void ARSceneController::updateScenePosition() {
    if (!CurrentAREnvironment) return;
    // A 0.02 s frame at speed 10 covers 0.2 of the remaining way, so a scale going from 1 to 0.1
    // moves to 0.82. The clamp keeps a long frame from overshooting.
    const float t = Engine::Mathf::Clamp01(static_cast<float>(Engine::Time::deltaTime()) * SyncSpeed);
    if (!isSynced()) {
        if (scaleSynced()) {
            CurrentPosition = Vector3::Slerp(CurrentPosition, TargetPosition, t);
            CurrentRotation = Quaternion::Slerp(CurrentRotation, TargetRotation, t);
        } else {
            CurrentScale = CurrentScale + (TargetScale - CurrentScale) * t;
            if (scaleSynced()) {
                // An approach by fractions never quite arrives, so the last bit within tolerance
                // is closed here.
                CurrentScale = TargetScale;
                updateTargetPosition();
                updateTargetRotation();
            }
        }
        syncCameraToCurrent(true, false);
    }
    // Without a plane the real body stays where it was last put, even while the simulation moves
    // on.
    if (AlignPlane) syncBodyToSimulation();
}

void ARSceneController::scaleCameraNearFarPlanesWithCurrentScale(bool force) {
    // Once synced, the scale no longer changes, so the planes need no update; parking forces one.
    if (!force && isSynced()) return;
    Engine::Camera* camera = MonoCamera();
    if (!camera || !m_have_initial_planes) return;
    // By the body's own scale, so that they stay the same in tracked metres
    // also while the scene is shrunk below the body's floor (the start-up's
    // 0.00001 would put the near plane 30 m ahead and no surface could be hit).
    const float k = 1.0f / std::max(CurrentScale, kMinBodyScale);
    camera->nearClipPlane = m_initial_mono_cam_planes.x * k;
    camera->farClipPlane = m_initial_mono_cam_planes.y * k;
}

}  // namespace Zorvik
