/*
 * Turns touches, buttons and axes into tap, swipe and pinch state that other code polls. While
 * input is enabled, Update clears a requested tap reset and then reads gestures; in the magic
 * window TouchTracker goes first, and its false result lets the button path run Press and Release.
 * The pointer ray, pinch and multitouch flag are refreshed afterwards in the magic window, even
 * with input disabled. Wake registers callbacks with the fade, avatar, drag and tracking code
 * under this object as key, and Teardown removes them by that key.
 */
#include "ui/input/InputHandler.h"

#include "net/objects/avatar/NetAvatarSources.h"

#include <cmath>

#include "foundation/DetectedDevice.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "ui/bubbles/BubbleGaze.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/input/GazeInputModule.h"
#include "ui/panes/BackAndClose.h"
#include "ui/input/InteractionController.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/fade/ScreenFade.h"
#include "xr/input/DragToLook.h"
#include "xr/head/Head.h"
#include "xr/input/ZorvikInput.h"
#include "xr/tracking/TrackingSources.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::InputHandler, "Zorvik.InputHandler",
                          Engine::Field("m_SwipeDeltaThreshold", &Zorvik::InputHandler::m_SwipeDeltaThreshold));

namespace Zorvik {

namespace {

bool Down(Engine::TouchPhase phase) {
    return phase != Engine::TouchPhase::Ended && phase != Engine::TouchPhase::Canceled;
}

}  // namespace

void InputHandler::Wake() {
    Singleton<InputHandler>::Wake();
    if (instance() != this) return;  // a second handler stays unregistered
    ScreenFade::SetInputHandler(this, [] { disableAllInput(); }, [] { enableAllInput(); });
    NetAvatarSources::SetInputHandler(this, [] { disableAllInput(); }, [] { enableAllInput(); });
    DragToLook::SetSwipeSource(this, [this] {
        return DragToLook::Swipe{m_swipeState == SwipeState::Active, m_swipeDeltaCurrent, m_uiItem.get() != nullptr};
    });
    TrackingSources::Sides& tracking = TrackingSources::sides();
    tracking.disableInput.Set(this, [] { InteractionController::DisableInput(); });
    tracking.enableInput.Set(this, [] { InteractionController::EnableInput(); });
    tracking.inputDisabled.Set(this, [] { return InteractionController::inputDisabled(); });
    tracking.clearBubbleGaze.Set(this, [] { BubbleGaze::SetLookingAt(nullptr); });
    // The action arrives as a plain int and must match InputAction: 0 presses, 2 releases, and
    // other values change just the control kind.
    tracking.provideInput.Set(this, [this](int action, SupportedControls control) {
        ProvideInput(static_cast<InputAction>(action), control);
    });
    tracking.gazeExists.Set(this, [] { return GazeInputModule::exists(); });
    tracking.enableGaze.Set(this, [](bool enable) {
        if (GazeInputModule::exists()) GazeInputModule::instance()->SetEnabled(enable);
    });
    tracking.gazeLooksAtSomething.Set(
        this, [] { return GazeInputModule::exists() && GazeInputModule::instance()->lookingAt() != nullptr; });
    tracking.backButton.Set(this, [](SupportedControls control) {
        if (BackAndClose::exists()) BackAndClose::instance()->HandleOnBackButtonParam(control);
    });
}

// The swipe source and provideInput callbacks capture this, so they have to be removed before the
// object goes away.
void InputHandler::Teardown() {
    Singleton<InputHandler>::Teardown();
    ScreenFade::RemoveInputHandler(this);
    NetAvatarSources::RemoveInputHandler(this);
    DragToLook::RemoveSwipeSource(this);
    TrackingSources::Sides& tracking = TrackingSources::sides();
    tracking.disableInput.Remove(this);
    tracking.enableInput.Remove(this);
    tracking.inputDisabled.Remove(this);
    tracking.clearBubbleGaze.Remove(this);
    tracking.provideInput.Remove(this);
    tracking.gazeExists.Remove(this);
    tracking.enableGaze.Remove(this);
    tracking.gazeLooksAtSomething.Remove(this);
    tracking.backButton.Remove(this);
}

void InputHandler::Start() {
    ClearTapState();
    // At 400 dpi the threshold becomes 400 * 0.05 = 20 px. A density of 0 or less keeps the
    // field's present value.
    if (const float dpi = Engine::Screen::dpi(); dpi > 0) m_SwipeDeltaThreshold = dpi * kSwipeThreshold_in;
    if (!gameObject()->GetComponent<ZorvikInput>()) gameObject()->AddComponent<ZorvikInput>();
}

// The shared count moves even when no handler exists, which keeps a later enableAllInput paired
// with it.
void InputHandler::disableAllInput() {
    InteractionController::DisableInput();
    if (exists()) instance()->DisableAll();
}

void InputHandler::enableAllInput() {
    InteractionController::EnableInput();
    if (exists()) instance()->m_input_enabled = true;
}

void InputHandler::DisableAll() {
    m_input_enabled = false;
    BubbleGaze::SetLookingAt(nullptr);
    ClearTapState();
    ClearTouchedItems();
    m_swipeDeltaTotal = Engine::Vector2(0, 0);
    m_swipeState = SwipeState::None;
}

void InputHandler::ClearTapState() {
    tapcount = 0;
    tapcounter = 0;
    forceResetTapCount = false;
}

void InputHandler::ClearTouchedItems() {
    m_uiItem = {};
    m_uiBubble = {};
    m_held_down_ui_item = {};
    m_held_down_bubble = {};
}

void InputHandler::ResetTapCount() {
    forceResetTapCount = true;
    _hasTapped = false;
}

// Matches a count of exactly 1, so a count first seen at 2 is not taken. The match raises
// forceResetTapCount, which makes GetTapCount read 0 at once, while _hasTapped keeps the answer
// true after Update has cleared the count.
bool InputHandler::hasTappedSinceReset() {
    if (_hasTapped) return true;
    if (!forceResetTapCount && tapcount == 1) {
        forceResetTapCount = true;
        _hasTapped = true;
        return true;
    }
    return false;
}

// The tracked finger is kept, so one that is still down has to pass the threshold again to start a
// new swipe.
void InputHandler::ResetSwipeDetect() {
    m_swipeDeltaTotal = Engine::Vector2(0, 0);
    m_swipeState = SwipeState::None;
}

bool InputHandler::IsMultitouching() const { return ZorvikDynamicReality::isMagicWindow() && m_is_multitouching; }

bool InputHandler::IsDoubleTouching() const {
    return ZorvikInput::touchCount() == 2 && ZorvikDynamicReality::isMagicWindow();
}

void InputHandler::ProvideInput(InputAction action, SupportedControls control) {
    m_controller = control;
    if (action == InputAction::Tap)
        Press(static_cast<float>(Engine::Time::deltaTime()));
    else if (action == InputAction::Up)
        Release();
}

void InputHandler::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (m_input_enabled) {
        // Cleared before the gestures are read, so a tap released in this same frame survives the
        // reset.
        if (forceResetTapCount) ClearTapState();
        ReadGestures(dt);
    } else {
        BubbleGaze::SetLookingAt(nullptr);
        ClearTapState();
        ClearTouchedItems();
    }
    if (!ZorvikDynamicReality::isMagicWindow()) return;
    UpdatePointerRay();
    UpdatePinch();
    const int touches = ZorvikInput::touchCount();
    // Latched until every finger has lifted: going from two touches to one still reads as
    // multitouching, whereas IsDoubleTouching looks at the present count.
    if (touches > 1) m_is_multitouching = true;
    if (touches == 0) m_is_multitouching = false;
}

