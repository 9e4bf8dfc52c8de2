/*
 * Decides where the ball hangs, how large and how far open it is, and when the menu opens. Update
 * deals first with the bubble menu, then with a pointer on the ball, then with the state machine,
 * and an earlier stage can return before the later ones run. UpdatePosition writes ballPosition
 * from the head's heading and the angles kept between frames, and Update calls it from branches in
 * which the gaze is off the ball or the ball has just come back from hiding. Taps are counted by
 * InputHandler, whose count is reset as a look begins.
 */
#include "menus/LookUpController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/DetectedDevice.h"
#include "foundation/Ease.h"
#include "foundation/TransformExt.h"
#include "menus/SystemBubbleMenu.h"
#include "menus/SystemMenu.h"
#include "menus/SystemMenuBall.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "ui/input/InputHandler.h"
#include "ui/input/InteractionController.h"
#include "xr/head/Head.h"
#include "xr/input/OrientationController.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LookUpController, "Zorvik.LookUpController",
                          Engine::Field("direction", &Zorvik::LookUpController::direction),
                          Engine::Field("follow", &Zorvik::LookUpController::follow),
                          Engine::Field("quadrants", &Zorvik::LookUpController::quadrants),
                          Engine::Field("autohide", &Zorvik::LookUpController::autohide),
                          Engine::Field("followAccuracy", &Zorvik::LookUpController::followAccuracy),
                          Engine::Field("followRotateSpeed", &Zorvik::LookUpController::followRotateSpeed),
                          Engine::Field("ballHideTime", &Zorvik::LookUpController::ballHideTime),
                          Engine::Field("ballSize", &Zorvik::LookUpController::ballSize),
                          Engine::Field("selectionTime", &Zorvik::LookUpController::selectionTime),
                          Engine::Field("minSize", &Zorvik::LookUpController::minSize),
                          Engine::Field("maxSize", &Zorvik::LookUpController::maxSize),
                          Engine::Field("distance", &Zorvik::LookUpController::distance));

namespace Zorvik {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Engine::Transform* HeadTransform() { return MenuBallController::HeadView(); }

// atan2(x, z) of the head's level forward.
float HeadHeading() {
    Engine::Transform* head = HeadTransform();
    if (!head) return 0;
    const Engine::Vector3 f = TransformExt::ForwardXZ(head);
    return std::atan2(f.x, f.z);
}

}  // namespace

// Shifts by pi, takes the remainder and shifts back, so a turn across the ±pi seam goes the short
// way: headings 3 and -3 give 9.14 mod 6.28 = 2.86, then -0.28 rather than 6. fmod keeps the sign
// of its first argument, hence the correction for negative remainders. A half turn comes out as
// -pi.
float LookUpController::GetDiff(float headAngle, float follow) {
    constexpr float pi = std::numbers::pi_v<float>;
    float d = std::fmod(headAngle - follow + pi, 2 * pi);
    if (d < 0) d += 2 * pi;
    return d - pi;
}

Engine::Vector3 LookUpController::GetForwardXZ() {
    Engine::Transform* head = HeadTransform();
    if (!head) return Engine::Vector3(0, 0, 1);
    // Without stereo support the full forward is returned, pitch included, so the result is not
    // level in that case.
    return DetectedDevice::Supports3dStereo ? TransformExt::ForwardXZ(head) : head->forward();
}

float LookUpController::GetBallSize() {
    if (state.value() == State::Hiding)
        return ballSize * (1 - Ease::InOutElastic(Clamp01(state.timeInState() / ballHideTime)));
    // With autohide the size depends on how directly the pointer aims at the ball, or the active
    // camera when no pointer is active. With neither there is nothing to measure from and the ball
    // keeps its full size.
    if (!autohide) return ballSize;
    Engine::Vector3 from;
    Engine::Vector3 forward;
    if (OrientationController::IsActive()) {
        OrientationController* pointer = OrientationController::instance();
        from = pointer->BeamStartPosition();
        forward = pointer->Beamstart ? pointer->Beamstart->transform()->forward() : pointer->RayDir;
    } else if (Engine::Transform* camera = Head::exists() ? Head::instance()->ActiveCameraTransform() : nullptr) {
        from = camera->position();
        forward = camera->forward();
    } else {
        return ballSize;
    }
    const Engine::Vector3 at = ball ? ball->transform()->position() : ballPosition;
    // The clamp matters for a ball behind the user: the even power below would turn a dot of -1
    // into full size instead of 0.
    const float d = Clamp01(Engine::Vector3::Dot(forward, (at - from).normalized()));
    // The power makes the size fall off steeply: at 10° off the axis 0.985 to the 20th leaves
    // about 74 %, at 30° about 6 %.
    return ballSize * std::pow(d, 20.0f);
}

void LookUpController::Start() {
    if (SystemMenu::exists()) ball = SystemMenu::instance()->ball;
    state = State::NotLookingAt;
    // Both angles start at the present heading, so the ball appears ahead at once and does not
    // ease round from angle 0.
    followAngle = HeadHeading();
    targetAngle = followAngle;
    UpdatePosition();
}

