#pragma once
// Rotation quaternion (x, y, z, w). (a * b) rotates by b, then by a.
// Euler angles are degrees applied z, then x, then y:
// Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).

#include <string>

#include "platform/math/Vector3.h"

namespace Engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Default-constructed quaternions are the identity rotation, never the
    // zero quaternion (which rotates every vector to zero).
    float w = 1.0f;

    // Rotations whose dot product exceeds 1 - kEpsilon compare equal.
    static constexpr float kEpsilon = 1e-6f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Throws std::out_of_range for an index outside 0..3.
    float operator[](int index) const;
    float& operator[](int index);

    void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

    // Unit length copy; identity for a (nearly) zero quaternion.
    Quaternion normalized() const;
    void Normalize();
    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    // "(x, y, z, w)" with one decimal, as log lines show it.
    std::string ToString() const;
    void SetEulerAngles(const Vector3& euler);
    // Angle in degrees (0..360) and unit axis; axis right for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    void SetFromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
    void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up);

    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations, 0..180.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Rotation of angle degrees about axis (any length; identity for a zero axis).
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
    // Inverse rotation (conjugate over squared length).
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Normalize(const Quaternion& q) { return q.normalized(); }
    // Rotation whose forward (z) axis points along forward and whose up axis
    // lies in the plane of forward and up. Identity for a zero forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // Shortest rotation taking fromDirection to toDirection; a half turn about
    // a perpendicular axis for opposite vectors.
    static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection);
    // Spherical interpolation along the shorter arc, t clamped to 0..1.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc, t clamped to 0..1.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    friend Quaternion operator*(const Quaternion& a, const Quaternion& b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Rotates v by q (q assumed unit length).
    friend Vector3 operator*(const Quaternion& q, const Vector3& v) {
        // v' = v + 2w (u x v) + 2 u x (u x v), u = (x, y, z)
        const float tx = 2.0f * (q.y * v.z - q.z * v.y);
        const float ty = 2.0f * (q.z * v.x - q.x * v.z);
        const float tz = 2.0f * (q.x * v.y - q.y * v.x);
        return {v.x + q.w * tx + (q.y * tz - q.z * ty),
                v.y + q.w * ty + (q.z * tx - q.x * tz),
                v.z + q.w * tz + (q.x * ty - q.y * tx)};
    }
    Quaternion& operator*=(const Quaternion& o) { return *this = *this * o; }
    // Same rotation up to float noise; q and -q do not compare equal.
    friend bool operator==(const Quaternion& a, const Quaternion& b) {
        return Dot(a, b) > 1.0f - kEpsilon;
    }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace Engine
