/*
 * Turns a polled platform controller into a ray, a reticule, a beam and UI input. Create or a
 * direct Initialize must supply the platform first, since Update does nothing while controller()
 * is null. The debounced connection state drives ShowReticule, which activates the pivot; the
 * active pivot lets UpdateController cast the ray, and showingReticule lets it pass input on. The
 * ray's smoothed depth, currentDepth, then sets the length of the beam, and the reticule's active
 * state decides whether the beam may time out. Calls to the UI go through optional callbacks in a
 * State service shared through the runtime, so each is tested before use.
 */
#include "xr/input/OrientationController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "avatar/live/AvatarGestures.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/NotificationParams.h"
#include "foundation/SceneObjectExt.h"
#include "net/sessions/SessionUI.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/xr/XRDisplay.h"
#include "storage/SQLite.h"
#include "xr/head/Head.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/PositionalTrackingSupport.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::OrientationController, "Zorvik.OrientationController",
                          Engine::Field("ControllerPivot", &Zorvik::OrientationController::ControllerPivot),
                          Engine::Field("reticule", &Zorvik::OrientationController::reticule),
                          Engine::Field("GestureTarget", &Zorvik::OrientationController::GestureTarget),
                          Engine::Field("Beamstart", &Zorvik::OrientationController::Beamstart),
                          Engine::Field("laser", &Zorvik::OrientationController::laser),
                          Engine::Field("guiCamera", &Zorvik::OrientationController::guiCamera),
                          Engine::Field("size", &Zorvik::OrientationController::size),
                          Engine::Field("HasTouchPad", &Zorvik::OrientationController::HasTouchPad),
                          Engine::Field("generatePosition", &Zorvik::OrientationController::generatePosition),
                          Engine::Field("enableLaser", &Zorvik::OrientationController::enableLaser),
                          Engine::Field("laserMoveThreshold", &Zorvik::OrientationController::laserMoveThreshold),
                          Engine::Field("laserTimeoutMax", &Zorvik::OrientationController::laserTimeoutMax));

