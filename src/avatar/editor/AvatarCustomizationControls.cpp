/*
 * Runs the view of the avatar editor: it turns the avatar together with its seat, moves the camera
 * rig between named zoom levels and manages the two rotate bubbles. One instance at a time holds
 * the slot in the Shared service; Awake claims it, and close or OnDestroy gives it up. The
 * bubbles' ticks change just the target yaw, and Update moves the current yaw towards it. A zoom
 * change is merely recorded in AR, glides in magic window mode and otherwise jumps behind a closed
 * shutter. Coroutines mark their progress in flags that Transitioning reports and later moves wait
 * on.
 */
#include "avatar/editor/AvatarCustomizationControls.h"

#include <algorithm>
#include <cmath>

#include "avatar/editor/AvatarCustomizationMenu2.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/DelayStartExt.h"
#include "foundation/DetectedDevice.h"
#include "foundation/EventHandlers.h"
#include "foundation/SceneObjectExt.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "ui/bubbles/Bubble2.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "xr/XRSystemControl.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/Head.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/tracking/PositionalTrackingSupport.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationControls, "Zorvik.AvatarCustomizationControls");

namespace Zorvik {

namespace {

// Null when there is no head, so callers must test the result. A non-null result also means that
// Head::instance() may be used.
Engine::Transform* HeadTransform() { return Head::exists() ? Head::instance()->transform() : nullptr; }
// The rig the zoom levels move: the head's parent.
Engine::Transform* Rig() {
    Engine::Transform* head = HeadTransform();
    return head ? head->parent() : nullptr;
}
// Null when no fade exists. The waits in the coroutines count that as finished, so zooming works
// without a shutter.
ScreenFade* Fade() { return ScreenFade::exists() ? ScreenFade::instance() : nullptr; }
Engine::Quaternion YawOnly(float yaw) { return Engine::Quaternion::Euler(0, yaw, 0); }

}  // namespace

// Registers the tuning values and scene references. m_target_rotation is among them, so the yaw
// the avatar starts at can be configured, while running state such as m_current_rotation and
// m_current_zoom_index is not in the list.
void AvatarCustomizationControls::RegisterFields(Engine::ComponentFields<AvatarCustomizationControls>& f) {
    f.Add("m_avatar_pos", &AvatarCustomizationControls::m_avatar_pos);
    f.Add("m_avatar_pos_mono", &AvatarCustomizationControls::m_avatar_pos_mono);
    f.Add("m_zoom_levels", &AvatarCustomizationControls::m_zoom_levels);
    f.Add("m_default_zoom_level", &AvatarCustomizationControls::m_default_zoom_level);
    f.Add("m_target_rotation", &AvatarCustomizationControls::m_target_rotation);
    f.Add("m_rotation_step", &AvatarCustomizationControls::m_rotation_step);
    f.Add("m_rotation_speed", &AvatarCustomizationControls::m_rotation_speed);
    f.Add("m_rotate_idle_color", &AvatarCustomizationControls::m_rotate_idle_color);
    f.Add("m_rotate_left_sprite", &AvatarCustomizationControls::m_rotate_left_sprite);
    f.Add("m_rotate_right_sprite", &AvatarCustomizationControls::m_rotate_right_sprite);
    f.Add("m_sitting_area_name", &AvatarCustomizationControls::m_sitting_area_name);
    f.Add("m_sitting_area", &AvatarCustomizationControls::m_sitting_area);
}

AvatarCustomizationControls::Shared& AvatarCustomizationControls::SharedState() {
    return Engine::Runtime::Get().Service<Shared>();
}

// A pure lookup: with no current runtime or no Shared service it answers null. Writers go through
// SharedState() instead.
AvatarCustomizationControls* AvatarCustomizationControls::s_open_instance() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return nullptr;
    auto* shared = runtime->FindService<Shared>();
    return shared ? shared->openInstance.get() : nullptr;
}

// AR reports false whatever the flags say, because the rig isn't moved there although
// onSpawnCameraMovePrevent still sets them.
bool AvatarCustomizationControls::Transitioning() const {
    if (ZorvikDynamicReality::isAR()) return false;
    return m_moving_camera || m_moving_menu || m_jumping_level;
}