void InputHandler::ReadAxes(float& x, float& y) const {
    x = Engine::Input::GetAxis("Horizontal");
    y = Engine::Input::GetAxis("Vertical");
    if (x == 0 && y == 0) {
        x = ZorvikInput::GetMouseDeltaX();
        y = ZorvikInput::GetMouseDeltaY();
    }
}

void InputHandler::ReadGestures(float dt) {
    const bool magic = ZorvikDynamicReality::isMagicWindow();
    // A true result means the touch has used up this frame: button edges are not read and the tap
    // window does not advance.
    if (magic && TouchTracker()) return;
    const bool down = ZorvikInput::GetButtonDownTap() || ZorvikInput::GetButtonDownFire1();
    const bool held = ZorvikInput::GetButtonTap() || ZorvikInput::GetButtonFire1();
    const bool up = ZorvikInput::GetButtonUpTap() || ZorvikInput::GetButtonUpFire1();
    // Tap and Fire1 act as one button, so letting go of one while the other is still held is no
    // release.
    if (down)
        Press(dt);
    else if (!held && up)
        Release();
    if (down || held || up) {
        if (magic)
            m_controller = DetectedDevice::isOculusRift ? SupportedControls::KeyboardMouse : SupportedControls::ScreenTouch;
        else
            m_controller = SupportedControls::Headset;
    }
    if (tapcounter > 0) {
        tapcounter += dt;
        if (tapcounter > kTapWindow_s && tapcount > 0) {
            tapcount = 0;
            tapcounter = 0;
        }
    }
}