namespace Zorvik {

namespace {

const char* Bool(bool b) { return b ? "True" : "False"; }

// The beam's widths at its start and end, and the queue that draws it over the scene.
constexpr float kBeamStartWidth = 0.01f;
constexpr float kBeamEndWidth = 0.001f;
constexpr int kBeamRenderQueue = 4001;
// The beam is drawn at most this far, metres.
constexpr float kBeamLength = 0.45f;
// Arm model: the hand below and in front of the head, metres.
constexpr float kArmSide = 0.25f, kArmDown = -0.45f, kArmForward = 0.2f;
// Reticule depth smoothing per frame, fade rate per second, and scale for a constant apparent size.
constexpr float kDepthSmoothing = 0.9f;
constexpr float kFadeRate = 4.0f;
constexpr float kApparentScale = 0.6f;
constexpr float kNotificationTimeout_s = 0.5f;

}  // namespace

// The UI's side lives in a runtime service and not in the component, so it can be installed before
// a controller exists and outlasts one that is destroyed.
OrientationController::State& OrientationController::StateOf() {
    return Engine::Runtime::Get().Service<State>();
}

// The latest caller replaces the whole side and becomes its owner; callbacks left unset in the new
// side are empty, not inherited from the previous one.
void OrientationController::SetUISide(const void* owner, UISide side) {
    State& s = StateOf();
    s.ui = std::move(side);
    s.uiOwner = owner;
}

void OrientationController::RemoveUISide(const void* owner) {
    State& s = StateOf();
    // A late removal by an earlier owner must not clear its successor: if A installs, then B
    // installs, then A removes, B's side stays.
    if (s.uiOwner != owner) return;
    s.ui = UISide{};
    s.uiOwner = nullptr;
}

// --- creation ---

OrientationController* OrientationController::Create(IOrientationController* controller, bool genpos) {
    auto tmpl = Engine::Resources::Load<Engine::Template>(kTemplate);
    Engine::GameObject* obj = tmpl ? Engine::Instantiate(tmpl) : nullptr;
    if (!obj) {
        Engine::Debug::LogWarning(std::string("Failed to load the orientation controller template ") + kTemplate);
        return nullptr;
    }
    auto* oc = obj->GetComponent<OrientationController>();
    if (!oc) {
        Engine::Debug::LogWarning("Failed to load OrientationController");
        return nullptr;
    }
    oc->Initialize(controller);
    SceneObjectExt::KeepAcrossScenes(obj, false);
    // Set after Initialize, which does not read it; UpdateController first needs it on a later
    // Update.
    oc->generatePosition = genpos;
    return oc;
}

void OrientationController::Initialize(IOrientationController* controller) {
    Engine::Debug::Log("Initializing Orientation Controller");
    // A second Initialize may swap the platform, but must not add the two handlers again, since
    // Teardown removes them once.
    if (!m_subscribed) {
        EventHandlers::Add(MakeHandler(this, &OrientationController::OnLocalAvatarMoved));
        EventHandlers::Add(MakeHandler(this, &OrientationController::OnPostLoadExperience));
        m_subscribed = true;
    }
    if (Engine::Transform* r = reticule.get()) {
        r->SetRotation(Engine::Quaternion::identity);
        // Looking along the reverse of the head's forward turns the reticule back towards the
        // viewer until the first per-frame facing update.
        if (Head::exists()) r->SetRotation(Engine::Quaternion::LookRotation(-Head::instance()->transform()->forward()));
        r->gameObject()->SetLayer(kReticuleLayer);
        cursorRenderer = Engine::Ref<Engine::MeshRenderer>(r->gameObject()->GetComponentInChildren<Engine::MeshRenderer>(true));
    }
    // The beam points 15 degrees down from the virtual hand.
    if (Engine::GameObject* b = Beamstart.get()) b->transform()->SetLocalRotation(Engine::Quaternion::Euler(15, 0, 0));
    m_controller = controller;
    // The cast finds out whether the platform is also an engine object, whose destruction the Ref
    // can then report; the raw interface pointer alone could not show it.
    m_controllerObject = Engine::Ref<Engine::Object>(dynamic_cast<Engine::Object*>(controller));
    // Kept as a flag because an empty Ref has two meanings: the platform never was an engine
    // object and stays usable, or it was one and has since gone.
    m_controllerIsObject = m_controllerObject.get() != nullptr;
    currentDepth = MAX_RETICULE_DEPTH;
    InitLaser();
    swipe.SetThreshold(DetectedDevice::PadSwipeTheshold);
    mainCamera = Engine::Ref<Engine::Camera>(Engine::Camera::main());
}

void OrientationController::Teardown() {
    Singleton<OrientationController>::Teardown();
    // The handlers hold this component: they go with it.
    if (m_subscribed) {
        // Removal builds a new handler from the same object and method, so these two lines must
        // stay matched with the pair added in Initialize.
        EventHandlers::Remove(MakeHandler(this, &OrientationController::OnLocalAvatarMoved));
        EventHandlers::Remove(MakeHandler(this, &OrientationController::OnPostLoadExperience));
        m_subscribed = false;
    }
}

// The main camera is cached, so it is fetched again when the local avatar moves or an experience
// has loaded; SetReticuleFacingDirection also fetches it when the cached one is gone.
void OrientationController::OnLocalAvatarMoved(const void*, NetBehaviourAvatar::LocalAvatarMoved&) {
    mainCamera = Engine::Ref<Engine::Camera>(Engine::Camera::main());
}

void OrientationController::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) {
    mainCamera = Engine::Ref<Engine::Camera>(Engine::Camera::main());
}

// Gives null once a platform that was an engine object is destroyed, so m_controller is not
// followed after that. Other methods should go through here and test the result instead of reading
// m_controller.
IOrientationController* OrientationController::controller() const {
    if (m_controllerIsObject && !m_controllerObject.get()) return nullptr;
    return m_controller;
}

