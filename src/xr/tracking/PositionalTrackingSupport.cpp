/*
 * Keeps the tracked hand controllers, the stereo or mono view and the out-of-bounds view in step
 * with the platform object handed to Load. Update does the polling: the prompt and the delayed
 * focus change first, then menu input, recentring, controllers and the bounds state. Events about
 * the avatar, features, onboarding, sessions and experience loads lead into the same methods, and
 * work that must wait for frames or a screen fade runs as coroutines. refreshTrackedControllers is
 * the meeting point: it turns the controllers, their idleness and the current view into the hands
 * given to the avatar's IK.
 */
#include "xr/tracking/PositionalTrackingSupport.h"

#include <algorithm>
#include <cmath>

#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarSpawner.h"
#include "avatar/live/Fingers.h"
#include "backend/Profile.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/Handler.h"
#include "foundation/LocalString.h"
#include "foundation/SceneObjectExt.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetObjects.h"
#include "net/objects/avatar/NetAvatarSources.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/xr/TrackedPoseDriver.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/HandsTracked.h"

// updateControllerAlpha reads the two ranges registered here as ramps, x being where the ramp is 0
// and y where it is 1, so x and y have to differ.
ZORVIK_REGISTER_COMPONENT(Zorvik::PositionalTrackingSupport, "Zorvik.PositionalTrackingSupport",
                          Engine::Field("trackHeadOnly", &Zorvik::PositionalTrackingSupport::trackHeadOnly),
                          Engine::Field("m_controller_visibility_range",
                                        &Zorvik::PositionalTrackingSupport::m_controller_visibility_range),
                          Engine::Field("m_controller_to_head_fade_range",
                                        &Zorvik::PositionalTrackingSupport::m_controller_to_head_fade_range),
                          Engine::Field("OutOfBoundsTemplate", &Zorvik::PositionalTrackingSupport::OutOfBoundsTemplate),
                          Engine::Field("MonoCanvas", &Zorvik::PositionalTrackingSupport::MonoCanvas),
                          Engine::Field("MonoCanvasText", &Zorvik::PositionalTrackingSupport::MonoCanvasText),
                          Engine::Field("fingers", &Zorvik::PositionalTrackingSupport::fingers));

namespace Zorvik {

namespace {

using Engine::Quaternion;
using Engine::Vector3;

const char* BoolText(bool b) { return b ? "True" : "False"; }

bool MagicWindow() { return ZorvikDynamicReality::isMagicWindow(); }

bool OnboardingCompleted() { return Profile::exists() && Profile::instance()->HasCompleted("onboarding"); }

bool Spectating() { return NetObjects::exists() && NetObjects::instance()->IsSpectator(); }

// Gives null without an avatar and also when its gestures are of another type, so callers test the
// result before they set a mode.
AvatarGestures* GesturesOf(const ZorvikAvatar* avatar) {
    return avatar ? dynamic_cast<AvatarGestures*>(avatar->GetAvatarGestures()) : nullptr;
}

// Without a local network avatar the answer is null, even if LocalInstance has one. Otherwise the
// avatar under the network object is preferred, inactive children included, and LocalInstance is
// the fallback.
ZorvikAvatar* LocalNetAvatar() {
    NetBehaviourAvatar* net = NetBehaviourAvatar::localInstance();
    if (!net) return nullptr;
    if (auto* a = net->gameObject()->GetComponentInChildren<ZorvikAvatar>(true)) return a;
    return ZorvikAvatar::LocalInstance();
}

Engine::Transform* HeadBody() { return Head::exists() ? Head::instance()->Body() : nullptr; }

Engine::Camera* LeftEyeCamera() { return Head::exists() ? Head::instance()->LeftEye() : nullptr; }

// Null without a head and also when the head's look component is not a DragToLook; callers skip
// their step in both cases.
DragToLook* DragLook() {
    return Head::exists() ? dynamic_cast<DragToLook*>(Head::instance()->DragLook.get()) : nullptr;
}

// A controller that checks for idleness and is idle does not drive its hand.
bool IdleNow(const TrackedController* c) { return c && c->CheckForIdle && c->isIdle; }

void WakeHand(TrackedController* c) {
    if (c) c->SetNotIdle();
}

// Held as a service of the runtime, so the flag does not live in the support, and it reads as
// enabled until something changes it.
struct VRMode {
    explicit VRMode(Engine::Runtime&) {}
    bool enabled = true;
};

constexpr int kControllerModelSortingOrder = 201;

}  // namespace

bool PositionalTrackingSupport::VRModeEnabled() { return Engine::Runtime::Get().Service<VRMode>().enabled; }
void PositionalTrackingSupport::SetVRModeEnabled(bool enabled) {
    Engine::Runtime::Get().Service<VRMode>().enabled = enabled;
}

// --- Creation ---

PositionalTrackingSupport* PositionalTrackingSupport::Load(ITrackablePlatform* platform, bool fingersOn) {
    Engine::Debug::Log("Adding Positional Tracking Support.");
    // The template is looked up before the check for an existing support, so a missing template
    // yields null even when a support is running. With a support present, both arguments are
    // ignored and that instance comes back as it is.
    auto tmpl = Engine::Resources::Load<Engine::Template>(kTemplate);
    if (!tmpl) return nullptr;
    if (exists()) {
        Engine::Debug::LogWarning("PositionalTrackingSupport already instantiated.");
        return instance();
    }
    Engine::GameObject* go = Engine::Instantiate(tmpl, HeadBody());
    if (!go) return nullptr;
    auto* support = go->GetComponent<PositionalTrackingSupport>();
    if (support) {
        support->Initialize(platform);
        // Start passes this value on to Fingers, so it has to be set before Start runs.
        support->usefingers = fingersOn;
    }
    // updateControllerTrackingInfo hands this local pose to the controllers, so it starts at zero
    // and identity whatever the template holds.
    go->transform()->SetLocalPosition(Vector3::zero);
    go->transform()->SetLocalRotation(Quaternion::identity);
    return support;
}

void PositionalTrackingSupport::Initialize(ITrackablePlatform* platform) {
    Platform = platform;
    // FocusChanged waits for as long as this is false, so view changes can go ahead from here on.
    CanChangeViewMode = true;
    SetVRModeEnabled(true);
    SceneObjectExt::KeepAcrossScenes(gameObject(), false);
    if (MonoCanvasText) MonoCanvasText->text = LocalString::Get(LocalizedStrings::Notifications_MonoPrompt).value_or("");
    if (Head::exists())
        if (CameraRig* rig = Head::instance()->CameraRig.get()) rig->UseMonoRigAsMirrorDisplay(true);
}

void PositionalTrackingSupport::Wake() {
    Singleton<PositionalTrackingSupport>::Wake();
    // A second copy is not the instance and stops here: m_subscribed stays false, so its Teardown
    // removes no handlers.
    if (instance() != this) return;
    LeftController = nullptr;
    RightController = nullptr;
    // Each Add in this list has its Remove in Teardown under m_subscribed. A handler added here
    // needs one there too, or events could reach a support that has been torn down.
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::OnLocalAvatarSpawned));
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::OnboardingStateChange));
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::onOnboardingStateChangedEvent));
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::OnPostLoadExperience));
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::SwitchUser));
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::onJoinSession));
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::onLocalAvatarChanged));
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::onUpdateHandTracking));
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::onEnableHandTracking));
    EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::onDisableHandTracking));
    m_subscribed = true;
}