// Null while the index is outside the list. The pointer goes straight into m_zoom_levels, so don't
// keep it across a change of that vector.
ZoomLevel* AvatarCustomizationControls::CurrentZoomLevel() {
    if (m_current_zoom_index < 0 || m_current_zoom_index >= static_cast<int>(m_zoom_levels.size())) return nullptr;
    return &m_zoom_levels[static_cast<std::size_t>(m_current_zoom_index)];
}

ZoomLevel* AvatarCustomizationControls::DefaultZoomLevel() {
    const int index = indexOf(m_default_zoom_level);
    return index < 0 ? nullptr : &m_zoom_levels[static_cast<std::size_t>(index)];
}

// Exact comparison, and the first match wins, so zoom names should be unique. An unknown name
// gives -1, which the callers test before indexing.
int AvatarCustomizationControls::indexOf(const std::string& name) const {
    for (std::size_t i = 0; i < m_zoom_levels.size(); ++i)
        if (m_zoom_levels[i].m_zoom_name == name) return static_cast<int>(i);
    return -1;
}

// --- Lifecycle ---

void AvatarCustomizationControls::Awake() {
    // A second instance removes its own object and returns before it claims the slot or
    // subscribes. OnDestroy and Update compare against the slot, so the duplicate doesn't disturb
    // the first one.
    if (s_open_instance()) {
        SceneObjectExt::Destroy(gameObject());
        return;
    }
    SharedState().openInstance = Engine::Ref<AvatarCustomizationControls>(this);
    SceneObjectExt::KeepAcrossScenes(gameObject(), true);
    if (AvatarCustomizationMenu2::exists()) m_menu = Engine::Ref<AvatarCustomizationMenu2>(AvatarCustomizationMenu2::instance());
    // Puts the bubble layer where the default level wants it, since no zoom level has been applied
    // yet. Without a default level or its menu target the layer stays as it is.
    if (AvatarCustomizationMenu2* menu = m_menu.get())
        if (Engine::GameObject* layer = menu->m_on_avatar_bubbles_obj.get())
            if (ZoomLevel* level = DefaultZoomLevel(); level && level->m_menu_target) {
                layer->transform()->SetPosition(level->m_menu_target->position());
                layer->transform()->SetLocalScale(Engine::Vector3::one * level->m_menu_scale);
            }
    StartCoroutine(onSpawnCameraMovePrevent());
    EventHandlers::Add(MakeHandler(this, &AvatarCustomizationControls::OnViewModeChanged));
    // Remembers the subscription so that it is removed once, by whichever of close and OnDestroy
    // comes first.
    m_subscribed = true;
    DelayStartExt::DelayStartForSceneLoad(this);
    // jumpZoomLevel keeps the shutter closed for as long as this is true, so the editor starts
    // with it released.
    LockClosedState = false;
}

void AvatarCustomizationControls::Start() {
    // The anchor's yaw is the centre of the allowed turn in setMaxRotation and
    // forceAvatarRotation. Magic window mode has an anchor of its own.
    Engine::Transform* anchor = ZorvikDynamicReality::isMagicWindow() ? m_avatar_pos_mono.get() : m_avatar_pos.get();
    if (anchor) m_initial_rotation = anchor->localEulerAngles().y;
    // The name is a fallback, used only when no seat is referenced directly.
    if (!m_sitting_area && !m_sitting_area_name.empty())
        if (Engine::GameObject* seat = Engine::GameObject::Find(m_sitting_area_name))
            m_sitting_area = Engine::Ref<Engine::Transform>(seat->transform());
    // turnAvatar does nothing while current and target are equal. Starting a hundredth of a degree
    // short makes the first Update apply the yaw: a target of 180 starts from 179.99.
    m_current_rotation = m_target_rotation - 0.01f;
}

// After close() both steps find nothing left to do. The comparison keeps a destroyed duplicate
// from clearing the slot of the open instance.
void AvatarCustomizationControls::OnDestroy() {
    if (m_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationControls::OnViewModeChanged));
    m_subscribed = false;
    if (s_open_instance() == this) SharedState().openInstance.reset();
}

void AvatarCustomizationControls::Update() {
    // close() gives up the slot, so from then on this component stops moving the head and the
    // avatar even while its object still exists.
    if (s_open_instance() != this) return;
    if (!ZorvikDynamicReality::isAR()) headHold();
    turnAvatar();
}