// --- queries ---

bool OrientationController::IsActive() {
    if (!exists()) return false;
    Engine::GameObject* p = instance()->ControllerPivot.get();
    return p && p->activeInHierarchy() && !ZorvikDynamicReality::isMagicWindow();
}

// Not a plain getter: with a platform position override it first moves Beamstart there, then reads
// it back. Without a Beamstart it falls back to the pivot's position, then to this component's
// own, and the override is not applied.
Engine::Vector3 OrientationController::BeamStartPosition() {
    Engine::GameObject* start = Beamstart.get();
    if (!start) return ControllerPivot ? ControllerPivot->transform()->position() : transform()->position();
    if (IOrientationController* c = controller(); c && c->IsOverridingPosition())
        start->transform()->SetPosition(c->Position());
    return start->transform()->position();
}

// The three select queries answer false when no platform is present, so callers need no check of
// their own.
bool OrientationController::SelectHeld() const {
    IOrientationController* c = controller();
    return c && c->SelectHeld();
}

bool OrientationController::SelectDown() const {
    IOrientationController* c = controller();
    return c && c->SelectDown();
}

bool OrientationController::SelectUp() const {
    IOrientationController* c = controller();
    return c && c->SelectUp();
}

Engine::Vector3 OrientationController::GetReticuleScreenPosition() const {
    const Engine::Vector3 centre(Engine::Screen::width() * 0.5f, Engine::Screen::height() * 0.5f, 0.0f);
    Engine::Transform* mark = reticule.get();
    if (!mark || !Head::exists()) return centre;
    Head* head = Head::instance();
    Engine::Camera* camera = head->LeftEye();
    // The left eye counts only while its object is active; otherwise the camera is taken from the
    // head's active camera transform, which may carry none.
    if (!camera || !camera->gameObject()->activeInHierarchy()) {
        Engine::Transform* eye = head->ActiveCameraTransform();
        camera = eye ? eye->gameObject()->GetComponent<Engine::Camera>() : nullptr;
    }
    if (!camera) return centre;
    return Engine::RectTransformUtility::WorldToScreenPoint(camera, mark->position());
}

// The midpoint between the eyes: with eyes at x = -0.03 and x = 0.03 the result is x = 0. If
// either eye is missing, the head's own position is used, and without a head the zero vector.
Engine::Vector3 OrientationController::GetCentreCameraPos() const {
    if (!Head::exists()) return Engine::Vector3();
    Engine::Camera* left = Head::instance()->LeftEye();
    Engine::Camera* right = Head::instance()->RightEye();
    if (!left || !right) return Head::instance()->transform()->position();
    return (left->transform()->position() + right->transform()->position()) * 0.5f;
}

Engine::Vector3 OrientationController::GetCameraFace() const {
    return Head::exists() ? Head::instance()->transform()->forward() : Engine::Vector3::forward;
}

bool OrientationController::CheckInteractionLayer() const {
    const UISide& ui = StateOf().ui;
    // A pane without a miniMenuOpen callback counts as having its mini menu closed, so interaction
    // stays allowed; the same holds when paneOpen is not installed.
    if (ui.paneOpen && ui.paneOpen()) return !(ui.miniMenuOpen && ui.miniMenuOpen());
    return true;
}

// --- each frame ---

void OrientationController::Update() {
    if (SQLite::ShuttingDown()) return;
    IOrientationController* c = controller();
    if (!c) return;  // not initialised by a platform (or the platform has gone)
    // The order matters. The connection step may activate the pivot that UpdateController
    // requires, UpdateController sets the currentDepth that UpdateLaser draws to, and UpdateLaser
    // looks at the reticule before UpdateReticule can finish its fade and deactivate it.
    UpdateConnectionstate(*c);
    UpdateController(*c);
    UpdateLaser(*c);
    UpdateReticule();
}

