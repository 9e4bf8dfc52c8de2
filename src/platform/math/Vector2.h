/*
 * Provides the 2D vector value type: two floats with arithmetic, length, interpolation and angle
 * helpers. Operators and static helpers return new values, while Set, Normalize, the member Scale
 * and the compound operators change the object in place. Vector3 and Vector4 are only forward
 * declared, which keeps this header at the bottom of the include chain; the larger types include
 * it and supply the converting constructors.
 */
#pragma once
// 2D vector with float components; equality is approximate (distance < 1e-5).

#include <cmath>
#include <limits>

namespace Engine {

struct Vector3;
struct Vector4;

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // operator== compares squared distance with this value squared, so its working threshold is
    // 1e-10.
    static constexpr float kEpsilon = 1e-5f;
    // Angle treats vectors whose squared lengths multiply below this as zero.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    // The member initialisers make this yield (0, 0) and let the defaulted constructor be
    // constexpr.
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // The engine converts freely between vector sizes (extra components
    // dropped); defined beside the larger types.
    constexpr Vector2(const Vector3& v);
    // Vector3 and Vector4 are incomplete here, so code that converts from one must include that
    // type's header to get the inline body.
    constexpr Vector2(const Vector4& v);

    // Declared const rather than constexpr because Vector2 is still incomplete inside its own
    // body; the definitions below the struct add constexpr.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    // Throws std::out_of_range for an index other than 0 or 1.
    float operator[](int index) const;
    float& operator[](int index);

    void Set(float newX, float newY) { x = newX; y = newY; }

    // Skips the square root, so compare it with a squared limit. Components beyond about 1.8e19
    // overflow the result to infinity.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Unit vector in the same direction; zero for vectors shorter than 1e-5.
    Vector2 normalized() const;
    void Normalize();
    void Scale(const Vector2& s) { x *= s.x; y *= s.y; }

    // Negative when the vectors are more than 90 degrees apart, 0 when perpendicular: (1, 0) and
    // (0, 1) give 0.
    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(const Vector2& a, const Vector2& b);
    static Vector2 Max(const Vector2& a, const Vector2& b);
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
    // Rotated 90 degrees counter-clockwise: (-y, x).
    static Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Angle in degrees, positive when to is counter-clockwise from from.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float maxSpeed, float deltaTime);

    friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
    // Multiplies component by component and is not a dot product: (2, 3) * (4, 5) is (8, 15),
    // where Dot gives 23.
    friend constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Divides without a zero check, so a zero component in b gives infinity or NaN in that
    // component.
    friend constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float d) { x *= d; y *= d; return *this; }
    Vector2& operator/=(float d) { x /= d; y /= d; return *this; }
    // The tolerance makes equality non-transitive: x values 0, 0.8e-5 and 1.6e-5 match their
    // neighbours, but the first and last differ. Do not rely on it for hashing or ordering.
    friend bool operator==(const Vector2& a, const Vector2& b) {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy < kEpsilon * kEpsilon;
    }
};

// A constexpr object needs a complete type, so the constants are defined after the struct; inline
// lets every including source file share one definition.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
inline constexpr Vector2 Vector2::negativeInfinity{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

}  // namespace Engine