// Keeps the head at the origin of its rig. Magic window mode outside Cardboard needs that every
// frame; the other cases need it only while m_moving_camera is set, when an offset would add to
// the camera's path. Outside magic window mode the Rift is left alone.
void AvatarCustomizationControls::headHold() {
    Engine::Transform* head = HeadTransform();
    if (!head) return;
    const bool mono = ZorvikDynamicReality::isMagicWindow();
    auto holdMono = [&] {
        head->SetLocalPosition(Engine::Vector3::zero);
        // Read afresh on each call, so the body follows a new level as soon as setZoomLevel stores
        // its index, even while the rig is still gliding.
        ZoomLevel* level = CurrentZoomLevel();
        if (level && level->m_mono_cam_target)
            if (Engine::Transform* body = Head::instance()->Body()) body->SetPosition(level->m_mono_cam_target->position());
    };
    if (mono && !DetectedDevice::isCardboard) holdMono();
    if (!m_moving_camera) return;
    if (mono)
        holdMono();
    else if (!DetectedDevice::isOculusRift)
        head->SetLocalPosition(Engine::Vector3::zero);
}

// Moves at a constant speed, independent of the frame rate. At 90 degrees per second and a 0.1 s
// frame the step is 9: from 0 towards 45 the yaw becomes 9, and from 40 the overshoot to 49 is
// clamped to 45. The clamp returns the target itself, so the exact comparison at the top does end
// the turn.
void AvatarCustomizationControls::turnAvatar() {
    if (m_current_rotation == m_target_rotation) return;
    const float step = m_rotation_speed * static_cast<float>(Engine::Time::deltaTime());
    const float lo = std::min(m_current_rotation, m_target_rotation);
    const float hi = std::max(m_current_rotation, m_target_rotation);
    const float towards = m_target_rotation > m_current_rotation ? m_current_rotation + step : m_current_rotation - step;
    m_current_rotation = std::clamp(towards, lo, hi);
    applyYaw(m_current_rotation);
}

// Avatar and seat get the same world yaw so that they turn as one. Pitch and roll are set to zero
// on both.
void AvatarCustomizationControls::applyYaw(float yaw) {
    if (AvatarCustomizationMenu2* menu = m_menu.get())
        if (Engine::GameObject* avatar = menu->m_editable_avatar_obj.get()) avatar->transform()->SetRotation(YawOnly(yaw));
    if (Engine::Transform* seat = m_sitting_area.get()) seat->SetRotation(YawOnly(yaw));
}

// Reads back what the engine holds, which may be a different turn of the same angle than
// m_current_rotation. Without a menu or an avatar it is 0.
float AvatarCustomizationControls::avatarLocalYaw() const {
    if (AvatarCustomizationMenu2* menu = m_menu.get())
        if (Engine::GameObject* avatar = menu->m_editable_avatar_obj.get()) return avatar->transform()->localEulerAngles().y;
    return 0;
}

// --- Rotation ---

void AvatarCustomizationControls::forceAvatarRotation(float yaw) {
    // With an initial yaw of 180 and a limit of 60, a request for 300 becomes 240.
    yaw = std::clamp(yaw, m_initial_rotation - m_rotation_limit, m_initial_rotation + m_rotation_limit);
    // Setting both values leaves turnAvatar nothing to do, so the avatar snaps instead of turning.
    m_target_rotation = m_current_rotation = yaw;
    applyYaw(yaw);
}

// Moves the target one step up; turning left raises the yaw, which is why the left limit is the
// larger one. The avatar itself follows in turnAvatar.
void AvatarCustomizationControls::rotateAvatarLeft(BubbleNode2*) {
    float target = m_target_rotation + m_rotation_step;
    if (m_rotation_limit < k_max_rotation) target = std::clamp(target, m_right_limit, m_left_limit);
    const float s = m_rotation_step;
    // Rounds the current yaw up to a multiple of the step, and the clamp below keeps the target
    // within two steps of that, so a held bubble can't run far ahead of the avatar. With a step of
    // 45 and the avatar at 50, g is 90 and the target can't pass 180. The test keeps a zero step
    // out of the division.
    const float g = s > 0 ? std::ceil(m_current_rotation / s) * s : m_current_rotation;
    m_target_rotation = std::clamp(target, g - 2 * s, g + 2 * s);
}