// Compares and stores in one go, so a change is reported by one call only; calling it twice in a
// frame would lose the change for the second caller. Both sources are read even when the first has
// changed, so neither copy is left stale.
bool OrientationController::ControllerStateChanged(IOrientationController& c) {
    bool changed = false;
    if (PositionalTrackingSupport::exists()) {
        const IKNode tracked = PositionalTrackingSupport::instance()->TrackedControllers();
        if (tracked != trackedControllers) {
            trackedControllers = tracked;
            changed = true;
        }
    }
    if (c.SupportsMultipleControllers()) {
        const IKNode connected = c.ConnectedControllers();
        if (connected != connectedControllers) {
            connectedControllers = connected;
            changed = true;
        }
    }
    return changed;
}

// True when there is no positional tracking to ask, or it tracks only the head. Otherwise at least
// one controller must be tracked, and trackedControllers is refreshed on the way, which is the
// value UpdateConnectionstate then records as handled.
bool OrientationController::ControllersTrackingOrUnsupported() {
    if (!PositionalTrackingSupport::exists()) return true;
    PositionalTrackingSupport* pts = PositionalTrackingSupport::instance();
    if (pts->trackHeadOnly) return true;
    trackedControllers = pts->TrackedControllers();
    return trackedControllers != IKNode::None;
}

// With several controllers each hand is compared with the last handled set, as Connected() alone
// need not change: if the left hand was handled and the right one joins, the right hand makes this
// true. If one hand joins while the other leaves, this and ControllerJustDisconnected are both
// true.
bool OrientationController::ControllerJustConnected(IOrientationController& c) const {
    if (!c.SupportsMultipleControllers()) return currentDetectedState && !PrevhandledState;
    for (IKNode hand : {IKNode::Left_Hand, IKNode::Right_Hand})
        if (HasNode(connectedControllers, hand) && !HasNode(PrevhandledConnectedControllers, hand)) return true;
    return false;
}

bool OrientationController::ControllerJustDisconnected(IOrientationController& c) const {
    if (!c.SupportsMultipleControllers()) return !currentDetectedState && PrevhandledState;
    for (IKNode hand : {IKNode::Left_Hand, IKNode::Right_Hand})
        if (!HasNode(connectedControllers, hand) && HasNode(PrevhandledConnectedControllers, hand)) return true;
    return false;
}

void OrientationController::UpdateConnectionstate(IOrientationController& c) {
    const bool changed = ControllerStateChanged(c);
    const bool connected = c.Connected();
    // Any change restarts the clock, and the frame that sees it adds no time. With 0.5 s frames
    // after a change, sums of 0.5, 1.0 and 1.5 still wait, and 2.0 acts.
    if (changed || connected != currentDetectedState) {
        currentDetectedState = connected;
        timeInState = 0;
        return;
    }
    // What was read is compared with what was last acted on. Once the first state has been
    // handled, a controller that drops out and returns within the debounce ends up equal to the
    // handled state again, so nothing is switched or announced.
    const bool differs = currentDetectedState != PrevhandledState ||
                         trackedControllers != PrevhandledTrackedControllers ||
                         connectedControllers != PrevhandledConnectedControllers;
    // firstboot forces one pass even without a difference: both states start out true, so a
    // controller connected from the start would otherwise never get its reticule shown.
    if (!firstboot && !differs) return;
    timeInState += static_cast<float>(Engine::Time::deltaTime());
    if (timeInState <= kConnectionDebounce_s) return;

    firstboot = false;
    const UISide& ui = StateOf().ui;
    // Connected is not enough for pointing: where controllers are positionally tracked, one must
    // be tracked too, else the view falls back to head gaze.
    if (currentDetectedState && ControllersTrackingOrUnsupported()) {
        Engine::Debug::Log("UpdateConnectionState: Controller enabled");
        ShowReticule(true);
        if (!(ui.customControlsProtected && ui.customControlsProtected()) && ui.setCustomControls)
            ui.setCustomControls(true, false);
    } else {
        HandleReticuleDismissal(c);
    }
    // A change in tracking alone switches between pointing and gaze above, but shows no
    // notification.
    if (currentDetectedState != PrevhandledState || connectedControllers != PrevhandledConnectedControllers) {
        if (ControllerJustConnected(c)) {
            ControllerFound = true;
            SessionUI::Show(NotificationParams(LocalizedStrings::Notifications_ControllerConnected)
                                .WithTimeout(kNotificationTimeout_s)
                                .WithImmediate(true));
        }
        // PrevhandledState starts true, so starting with no controller looks like a disconnect;
        // ControllerFound, set only when a connect is announced, keeps that quiet.
        if (ControllerJustDisconnected(c) && ControllerFound)
            SessionUI::Show(NotificationParams(LocalizedStrings::Notifications_ControllerDisconnected)
                                .WithTimeout(kNotificationTimeout_s)
                                .WithImmediate(true));
    }
    // Recorded last, because the just-connected and just-disconnected checks above still need the
    // previously handled values.
    PrevhandledState = currentDetectedState;
    PrevhandledTrackedControllers = trackedControllers;
    PrevhandledConnectedControllers = connectedControllers;
}

