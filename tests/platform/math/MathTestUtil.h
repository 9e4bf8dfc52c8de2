/*
 * Gives the math tests printable values and comparisons that return a gtest assertion result, so a
 * failed check reports both operands and the distance between them. Vectors are compared by the
 * length of their difference, quaternions by the angle of the rotation that separates them.
 */
#pragma once
// Tolerance comparisons with readable failure messages.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace MathTest {

inline std::string Str(const Engine::Vector2& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ")";
    return s.str();
}
inline std::string Str(const Engine::Vector3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}
inline std::string Str(const Engine::Vector4& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
    return s.str();
}
inline std::string Str(const Engine::Quaternion& q) {
    std::ostringstream s;
    s << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
    return s.str();
}

// V needs subtraction, magnitude() and a Str overload declared above this point:
// argument-dependent lookup searches the namespace of V, not MathTest, so a later overload would
// not be found.
template <class V>
::testing::AssertionResult Near(const V& actual, const V& expected, float tolerance = 1e-5f) {
    const float d = (actual - expected).magnitude();
    // A NaN distance makes this comparison false and so fails.
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(actual) << " is " << d << " away from " << Str(expected);
}

// Same rotation (q and -q alike) within tolerance degrees.
inline ::testing::AssertionResult SameRotation(const Engine::Quaternion& actual, const Engine::Quaternion& expected,
                                               float toleranceDeg = 0.01f) {
    // Angle of conj(expected) * actual, from atan2 so small angles stay precise.
    const double ax = actual.x, ay = actual.y, az = actual.z, aw = actual.w;
    // Negating the vector part gives the conjugate, which undoes the expected rotation.
    const double ex = -expected.x, ey = -expected.y, ez = -expected.z, ew = expected.w;
    const double rx = ew * ax + ex * aw + ey * az - ez * ay;
    const double ry = ew * ay + ey * aw + ez * ax - ex * az;
    const double rz = ew * az + ez * aw + ex * ay - ey * ax;
    const double rw = ew * aw - ex * ax - ey * ay - ez * az;
    // fabs folds rw = -1 to an angle of 0 instead of 360. Quaternion length cancels in the ratio,
    // so unit length needs its own check.
    const double angle =
        2.0 * std::atan2(std::sqrt(rx * rx + ry * ry + rz * rz), std::fabs(rw)) * 180.0 / 3.14159265358979323846;
    if (angle <= toleranceDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(actual) << " is " << angle << " degrees from " << Str(expected);
}

}  // namespace MathTest