void PositionalTrackingSupport::Teardown() {
    if (m_subscribed) {
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::OnLocalAvatarSpawned));
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::OnboardingStateChange));
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::onOnboardingStateChangedEvent));
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::OnPostLoadExperience));
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::SwitchUser));
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::onJoinSession));
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::onLocalAvatarChanged));
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::onUpdateHandTracking));
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::onEnableHandTracking));
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::onDisableHandTracking));
        m_subscribed = false;
    }
    // This handler is added later than the others, by EnableHandTrackingFor, and so has a flag of
    // its own.
    if (m_viewModeSubscribed) {
        EventHandlers::Remove(MakeHandler(this, &PositionalTrackingSupport::OnViewModeChanged));
        m_viewModeSubscribed = false;
    }
    // What this support holds of the shared input count goes with it.
    m_promptInput.Release();
    m_focusInput.Release();
    Singleton<PositionalTrackingSupport>::Teardown();
}

void PositionalTrackingSupport::Start() {
    // An existing Fingers stays in place; the usefingers value goes to the one in the fingers
    // field, if that is set.
    if (!Fingers::exists()) fingers = Engine::Ref<Fingers>(gameObject()->AddComponent<Fingers>());
    if (Fingers* f = fingers.get()) f->usefingers = usefingers;
}

// --- Frame ---

void PositionalTrackingSupport::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    // The canvas being active is the signal: whoever shows it gets input held from the next
    // Update, and the first Update after it is hidden gives the block back. m_inputDisabled
    // remembers that there is a block to give back.
    if (MonoCanvas && MonoCanvas->activeSelf()) {
        AllowInput(false);
        m_inputDisabled = true;
        // Return accepts the prompt and asks for the mono view. ChangeFocus turns that into a
        // request for stereo if its checks do not pass.
        if (Engine::Input::GetKeyDown(Engine::KeyCode::Return)) ChangeFocus(false, false);
    } else if (m_inputDisabled) {
        m_inputDisabled = false;
        AllowInput(true);
    }
    // Each ChangeFocus call sets the timer back to 0, so a burst of calls is answered once, with
    // the last value asked for, after MAGIC_DELAY has passed without a new one.
    if (m_changeFocus) {
        m_focusTimer += dt;
        if (m_focusTimer > MAGIC_DELAY) {
            if (!m_focus_change_task.IsRunning()) {
                Engine::Debug::Log(std::string("PositionalTreackingSupport.Update HasFocus=") + BoolText(m_hasFocus));
                m_focus_change_task = StartCoroutine(FocusChanged(m_hasFocus));
            }
            m_changeFocus = false;
        }
    }
    MenuInteraction();
    DoRecenter();
    updateControllers();
    monitorOOBState();
}

void PositionalTrackingSupport::AllowInput(bool allow) {
    // Only the block this support took is given back: another holder's
    // (the screen fade, start-up, the UI) stays.
    if (allow)
        m_promptInput.Release();
    else
        m_promptInput.Hold();
    // InputDisabled reflects the shared count, so the gaze is also cleared after a release if
    // another holder still blocks input.
    if (TrackingSources::InputDisabled()) TrackingSources::ClearBubbleGaze();
}

void PositionalTrackingSupport::MenuInteraction() {
    // The tests further down are independent of each other, so one frame can send several inputs:
    // a tap goes out as 0, then a release as 2, then a hold as 1.
    if (MagicWindow() || !Platform) return;
    const ControllerInfo* active = Platform->ActiveController();
    if (!active) return;
    const SupportedControls c = active->Controller;
    if (Platform->SelectTap()) TrackingSources::ProvideInput(0, c);
    if (Platform->SelectUp()) TrackingSources::ProvideInput(2, c);
    if (Platform->SelectHeld()) TrackingSources::ProvideInput(1, c);
    if (Platform->BackPressed()) TrackingSources::BackButton(c);
}

// Adds up the time for which the platform reports recentring and recentres once when that reaches
// kRecenterHold_s. Letting go sets the timer to 0, which re-arms m_recentered; without that flag a
// continued hold would recentre again on every frame.
void PositionalTrackingSupport::DoRecenter() {
    if (Platform && Platform->IsRecentering())
        m_recenterTimer += static_cast<float>(Engine::Time::deltaTime());
    else
        m_recenterTimer = 0;
    if (m_recenterTimer == 0) m_recentered = false;
    if (m_recenterTimer >= kRecenterHold_s && !m_recentered) {
        m_recentered = true;
        Recenter();
    }
}