void OrientationController::HandleReticuleDismissal(IOrientationController& c) {
    Engine::Debug::Log("UpdateConnectionState: Controller disabled -> gaze mode");
    ShowReticule(false);
    const UISide& ui = StateOf().ui;
    if ((ui.customControlsProtected && ui.customControlsProtected()) || !ui.setCustomControls) return;
    // The flag is inverted: when a reset is allowed the UI is told false and goes back to its own
    // controls, otherwise true leaves them with this controller.
    ui.setCustomControls(!c.AllowResetInteractionControls(), false);
}

// Switches between controller pointing and head gaze: the pivot and the gaze reticule get opposite
// states, and the gaze pointer override follows the pivot. It also sets showingReticule, which
// UpdateController requires before it sends any input to the UI.
void OrientationController::ShowReticule(bool show) {
    Engine::Debug::Log(std::string("OrientationController.ShowReticule (") + Bool(show) + ")");
    showingReticule = show;
    if (Engine::GameObject* p = ControllerPivot.get()) p->SetActive(show);
    const UISide& ui = StateOf().ui;
    // On Daydream the gaze reticule is hidden when pointing starts, but is not turned on when
    // pointing ends.
    if (!(DetectedDevice::isDaydream && !show) && ui.setGazeReticuleActive) ui.setGazeReticuleActive(!show);
    if (ui.overrideGazePointer) ui.overrideGazePointer(show, Engine::Vector2(0, 0), nullptr);
}