// Mirror of rotateAvatarLeft: the target goes down and the yaw is rounded down. With a step of 45
// and the avatar at 50, g is 45 and the target can't fall below -45.
void AvatarCustomizationControls::rotateAvatarRight(BubbleNode2*) {
    float target = m_target_rotation - m_rotation_step;
    if (m_rotation_limit < k_max_rotation) target = std::clamp(target, m_right_limit, m_left_limit);
    const float s = m_rotation_step;
    const float g = s > 0 ? std::floor(m_current_rotation / s) * s : m_current_rotation;
    m_target_rotation = std::clamp(target, g - 2 * s, g + 2 * s);
}

// Tells a rotate bubble whether its direction is used up. It looks at the target, not at the
// current yaw, so the answer changes before the avatar has arrived. Under a limit, a bubble that
// is neither of the two counts as being at its limit.
bool AvatarCustomizationControls::rotationAtLimit(BubbleNode2* bubble) const {
    if (m_rotation_limit >= k_max_rotation) return false;
    // The tolerance is relative: a limit of 240 accepts a target within about 0.24 degrees, while
    // a limit of 0 needs an exact match.
    auto near = [](double a, double b) { return std::abs(a - b) <= 0.001 * std::max(std::abs(a), std::abs(b)); };
    if (bubble && bubble == m_rotate_left_bubble.get()) return near(m_target_rotation, m_left_limit);
    if (bubble && bubble == m_rotate_right_bubble.get()) return near(m_target_rotation, m_right_limit);
    return true;
}

void AvatarCustomizationControls::setMaxRotation(float max_angle) {
    m_rotation_limit = std::clamp(max_angle, 0.0f, k_max_rotation);
    if (m_rotation_limit < k_max_rotation) {
        // With an initial yaw of 180 and a maximum of 60, the range runs from 120 on the right to
        // 240 on the left.
        m_left_limit = m_initial_rotation + m_rotation_limit;
        m_right_limit = m_initial_rotation - m_rotation_limit;
        // The engine reads the yaw as 0..360: take the turn nearest the
        // initial rotation before clamping, or a small turn to the right
        // would read as a large one to the left.
        float yaw = avatarLocalYaw();
        while (yaw > m_initial_rotation + 180.0f) yaw -= 360.0f;
        while (yaw <= m_initial_rotation - 180.0f) yaw += 360.0f;
        m_current_rotation = std::clamp(yaw, m_right_limit, m_left_limit);
        applyYaw(m_current_rotation);
    } else {
        // The limits have no effect at k_max_rotation: both rotate methods and rotationAtLimit
        // test for it before they use them.
        m_left_limit = m_right_limit = 0;
        m_current_rotation = avatarLocalYaw();
    }
}

// --- Rotate bubbles ---

BubbleNode2* AvatarCustomizationControls::createIsolatedBubble(const std::string& name, const std::string& label,
                                                               const Engine::Vector2& position,
                                                               const Engine::Vector2& size,
                                                               const std::shared_ptr<Engine::Sprite>& icon,
                                                               const Engine::Color& background,
                                                               std::function<void(BubbleNode2*)> action) {
    // Returns null when the menu, its bubble layer or the new bubble is missing. An empty label or
    // a null icon is simply left off.
    AvatarCustomizationMenu2* menu = m_menu.get();
    NodeUI* ui = menu ? menu->m_on_avatar_bubbles.get() : nullptr;
    if (!ui) return nullptr;
    BubbleNode2* bubble = ui->CreateBubble(name);
    if (!bubble) return nullptr;
    bubble->InitIsolated(BubbleType::Select, position, size);
    if (!label.empty()) bubble->SetLabelText(label, true);
    if (icon) bubble->SetIcon(icon);
    bubble->SetIconBG(background);
    bubble->SetAction(std::move(action));
    bubble->selectedZShift = 5;
    bubble->selectedGrowFactor = 0.1f;
    if (bubble->bubble) bubble->bubble->cutoutParent = bubble->bubble->cutoutChild;
    bubble->SetSelectable(true);
    return bubble;
}