void PositionalTrackingSupport::Recenter() {
    // In the magic window only drag look is reset. A spectator there goes on to the platform's
    // recentre, like a user in stereo.
    const bool mw = MagicWindow();
    const bool spectator = Spectating();
    if (mw && !spectator) {
        if (DragToLook* drag = DragLook()) drag->Recenter();
        return;
    }
    Engine::Debug::Log(std::string("PositionalTrackingSupport.Recenter MagicWindow: ") + BoolText(mw) +
                       ", Spectator: " + BoolText(spectator));
    if (Platform) Platform->Recenter();
}

// Refreshes the hands only when the handler's state has changed. The new state is stored first, so
// one change gives one refresh.
void PositionalTrackingSupport::monitorOOBState() {
    const OutOfBoundsHandler* handler = m_outBoundsHandle.get();
    if (!handler || handler->State == m_last_state) return;
    m_last_state = handler->State;
    refreshTrackedControllers();
}

// --- Queries ---

bool PositionalTrackingSupport::IsPositionTracked() const { return Platform && Platform->IsTracked(); }

const ControllerInfo* PositionalTrackingSupport::GetActiveController() const {
    return Platform ? Platform->ActiveController() : nullptr;
}

std::vector<ControllerInfo> PositionalTrackingSupport::GetPossibleControllers() const {
    return Platform ? Platform->Controllers() : std::vector<ControllerInfo>{};
}

TrackedController::ControllerType PositionalTrackingSupport::LeftType() const {
    return LeftController ? LeftController->Type() : TrackedController::ControllerType::NONE;
}

TrackedController::ControllerType PositionalTrackingSupport::RightType() const {
    return RightController ? RightController->Type() : TrackedController::ControllerType::NONE;
}

AvatarIK* PositionalTrackingSupport::LocalIK() const {
    const ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance();
    return avatar ? avatar->GetAvatarIK() : nullptr;
}

// refreshTrackedControllers can call this every frame, so without the early return the event would
// go out each time and not just on a change.
void PositionalTrackingSupport::SetAnyHandActive(bool active) {
    if (active == _anyHandActive) return;
    _anyHandActive = active;
    EventHandlers::Send(this, TrackedControllerActive(active));
}

// Without a handler the user counts as in bounds. A new handler starts in OutOfBounds, so this is
// true until the handler's own check sets Tracked.
bool PositionalTrackingSupport::isOutofBoundsOrLost() const {
    const OutOfBoundsHandler* handler = GetBoundsHandle();
    return handler && handler->State != OutOfBoundsHandler::TrackingState::Tracked;
}

// --- Controllers ---

void PositionalTrackingSupport::updateControllers() {
    // The state comes first, so a controller made in this call also gets its alpha and pose in it.
    // A platform with its own controller update skips the last step.
    updateControllersState();
    updateControllerVisibility();
    if (!Platform || !Platform->CustomControllerUpdate()) updateControllerTrackingInfo();
}

void PositionalTrackingSupport::updateControllersState() {
    const IKNode n = Platform ? Platform->getTrackedNodes() : IKNode::None;
    // Controllers are made and destroyed only when the set of tracked nodes changes: going from
    // left hand only to right hand only destroys the left controller and makes the right one in a
    // single pass. The new set is stored whatever came of it, so a failed creation is tried again
    // at the next change, not in the next frame.
    if (n != m_tracked_controllers) {
        const bool left = HasNode(n, IKNode::Left_Hand), right = HasNode(n, IKNode::Right_Hand);
        if (left && !LeftController)
            createController(IKNode::Left_Hand);
        else if (!left && LeftController)
            destroyController(IKNode::Left_Hand);
        if (right && !RightController)
            createController(IKNode::Right_Hand);
        else if (!right && RightController)
            destroyController(IKNode::Right_Hand);
        m_tracked_controllers = n;
        refreshTrackedControllers();
    }
    // Runs on every call, not just on a change of nodes, so an avatar that appears later still
    // gets the mode that fits the hands already tracked.
    if (ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance()) {
        const bool v = n != IKNode::None;
        // v is true for any node in the set. The refresh at the end of this block can still switch
        // the IK hands off, for idle controllers or in the magic window.
        if (AvatarIK* ik = avatar->GetAvatarIK()) ik->SetIKHandsActive(v);
        if (AvatarGestures* g = GesturesOf(avatar))
            g->SetGesturesMode(v ? AvatarGestures::Mode::Tracked : AvatarGestures::Mode::Animated);
        // The hub keeps the value for the menus and tells them of changes.
        const auto told = ObjectSync::Get<HandsTracked>();
        if (!told || told->m_value != v) ObjectSync::Publish(std::make_shared<HandsTracked>(v));
        setControllersVisible(v);
        refreshTrackedControllers();
    }
    // At most one hand is woken here, the left one first, while the refresh wakes both. The active
    // flags are those that refreshTrackedControllers last wrote.
    if (TrackingSources::GazeLooksAtSomething()) {
        if (LeftisActive && LeftController)
            WakeHand(LeftController.get());
        else if (RightIsActive && RightController)
            WakeHand(RightController.get());
    }
}