void OrientationController::UpdateController(IOrientationController& c) {
    Engine::GameObject* p = ControllerPivot.get();
    // In gaze mode the pivot is inactive, so no ray is cast, currentHit keeps its last value, and
    // no input goes out.
    if (!p || !p->activeInHierarchy()) return;
    if (generatePosition) {
        if (Head::exists()) {
            Engine::Transform* head = Head::instance()->transform();
            transform()->SetPosition(head->position());
            transform()->SetRotation(head->rotation());
        }
        // A platform position is applied in world space. Otherwise the hand is placed at (0.25,
        // -0.45, 0.2) in its parent's frame, with x = -0.25 for the left hand.
        if (c.IsOverridingPosition())
            p->transform()->SetPosition(c.Position());
        else
            p->transform()->SetLocalPosition(
                Engine::Vector3(c.UsingLeftHand() ? -kArmSide : kArmSide, kArmDown, kArmForward));
    }
    p->transform()->SetLocalRotation(c.Orientation());
    // Read only after the pivot has been placed and turned: without a Beamstart the ray comes from
    // the pivot itself, and would otherwise lag a frame behind.
    RayPos = BeamStartPosition();
    RayDir = Beamstart ? Beamstart->transform()->forward() : p->transform()->forward();
    depth = GetReticuleDepth(RayPos, RayDir);
    // Each frame closes nine tenths of the gap, whatever the frame time: moving from 6 m to a hit
    // at 1 m gives 1.5 m, then 1.05 m.
    currentDepth += (depth - currentDepth) * kDepthSmoothing;
    if (Engine::Transform* r = reticule.get()) r->SetPosition(RayPos + RayDir * currentDepth);
    if (Engine::GameObject* g = GestureTarget.get()) g->transform()->SetPosition(RayPos + RayDir * MAX_RETICULE_DEPTH);
    // Must follow the reticule's move, since it returns the distance from the camera to the new
    // position.
    const float d = SetReticuleFacingDirection();
    if (Engine::Transform* r = reticule.get()) {
        // Scale grows with distance so the apparent size holds: with size 1, 1 m gives 0.6 and 2 m
        // gives 1.2. With no main camera d is 0 and the reticule shrinks to nothing.
        const float s = d * kApparentScale * size;
        r->SetLocalScale(Engine::Vector3(s, s, s));
    }
    // The pivot can be active before the first connection state has been handled; until
    // ShowReticule(true) the ray is updated, but the UI gets no input.
    if (!showingReticule) return;
    const UISide& ui = StateOf().ui;
    // Sent again each frame with the centre of the eye texture and the GUI camera, replacing the
    // zero point and null camera that ShowReticule passes.
    if (ui.overrideGazePointer)
        ui.overrideGazePointer(true,
                               Engine::Vector2(Engine::XRDisplay::eyeTextureWidth() * 0.5f,
                                               Engine::XRDisplay::eyeTextureHeight() * 0.5f),
                               guiCamera.get());
    HandleInput(c);
    if (HasTouchPad) HandleSwipe(c);
}

// Finds the nearer of a physics hit and the UI's gaze hit, and leaves the object in currentHit. A
// hit restores the reticule at once; with none, the fade starts and the last hit's distance is
// returned, so the reticule does not jump out to the full 6 m.
float OrientationController::GetReticuleDepth(const Engine::Vector3& position, const Engine::Vector3& direction) {
    currentHit.reset();
    const UISide& ui = StateOf().ui;
    const bool paneOpen = ui.paneOpen && ui.paneOpen();
    const bool forced = ui.systemMenuForced && ui.systemMenuForced();
    // The condition groups as (no pane, or system menu forced). A forced system menu therefore
    // keeps layer 9 in the ray even while a pane is open.
    const int mask = !paneOpen || forced ? kLayersNoPane : kLayersPaneOpen;
    float distance = MAX_RETICULE_DEPTH;
    Engine::RaycastHit hit;
    if (Engine::Physics::Raycast(position, direction, hit, MAX_RETICULE_DEPTH, mask) && hit.collider) {
        currentHit = Engine::Ref<Engine::GameObject>(hit.collider->gameObject());
        ReticuleValid(true);
        distance = hit.distance;
        prevdist = distance;
    }
    if (ui.gazeDistance) {
        // The gaze hit must be strictly nearer: with a collider at 3 m, a gaze distance of 2 m
        // replaces both distance and object, while 4 m is ignored. With no collider it has to be
        // under 6 m.
        if (const std::optional<float> gaze = ui.gazeDistance(); gaze && *gaze < distance) {
            distance = *gaze;
            // If the UI names no object, currentHit ends up empty and the fade branch below is
            // taken, with prevdist already holding the gaze distance.
            currentHit = Engine::Ref<Engine::GameObject>(ui.gazeLookingAt ? ui.gazeLookingAt() : nullptr);
            ReticuleValid(true);
            prevdist = distance;
        }
    }
    if (!currentHit) {
        // Nothing hit: the reticule fades out where it last was.
        StartFade();
        return prevdist;
    }
    return distance;
}

// Starts a fade only if none is running and something is still visible, so calling it each frame
// without a hit neither restarts a running fade nor repeats a finished one.
void OrientationController::StartFade() {
    if (!reticuleFading && reticuleAlpha > 0) reticuleFading = true;
}

