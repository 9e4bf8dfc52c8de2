#pragma once
// The menu ball's controller (SystemMenu::Controller), on a scene object of
// its own that the system menu switches off while the ball is hidden. Each
// frame the system menu scales and places the ball from GetBallSize and
// GetBallPosition; the controller decides when the user's gaze, tap or
// pointer opens the menu. LookUpController and LookDownController derive.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Zorvik {

class MenuBallController : public BaseComponent {
public:
    // The menu closed or the ball was shown again: the controller resets.
    virtual void OnSystemMenuClosed() = 0;
    // The ball's uniform scale for this frame.
    virtual float GetBallSize() = 0;
    // Where the ball is this frame, in world space.
    virtual Engine::Vector3 GetBallPosition() = 0;
    // The forward direction the controller measures from.
    virtual Engine::Vector3 GetForwardXZ() = 0;

    // The active camera looks within about 18° of the ball (dot above 0.95).
    bool IsLookingVaguelyTowards();
    // The pointing controller is active and aims within about 4° of the ball
    // (dot above 0.9975).
    bool IsPointingVaguelyTowards();

    // The user's view: the active camera (which the head pose turns), else
    // the head's own transform; null without a head.
    static Engine::Transform* HeadView();

    static constexpr float kLookingDot = 0.95f;
    static constexpr float kPointingDot = 0.9975f;
};

}  // namespace Zorvik