// Gives the IK the controllers that may drive a hand now, with null for one that is missing or
// idle: left in use and right idle gives (left, null) with the IK hands still on, and two nulls
// switch them off. It reads the current state and creates nothing, so it can be called again after
// each change.
void PositionalTrackingSupport::refreshTrackedControllers() {
    if (trackHeadOnly) return;
    if (AvatarIK* ik = LocalIK()) {
        if (MagicWindow()) {
            // In the magic window no controller drives a hand, but this branch leaves the
            // controller objects themselves alone.
            ik->setHands(nullptr, nullptr);
            ik->SetIKHandsActive(false);
            SetAnyHandActive(false);
        } else {
            TrackedController* left = LeftController && !IdleNow(LeftController.get()) ? LeftController.get() : nullptr;
            TrackedController* right =
                RightController && !IdleNow(RightController.get()) ? RightController.get() : nullptr;
            LeftisActive = left != nullptr;
            RightIsActive = right != nullptr;
            SetAnyHandActive(LeftisActive || RightIsActive);
            ik->setHands(left, right);
            ik->SetIKHandsActive(LeftisActive || RightIsActive);
        }
    }
    if (TrackingSources::GazeLooksAtSomething()) {
        if (LeftisActive && LeftController) WakeHand(LeftController.get());
        if (RightIsActive && RightController) WakeHand(RightController.get());
    }
}

// Returns null on failure but also for a hand that already has a controller, so null does not mean
// that the hand is empty. For a hand, the order is to store the controller, attach its model and
// then let Init tie it to the avatar.
TrackedController* PositionalTrackingSupport::createController(IKNode hand) {
    // A hand that has a controller keeps it (whatever its hardware type).
    if (hand == IKNode::Left_Hand && LeftController) return nullptr;
    if (hand == IKNode::Right_Hand && RightController) return nullptr;
    std::shared_ptr<Engine::Template> tmpl = Platform ? Platform->ControllerTemplate() : nullptr;
    if (!tmpl) {
        Engine::Debug::LogError("PositionalTrackingSupport: the platform has no controller template");
        return nullptr;
    }
    Engine::GameObject* go = Engine::Instantiate(tmpl);
    if (!go) {
        Engine::Debug::LogError("PositionalTrackingSupport: instantiating the controller template failed");
        return nullptr;
    }
    go->transform()->SetParent(transform(), false);
    auto* controller = go->GetComponent<TrackedController>();
    auto* pose = go->GetComponent<Engine::TrackedPoseDriver>();
    ControllerModel* slot = nullptr;
    std::shared_ptr<Engine::Template> model;
    if (hand == IKNode::Left_Hand) {
        go->SetName("Tracked Controller (Left)");
        if constexpr (DetectedDevice::isOculusRift || DetectedDevice::isOculusQuest) {
            // The wrist collider is built for a right hand: mirror it.
            if (controller && controller->m_wrist_collider) {
                Engine::SphereCollider* wrist = controller->m_wrist_collider.get();
                // Negates all three axes, so a centre of (0.02, 0, -0.05) becomes (-0.02, 0,
                // 0.05). The first child is moved in the same way, to stay with the collider.
                wrist->center = wrist->center * -1.0f;
                if (Engine::Transform* child = wrist->transform()->childCount() > 0 ? wrist->transform()->GetChild(0)
                                                                                    : nullptr)
                    child->SetLocalPosition(child->localPosition() * -1.0f);
            }
        }
        if (pose)
            pose->SetPoseSource(Engine::TrackedPoseDriver::DeviceType::GenericXRController,
                                Engine::TrackedPoseDriver::TrackedPose::LeftPose);
        LeftController = Engine::Ref<TrackedController>(controller);
        slot = &m_left_model;
        // Platform needs no test here: without one the template was null and the method has
        // already returned.
        model = Platform->LeftControllerModel();
    } else if (hand == IKNode::Right_Hand) {
        go->SetName("Tracked Controller (Right)");
        if (pose)
            pose->SetPoseSource(Engine::TrackedPoseDriver::DeviceType::GenericXRController,
                                Engine::TrackedPoseDriver::TrackedPose::RightPose);
        RightController = Engine::Ref<TrackedController>(controller);
        slot = &m_right_model;
        model = Platform->RightControllerModel();
    } else {
        // A controller for another node is initialised but neither stored nor given a model, so
        // the returned pointer is the caller's only handle on it.
        Engine::Debug::LogError("Can't create controller for non-hand IK Node?");
        if (controller) controller->Init(ZorvikAvatar::LocalInstance(), hand);
        return controller;
    }
    // A template without a TrackedController leaves controller null, and the model then hangs on
    // the created object itself.
    MakeControllerInstance(*slot, controller ? controller->transform() : go->transform(), model);
    if (controller) controller->Init(ZorvikAvatar::LocalInstance(), hand);
    return controller;
}

void PositionalTrackingSupport::MakeControllerInstance(ControllerModel& slot, Engine::Transform* parent,
                                                       const std::shared_ptr<Engine::Template>& model) {
    Engine::GameObject* instance = nullptr;
    std::shared_ptr<Engine::Material> material;
    if (!model) {
        // An empty object stands in, so the slot still has an instance to show, hide and destroy.
        // It has no material, which makes updateControllerAlpha skip it.
        instance = Engine::GameObject::Create("Controller Model");
    } else {
        instance = Engine::Instantiate(model);
        if (!instance) instance = Engine::GameObject::Create("Controller Model");
        const std::vector<Engine::Renderer*> renderers = instance->GetComponentsInChildren<Engine::Renderer>(true);
        // The first renderer's first material is copied, so a fade changes this copy and not the
        // material that the model's template shares.
        if (!renderers.empty() && !renderers.front()->sharedMaterials().empty() &&
            renderers.front()->sharedMaterials().front())
            material = std::make_shared<Engine::Material>(*renderers.front()->sharedMaterials().front());
        // One copy for every slot of every renderer: one alpha fades the model.
        // The model draws over the hand it sits in.
        for (Engine::Renderer* r : renderers) {
            // A renderer without materials still gets one slot, and one with three gets the same
            // copy three times.
            const std::size_t slots = std::max<std::size_t>(1, r->sharedMaterials().size());
            r->SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>>(slots, material));
            r->sortingOrder = kControllerModelSortingOrder;
        }
    }
    slot.m_instance = Engine::Ref<Engine::GameObject>(instance);
    slot.m_instance_material = material;
    Engine::Transform* t = instance->transform();
    t->SetParent(parent, false);
    // The pose and scale of the model's own root are dropped, so its geometry has to be laid out
    // relative to the controller's origin.
    t->SetLocalPosition(Vector3::zero);
    t->SetLocalRotation(Quaternion::identity);
    t->SetLocalScale(Vector3::one);
}