// The window starts at one frame's time because 0 stands for no open window. In stereo the count
// survives the press, so tap, press again in time and release takes tapcount from 1 to 2; in the
// magic window the press zeroes it first.
void InputHandler::Press(float dt) {
    if (ZorvikDynamicReality::isMagicWindow()) tapcount = 0;
    tapcounter = dt;
}

void InputHandler::Release() {
    ReadAxes(nx, ny);
    // The two magnitudes are added: 3 and 1.5 make 4.5 and count a tap, 3 and 2 make 5 and do not.
    if (std::fabs(nx) + std::fabs(ny) < kTapMovement) tapcount = tapcounter < kTapWindow_s ? tapcount + 1 : 1;
}

// Setting both positions to the same point makes the first delta 0, so switching fingers causes no
// jump. The swipe total is left to the caller, which zeroes it for a new touch and keeps it for a
// handover.
void InputHandler::TrackTouch(int fingerId, const Engine::Vector2& position) {
    mFinger = fingerId;
    m_TouchPosition = m_prevTouchPosition = position;
    m_swipeDeltaCurrent = Engine::Vector2(0, 0);
    tapcount = 0;
}

// Follows one finger by its id across frames. It returns true for a new touch, a move, and the end
// or handover of a swipe, and false when the buttons should be read instead, as after a plain
// lift.
bool InputHandler::TouchTracker() {
    const std::vector<Engine::Touch> touches = ZorvikInput::touches();
    const int count = static_cast<int>(touches.size());
    // mNumPrevtouches returns to 0 only on a frame without touches, so a second finger landing
    // beside the first does not start a new gesture.
    if (count > 0 && mNumPrevtouches == 0) {
        mNumPrevtouches = count;
        TrackTouch(touches[0].fingerId, touches[0].position);
        LookUp(m_TouchPosition, m_uiItem, m_uiBubble);
        m_held_down_ui_item = m_uiItem;
        m_held_down_bubble = m_uiBubble;
        m_swipeDeltaTotal = Engine::Vector2(0, 0);
        if (m_swipeState == SwipeState::Active) m_swipeState = SwipeState::Done;
        m_last_pressed_on_ui = static_cast<bool>(m_uiItem);
        return true;
    }
    if (count > 0) {
        mNumPrevtouches = count;
        // After a plain lift no finger is tracked, and those still down are ignored here until the
        // screen is empty.
        if (mFinger == -1) return false;
        const Engine::Touch* tracked = nullptr;
        for (const auto& t : touches)
            if (t.fingerId == mFinger) tracked = &t;
        if (!tracked) return false;
        if (Down(tracked->phase)) {
            m_prevTouchPosition = m_TouchPosition;
            m_TouchPosition = tracked->position;
            m_swipeDeltaCurrent = m_TouchPosition - m_prevTouchPosition;
            m_swipeDeltaTotal = m_swipeDeltaTotal + m_swipeDeltaCurrent;
            // Compares squares, which avoids a root: with a 20 px threshold, a total of (12, 16)
            // gives 400 and stays below Active, while (12, 17) gives 433 and passes. The total is
            // a net vector, so moving there and back cancels out.
            if (m_swipeState != SwipeState::Active &&
                m_swipeDeltaTotal.sqrMagnitude() > m_SwipeDeltaThreshold * m_SwipeDeltaThreshold)
                m_swipeState = SwipeState::Active;
            Engine::Ref<Engine::GameObject> item;
            Engine::Ref<BubbleNode2> bubble;
            LookUp(m_TouchPosition, item, bubble);
            // The held-down pair follows the finger, while m_uiItem and m_uiBubble keep what lay
            // under it at touch-down.
            if (item.get() != m_held_down_ui_item.get()) {
                m_held_down_ui_item = item;
                m_held_down_bubble = bubble;
            }
            return true;
        }
        if (m_swipeState != SwipeState::Active) {
            // Read as a button release, which can count a tap.
            ClearTouchedItems();
            m_last_pressed_on_ui = false;
            mFinger = -1;
            m_swipeState = SwipeState::None;
            return false;
        }
        for (const auto& t : touches) {
            if (t.fingerId == tracked->fingerId || !Down(t.phase)) continue;
            mFinger = -1;
            TrackTouch(t.fingerId, t.position);
            return true;
        }
    } else if (mNumPrevtouches == 0) {
        return false;
    }
    // Reached when a swipe ends with no other finger down, and on the first frame without touches.
    // A lift reported by phase takes the state from Active to Done, and the first empty frame then
    // sets None; touches that vanish without such a phase go from Active to Done on that empty
    // frame. Returning swiped keeps the button path from counting a swipe's end as a tap.
    const bool swiped = m_swipeState == SwipeState::Active;
    m_last_pressed_on_ui = false;
    if (count == 0) mNumPrevtouches = 0;
    mFinger = -1;
    ClearTouchedItems();
    m_swipeState = swiped ? SwipeState::Done : SwipeState::None;
    return swiped;
}

