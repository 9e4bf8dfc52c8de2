#pragma once
// 4x4 float matrix, stored column by column (m00, m10, m20, m30, m01, ...);
// mRC names row R, column C. Vectors are columns: M * v, and (A * B) applies B
// first. Index i of operator[] is row + column * 4.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Engine {

struct Matrix4x4 {
    float m00 = 0, m10 = 0, m20 = 0, m30 = 0;
    float m01 = 0, m11 = 0, m21 = 0, m31 = 0;
    float m02 = 0, m12 = 0, m22 = 0, m32 = 0;
    float m03 = 0, m13 = 0, m23 = 0, m33 = 0;

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m00(c0.x), m10(c0.y), m20(c0.z), m30(c0.w),
          m01(c1.x), m11(c1.y), m21(c1.z), m31(c1.w),
          m02(c2.x), m12(c2.y), m22(c2.z), m32(c2.w),
          m03(c3.x), m13(c3.y), m23(c3.z), m33(c3.w) {}

    static const Matrix4x4 zero;
    static const Matrix4x4 identity;

    // Throws std::out_of_range outside 0..15 (or row/column outside 0..3).
    float operator[](int index) const;
    float& operator[](int index);
    float operator()(int row, int column) const;
    float& operator()(int row, int column);

    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, const Vector4& column);
    void SetRow(int index, const Vector4& row);

    // General inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    // Rotation part, with scale (and a mirroring, if any, on x) taken out.
    Quaternion rotation() const;
    // Column lengths of the upper 3x3; x negative when it mirrors.
    Vector3 lossyScale() const;

    // Full transform with perspective divide.
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform (bottom row ignored).
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    // Direction: upper 3x3 only, no translation.
    Vector3 MultiplyVector(const Vector3& vector) const;

    void SetTRS(const Vector3& pos, const Quaternion& q, const Vector3& s) { *this = TRS(pos, q, s); }

    // Translate * Rotate * Scale: scales, then rotates, then moves.
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s);
    static Matrix4x4 Translate(const Vector3& vector);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& vector);
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    static float Determinant(const Matrix4x4& m) { return m.determinant(); }
    // Projection for a camera looking down -z of its view space, depth mapped
    // to -1..1; fov is the vertical angle in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    // Object-to-world matrix of an object at from whose forward axis points at
    // to, with its up axis towards up.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend Vector4 operator*(const Matrix4x4& m, const Vector4& v);
    // Column by column, with the vectors' approximate equality.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0),
                                               Vector4(0, 0, 1, 0), Vector4(0, 0, 0, 1)};

}  // namespace Engine
