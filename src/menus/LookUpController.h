#pragma once
// The ball controller that keeps the menu ball above and in front of the
// head. It opens the menu after a one-second look at the ball, at once on a
// tap while looking, or on a tap while a pointing controller's ray is on the
// ball. While the bubble menu is open the ball fades and shrinks over
// ballHideTime. The ball moves only while it is not looked at: with follow
// it eases after the head's heading (1 % of the rest a frame), with
// quadrants it snaps to the nearest of four headings, else it sits straight
// ahead. With autohide it shrinks unless looked at.

#include "foundation/TimedState.h"
#include "menus/MenuBallController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class LookUpController : public MenuBallController {
public:
    enum class State : int { NotLookingAt = 0, LookingAt = 1, Opened = 2, Hiding = 3 };

    // --- Scene data ---
    // y: height above the head; z: distance ahead; x unused.
    Engine::Vector3 direction{0, 0.6f, 1.0f};
    bool follow = true;
    bool quadrants = false;
    bool autohide = false;
    float followAccuracy = 0.01f;
    float followRotateSpeed = 0.01f;
    float ballHideTime = 1.5f;
    float ballSize = 0.3f;
    // Kept for scene data; not used.
    float selectionTime = 2;
    float minSize = 0.1f;
    float maxSize = 0.3f;
    float distance = 1;

    // --- State ---
    float followAngle = 0;
    float targetAngle = 0;
    Engine::Ref<Engine::GameObject> ball;
    Engine::Vector3 ballPosition;
    TimedState<State> state{State::NotLookingAt};

    void OnSystemMenuClosed() override { state = State::NotLookingAt; }
    float GetBallSize() override;
    Engine::Vector3 GetBallPosition() override { return ballPosition; }
    Engine::Vector3 GetForwardXZ() override;
    // The difference of two headings wrapped into -pi..pi.
    static float GetDiff(float headAngle, float followAngle);

    void Start() override;
    void Update() override;

private:
    bool BallLookedAt() const;
    void UpdatePosition();
    void OpenMenu();
};

}  // namespace Zorvik