void PositionalTrackingSupport::destroyController(IKNode hand) {
    // Does nothing without a controller. Otherwise the controller and its model go together and
    // both references are cleared, so createController finds the hand free and
    // updateControllerAlpha no longer writes to the old material.
    auto drop = [](Engine::Ref<TrackedController>& controller, ControllerModel& model) {
        if (!controller) return;
        Engine::Object::Destroy(controller->gameObject());
        if (model.m_instance) Engine::Object::Destroy(model.m_instance.get());
        controller = nullptr;
        model = ControllerModel{};
    };
    if (hand == IKNode::Left_Hand)
        drop(LeftController, m_left_model);
    else if (hand == IKNode::Right_Hand)
        drop(RightController, m_right_model);
    else
        Engine::Debug::LogError("Invalid controller passed!");
}

// Both models follow this one flag, even when only one hand is tracked; how visible each of them
// is comes from updateControllerAlpha.
void PositionalTrackingSupport::setControllersVisible(bool visible) {
    if (m_left_model.m_instance) m_left_model.m_instance->SetActive(visible);
    if (m_right_model.m_instance) m_right_model.m_instance->SetActive(visible);
}

void PositionalTrackingSupport::updateControllerVisibility() {
    updateControllerAlpha(m_left_model, LeftController.get());
    updateControllerAlpha(m_right_model, RightController.get());
}

void PositionalTrackingSupport::updateControllerAlpha(ControllerModel& model, TrackedController* controller) {
    if (!model.m_instance || !model.m_instance_material) return;
    float alpha = 0;
    // Alpha stays at 0 when controllers may not be shown, while the avatar editor exists and when
    // the slot has no controller. That 0 is still written below, so a model that was visible
    // disappears.
    if (m_can_show_controllers && !NetAvatarSources::EditorExists() && controller) {
        const Engine::Transform* hand = controller->UsedHandOffset();
        const Vector3 handPos = hand ? hand->position() : controller->transform()->position();
        const Vector3 wrist = controller->m_wrist_collider ? controller->m_wrist_collider->worldCenter() : handPos;
        // The larger of two amounts drives the first ramp: the gap between hand and wrist, or the
        // controller's penetration. Either one can bring the model up alone. Without a wrist
        // collider the gap is 0.
        const float d1 = std::max(Vector3::Distance(handPos, wrist), controller->EnvPenetrationAmount());
        const Engine::Camera* eye = LeftEyeCamera();
        // Without a left-eye camera the distance is 0, as if the controller were at the head.
        const float d2 =
            eye ? Vector3::Distance(controller->transform()->position(), eye->transform()->position()) : 0.0f;
        const Engine::Vector2 vis = m_controller_visibility_range, fade = m_controller_to_head_fade_range;
        // Two ramps are multiplied and the product is clamped. With a visibility range of (0.1,
        // 0.3) and a head range of (0.2, 0.6), for example, d1 = 0.2 gives 0.5 and d2 = 0.5 gives
        // 0.75, so alpha is 0.375. With d2 = 0.2 the second ramp is 0 and the model is hidden
        // whatever d1 is.
        alpha = Engine::Mathf::Clamp01(((d1 - vis.x) / (vis.y - vis.x)) * ((d2 - fade.x) / (fade.y - fade.x)));
        // A pose the IK could not solve (not finite) hides the model rather
        // than writing a broken alpha into its material.
        if (!std::isfinite(alpha)) alpha = 0;
    }
    // Comes after the ramps so that idleness wins over their result. IdleNow is false for a null
    // controller, whose alpha is already 0.
    if (IdleNow(controller)) alpha = 0;
    Engine::Color colour = model.m_instance_material->color();
    colour.a = alpha;
    model.m_instance_material->SetColor(colour);
}

void PositionalTrackingSupport::updateControllerTrackingInfo() {
    const Vector3 p = transform()->localPosition();
    const Quaternion r = transform()->localRotation();
    if (LeftController) LeftController->updateLocalTrackedInfo(p, r);
    if (RightController) RightController->updateLocalTrackedInfo(p, r);
}

// Takes the controllers as they are: it does not call Init, make models or destroy the ones it
// replaces, and m_tracked_controllers stays unchanged. The refresh passes them to the IK at once.
void PositionalTrackingSupport::setHands(TrackedController* left, TrackedController* right) {
    LeftController = Engine::Ref<TrackedController>(left);
    RightController = Engine::Ref<TrackedController>(right);
    refreshTrackedControllers();
}

// Null covers three cases: a node that is not a hand, which is logged, a hand without a
// controller, and a controller with no child of that name.
Engine::GameObject* PositionalTrackingSupport::getObjectOnHand(IKNode hand, const std::string& name) const {
    if (hand != IKNode::Left_Hand && hand != IKNode::Right_Hand) {
        Engine::Debug::LogError("Trying to get a non-hand IKNode object!");
        return nullptr;
    }
    const TrackedController* c = (hand == IKNode::Left_Hand ? LeftController : RightController).get();
    if (!c) return nullptr;
    Engine::Transform* child = c->transform()->Find(name);
    return child ? child->gameObject() : nullptr;
}

// --- Hand tracking on and off ---