// A valid hit cancels a fade in progress and restores full opacity, reactivating the object that a
// finished fade has switched off.
void OrientationController::ReticuleValid(bool valid) {
    if (!valid) {
        StartFade();
        return;
    }
    SetCursorColour(Engine::Color(1, 1, 1, 1));
    reticuleAlpha = 1;
    reticuleFading = false;
    if (Engine::Transform* r = reticule.get()) r->gameObject()->SetActive(true);
    if (Engine::LineRenderer* l = laser.get()) l->enabled = true;
}

void OrientationController::SetCursorColour(const Engine::Color& colour) {
    if (Engine::MeshRenderer* r = cursorRenderer.get()) r->material().SetColor(colour);
}

// Turns the reticule towards the main camera and returns their distance, or 0 when either is
// missing.
float OrientationController::SetReticuleFacingDirection() {
    if (!mainCamera) mainCamera = Engine::Ref<Engine::Camera>(Engine::Camera::main());
    Engine::Transform* r = reticule.get();
    Engine::Camera* cam = mainCamera.get();
    if (!r || !cam) return 0;
    const Engine::Vector3 v = cam->transform()->position() - r->position();
    // A zero vector has no direction to look along, so the rotation is left alone when the
    // reticule sits exactly at the camera.
    if (v.sqrMagnitude() > 0) r->SetRotation(Engine::Quaternion::LookRotation(v, Engine::Vector3::up));
    return v.magnitude();
}

void OrientationController::UpdateReticule() {
    if (reticuleFading) {
        // A full fade takes 0.25 s: with 0.1 s frames alpha goes from 1 to 0.6, then 0.2, and on
        // the third frame drops below 0, which deactivates the reticule.
        reticuleAlpha -= kFadeRate * static_cast<float>(Engine::Time::deltaTime());
        if (reticuleAlpha <= 0) {
            if (Engine::Transform* r = reticule.get()) r->gameObject()->SetActive(false);
            reticuleFading = false;
        } else {
            // Works on a copy, so reticuleColor keeps its own alpha and only the material sees the
            // faded one.
            Engine::Color c = reticuleColor;
            c.a = reticuleAlpha;
            SetCursorColour(c);
        }
    }
    // Repeated here because UpdateController stops early while the pivot is inactive; the returned
    // distance is not needed, as the scale is set there.
    SetReticuleFacingDirection();
    const bool magic = ZorvikDynamicReality::isMagicWindow();
    // Back from the magic window, the gaze reticule the view switch showed goes again.
    if (wasMagicWindow && !magic && showingReticule) ShowReticule(true);
    // Stored after the comparison, so that leaving the magic window is noticed in exactly one
    // frame.
    wasMagicWindow = magic;
}

void OrientationController::InitLaser() {
    Engine::LineRenderer* l = laser.get();
    if (!l) return;
    if (!enableLaser) {
        l->enabled = false;
        return;
    }
    // Both ends start at the origin, giving a beam of no length until UpdateLaser places them.
    l->SetPosition(0, Engine::Vector3());
    l->SetPosition(1, Engine::Vector3());
    l->startWidth = kBeamStartWidth;
    l->endWidth = kBeamEndWidth;
    // A material is made only if the template brought none; the next line needs one to set its
    // queue.
    if (!l->sharedMaterial()) l->SetSharedMaterial(std::make_shared<Engine::Material>("Laser"));
    l->sharedMaterial()->SetRenderQueue(kBeamRenderQueue);
    l->enabled = true;
}

