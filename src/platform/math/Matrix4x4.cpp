/*
 * Implements 4x4 transforms that act on column vectors, with translation in the last column.
 * Indexed access and the matrix product go through one table of member pointers, so its
 * column-by-column order fixes what a flat index means. TRS builds on Rotate, and LookAt on TRS;
 * rotation() and lossyScale() read the parts back from the first three columns. Inverse and
 * determinant use the same expansion in double precision and must stay in step.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>
#include <stdexcept>

#include "platform/math/Mathf.h"

namespace Engine {

namespace {

// Cells in storage order (index = row + column * 4).
constexpr float Matrix4x4::*kCells[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};

// Goes through member pointers because the cells are separate named fields, not an array. The
// range check must come before the table is read.
float* Cell(Matrix4x4& m, int index) {
    if (index < 0 || index > 15) throw std::out_of_range("Invalid matrix index");
    return &(m.*kCells[index]);
}

const float* Cell(const Matrix4x4& m, int index) {
    if (index < 0 || index > 15) throw std::out_of_range("Invalid matrix index");
    return &(m.*kCells[index]);
}

// Row and column are checked separately, since a bad pair can still give a valid flat index: row
// 5, column 0 would land on m11. Row 1, column 3 gives 13, which is m13.
int CellIndex(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3) throw std::out_of_range("Invalid matrix index");
    return row + column * 4;
}

}  // namespace

float Matrix4x4::operator[](int index) const { return *Cell(*this, index); }
float& Matrix4x4::operator[](int index) { return *Cell(*this, index); }
float Matrix4x4::operator()(int row, int column) const { return *Cell(*this, CellIndex(row, column)); }
float& Matrix4x4::operator()(int row, int column) { return *Cell(*this, CellIndex(row, column)); }

Vector4 Matrix4x4::GetColumn(int index) const {
    switch (index) {
        case 0: return {m00, m10, m20, m30};
        case 1: return {m01, m11, m21, m31};
        case 2: return {m02, m12, m22, m32};
        case 3: return {m03, m13, m23, m33};
        default: throw std::out_of_range("Invalid column index");
    }
}

Vector4 Matrix4x4::GetRow(int index) const {
    switch (index) {
        case 0: return {m00, m01, m02, m03};
        case 1: return {m10, m11, m12, m13};
        case 2: return {m20, m21, m22, m23};
        case 3: return {m30, m31, m32, m33};
        default: throw std::out_of_range("Invalid row index");
    }
}

// Checking up front makes the error name the column and leaves the matrix untouched on failure.
void Matrix4x4::SetColumn(int index, const Vector4& c) {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid column index");
    (*this)(0, index) = c.x;
    (*this)(1, index) = c.y;
    (*this)(2, index) = c.z;
    (*this)(3, index) = c.w;
}

void Matrix4x4::SetRow(int index, const Vector4& r) {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid row index");
    (*this)(index, 0) = r.x;
    (*this)(index, 1) = r.y;
    (*this)(index, 2) = r.z;
    (*this)(index, 3) = r.w;
}

// Divides the adjugate by the determinant. A matrix that can't be inverted yields zero rather than
// an exception, so callers that may meet one must test for it.
Matrix4x4 Matrix4x4::inverse() const {
    // Cofactors in double: the 2x2 sub-determinants of the top and bottom
    // row pairs give every 3x3 minor.
    const double a00 = m00, a01 = m01, a02 = m02, a03 = m03;
    const double a10 = m10, a11 = m11, a12 = m12, a13 = m13;
    const double a20 = m20, a21 = m21, a22 = m22, a23 = m23;
    const double a30 = m30, a31 = m31, a32 = m32, a33 = m33;

    // The s values come from rows 0 and 1, one for each pair of columns.
    const double s0 = a00 * a11 - a10 * a01;
    const double s1 = a00 * a12 - a10 * a02;
    const double s2 = a00 * a13 - a10 * a03;
    const double s3 = a01 * a12 - a11 * a02;
    const double s4 = a01 * a13 - a11 * a03;
    const double s5 = a02 * a13 - a12 * a03;

    // The c values do the same for rows 2 and 3. Numbers that add up to 5 cover complementary
    // columns: s0 uses columns 0 and 1, c5 uses 2 and 3.
    const double c5 = a22 * a33 - a32 * a23;
    const double c4 = a21 * a33 - a31 * a23;
    const double c3 = a21 * a32 - a31 * a22;
    const double c2 = a20 * a33 - a30 * a23;
    const double c1 = a20 * a32 - a30 * a22;
    const double c0 = a20 * a31 - a30 * a21;

    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero, an overflow or NaN counts as singular; a very small determinant is still
    // inverted.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    const double inv = 1.0 / det;

    Matrix4x4 r;
    // Cofactors are written transposed, as the adjugate requires. The first two result columns
    // combine rows 0 and 1 with the c values, the last two combine rows 2 and 3 with the s values.
    // For a scale of (2, 4, 5), c5 is 5 and det is 40, so m00 is 4 * 5 / 40 = 0.5.
    r.m00 = static_cast<float>((a11 * c5 - a12 * c4 + a13 * c3) * inv);
    r.m01 = static_cast<float>((-a01 * c5 + a02 * c4 - a03 * c3) * inv);
    r.m02 = static_cast<float>((a31 * s5 - a32 * s4 + a33 * s3) * inv);
    r.m03 = static_cast<float>((-a21 * s5 + a22 * s4 - a23 * s3) * inv);

    r.m10 = static_cast<float>((-a10 * c5 + a12 * c2 - a13 * c1) * inv);
    r.m11 = static_cast<float>((a00 * c5 - a02 * c2 + a03 * c1) * inv);
    r.m12 = static_cast<float>((-a30 * s5 + a32 * s2 - a33 * s1) * inv);
    r.m13 = static_cast<float>((a20 * s5 - a22 * s2 + a23 * s1) * inv);

    r.m20 = static_cast<float>((a10 * c4 - a11 * c2 + a13 * c0) * inv);
    r.m21 = static_cast<float>((-a00 * c4 + a01 * c2 - a03 * c0) * inv);
    r.m22 = static_cast<float>((a30 * s4 - a31 * s2 + a33 * s0) * inv);
    r.m23 = static_cast<float>((-a20 * s4 + a21 * s2 - a23 * s0) * inv);

    r.m30 = static_cast<float>((-a10 * c3 + a11 * c1 - a12 * c0) * inv);
    r.m31 = static_cast<float>((a00 * c3 - a01 * c1 + a02 * c0) * inv);
    r.m32 = static_cast<float>((-a30 * s3 + a31 * s1 - a32 * s0) * inv);
    r.m33 = static_cast<float>((a20 * s3 - a21 * s1 + a22 * s0) * inv);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    // Hands over the rows in the places of the columns, so it depends on the constructor taking
    // its four vectors as columns.
    return {GetRow(0), GetRow(1), GetRow(2), GetRow(3)};
}

// Widening before each multiplication keeps the products of two floats exact. The result is
// narrowed to float and can underflow to 0 where inverse(), which tests the double, still
// succeeds: a uniform scale of 1e-16 has determinant 1e-48.
float Matrix4x4::determinant() const {
    const double s0 = static_cast<double>(m00) * m11 - static_cast<double>(m10) * m01;
    const double s1 = static_cast<double>(m00) * m12 - static_cast<double>(m10) * m02;
    const double s2 = static_cast<double>(m00) * m13 - static_cast<double>(m10) * m03;
    const double s3 = static_cast<double>(m01) * m12 - static_cast<double>(m11) * m02;
    const double s4 = static_cast<double>(m01) * m13 - static_cast<double>(m11) * m03;
    const double s5 = static_cast<double>(m02) * m13 - static_cast<double>(m12) * m03;
    const double c5 = static_cast<double>(m22) * m33 - static_cast<double>(m32) * m23;
    const double c4 = static_cast<double>(m21) * m33 - static_cast<double>(m31) * m23;
    const double c3 = static_cast<double>(m21) * m32 - static_cast<double>(m31) * m22;
    const double c2 = static_cast<double>(m20) * m33 - static_cast<double>(m30) * m23;
    const double c1 = static_cast<double>(m20) * m32 - static_cast<double>(m30) * m22;
    const double c0 = static_cast<double>(m20) * m31 - static_cast<double>(m30) * m21;
    return static_cast<float>(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

// Column 0 is not read, so a mirrored X axis leaves no trace in the rotation; lossyScale() reports
// it as a negative x.
Quaternion Matrix4x4::rotation() const {
    // An orthonormal basis is rebuilt exactly from its forward and up axes;
    // scale does not change their directions.
    return Quaternion::LookRotation(Vector3(m02, m12, m22), Vector3(m01, m11, m21));
}

Vector3 Matrix4x4::lossyScale() const {
    const Vector3 c0(m00, m10, m20), c1(m01, m11, m21), c2(m02, m12, m22);
    // A negative 3x3 determinant means the basis is mirrored, but not along which axis, so x takes
    // the sign by convention: a scale of (2, -3, 4) comes back as (-2, 3, 4).
    const float det3 = Vector3::Dot(Vector3::Cross(c0, c1), c2);
    const float sx = c0.magnitude();
    return {det3 < 0.0f ? -sx : sx, c1.magnitude(), c2.magnitude()};
}

// Full projective transform, including the divide by w, as a Perspective matrix needs. The bottom
// row must not give 0 for the point, since the divisor isn't checked.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    const float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    const float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    const float w = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
    return {x * w, y * w, z * w};
}

// Ignores the bottom row and saves the divide. It matches MultiplyPoint when that row is (0, 0, 0,
// 1), as TRS makes it.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03,
            m10 * p.x + m11 * p.y + m12 * p.z + m13,
            m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// Leaves out the translation column, so directions turn and scale but don't move.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z,
            m10 * v.x + m11 * v.y + m12 * v.z,
            m20 * v.x + m21 * v.y + m22 * v.z};
}

// Multiplying the columns of the rotation equals a product with Scale on the right, so a point is
// scaled, then rotated, then moved. With scale 2, a quarter turn about Z and position (5, 0, 0),
// the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and finally (5, 2, 0).
Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
    Matrix4x4 m = Rotate(q);
    m.m00 *= s.x; m.m10 *= s.x; m.m20 *= s.x;
    m.m01 *= s.y; m.m11 *= s.y; m.m21 *= s.y;
    m.m02 *= s.z; m.m12 *= s.z; m.m22 *= s.z;
    m.m03 = pos.x;
    m.m13 = pos.y;
    m.m23 = pos.z;
    return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 m = identity;
    m.m03 = v.x;
    m.m13 = v.y;
    m.m23 = v.z;
    return m;
}

// Expects a unit quaternion and doesn't normalise it; another length would distort the axes. The
// doubled components put the factor 2 into each product, so xx is 2 * x * x.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    // The cells not assigned below must start at zero, so this depends on the default constructor
    // clearing them.
    Matrix4x4 m;
    m.m00 = 1.0f - (yy + zz); m.m01 = xy - wz;          m.m02 = xz + wy;
    m.m10 = xy + wz;          m.m11 = 1.0f - (xx + zz); m.m12 = yz - wx;
    m.m20 = xz - wy;          m.m21 = yz + wx;          m.m22 = 1.0f - (xx + yy);
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 m;
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    // Cotangent of half the vertical angle in degrees; a fov of 90 gives 1.
    const float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    // Negative for zFar > zNear, because the view looks down -Z. With near 1 and far 3, m22 is -2
    // and m23 is -3, so z -1 maps to -1 and z -3 maps to 3 / 3 = 1 after the divide.
    const float depth = zNear - zFar;
    Matrix4x4 m;
    m.m00 = f / aspect;
    m.m11 = f;
    m.m22 = (zFar + zNear) / depth;
    m.m23 = 2.0f * zFar * zNear / depth;
    // Sets w to -z, which makes distant points shrink in the divide of MultiplyPoint.
    m.m32 = -1.0f;
    return m;
}

// Places an object at from with its Z axis towards to. This maps local to world space; a view
// matrix would need its inverse. The two points must differ to define a direction.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

// The product applies b first, then a. The sum is built in a separate matrix, so an operand can
// also be the assignment target, as in m = m * m.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.*kCells[row + k * 4] * (b.*kCells[k + col * 4]);
            r.*kCells[row + col * 4] = sum;
        }
    }
    return r;
}

// Keeps w as computed, with no divide, unlike MultiplyPoint.
Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
            m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
            m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

// Compares by column with the tolerance of Vector4's ==, so equal matrices may differ slightly in
// their bits.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    return a.GetColumn(0) == b.GetColumn(0) && a.GetColumn(1) == b.GetColumn(1) &&
           a.GetColumn(2) == b.GetColumn(2) && a.GetColumn(3) == b.GetColumn(3);
}

}  // namespace Engine
