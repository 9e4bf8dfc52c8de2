/*
 * Limits swing and twist separately: the offset from rest is split about the axis, each part is
 * cut to its own maximum, and the two are multiplied again in the order SwingTwist split them.
 */
#include "platform/ik/RotationLimitAngle.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::RotationLimitAngle, "Engine.RotationLimitAngle",
                          Engine::Field("axis", &Engine::RotationLimitAngle::axis),
                          Engine::Field("weight", &Engine::RotationLimitAngle::weight),
                          Engine::Field("limit", &Engine::RotationLimitAngle::limit),
                          Engine::Field("twistLimit", &Engine::RotationLimitAngle::twistLimit));

namespace Engine {

RotationLimitAngle::~RotationLimitAngle() = default;

Quaternion RotationLimitAngle::LimitRotation(const Quaternion& relative) const {
    Quaternion swing, twist;
    SwingTwist(relative, axis, swing, twist);
    const float swingLimit = std::clamp(limit, 0.0f, 180.0f);
    // A 70 degree swing with a limit of 45 keeps its direction and stops at 45. A limit of 180
    // allows every swing, so the step is skipped.
    if (swingLimit < 180.0f) swing = Quaternion::RotateTowards(Quaternion::identity, swing, swingLimit);
    const float twistMax = std::clamp(twistLimit, 0.0f, 180.0f);
    const float angle = TwistAngle(twist, axis);
    // The sign is kept: with a twistLimit of 30, a twist of -50 becomes -30.
    if (twistMax < 180.0f && std::abs(angle) > twistMax)
        twist = Quaternion::AngleAxis(angle > 0 ? twistMax : -twistMax, axis.normalized());
    return (swing * twist).normalized();
}

}  // namespace Engine