// Does nothing if the bubbles are already shown. Without a menu the state stays hidden, so a later
// call can still succeed.
void AvatarCustomizationControls::showRotate() {
    if (m_rotate_state != State::hidden) return;
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    // Must be set before handleRotateActions, which attaches nothing in any other state.
    m_rotate_state = State::shown;
    const IsolatedBubbleSettings& left = menu->m_rotate_left_settings;
    const IsolatedBubbleSettings& right = menu->m_rotate_right_settings;
    // Both bubbles are made with an empty action, because handleRotateActions supplies their
    // behaviour as ticks.
    m_rotate_left_bubble = Engine::Ref<BubbleNode2>(menu->squareifyNode(createIsolatedBubble(
        "ROTATE_LEFT", "", left.getIsolatedPos(), left.getSize(), m_rotate_left_sprite, m_rotate_idle_color, {})));
    m_rotate_right_bubble = Engine::Ref<BubbleNode2>(menu->squareifyNode(createIsolatedBubble(
        "ROTATE_RIGHT", "", right.getIsolatedPos(), right.getSize(), m_rotate_right_sprite, m_rotate_idle_color, {})));
    handleRotateActions();
    // Takes the yaw from what is visible, the seat in AR and the avatar elsewhere. Target and
    // current get the same value so that showing the bubbles doesn't start a turn.
    if (ZorvikDynamicReality::isAR()) {
        if (m_sitting_area) m_current_rotation = m_target_rotation = m_sitting_area->eulerAngles().y;
    } else if (menu->m_editable_avatar_obj) {
        m_current_rotation = m_target_rotation = menu->m_editable_avatar_obj->transform()->eulerAngles().y;
    }
    BubbleNode2* leftBubble = m_rotate_left_bubble.get();
    if (!leftBubble) return;
    // The wrapper takes the left bubble's place in the hierarchy and then adopts both bubbles, so
    // they can be laid out as one group. Without a left bubble there is no parent to take, and the
    // step is left out.
    Engine::GameObject* wrapper = Engine::GameObject::Create("Rotate Bubbles Wrapper", leftBubble->transform()->parent());
    auto* rect = wrapper->AddComponent<Engine::RectTransform>();
    menu->m_rotate_wrapper_settings.setWrapper(rect);
    wrapper->transform()->SetLocalRotation(Engine::Quaternion::identity);
    m_rotate_wrapper = Engine::Ref<Engine::RectTransform>(rect);
    for (BubbleNode2* b : {m_rotate_left_bubble.get(), m_rotate_right_bubble.get()}) {
        if (!b) continue;
        b->transform()->SetParent(wrapper->transform(), false);
        b->transform()->SetLocalScale(Engine::Vector3::one);
    }
}

// Gives both bubbles their tick actions and the shared limit test. It is called when bubbles are
// shown or overridden and again after a view mode change, and either bubble may be missing.
void AvatarCustomizationControls::handleRotateActions() {
    if (m_rotate_state != State::shown) return;
    auto limit = [this](BubbleNode2* b) { return rotationAtLimit(b); };
    if (BubbleNode2* left = m_rotate_left_bubble.get())
        left->MakeTickable([this](BubbleNode2* b) { rotateAvatarLeft(b); }, limit, kTickInterval_s, 1.5f, 3,
                           BubblePulse::PulseSelection::IconAndBubble, 0.3f, 1.3f);
    if (BubbleNode2* right = m_rotate_right_bubble.get())
        right->MakeTickable([this](BubbleNode2* b) { rotateAvatarRight(b); }, limit, kTickInterval_s, 1.5f, 3,
                            BubblePulse::PulseSelection::IconAndBubble, 0.3f, 1.3f);
}

