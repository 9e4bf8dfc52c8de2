#pragma once
// Base of the per-bone rotation limits. A limit keeps its bone's local
// rotation near the rest rotation it had when it woke (or was last given by
// SetDefaultLocalRotation). It never runs by itself: Apply is called by the
// code that posed the bone (a solver, or the avatar's IK), and a chain solver
// applies the limits of its bones only while a limit is enabled.
//
// `weight` blends between the unlimited (0) and the fully limited (1) pose.

#include "platform/engine/Behaviour.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

class RotationLimit : public Behaviour {
public:
    ~RotationLimit() override;

    // The bone's twist axis in its rest local frame.
    Vector3 axis{0.0f, 0.0f, 1.0f};
    float weight = 1.0f;

    // Limits the bone's current local rotation once. Returns true when the
    // rotation had to change.
    bool Apply();
    // The rest rotation the limit measures from.
    void SetDefaultLocalRotation();
    Quaternion defaultLocalRotation() const noexcept { return m_default; }

    // The limited form of a rotation relative to the rest rotation.
    virtual Quaternion LimitRotation(const Quaternion& relative) const = 0;

    void Awake() override;

    // Splits a relative rotation into a swing that moves the axis and a twist
    // about it: relative = swing * twist.
    static void SwingTwist(const Quaternion& relative, const Vector3& axis, Quaternion& swing, Quaternion& twist);
    // The signed twist angle (degrees, -180..180) about the axis.
    static float TwistAngle(const Quaternion& twist, const Vector3& axis);

protected:
    RotationLimit() = default;

private:
    void EnsureDefault();
    Quaternion m_default = Quaternion::identity;
    bool m_hasDefault = false;
};

}  // namespace Engine
