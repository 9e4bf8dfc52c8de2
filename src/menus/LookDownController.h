#pragma once
// The ball controller that parks the menu ball at the user's lap. Looking
// down (forward more than 45° below the horizon) brings the ball up over
// 1.75 s, from the parked position past the lap to the active position,
// growing from 0.1 to 0.2; a one-second look at it then opens the menu.
// Looking above the horizon meanwhile restarts the look-down; looking away
// from both the lap and the active position parks it again.

#include "foundation/TimedState.h"
#include "menus/MenuBallController.h"

namespace Zorvik {

class LookDownController : public MenuBallController {
public:
    enum class State : int { Hiding = 0, Ready = 1, LookingDown = 2, Hovering = 3, Opening = 4, Opened = 5 };

    static constexpr float lookingDownTime = 1.75f;
    // Below this forward height the user looks down (45°).
    static constexpr float kLookDownY = -0.707f;
    static constexpr float kSmallSize = 0.1f;
    static constexpr float kLargeSize = 0.2f;

    // --- Scene data: positions in the body's frame ---
    Engine::Vector3 bodyToLapOffsetHidden{0, -1.2f, 0.3f};
    Engine::Vector3 bodyToLapOffset{0, -0.8f, 0.5f};
    Engine::Vector3 bodyToLapOffsetActive{0, -0.5f, 0.6f};

    // --- State ---
    Engine::Vector3 ballPosition;
    TimedState<State> state{State::Ready};

    void OnSystemMenuClosed() override;
    float GetBallSize() override;
    Engine::Vector3 GetBallPosition() override { return ballPosition; }
    Engine::Vector3 GetForwardXZ() override;

    void Start() override;
    void Update() override;

private:
    Engine::Vector3 BodyToWorld(const Engine::Vector3& offset) const;
};

}  // namespace Zorvik