void AvatarCustomizationControls::hideRotate() {
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu || !menu->m_on_avatar_bubbles || m_rotate_state != State::shown) return;
    // The bubbles must leave the wrapper before it is destroyed, or they would go with it and the
    // OnBecomeDestroyed calls below would come too late. The parent test leaves alone bubbles that
    // were never inside, such as ones given to overrideRotateBubbles.
    if (Engine::RectTransform* wrapper = m_rotate_wrapper.get()) {
        Engine::Transform* up = wrapper->transform()->parent();
        for (BubbleNode2* b : {m_rotate_left_bubble.get(), m_rotate_right_bubble.get()})
            if (b && b->transform()->parent() == wrapper->transform()) b->transform()->SetParent(up, false);
        SceneObjectExt::Destroy(wrapper->gameObject());
    }
    m_rotate_wrapper.reset();
    m_rotate_state = State::hidden;
    for (BubbleNode2* b : {m_rotate_left_bubble.get(), m_rotate_right_bubble.get()})
        if (b) b->OnBecomeDestroyed();
    m_rotate_left_bubble.reset();
    m_rotate_right_bubble.reset();
}

// Lets a caller supply its own rotate bubbles. Previous ones are closed unless they are passed in
// again, and the state is forced to shown so that the ticks get attached.
void AvatarCustomizationControls::overrideRotateBubbles(BubbleNode2* left, BubbleNode2* right) {
    m_rotate_state = State::shown;
    for (BubbleNode2* own : {m_rotate_left_bubble.get(), m_rotate_right_bubble.get()})
        if (own && own != left && own != right) own->OnBecomeDestroyed();
    m_rotate_left_bubble = Engine::Ref<BubbleNode2>(left);
    m_rotate_right_bubble = Engine::Ref<BubbleNode2>(right);
    // True only if both bubbles are given; OnViewModeChanged then leaves their layout to the
    // caller.
    m_bubbles_overriden = left && right;
    handleRotateActions();
    m_current_rotation = avatarLocalYaw();
}

// --- Zoom levels ---

void AvatarCustomizationControls::setZoomLevel(int index) {
    if (index == m_current_zoom_index || index < 0 || index >= static_cast<int>(m_zoom_levels.size())) return;
    const ZoomLevel& level = m_zoom_levels[static_cast<std::size_t>(index)];
    if (ZorvikDynamicReality::isAR()) {
        m_current_zoom_index = index;
        m_current_zoom_name = level.m_zoom_name;
    } else if (ZorvikDynamicReality::isMagicWindow()) {
        m_current_zoom_index = index;
        m_current_zoom_name = level.m_zoom_name;
        StartCoroutine(moveCamera(level.m_mono_cam_target));
    } else {
        // The jump goes by name and looks the index up again. With levels named A, B and A, asking
        // for index 2 ends at index 0.
        StartCoroutine(jumpZoomLevel(level.m_zoom_name));
    }
}

void AvatarCustomizationControls::setZoomLevel(const std::string& name) {
    if (name == m_current_zoom_name) return;
    const int index = indexOf(name);
    if (index >= 0) setZoomLevel(index);
}

// Applies a level at once, without a fade or glide. It doesn't skip the current level, because the
// view mode switches call it to put that same level in place again. An unknown name changes
// nothing.
void AvatarCustomizationControls::forceZoomLevel(const std::string& name) {
    const int index = indexOf(name);
    if (index < 0) return;
    m_current_zoom_index = index;
    const ZoomLevel& level = m_zoom_levels[static_cast<std::size_t>(index)];
    m_current_zoom_name = level.m_zoom_name;
    if (ZorvikDynamicReality::isAR()) return;
    Engine::Transform* rig = Rig();
    if (ZorvikDynamicReality::isMagicWindow()) {
        // Clears the rotation of the head and of the drag control, so that the view starts out
        // facing the way the level's target does.
        if (Engine::Transform* head = HeadTransform()) head->SetLocalRotation(Engine::Quaternion::identity);
        if (Head::exists())
            if (BaseComponent* drag = Head::instance()->DragLook.get())
                drag->transform()->SetLocalRotation(Engine::Quaternion::identity);
        if (rig && level.m_mono_cam_target) {
            rig->SetPositionAndRotation(level.m_mono_cam_target->position(), level.m_mono_cam_target->rotation());
            if (DetectedDevice::isOculusRift)
                if (Engine::Transform* head = HeadTransform())
                    rig->SetRotation(rig->rotation() * Engine::Quaternion::Inverse(head->localRotation()));
        }
        return;
    }
    // Only this branch places the menu layers; magic window mode has returned by now. A missing
    // target leaves a layer where it is but still rescales it.
    if (rig && level.m_cam_target) rig->SetPositionAndRotation(level.m_cam_target->position(), level.m_cam_target->rotation());
    AvatarCustomizationMenu2* menu = m_menu.get();
    if (!menu) return;
    const Engine::Vector3 scale = Engine::Vector3::one * level.m_menu_scale;
    if (Engine::GameObject* layer = menu->m_on_avatar_bubbles_obj.get()) {
        if (level.m_menu_target) layer->transform()->SetPosition(level.m_menu_target->position());
        layer->transform()->SetLocalScale(scale);
    }
    if (Engine::GameObject* layer = menu->m_popup_bubbles_obj.get()) {
        if (level.m_popups_target) layer->transform()->SetPosition(level.m_popups_target->position());
        layer->transform()->SetLocalScale(scale);
    }
}

