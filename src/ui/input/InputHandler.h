#pragma once
// The UI's reader of touch and controller gestures, a singleton. Here so far:
// switching all interaction input off and on over the global count of
// InteractionController, and the gesture state that switch resets.
//
// While it exists the screen fade holds input off through it.

#include "foundation/Singleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

class InputHandler : public Singleton<InputHandler> {
public:
    enum class SwipeState : int { None = 0, Active = 1, Done = 2 };

    // Adds one to the global input-disabled count and drops every gesture
    // under way: the gaze target, taps, the hold, the UI item, the swipe.
    static void disableAllInput();
    // Takes one from the count when it is above 0.
    static void enableAllInput();

    bool inputDisabled() const { return m_inputDisabled; }

    // The tracked touch's movement in pixels since the previous frame.
    Engine::Vector2 m_swipeDeltaCurrent;
    SwipeState m_swipeState = SwipeState::None;
    // The UI object under the pointer, or none.
    Engine::Ref<Engine::GameObject> m_uiItem;
    Engine::Ref<Engine::GameObject> m_gazeTarget;
    int m_tapCount = 0;
    bool m_held = false;

protected:
    void Wake() override;
    void Teardown() override;

private:
    void DisableAll();
    void EnableAll();

    bool m_inputDisabled = false;
};

}  // namespace Zorvik
