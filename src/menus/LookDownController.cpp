/*
 * Update advances a small state machine, from Ready through LookingDown, Hovering and Opening to
 * Opened, driven by the head's forward vector and by whether the ball is looked at. The states
 * write ballPosition for GetBallPosition to hand out, while GetBallSize derives the scale from the
 * same state and its time. Offsets are kept in the body's frame and converted when used, so the
 * ball travels with the body. Opened is left through OnSystemMenuClosed, so that call has to come
 * before the ball can react again.
 */
#include "menus/LookDownController.h"

#include <algorithm>

#include "foundation/Ease.h"
#include "foundation/TransformExt.h"
#include "menus/SystemMenu.h"
#include "menus/SystemMenuBall.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LookDownController, "Zorvik.LookDownController",
                          Engine::Field("bodyToLapOffsetHidden", &Zorvik::LookDownController::bodyToLapOffsetHidden),
                          Engine::Field("bodyToLapOffset", &Zorvik::LookDownController::bodyToLapOffset),
                          Engine::Field("bodyToLapOffsetActive", &Zorvik::LookDownController::bodyToLapOffsetActive));

namespace Zorvik {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Engine::Transform* HeadTransform() { return MenuBallController::HeadView(); }

Engine::Transform* BodyTransform() { return Head::exists() ? Head::instance()->Body() : nullptr; }

bool BallLookedAt() {
    if (!SystemMenu::exists()) return false;
    SystemMenuBall* b = SystemMenu::instance()->systemMenuBall.get();
    return b && b->lookingAt;
}

}  // namespace

// Without a body the offset itself is returned and so counts as a world position.
Engine::Vector3 LookDownController::BodyToWorld(const Engine::Vector3& offset) const {
    Engine::Transform* body = BodyTransform();
    return body ? body->TransformPoint(offset) : offset;
}

void LookDownController::OnSystemMenuClosed() {
    SystemMenu::SetBallOpening(0);
    state = State::Ready;
}

float LookDownController::GetBallSize() {
    switch (state.value()) {
        case State::Hiding:
        case State::Ready: return kSmallSize;
        case State::LookingDown:
            return kSmallSize + (kLargeSize - kSmallSize) * Clamp01(state.timeInState() / lookingDownTime);
        default: return kLargeSize;
    }
}

Engine::Vector3 LookDownController::GetForwardXZ() {
    Engine::Transform* body = BodyTransform();
    return body ? TransformExt::ForwardXZ(body) : Engine::Vector3(0, 0, 1);
}

void LookDownController::Start() {
    state = State::Ready;
    // Placed directly, because Ready blends from the present ballPosition and would otherwise
    // begin at its default value.
    ballPosition = BodyToWorld(bodyToLapOffsetHidden);
}

void LookDownController::Update() {
    if (!SystemMenu::CanOpenSystemMenu()) return;
    Engine::Transform* head = HeadTransform();
    if (!head) return;
    const Engine::Vector3 forward = head->forward();
    switch (state.value()) {
        case State::Hiding:
        case State::Opened: return;
        case State::Ready:
            if (forward.y < kLookDownY) {
                state = State::LookingDown;
                return;
            }
            // The blend starts from the last position rather than a fixed point, so the ball
            // glides down from wherever it was as the factor rises over the first second.
            ballPosition = Engine::Vector3::Lerp(ballPosition, BodyToWorld(bodyToLapOffsetHidden),
                                                 Ease::SmoothInOut(Clamp01(state.timeInState())));
            return;
        case State::LookingDown: {
            // Between the starting threshold of -0.707 and 0 the rise goes on, so lifting the head
            // a little does not interrupt it. Assigning the same state again is what restarts the
            // clock.
            if (forward.y > 0) {
                state = State::LookingDown;
                return;
            }
            // Two legs meet at p = 0.5. At 0.875 s the first ends on bodyToLapOffset with s from 2
            // * 0.5 = 1, and the second leaves the same point with s from 0, so there is no jump.
            const float p = Clamp01(state.timeInState() / lookingDownTime);
            Engine::Vector3 from = bodyToLapOffsetHidden;
            Engine::Vector3 to = bodyToLapOffset;
            float s = 0;
            if (p <= 0.5f) {
                s = Ease::SmoothInOut(2 * p);
            } else {
                from = bodyToLapOffset;
                to = bodyToLapOffsetActive;
                s = Ease::SmoothInOut(2 * p - 1);
            }
            ballPosition = BodyToWorld(Engine::Vector3::Lerp(from, to, s));
            if (p >= 1) state = State::Hovering;
            return;
        }
        case State::Hovering: {
            if (BallLookedAt()) {
                state = State::Opening;
                return;
            }
            // Clears the partial opening that a broken-off look has left behind.
            SystemMenu::SetBallOpening(0);
            Engine::Transform* body = BodyTransform();
            auto direction = [body](const Engine::Vector3& offset) {
                return (body ? body->TransformDirection(offset) : offset).normalized();
            };
            // The limits are cosines, about 22° for the active position and 26° for the lap. With
            // an upright body facing the same way, the default offsets give a level gaze about
            // 0.77 and 0.53, below both, so the ball is parked.
            const float a = Engine::Vector3::Dot(forward, direction(bodyToLapOffsetActive));
            const float b = Engine::Vector3::Dot(forward, direction(bodyToLapOffset));
            if (a < 0.93f && b < 0.9f) {
                state = State::Ready;
                return;
            }
            ballPosition = BodyToWorld(bodyToLapOffsetActive);
            return;
        }
        case State::Opening: {
            if (!BallLookedAt()) {
                state = State::Hovering;
                return;
            }
            // ballPosition is not written in this state, so the ball holds still under the gaze.
            const float t = Clamp01(state.timeInState());
            SystemMenu::SetBallOpening(t);
            if (t >= 1) {
                // Set before Open, so that whatever Open triggers here already finds Opened.
                state = State::Opened;
                SystemMenu::Open();
            }
            return;
        }
    }
}

}  // namespace Zorvik
