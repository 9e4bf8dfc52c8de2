/*
 * Reduces the offset from rest to a pure rotation about the axis by clamping the twist angle and
 * building a new quaternion from it. The swing part is computed but not used in the result.
 */
#include "platform/ik/RotationLimitHinge.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::RotationLimitHinge, "Engine.RotationLimitHinge",
                          Engine::Field("axis", &Engine::RotationLimitHinge::axis),
                          Engine::Field("weight", &Engine::RotationLimitHinge::weight),
                          Engine::Field("min", &Engine::RotationLimitHinge::min),
                          Engine::Field("max", &Engine::RotationLimitHinge::max));

namespace Engine {

RotationLimitHinge::~RotationLimitHinge() = default;

Quaternion RotationLimitHinge::LimitRotation(const Quaternion& relative) const {
    Quaternion swing, twist;
    SwingTwist(relative, axis, swing, twist);
    // Inverted bounds clamp as the engine's clamp does: the lower one wins below it.
    float angle = TwistAngle(twist, axis);
    // With the default bounds, 120 becomes 90 and -60 becomes -45. TwistAngle has already wrapped
    // the angle, so a turn of 200 arrives as -160 and ends at min.
    angle = angle < min ? min : (angle > max ? max : angle);
    return Quaternion::AngleAxis(angle, axis.normalized());
}

}  // namespace Engine