void PositionalTrackingSupport::OnLocalAvatarSpawned(const void*, NetBehaviourAvatar::LocalAvatarSpawned&) {
    // Stands before the trackHeadOnly test, so a head-only setup gets the bounds view too.
    // m_outBoundsObj covers a view that exists and m_addingBoundsHandle one still being made, so a
    // respawn does not add a second.
    if (!m_outBoundsObj && !m_addingBoundsHandle) StartCoroutine(AddBoundsHandle());
    if (trackHeadOnly) return;
    const bool enabled = Features::IsEnabled(Feature::HandTracking);
    if (ZorvikAvatar* avatar = ZorvikAvatar::LocalInstance(); avatar && enabled) {
        AvatarIK* ik = LocalIK();
        if (ik) ik->SetRemote(false);
        // Has to come before the gestures mode is chosen, because the refresh sets the IK hands
        // state which that choice reads.
        refreshTrackedControllers();
        if (AvatarGestures* g = GesturesOf(avatar))
            g->SetGesturesMode(ik && ik->IKHandsActive() ? AvatarGestures::Mode::Tracked
                                                         : AvatarGestures::Mode::Animated);
    }
    if (!enabled) {
        Engine::Debug::Log("Tracking Not Enabled");
    } else {
        Engine::Debug::Log("Tracking Enabled");
        EnableHandTrackingFor(Feature::HandTracking);
    }
}

void PositionalTrackingSupport::onEnableHandTracking(const void*, Features::Enabled& e) {
    EnableHandTrackingFor(e.feature);
}

void PositionalTrackingSupport::EnableHandTrackingFor(Feature feature) {
    if (feature != Feature::HandTracking) {
        Engine::Debug::Log("Not Enabling Hand Tracking :)");
        return;
    }
    DoEnableHandTracking();
    // Spawns and feature events can enable hand tracking many times, but the view mode handler is
    // added once and stays until Teardown. It is what drops and restores the hands when the view
    // changes.
    if (!m_viewModeSubscribed) {
        EventHandlers::Add(MakeHandler(this, &PositionalTrackingSupport::OnViewModeChanged));
        m_viewModeSubscribed = true;
    }
}

void PositionalTrackingSupport::DoEnableHandTracking() {
    if (trackHeadOnly) return;
    Engine::Debug::Log("Enabling Hand Tracking");
    // Creates and places the controllers now, without waiting for the next Update.
    updateControllers();
    refreshTrackedControllers();
}

void PositionalTrackingSupport::DoDisableHandTracking() {
    Engine::Debug::Log("Disabling Hand Tracking");
    if (ZorvikAvatar* avatar = LocalNetAvatar()) {
        if (AvatarIK* ik = avatar->GetAvatarIK()) ik->SetIKHandsActive(false);
        if (AvatarGestures* g = GesturesOf(avatar)) g->SetGesturesMode(AvatarGestures::Mode::Animated);
    }
    destroyController(IKNode::Left_Hand);
    destroyController(IKNode::Right_Hand);
    // Has to follow the two destroyController calls: they clear the references, so the refresh
    // gives the IK no controllers instead of destroyed ones.
    refreshTrackedControllers();
    // With the set back at None, the next tracked hand counts as a change in
    // updateControllersState and gets a new controller. If the old set were kept, the hands would
    // stay without one until the set changed.
    m_tracked_controllers = IKNode::None;
}

void PositionalTrackingSupport::onDisableHandTracking(const void*, Features::Disabled& e) {
    if (e.feature == Feature::HandTracking) DoDisableHandTracking();
}

void PositionalTrackingSupport::onUpdateHandTracking(const void*, Features::Updated&) {
    // Goes by the feature's state now and not by what the event carries, so either outcome can
    // follow an update.
    if (Features::IsEnabled(Feature::HandTracking))
        EnableHandTrackingFor(Feature::HandTracking);
    else
        DoDisableHandTracking();
}

void PositionalTrackingSupport::OnViewModeChanged(const void*, ViewModeChanged&) {
    if (MagicWindow())
        DoDisableHandTracking();
    else
        DoEnableHandTracking();
}

void PositionalTrackingSupport::onOnboardingStateChangedEvent(const void*, TrackingSources::OnboardingProgress& e) {
    onOnboardingStateChanged(e.onboardingState);
}

// Controllers are hidden from the start of onboarding to its end; other states leave the flag as
// it was. The alpha is rewritten at once instead of in the next Update.
void PositionalTrackingSupport::onOnboardingStateChanged(int state) {
    if (state == kStartedOnboarding) m_can_show_controllers = false;
    if (state == kEndOnboarding) m_can_show_controllers = true;
    updateControllerVisibility();
}

void PositionalTrackingSupport::onLocalAvatarChanged(const void*, ZorvikAvatar::LocalAvatarChanged& e) {
    ZorvikAvatar* avatar = e.m_avatar.get();
    for (auto [controller, hand] : {std::pair{LeftController.get(), IKNode::Left_Hand},
                                    std::pair{RightController.get(), IKNode::Right_Hand}}) {
        if (!controller) continue;
        // No avatar undoes the Init, and an avatar runs it only on a controller that is not
        // initialised, so for this handler Init and DeInit take turns on each controller.
        if (!avatar) {
            if (controller->Initialized()) controller->DeInit();
        } else if (!controller->Initialized()) {
            controller->Init(avatar, hand);
        }
    }
}

// --- Focus and headset mount ---

bool PositionalTrackingSupport::AllowFocusChange(bool overrideChecks) const {
    // Without the override, both onboarding and early access have to be complete.
    return (OnboardingCompleted() && TrackingSources::EarlyAccessComplete()) || overrideChecks;
}

void PositionalTrackingSupport::ChangeFocus(bool hasFocus, bool overrideChecks) {
    // A request that is not allowed is not dropped but becomes one for stereo. The view does not
    // switch here: Update starts FocusChanged once the delay has run out.
    if (!AllowFocusChange(overrideChecks)) {
        hasFocus = true;
        overrideChecks = true;
    }
    m_focusTimer = 0;
    m_changeFocus = true;
    m_hasFocus = hasFocus;
}