bool LookUpController::BallLookedAt() const {
    if (!SystemMenu::exists()) return false;
    SystemMenuBall* b = SystemMenu::instance()->systemMenuBall.get();
    return b && b->lookingAt;
}

void LookUpController::OpenMenu() {
    state = State::Opened;
    SystemMenu::Open();
}

void LookUpController::Update() {
    // Handled before the CanOpenSystemMenu test, so the fade runs whatever that test says. The
    // first frame just enters Hiding and starts its clock; later frames lower the opening, for
    // example to 0.5 after 0.75 s of 1.5 s.
    if (SystemBubbleMenu::IsActive()) {
        if (state.value() == State::Hiding)
            SystemMenu::SetBallOpening(1 - Clamp01(state.timeInState() / ballHideTime));
        else
            state = State::Hiding;
        return;
    }
    if (!SystemMenu::CanOpenSystemMenu()) return;
    InputHandler* input = InputHandler::exists() ? InputHandler::instance() : nullptr;
    const bool pointing = OrientationController::IsActive();
    // Without a tap this falls through to the switch, which still handles the gaze and may set the
    // opening again.
    if (pointing && InteractionController::exists() && ball &&
        InteractionController::instance()->LastHitSceneObject() == ball.get()) {
        SystemMenu::SetBallOpening(Clamp01(state.timeInState()));
        if (input && input->hasTappedSinceReset() && SystemMenu::CanOpenSystemMenu()) {
            OpenMenu();
            return;
        }
    }
    switch (state.value()) {
        case State::NotLookingAt:
            if (!BallLookedAt()) {
                SystemMenu::SetBallOpening(0);
                UpdatePosition();
                return;
            }
            // Forgets earlier taps, so that one made before the look began cannot open the menu.
            if (input) input->ResetTapCount();
            state = State::LookingAt;
            return;
        case State::LookingAt: {
            if (!BallLookedAt()) {
                // The gaze has left: back to unselected in this frame.
                state = State::NotLookingAt;
                SystemMenu::SetBallOpening(0);
                UpdatePosition();
                return;
            }
            // While a pointing controller is active the length of the look does not open the menu;
            // that is left to the tap test above.
            if (pointing) return;
            // A tap counts as a finished look: t jumps to 1 and the menu opens in this frame.
            const float t = (input && input->hasTappedSinceReset()) ? 1.0f : Clamp01(state.timeInState());
            SystemMenu::SetBallOpening(t);
            if (t >= 1 && SystemMenu::CanOpenSystemMenu()) OpenMenu();
            return;
        }
        case State::Hiding:
            // Reached once the bubble menu is gone. The state has to change before UpdatePosition,
            // which does nothing while it is Hiding.
            state = State::NotLookingAt;
            SystemMenu::SetBallOpening(0);
            UpdatePosition();
            return;
        case State::Opened: return;
    }
}

// Without a head the old position stays. The modes are tested in the order follow, quadrants,
// straight ahead, so follow wins when both flags are set.
void LookUpController::UpdatePosition() {
    if (state.value() == State::Hiding) return;
    Engine::Transform* head = HeadTransform();
    if (!head) return;
    constexpr float pi = std::numbers::pi_v<float>;
    float theta = 0;
    const Engine::Vector3 level = TransformExt::ForwardXZ(head);
    if (follow) {
        const float h = std::atan2(level.x, level.z);
        const float d = GetDiff(h, followAngle);
        // Beyond the tolerance the present heading becomes the new target. Within it the ball
        // finishes its way to the last target, so small head movements of up to 0.01 rad set no
        // new one.
        if (std::fabs(d) > followAccuracy) {
            targetAngle = h;
            // The step is a share of the remaining angle per call, not per second: 1 rad away, the
            // first call moves 0.01 and about 0.37 rad is left after 100 calls. The sum may grow
            // past pi, since GetDiff wraps it.
            followAngle += d * followRotateSpeed;
        } else {
            followAngle += GetDiff(targetAngle, followAngle) * followRotateSpeed;
        }
        theta = followAngle;
    } else if (quadrants) {
        // The larger horizontal component picks the axis and its sign the side: a heading of 50°
        // has x 0.77 and z 0.64, so the ball goes to pi / 2.
        if (std::fabs(level.x) > std::fabs(level.z))
            theta = level.x > 0 ? pi / 2 : -pi / 2;
        else
            theta = level.z > 0 ? 0 : pi;
        // Kept in step, so that follow, if switched on later, starts from where the ball is.
        followAngle = theta;
    } else {
        theta = std::atan2(level.x, level.z);
    }
    float offset = 0;
    if (ExperienceLibrary::exists()) {
        if (Experience* e = ExperienceLibrary::instance()->currentExperience.get())
            offset = ExperienceSession::GetIsSpectator() ? e->menuBallVerticalOffsetSpectate : e->menuBallVerticalOffset;
    }
    // The heading is turned back into a level unit vector; at theta = pi / 2 and the default
    // direction the ball sits 1 along x and 0.6 above the head, plus the experience's own offset.
    ballPosition = head->position() + Engine::Vector3(std::sin(theta), 0, std::cos(theta)) * direction.z +
                   Engine::Vector3(0, direction.y + offset, 0);
}

}  // namespace Zorvik