void InputHandler::UpdatePointerRay() {
    if (!Head::exists()) return;
    Engine::Camera* camera = Head::instance()->MonoCamera();
    if (!camera) return;
    const Engine::Vector3 p = ZorvikInput::mousePosition();
    // Outside the camera's pixels the last ray is kept, and it stays empty until a first valid
    // position. The upper bounds are exclusive: a width of 1080 accepts x below 1080.
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(camera->pixelWidth()) ||
        p.y >= static_cast<float>(camera->pixelHeight()))
        return;
    m_mouse_to_world = camera->ScreenPointToRay(p);
}

void InputHandler::UpdatePinch() {
    // With other than two touches the last pinch values remain, so readers should check the touch
    // count as well.
    if (ZorvikInput::touchCount() != 2) return;
    const Engine::Touch t0 = ZorvikInput::GetTouch(0);
    const Engine::Touch t1 = ZorvikInput::GetTouch(1);
    const Engine::Vector2 d0 = t0.deltaPosition, d1 = t1.deltaPosition;
    m_Touch0DeltaX = d0.x;
    deltaTouchDot = Engine::Vector2::Dot(d0.normalized(), d1.normalized());
    // Present finger distance minus the previous one, so spreading is positive. Fingers now at x
    // 100 and 300 that each moved 10 px outwards give 200 - 180 = 20, and deltaTouchDot is -1 for
    // their opposite directions; moving in parallel gives 1.
    deltaPinchMagnitudeDiff = (t0.position - t1.position).magnitude() - ((t0.position - d0) - (t1.position - d1)).magnitude();
}

void InputHandler::LookUp(const Engine::Vector2& position, Engine::Ref<Engine::GameObject>& item,
                          Engine::Ref<BubbleNode2>& bubble) const {
    item = {};
    bubble = {};
    if (!GazeInputModule::exists()) return;
    GazeInputModule* gaze = GazeInputModule::instance();
    // The cast must come first, because its result is read back through lookingAt. An object with
    // no bubble on it or above it still fills item and leaves bubble empty.
    gaze->CheckForObjectAtPosition(position.x, position.y);
    Engine::GameObject* under = gaze->lookingAt();
    if (!under) return;
    item = Engine::Ref<Engine::GameObject>(under);
    // Its own bubble, else the nearest one above it.
    for (Engine::Transform* t = under->transform(); t && !bubble; t = t->parent())
        bubble = Engine::Ref<BubbleNode2>(t->gameObject()->GetComponent<BubbleNode2>());
}

}  // namespace Zorvik
