/*
 * Implements 2D vector arithmetic for lengths, angles, interpolation and movement towards a
 * target. Operations that divide by a length first deal with very short vectors, so they return a
 * defined result. The functions keep no state between calls; SmoothDamp carries its motion in the
 * caller's currentVelocity, which must be passed back on each step.
 */
#include "platform/math/Vector2.h"

#include <stdexcept>

#include "platform/math/Mathf.h"

namespace Engine {

float Vector2::operator[](int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index");
    }
}

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index");
    }
}

Vector2 Vector2::normalized() const {
    const float m = magnitude();
    return m > kEpsilon ? *this / m : zero;
}

void Vector2::Normalize() { *this = normalized(); }

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 d = target - current;
    const float sq = d.sqrMagnitude();
    // Equal points return early because the step below divides by the distance. From (0, 0) to
    // (10, 0), a delta of 3 gives (3, 0), 12 gives the target exactly, and -3 moves away to (-3,
    // 0).
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }

Vector2 Vector2::Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    // Expects a unit normal: (1, -1) against (0, 1) has dot -1 and reflects to (1, 1).
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    const float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    // The 2D cross product supplies the sign, positive for a turn from +x towards +y: (1, 0) to
    // (0, 1) is +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The scalar spring per axis, with the speed cap and the overshoot check
    // applied to the whole vector.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x) that stays between 0 and 1 for any positive time step.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const Vector2 clampedTarget = current - change;
    const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector2 output = clampedTarget + (change + temp) * decay;
    // Positive when output has gone beyond the real target, seen from current; stopping there with
    // zero velocity prevents oscillation.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        currentVelocity = zero;
    }
    return output;
}

}  // namespace Engine
