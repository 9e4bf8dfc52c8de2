#pragma once
// The reader of touch and controller gestures, a singleton. It calls nobody:
// widgets poll its state each frame (tap count, what lies under the finger,
// swipe, pinch, the ray through the finger, the kind of the last control).
// Readers see the state of the current frame, before or after this handler's
// update depending on their own order.
//
// Touch gestures are read only in the phone view (magic window: flat view
// and AR); in stereo the viewer's screen tap is a button. Positions are
// screen pixels of ZorvikInput, which the handler adds to its object.
//
// Taps: a press opens a 0.5 s window (stereo: presses within it count on;
// phone view: every press and every new touch restart the count at 0); a
// release with less than 5 of stick or pointer movement counts a tap (1 when
// the window has closed). The window closes the count 0.5 s after the press.
// ResetTapCount makes the count read 0 at once and clears it next frame.
//
// Swipes: the tracked finger's total movement past the threshold (20 px, or
// 0.05 inch on a screen that reports its density; strictly greater) makes
// the state Active; its end makes it Done (a swipe's release counts no tap).
// When the tracked finger of a swipe lifts while another stays down, the
// swipe goes on with that finger, its total kept.
//
// disableAllInput / enableAllInput move InteractionController's one
// input-disabled count and must come in pairs. While the screen fade covers
// the view it holds input off through them.

#include <optional>

#include "foundation/Singleton.h"
#include "foundation/SupportedControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

class BubbleNode2;

class InputHandler : public Singleton<InputHandler> {
public:
    enum class SwipeState : int { None = 0, Active = 1, Done = 2 };
    enum class InputAction : int { Tap = 0, HeldDown = 1, Up = 2 };

    static constexpr float kTapWindow_s = 0.5f;
    // Stick or pointer movement (both axes' magnitudes) that makes a release no tap.
    static constexpr float kTapMovement = 5.0f;
    static constexpr float kDefaultSwipeThreshold_px = 20.0f;
    static constexpr float kSwipeThreshold_in = 0.05f;

    int GetTapCount() const { return forceResetTapCount ? 0 : tapcount; }
    void ResetTapCount();
    // The first caller that sees a single tap consumes it; later calls say
    // true until ResetTapCount.
    bool hasTappedSinceReset();
    SwipeState GetSwipeState() const { return m_swipeState; }
    Engine::Vector2 GetSwipeDeltaCurrent() const { return m_swipeDeltaCurrent; }
    void ResetSwipeDetect();
    float GetPinchDelta() const { return deltaPinchMagnitudeDiff; }
    float GetDot() const { return deltaTouchDot; }
    Engine::GameObject* GetUIBelowClick() const { return m_uiItem.get(); }
    BubbleNode2* GetBubbleBelowClick() const { return m_uiBubble.get(); }
    Engine::GameObject* HeldDownItem() const { return m_held_down_ui_item.get(); }
    BubbleNode2* HeldDownBubble() const { return m_held_down_bubble.get(); }
    Engine::GameObject* HoverItem() const { return m_hover_ui_item.get(); }
    BubbleNode2* HoverBubble() const { return m_hover_bubble.get(); }
    const std::optional<Engine::Ray>& MouseToWorldRay() const { return m_mouse_to_world; }
    bool LastPressedOnUI() const { return m_last_pressed_on_ui; }
    bool IsMultitouching() const;
    bool IsDoubleTouching() const;
    SupportedControls GetActivation() const { return m_controller; }
    bool isInputEnabled() const { return m_input_enabled; }
    // Kept for callers of the older name.
    bool inputDisabled() const { return !m_input_enabled; }

    static void disableAllInput();
    static void enableAllInput();
    // A controller's button: Tap presses, Up releases, HeldDown only sets the kind.
    void ProvideInput(InputAction action, SupportedControls control);

    void Start() override;
    void Update() override;

    // --- State (readers may read these directly) ---
    int tapcount = 0;
    float tapcounter = 0;
    bool forceResetTapCount = false;
    bool _hasTapped = false;
    float nx = 0, ny = 0;
    float m_SwipeDeltaThreshold = kDefaultSwipeThreshold_px;
    SwipeState m_swipeState = SwipeState::None;
    Engine::Vector2 m_TouchPosition, m_prevTouchPosition;
    Engine::Vector2 m_swipeDeltaCurrent;
    Engine::Vector2 m_swipeDeltaTotal;
    float deltaPinchMagnitudeDiff = 0;
    float deltaTouchDot = 0;
    float m_Touch0DeltaX = 0;
    Engine::Ref<Engine::GameObject> m_uiItem;
    Engine::Ref<BubbleNode2> m_uiBubble;
    Engine::Ref<Engine::GameObject> m_held_down_ui_item;
    Engine::Ref<BubbleNode2> m_held_down_bubble;
    Engine::Ref<Engine::GameObject> m_hover_ui_item;
    Engine::Ref<BubbleNode2> m_hover_bubble;
    std::optional<Engine::Ray> m_mouse_to_world;
    bool m_last_pressed_on_ui = false;
    bool m_input_enabled = true;
    bool m_is_multitouching = false;
    int mNumPrevtouches = 0;
    int mFinger = -1;
    SupportedControls m_controller = SupportedControls::RiftTouch;

protected:
    void Wake() override;
    void Teardown() override;

private:
    void DisableAll();
    void ClearTapState();
    void ClearTouchedItems();
    void ReadGestures(float dt);
    void ReadAxes(float& x, float& y) const;
    bool TouchTracker();
    void TrackTouch(int fingerId, const Engine::Vector2& position);
    void Press(float dt);
    void Release();
    void UpdatePointerRay();
    void UpdatePinch();
    // The UI object under a screen point and its bubble (none found: none).
    void LookUp(const Engine::Vector2& position, Engine::Ref<Engine::GameObject>& item,
                Engine::Ref<BubbleNode2>& bubble) const;
};

}  // namespace Zorvik
