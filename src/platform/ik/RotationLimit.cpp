/*
 * Turns a bone's local rotation into an offset from its stored rest rotation, has the subclass's
 * LimitRotation shrink that offset, and writes the result back to the transform. SwingTwist and
 * TwistAngle are the shared quaternion steps the concrete limits build on.
 */
#include "platform/ik/RotationLimit.h"

#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"

namespace Engine {

RotationLimit::~RotationLimit() = default;

void RotationLimit::Awake() { EnsureDefault(); }

void RotationLimit::SetDefaultLocalRotation() {
    m_default = transform()->localRotation();
    m_hasDefault = true;
}

// Apply may run before Awake, so both come here. The flag stops the later call from taking an
// already posed rotation as the rest one.
void RotationLimit::EnsureDefault() {
    if (!m_hasDefault) SetDefaultLocalRotation();
}

bool RotationLimit::Apply() {
    EnsureDefault();
    if (weight <= 0.0f) return false;
    Transform* t = transform();
    // Since local = rest * relative, the limited offset must be multiplied back on the right of
    // the rest rotation.
    const Quaternion relative = Quaternion::Inverse(m_default) * t->localRotation();
    Quaternion limited = LimitRotation(relative);
    if (weight < 1.0f) limited = Quaternion::Slerp(relative, limited, weight);
    if (Quaternion::Angle(relative, limited) < 1e-4f) return false;
    t->SetLocalRotation((m_default * limited).normalized());
    return true;
}

void RotationLimit::SwingTwist(const Quaternion& relative, const Vector3& axis, Quaternion& swing, Quaternion& twist) {
    const Vector3 a = axis.normalized();
    // Keeping only the vector part along the axis, together with w, and normalizing it gives the
    // rotation about that axis.
    const float d = relative.x * a.x + relative.y * a.y + relative.z * a.z;
    Quaternion t(a.x * d, a.y * d, a.z * d, relative.w);
    const float n = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z + t.w * t.w);
    // A half-turn swing leaves no twist part to read: take none.
    twist = n < 1e-6f ? Quaternion::identity : Quaternion(t.x / n, t.y / n, t.z / n, t.w / n);
    swing = relative * Quaternion::Inverse(twist);
}

float RotationLimit::TwistAngle(const Quaternion& twist, const Vector3& axis) {
    const Vector3 a = axis.normalized();
    const float s = twist.x * a.x + twist.y * a.y + twist.z * a.z;
    // The doubled half angle can reach 360 either way, so it is wrapped: 270 becomes -90, the same
    // rotation.
    float angle = 2.0f * std::atan2(s, twist.w) * Mathf::Rad2Deg;
    if (angle > 180.0f) angle -= 360.0f;
    if (angle < -180.0f) angle += 360.0f;
    return angle;
}

}  // namespace Engine
