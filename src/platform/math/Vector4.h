/*
 * Provides the 4D vector value type and closes the conversion chain between the vector sizes. It
 * includes both smaller types, so it can build from them directly and can define their
 * constructors from Vector4 at the end, once all three are complete. Widening fills the added
 * components with 0 and narrowing drops the extras, both implicitly, so a trip through a smaller
 * type loses data without any cast in the calling code.
 */
#pragma once
// 4D vector with float components; equality is approximate (squared
// distance < 1e-10). Converts to and from 2D and 3D vectors as the engine does.

#include <cmath>
#include <limits>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct Color;

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Bounds the length in normalized directly, but is squared in operator==.
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    constexpr Vector4(float x_, float y_) : x(x_), y(y_), z(0.0f), w(0.0f) {}
    // w becomes 0, not 1, so code that wants a homogeneous point must set w itself. Vector4(1, 2,
    // 3, 4) passed through Vector3 comes back as (1, 2, 3, 0).
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    // Colours convert to (r, g, b, a); defined in Color.h.
    constexpr Vector4(const Color& c);

    // Declared const here and made constexpr by the definitions below, because the type is
    // incomplete at this point.
    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    // Throws std::out_of_range for an index outside 0..3.
    float operator[](int index) const;
    float& operator[](int index);

    void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

    // w counts towards the length: (1, 2, 2, 4) gives 25, so its magnitude is 5.
    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; zero for vectors shorter than 1e-5.
    Vector4 normalized() const;
    void Normalize();
    void Scale(const Vector4& s) { x *= s.x; y *= s.y; z *= s.z; w *= s.w; }

    // Includes w, so the result matches the 3D dot product only if either w is 0.
    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b);
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t);
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    // The way to multiply component by component, since operator* takes a float on one side. The
    // member Scale does the same in place.
    static Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Project(const Vector4& a, const Vector4& b);
    static Vector4 Min(const Vector4& a, const Vector4& b);
    static Vector4 Max(const Vector4& a, const Vector4& b);

    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator*(float d, const Vector4& a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    // There is no zero check: dividing by 0 gives infinities, or NaN for components that are 0.
    friend constexpr Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    Vector4& operator*=(float d) { x *= d; y *= d; z *= d; w *= d; return *this; }
    Vector4& operator/=(float d) { x /= d; y /= d; z /= d; w /= d; return *this; }
    // Squared distances are compared, which avoids the root. Differences add up over the
    // components: 0.6e-5 in one is equal (3.6e-11), but in all four it is not (1.44e-10).
    friend bool operator==(const Vector4& a, const Vector4& b) {
        return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
    }
};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{
    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
inline constexpr Vector4 Vector4::negativeInfinity{
    -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

// These belong to Vector2 and Vector3 but read members of Vector4, so they must come after the
// struct. They are inline because this header is included by several source files.
inline constexpr Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}
inline constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

}  // namespace Engine