void PositionalTrackingSupport::CheckFocus() {
    // Having no platform counts as lost focus.
    if (Platform && Platform->HasFocus())
        FocusAcquired();
    else
        FocusLost();
}

void PositionalTrackingSupport::FocusLost() {
    const bool mw = MagicWindow();
    // On these headsets a lost focus blocks input and gaze straight away, even when the prompt may
    // not be shown. m_focusInput is separate from m_promptInput, so closing the prompt does not
    // give this block back.
    if (!mw && (DetectedDevice::isOculusQuest || DetectedDevice::isOculusRift)) {
        m_focusInput.Hold();
        TrackingSources::EnableGaze(false);
    }
    if (!mw && AllowFocusChange(false)) {
        SetMonoCanvasActive(true);
    } else {
        Engine::Debug::Log(std::string("Focus lost, but not allowing switch to Mono view: MW: ") + BoolText(mw) +
                           ", Onboarding: " + BoolText(OnboardingCompleted()) +
                           ", EarlyAccess: " + BoolText(TrackingSources::EarlyAccessComplete()));
    }
}

void PositionalTrackingSupport::FocusAcquired() {
    // The Rift takes this branch in the magic window too, so a block taken before a switch to mono
    // is still given back there.
    if ((!MagicWindow() && DetectedDevice::isOculusQuest) || DetectedDevice::isOculusRift) {
        // Gives back only the block a lost focus took.
        m_focusInput.Release();
        TrackingSources::EnableGaze(true);
    }
    SetMonoCanvasActive(false);
    // If the view is already stereo, FocusChanged stops at its comparison and nothing is switched.
    ChangeFocus(true, false);
}

void PositionalTrackingSupport::HMDUnmounted() {
    // Unlike FocusLost this takes no input block itself; Update takes one when it finds the prompt
    // active.
    if (AllowFocusChange(false)) SetMonoCanvasActive(true);
}

void PositionalTrackingSupport::HMDMounted() {
    SetMonoCanvasActive(false);
    ChangeFocus(true, false);
}

void PositionalTrackingSupport::SetMonoCanvasActive(bool active) {
    Engine::Debug::Log(std::string("Setting Mono Canvas Active: ") + BoolText(active));
    if (MonoCanvas) MonoCanvas->SetActive(active);
}

void PositionalTrackingSupport::SwitchUser(const void*, TrackingSources::UserSwitching&) {
    StartCoroutine(ForceOnboardFocus());
}

void PositionalTrackingSupport::OnboardingStateChange(const void*, TrackingSources::OnboardingProgress& e) {
    // At the end of onboarding the platform's own focus decides again. A start forces stereo only
    // for a user who has not completed it, so a user repeating it keeps the current view.
    if (e.onboardingState == kEndOnboarding) CheckFocus();
    if (e.onboardingState == kStartedOnboarding && !OnboardingCompleted()) StartCoroutine(ForceOnboardFocus());
}

void PositionalTrackingSupport::OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&) {
    StartCoroutine(PostCheck());
}

void PositionalTrackingSupport::onJoinSession(const void*, ExperienceSession::JoinedSession& e) {
    // DetectedDevice is a compile-time constant here, so on devices other than the Rift the method
    // ends at this line.
    if constexpr (!DetectedDevice::isOculusRift) return;
    if (!MagicWindow() || !e.m_is_spectator || !e.m_spectate_location || !Head::exists()) return;
    Head* head = Head::instance();
    // The body's rotation is cleared so that it adds no turn to the spectate point's. Drag look's
    // m_rotation is then set from the head, so that the two agree.
    if (Engine::Transform* body = head->Body()) body->SetLocalRotation(Quaternion::identity);
    head->transform()->SetPositionAndRotation(e.m_spectate_location->position(), e.m_spectate_location->rotation());
    if (DragToLook* drag = DragLook()) drag->m_rotation = head->transform()->localRotation();
}

// --- Tasks ---

Engine::Coroutine PositionalTrackingSupport::FocusChanged(bool hasFocus) {
    while (!CanChangeViewMode) co_await Engine::NextFrame();
    Engine::Debug::Log(std::string("PositionalTreackingSupport.FocusChanged HasFocus=") + BoolText(hasFocus));
    // Nothing is left to do if the view is already the one wanted. The test matters because
    // TogglePositionalTracking below flips instead of setting: a second pass for the same view
    // would flip tracking back.
    if (m_currentFocus == m_hasFocus) co_return;
    if (TrackingSources::GazeExists()) TrackingSources::EnableGaze(hasFocus);
    if (Platform) Platform->Recenter();
    co_await Engine::NextFrame();
    // Set before FixCameraRotation and the ViewModeChanged event, so code run from them that asks
    // VRModeEnabled sees the new mode.
    SetVRModeEnabled(hasFocus);
    if (Platform) Platform->TogglePositionalTracking();
    if (hasFocus)
        EnableBoundsHandle();
    else
        DisableBoundsHandle();
    if (!TrackingSources::NotificationsPaused())
        TrackingSources::ShowNotification(hasFocus ? LocalizedStrings::Notifications_EnteredVR
                                                   : LocalizedStrings::Notifications_EnteredMagic);
    // Marks the switch as made; from here on a request for the same view ends at the comparison
    // above.
    m_currentFocus = m_hasFocus;
    FixCameraRotation();
    // Reaches OnViewModeChanged, which brings the hands in line with the view. It is sent after
    // the camera has its new rotation.
    EventHandlers::Send(this, ViewModeChanged(hasFocus ? ViewModeChanged::ViewMode::Stereo
                                                       : ViewModeChanged::ViewMode::Mono));
    m_can_show_controllers = hasFocus;
    SetMonoCanvasActive(false);
    DragToLook::SetActive(!hasFocus);
}