void OrientationController::UpdateLaser(IOrientationController& c) {
    Engine::LineRenderer* l = laser.get();
    if (!enableLaser || !l) return;
    const Engine::Vector3 start = BeamStartPosition();
    const Engine::Vector3 forward = Beamstart ? Beamstart->transform()->forward() : RayDir;
    l->SetPosition(0, start);
    // The beam stops at the reticule when that is closer than its drawing limit: a depth of 0.3 m
    // gives 0.3 m, a depth of 2 m gives 0.45 m.
    l->SetPosition(1, start + forward * std::min(kBeamLength, currentDepth));
    // The platform's choice replaces the stillness logic completely, so prevRot and laserTimeout
    // stand still while it applies.
    if (c.IsOverridingLaserPointer()) {
        l->enabled = c.LaserPointerEnabled();
        return;
    }
    const Engine::Vector3 e = c.Orientation().eulerAngles() * Engine::Mathf::Deg2Rad;
    const Engine::Vector3 delta = prevRot - e;
    // The largest change on a single axis since the last frame, in radians. Against the default
    // threshold of 0.05, a turn of 1 degree (0.017) counts as still and one of 3 degrees (0.052)
    // as movement.
    const float m = std::max({std::fabs(delta.x), std::fabs(delta.y), std::fabs(delta.z)});
    prevRot = e;
    const bool reticuleShown = reticule && reticule->gameObject()->activeSelf();
    // Stillness is counted only while the beam is on and no reticule shows. While a reticule
    // shows, the count is held, and a turn above the threshold clears it.
    if (l->enabled && !reticuleShown) {
        if (m < laserMoveThreshold) {
            laserTimeout += static_cast<float>(Engine::Time::deltaTime());
            if (laserTimeout > laserTimeoutMax) {
                l->enabled = false;
                // Cleared on hiding, so that the beam gets the full time again when it next comes
                // on.
                laserTimeout = 0;
            }
        } else {
            laserTimeout = 0;
        }
    } else if (m > laserMoveThreshold) {
        l->enabled = true;
        laserTimeout = 0;
    }
}

// Forwards the frame's select and back events to the UI, each labelled with the control type the
// platform reports. The checks are independent, so a frame with both SelectDown and SelectHeld
// true sends Tap and then HeldDown.
void OrientationController::HandleInput(IOrientationController& c) {
    const SupportedControls control = c.Controller();
    const UISide& ui = StateOf().ui;
    if (ui.provideInput) {
        if (c.SelectDown()) ui.provideInput(UIAction::Tap, control);
        if (c.SelectUp()) ui.provideInput(UIAction::Up, control);
        if (c.SelectHeld()) ui.provideInput(UIAction::HeldDown, control);
    }
    if (c.BackDown() && ui.backButton) ui.backButton(control);
    // Decided at compile time: other builds have no avatar pointing gesture on the trigger.
    if constexpr (DetectedDevice::isGearVR && !DetectedDevice::isOculusQuest) {
        if (!m_gesturesLookedUp) {
            m_gesturesLookedUp = true;
            if (NetBehaviourAvatar* avatar = NetBehaviourAvatar::localInstance())
                localGestures = Engine::Ref<AvatarGestures>(avatar->gameObject()->GetComponentInChildren<AvatarGestures>());
        }
        if (AvatarGestures* g = localGestures.get()) {
            // The trigger is read as held, so the test for a playing gesture keeps it from
            // starting the pointing gesture anew in every frame.
            if ((c.TriggerHeld() || Engine::Input::GetKey(Engine::KeyCode::F1)) && !g->IsPlayingAnyGesture())
                g->DemoHandPoint(GestureTarget.get());
            if (c.TriggerUp() && g->IsPlayingDynamicGesture()) g->finishDynamicGesture();
        }
    }
}

// Reduces the three touch flags to one state, with Down taking precedence over Held and Held over
// Up. The detector is updated even with None; UpdateController ignores the returned value, and the
// outcome is read through GetSwipeState and GetSwipeDeltaCurrent.
bool OrientationController::HandleSwipe(IOrientationController& c) {
    TouchSwipe::TouchState state = TouchSwipe::TouchState::None;
    if (c.TouchDown())
        state = TouchSwipe::TouchState::Down;
    else if (c.IsTouching())
        state = TouchSwipe::TouchState::Held;
    else if (c.TouchUp())
        state = TouchSwipe::TouchState::Up;
    // A click cancels the swipe.
    if (c.SelectDown() || c.SelectHeld()) state = TouchSwipe::TouchState::None;
    return swipe.Update(c.TouchPosition(), state);
}

}  // namespace Zorvik
