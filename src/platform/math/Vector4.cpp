/*
 * Implements the four-component operations that need checks or Mathf, treating w like the other
 * components throughout. Lerp limits t before calling LerpUnclamped, and Normalize assigns the
 * result of normalized, so each rule sits in one place.
 */
#include "platform/math/Vector4.h"

#include <stdexcept>

#include "platform/math/Mathf.h"

namespace Engine {

float Vector4::operator[](int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index");
    }
}

float& Vector4::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index");
    }
}

Vector4 Vector4::normalized() const {
    const float m = magnitude();
    // Lengths up to kEpsilon, and NaN lengths, give zero instead of being divided by.
    return m > kEpsilon ? *this / m : zero;
}

void Vector4::Normalize() { *this = normalized(); }

float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector4 Vector4::LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    // Without clamping, t = 2 goes as far past b as b is from a.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    const Vector4 d = target - current;
    const float sq = d.sqrMagnitude();
    // Covers both arrival within one step and the zero distance that would divide by zero below. A
    // negative step skips the second test and moves away from target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& a, const Vector4& b) {
    const float sq = Dot(b, b);
    // A b of almost no length has no direction to project on, and dividing by sq would overflow or
    // give NaN.
    if (sq < Mathf::Epsilon) return zero;
    return b * (Dot(a, b) / sq);
}

Vector4 Vector4::Min(const Vector4& a, const Vector4& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
}

Vector4 Vector4::Max(const Vector4& a, const Vector4& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
}

}  // namespace Engine