// Hides the jump behind the shutter: close, switch the level, hold, open. The name is taken by
// value because the coroutine outlives the caller's argument. A jump requested during another one
// waits for it, so the two don't drive the shutter at once.
Engine::Coroutine AvatarCustomizationControls::jumpZoomLevel(std::string name) {
    while (m_jumping_level) co_await Engine::NextFrame();
    m_jumping_level = true;
    lockFocusChangeOnTrackedPlatforms();
    if (ScreenFade* fade = Fade()) fade->CloseShutter(kJumpShutterSpeed);
    {
        auto closed = Engine::WaitUntil([] { return !Fade() || Fade()->ShutterIsClosed(); });
        co_await closed;
    }
    forceZoomLevel(name);
    // Taken after the switch, so the hold counts from the moment the new view is in place.
    // LockClosedState can prolong it without limit.
    const double since = Engine::Time::time();
    {
        auto held = Engine::WaitUntil([this, since] { return Engine::Time::time() - since >= kJumpHold_s && !LockClosedState; });
        co_await held;
    }
    if (ScreenFade* fade = Fade()) fade->OpenShutter(kJumpShutterSpeed);
    {
        auto open = Engine::WaitUntil([] { return !Fade() || Fade()->ShutterIsOpen(); });
        co_await open;
    }
    m_jumping_level = false;
    unlockFocusChangeOnTrackedPlatforms();
}

// Glides the rig to the target's position and rotation as they were at the start; a target that
// moves later isn't followed. It first waits for a running move, including the one
// onSpawnCameraMovePrevent pretends.
Engine::Coroutine AvatarCustomizationControls::moveCamera(Engine::Ref<Engine::Transform> target) {
    while (m_moving_camera) co_await Engine::NextFrame();
    Engine::Transform* rig = Rig();
    if (!rig || !target) co_return;
    const Engine::Vector3 toPos = target->position();
    const Engine::Quaternion toRot = target->rotation();
    const Engine::Vector3 fromPos = rig->position();
    const Engine::Quaternion fromRot = rig->localRotation();
    // Leaves before the flag is set, so a move to the present place doesn't count as a transition.
    if (toPos == fromPos && toRot == fromRot) co_return;
    m_moving_camera = true;
    lockFocusChangeOnTrackedPlatforms();
    float t = 0;
    while (t < 1) {
        t = std::min(t + static_cast<float>(Engine::Time::deltaTime()) / kCameraMove_s, 1.0f);
        // Eases in and out: t = 0.25 gives 0.156, 0.5 gives 0.5 and 1 gives exactly 1, so the last
        // step lands on the target.
        const float a = t * t * (3 - 2 * t);
        // Looked up again in each frame because the head may disappear during the glide. The loop
        // carries on regardless, so the flag is cleared and the focus lock released at its end.
        if (Engine::Transform* r = Rig()) {
            r->SetPosition(Engine::Vector3::Lerp(fromPos, toPos, a));
            r->SetLocalRotation(Engine::Quaternion::Lerp(fromRot, toRot, a));
        }
        co_await Engine::NextFrame();
    }
    m_moving_camera = false;
    unlockFocusChangeOnTrackedPlatforms();
}

// Reports a transition until the opening fade has finished, which also makes headHold pin the head
// and moveCamera wait. Without a fade the flags are cleared again at once.
Engine::Coroutine AvatarCustomizationControls::onSpawnCameraMovePrevent() {
    m_moving_camera = true;
    m_moving_menu = true;
    while (Fade() && !Fade()->ShutterIsOpen()) co_await Engine::NextFrame();
    m_moving_camera = false;
    m_moving_menu = false;
}