// Waits for a running screen fade to end before asking for stereo. The override passes the checks,
// but the delay in Update still applies.
Engine::Coroutine PositionalTrackingSupport::ForceOnboardFocus() {
    while (ScreenFade::exists() && ScreenFade::instance()->isFading()) co_await Engine::NextFrame();
    ChangeFocus(true, true);
}

Engine::Coroutine PositionalTrackingSupport::PostCheck() {
    // The two toggles cancel out: positional tracking is flipped for the recentre between them and
    // ends as it began, so neither can be removed alone. Both branches take two frames, so the
    // fade test comes equally late in each.
    if (MagicWindow()) {
        if (Platform) Platform->TogglePositionalTracking();
        co_await Engine::NextFrame();
        Recenter();
        co_await Engine::NextFrame();
        if (Platform) Platform->TogglePositionalTracking();
    } else {
        co_await Engine::NextFrame();
        co_await Engine::NextFrame();
    }
    while (ScreenFade::exists() && ScreenFade::instance()->isFading()) co_await Engine::NextFrame();
    CheckFocus();
}

Engine::Coroutine PositionalTrackingSupport::AddBoundsHandle() {
    // Clears the flag on every way out, the early co_returns included. A flag left set would block
    // all later attempts to add the view.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_addingBoundsHandle);
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    // Comes before the view is made, so the recentre is requested before the handler first
    // measures how far the eye is from the head's origin.
    if (Platform) Platform->Recenter();
    if (!OutOfBoundsTemplate) co_return;
    Engine::GameObject* view = Engine::Instantiate(OutOfBoundsTemplate);
    if (!view) co_return;
    // Without a left eye the view has no parent set here, and the zero pose below then applies to
    // it as it stands.
    if (Engine::Camera* eye = LeftEyeCamera()) view->transform()->SetParent(eye->transform(), false);
    view->transform()->SetLocalPosition(Vector3::zero);
    view->transform()->SetLocalRotation(Quaternion::identity);
    m_outBoundsObj = Engine::Ref<Engine::GameObject>(view);
    m_outBoundsHandle = Engine::Ref<OutOfBoundsHandler>(view->GetComponentInChildren<OutOfBoundsHandler>(true));
    co_await Engine::NextFrame();
    // Tested again because the view can be destroyed during the wait.
    if (m_outBoundsObj) m_outBoundsObj->SetActive(true);
}

void PositionalTrackingSupport::Add_OOB_Detect() {
    // Shares its guard with OnLocalAvatarSpawned, so whichever comes first makes the one view.
    if (!m_outBoundsObj && !m_addingBoundsHandle) StartCoroutine(AddBoundsHandle());
}

void PositionalTrackingSupport::EnableBoundsHandle() {
    if (m_outBoundsHandle && m_outBoundsObj) m_outBoundsObj->SetActive(true);
}

void PositionalTrackingSupport::DisableBoundsHandle() {
    if (m_outBoundsHandle) m_outBoundsHandle->Disable();
}

// --- View ---

void PositionalTrackingSupport::FixCameraRotation() {
    // Identity is the fallback when no spawn point is found; without a local network avatar the
    // spawn point of seat 0 is used.
    Quaternion r = Quaternion::identity;
    const NetBehaviourAvatar* net = NetBehaviourAvatar::localInstance();
    if (const Engine::Transform* spawn = AvatarSpawner::FindSpawnPoint(net ? net->m_mySeatingIndex : 0))
        r = spawn->rotation();
    Engine::Transform* body = HeadBody();
    const bool mw = MagicWindow();
    if (!TrackingSources::EditingAvatar()) {
        // Everyone but a spectator on the Rift gets the rotation of their spawn point.
        if (!(DetectedDevice::isOculusRift && Spectating())) {
            if (body) body->SetLocalRotation(r);
        } else if (auto catalogue = ExperienceCatalogue::Installed()) {
            // A spectator on the Rift takes the experience's spectate point.
            if (const Engine::GameObject* point = catalogue->SpectatePoint(1)) {
                const Quaternion s = point->transform()->rotation();
                if (mw && Head::exists()) {
                    Head::instance()->transform()->SetRotation(s);
                    if (DragToLook* drag = DragLook()) drag->m_rotation = Head::instance()->transform()->rotation();
                } else if (body) {
                    body->SetLocalRotation(s);
                    // mw is false here, so this goes to the platform's recentre and not to drag
                    // look.
                    Recenter();
                }
            }
        }
    } else if (!mw && body) {
        // While the avatar is being edited the inverse is applied: a spawn point turned 90 degrees
        // to the right turns the body 90 degrees to the left. In the magic window the body is left
        // alone.
        body->SetLocalRotation(Quaternion::Inverse(r));
    }
    refreshTrackedControllers();
}

void PositionalTrackingSupport::DisplayControllerTooltip() {
    const ControllerInfo* active = GetActiveController();
    // Called before the checks, so the tooltip is opened even when there is no active controller
    // or no picture to put in it.
    Engine::Transform* frame = TrackingSources::OpenControllerTooltip();
    if (!frame || !active || !active->ButtonMapping) return;
    Engine::GameObject* picture = Engine::Instantiate(active->ButtonMapping);
    if (!picture) return;
    Engine::Transform* t = picture->transform();
    t->SetPosition(Vector3::zero);
    // Passing true keeps the world size, so the local scale makes up for the frame's. In a frame
    // scaled by 0.5, a picture of size 1 gets a local scale of 2; the factor of 4 makes that 8,
    // which is 4 in the world.
    t->SetParent(frame, true);
    t->SetLocalPosition(Vector3::zero);
    t->SetLocalScale(t->localScale() * 4.0f);
    t->SetLocalRotation(Quaternion::identity);
}

}  // namespace Zorvik
