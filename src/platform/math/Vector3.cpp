/*
 * Implements the 3D vector operations that need branches, roots or trigonometry. The clamped
 * interpolations limit t and pass on to their unclamped forms, and other operations build on each
 * other in the same way: ProjectOnPlane on Project, SignedAngle on Angle, SmoothDamp on
 * ClampMagnitude. No state is kept between calls; SmoothDamp carries its velocity in a reference
 * that the caller must hand back on the next step.
 */
#include "platform/math/Vector3.h"

#include <cstdio>
#include <stdexcept>

#include "platform/math/Mathf.h"

namespace Engine {

float Vector3::operator[](int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Invalid Vector3 index");
    }
}

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Invalid Vector3 index");
    }
}

Vector3 Vector3::normalized() const {
    const float m = magnitude();
    // The test comes before the division so that a tiny length cannot blow up the result; a NaN
    // length also fails it and gives zero.
    return m > kEpsilon ? *this / m : zero;
}

void Vector3::Normalize() { *this = normalized(); }

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

// A t outside 0..1 extrapolates: from 2 to 6 with t 1.5 gives 8.
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Direction and length are handled apart, then multiplied. From (2, 0, 0) to (0, 4, 0) with t 0.5,
// the length is 3 and the turn 45 degrees, giving about (2.12, 2.12, 0).
Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float la = a.magnitude();
    const float lb = b.magnitude();
    if (la < kEpsilon || lb < kEpsilon) return LerpUnclamped(a, b, t);
    const Vector3 da = a / la;
    const Vector3 db = b / lb;
    const float length = la + (lb - la) * t;
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN.
    const float dot = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    // Nearly parallel directions have a cross product close to zero and so no usable axis; only
    // the length changes.
    if (angle < 1e-6f) return da * length;
    Vector3 axis = Cross(da, db);
    // For unit vectors this is the squared sine of the angle, which vanishes for opposite
    // directions. The replacement axis crosses da with x, or with y when da already lies mostly
    // along x, since parallel vectors would give zero again.
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite: any axis perpendicular to a will do.
        axis = Cross(da, std::fabs(da.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
    }
    // The cross product's length is the sine of the angle, 0.5 at 30 degrees, and the rotation
    // below needs a unit axis.
    axis = axis.normalized();
    // Rodrigues' rotation of da about the axis by angle * t.
    const float theta = angle * t;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // The axis is perpendicular to da, so the last term is zero apart from rounding.
    const Vector3 dir = da * c + Cross(axis, da) * s + axis * (Dot(axis, da) * (1 - c));
    return dir * length;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 d = target - current;
    const float sq = d.sqrMagnitude();
    // Returning target exactly prevents overshoot and a division by zero. The sign is tested
    // because squaring would hide it: a negative step moves away, so from the origin towards (10,
    // 0, 0) a step of -3 gives (-3, 0, 0).
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sq = Dot(onNormal, onNormal);
    // ProjectOnPlane relies on this zero: with a degenerate normal it returns v unchanged.
    if (sq < Mathf::Epsilon) return zero;
    // Dividing by the squared length cancels the length of onNormal: (3, 4, 0) on (2, 0, 0) scales
    // by 6 / 4 and gives (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < kEpsilonNormalSqrt) return 0.0f;
    const float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The sign says whether the cross product points along axis or against it: x to y is 90 about
    // (0, 0, 1) and -90 about (0, 0, -1).
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    // The root is taken only when the vector is too long: (3, 4, 0) with limit 2.5 is scaled by
    // 0.5 to (1.5, 2, 0).
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    // inNormal must have unit length. (1, -1, 0) against (0, 1, 0) has dot -1 and becomes (1, 1,
    // 0).
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The scalar spring per axis, with the speed cap and the overshoot check
    // applied to the whole vector.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x): at x = 1 it gives 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // When the distance was capped, the spring aims at this nearer point instead of the real
    // target.
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    // temp must be computed first, because it needs the velocity from before this update.
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // A positive dot product means the step went past target, so the result snaps there and the
    // velocity is cleared to stop it swinging back.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = zero;
    }
    return output;
}

std::string Vector3::ToString() const {
    char text[96];
    // The size bound matters: three values near the float maximum need more than 96 characters,
    // and are then cut short but still terminated.
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    return text;
}

}  // namespace Engine