Engine::Coroutine AvatarCustomizationControls::syncChairRotationToAvatar() {
    Engine::Ref<Engine::Transform> seat = m_sitting_area;
    if (!seat) co_return;
    const Engine::Vector3 euler = seat->eulerAngles();
    const float from = euler.y;
    float t = 0;
    while (seat && t < 1) {
        // Advances by twice the frame time, so the turn takes half a second. The target is read
        // anew in each frame: from 100 towards 180, t = 0.25 gives 120. Unlike applyYaw this keeps
        // the seat's tilt.
        t = std::min(t + 2 * static_cast<float>(Engine::Time::deltaTime()), 1.0f);
        const float yaw = from + (m_target_rotation - from) * t;
        seat->SetRotation(Engine::Quaternion::Euler(euler.x, yaw, euler.z));
        if (t < 1) co_await Engine::NextFrame();
    }
}

// Blocks view mode changes while the camera is moving. It is a plain flag and not a count, so one
// unlock undoes any number of locks.
void AvatarCustomizationControls::lockFocusChangeOnTrackedPlatforms() {
    if (DetectedDevice::SupportsPositionalTracking && PositionalTrackingSupport::exists())
        PositionalTrackingSupport::instance()->CanChangeViewMode = false;
}

void AvatarCustomizationControls::unlockFocusChangeOnTrackedPlatforms() {
    if (DetectedDevice::SupportsPositionalTracking && PositionalTrackingSupport::exists())
        PositionalTrackingSupport::instance()->CanChangeViewMode = true;
}

// --- View mode and closing ---

void AvatarCustomizationControls::OnViewModeChanged(const void*, ViewModeChanged& e) {
    handleRotateActions();
    if (!m_bubbles_overriden)
        if (AvatarCustomizationMenu2* menu = m_menu.get()) {
            menu->m_rotate_left_settings.setBubble(m_rotate_left_bubble.get());
            menu->m_rotate_right_settings.setBubble(m_rotate_right_bubble.get());
        }
    if (DetectedDevice::isCardboard) return;
    if (e.mode == ViewModeChanged::ViewMode::Stereo)
        StartCoroutine(OnSwitchToStereo());
    else
        StartCoroutine(OnSwitchToMono());
}

// Places the rig first and recentres one frame later; OnSwitchToMono does it the other way round.
// Keep both orders when changing either.
Engine::Coroutine AvatarCustomizationControls::OnSwitchToStereo() {
    forceZoomLevel(m_current_zoom_name);
    co_await Engine::NextFrame();
    XRSystemControl::Recenter();
}

Engine::Coroutine AvatarCustomizationControls::OnSwitchToMono() {
    XRSystemControl::Recenter();
    co_await Engine::NextFrame();
    forceZoomLevel(m_current_zoom_name);
}

// Returns the head to the origin of its rig and moves the body to the local avatar's head
// transform, if one can be reached. Each link in that chain may be null, and then the body stays
// where it is.
void AvatarCustomizationControls::close() {
    if (Engine::Transform* head = HeadTransform()) {
        head->SetLocalPosition(Engine::Vector3::zero);
        head->SetLocalRotation(Engine::Quaternion::identity);
        if (ZorvikAvatar* local = ZorvikAvatar::LocalInstance())
            if (NetBehaviourAvatar* net = local->GetNetBehaviourAvatar())
                if (Engine::Transform* sync = net->m_avatarHeadSyncTransform.get())
                    if (Engine::Transform* body = Head::instance()->Body())
                        body->SetPositionAndRotation(sync->position(), sync->rotation());
    }
    if (m_subscribed) EventHandlers::Remove(MakeHandler(this, &AvatarCustomizationControls::OnViewModeChanged));
    m_subscribed = false;
    hideRotate();
    // The object may outlive this call, so the subscription and the bubbles are dealt with above
    // instead of being left to OnDestroy.
    SceneObjectExt::Destroy(gameObject(), 2.0);
    // Frees the slot right away, so that a newly opened editor isn't taken for a duplicate in
    // Awake while this object is waiting to go.
    if (s_open_instance() == this) SharedState().openInstance.reset();
}

}  // namespace Zorvik
