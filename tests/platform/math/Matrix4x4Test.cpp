/*
 * Checks the matrix layout, the composition and inversion of translation, rotation and scale, and
 * the projection and look-at builders. Results are compared with the same transform worked out
 * another way, such as a product of simple matrices or plain vector and quaternion arithmetic. One
 * table of transforms feeds the composition, inverse and decomposition tests, so a new row has to
 * suit all three.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "MathTestUtil.h"
#include "platform/math/Matrix4x4.h"

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Vector4;
using MathTest::Near;
using MathTest::SameRotation;

namespace {

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tolerance) {
    // The index in the message runs down the columns: cell i is row i % 4, column i / 4, so cell
    // 13 is row 1, column 3.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a[i] - b[i]) > tolerance)
            return ::testing::AssertionFailure() << "cell " << i << ": " << a[i] << " vs " << b[i];
    }
    return ::testing::AssertionSuccess();
}

struct TrsCase {
    Vector3 pos;
    Vector3 euler;
    Vector3 scale;
};

// Angles are in degrees. Scales must not be zero, because the inverse test divides by them. The
// last row mirrors along x, where lossyScale is expected to return the minus sign. A mirror along
// y equals one along x plus a half turn about z, so a decomposition cannot tell the two apart.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {30, 45, 60}, {2, 2, 2}},
    {{-5, 0.5f, 12}, {-80, 170, 5}, {0.5f, 3, 1.25f}},
    {{0, -1, 0}, {0, 90, 0}, {-1, 1, 1}},
};

TEST(Matrix4x4, StorageIsColumnMajor) {
    Matrix4x4 m;
    // Column 1 fills flat cells 4 to 7, and the call operator takes the row first: m(2, 1) is the
    // third value, 3.
    m.SetColumn(1, Vector4(1, 2, 3, 4));
    EXPECT_EQ(m.m01, 1.0f);
    EXPECT_EQ(m.m31, 4.0f);
    EXPECT_EQ(m[4], 1.0f);
    EXPECT_EQ(m[7], 4.0f);
    EXPECT_EQ(m(2, 1), 3.0f);
    m.SetRow(0, Vector4(9, 8, 7, 6));
    EXPECT_EQ(m.m03, 6.0f);
    EXPECT_EQ(m[12], 6.0f);
    EXPECT_TRUE(Near(m.GetRow(0), Vector4(9, 8, 7, 6)));
    // SetRow replaced the top cell of this column, so 1 has become 8 and the rest is untouched.
    EXPECT_TRUE(Near(m.GetColumn(1), Vector4(8, 2, 3, 4)));
    EXPECT_TRUE(Near(m.transpose().GetColumn(0), Vector4(9, 8, 7, 6)));
    EXPECT_THROW(m[16], std::out_of_range);
    EXPECT_THROW(m(0, 4), std::out_of_range);
    EXPECT_THROW(m.GetColumn(-1), std::out_of_range);
    EXPECT_THROW(m.SetRow(4, Vector4::zero), std::out_of_range);
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    for (const TrsCase& c : kTrsCases) {
        const Quaternion q = Quaternion::Euler(c.euler);
        const Matrix4x4 m = Matrix4x4::TRS(c.pos, q, c.scale);
        EXPECT_TRUE(NearMatrix(m, Matrix4x4::Translate(c.pos) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale), 1e-5f));
        const Vector3 p(0.5f, -1, 2);
        // This side uses no matrix at all, so an error shared by the matrix builders and their
        // product still shows.
        EXPECT_TRUE(Near(m.MultiplyPoint(p), c.pos + q * Vector3::Scale(c.scale, p), 1e-4f));
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), m.MultiplyPoint(p), 1e-4f));
        // Directions ignore the translation.
        EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(c.scale, p), 1e-4f));
        // Rotation has determinant 1 and translation adds nothing, which leaves the scales: 0.5 *
        // 3 * 1.25 = 1.875 for the third row, -1 for the mirrored one.
        EXPECT_NEAR(m.determinant(), c.scale.x * c.scale.y * c.scale.z, 1e-4f);
    }
}

TEST(Matrix4x4, InverseUndoesTrs) {
    for (const TrsCase& c : kTrsCases) {
        const Matrix4x4 m = Matrix4x4::TRS(c.pos, Quaternion::Euler(c.euler), c.scale);
        const Matrix4x4 inv = m.inverse();
        EXPECT_TRUE(NearMatrix(m * inv, Matrix4x4::identity, 1e-5f));
        EXPECT_TRUE(NearMatrix(inv * m, Matrix4x4::identity, 1e-5f));
        const Vector3 p(3, -7, 0.25f);
        EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f));
        // Undoing reverses the order: translate back first, then rotate back, then divide by the
        // scale.
        EXPECT_TRUE(NearMatrix(inv, Matrix4x4::TRS(Vector3::zero, Quaternion::identity,
                                                   Vector3(1 / c.scale.x, 1 / c.scale.y, 1 / c.scale.z)) *
                                        Matrix4x4::Rotate(Quaternion::Inverse(Quaternion::Euler(c.euler))) *
                                        Matrix4x4::Translate(-c.pos),
                               1e-4f));
    }
}

TEST(Matrix4x4, InverseOfAGeneralAndOfASingularMatrix) {
    // A projective matrix: the bottom row is not (0, 0, 0, 1).
    const Matrix4x4 p = Matrix4x4::Perspective(60, 1.5f, 0.3f, 1000);
    EXPECT_TRUE(NearMatrix(p * p.inverse(), Matrix4x4::identity, 1e-4f));
    Matrix4x4 dense(Vector4(2, 1, 0, 3), Vector4(-1, 4, 2, 0), Vector4(0, 5, 1, 1), Vector4(7, 0, -2, 1));
    EXPECT_TRUE(NearMatrix(dense * dense.inverse(), Matrix4x4::identity, 1e-5f));
    // The determinants of a matrix and its inverse multiply to 1.
    EXPECT_NEAR(dense.determinant() * dense.inverse().determinant(), 1.0f, 1e-5f);

    const Matrix4x4 flat = Matrix4x4::Scale(Vector3(1, 0, 1));
    // Flattening y makes the determinant exactly 0. The inverse is then the zero matrix, compared
    // with no tolerance, instead of infinities or NaN.
    EXPECT_EQ(flat.determinant(), 0.0f);
    EXPECT_TRUE(NearMatrix(flat.inverse(), Matrix4x4::zero, 0.0f));
}

TEST(Matrix4x4, RotationAndLossyScaleComeBackFromTrs) {
    for (const TrsCase& c : kTrsCases) {
        SCOPED_TRACE(MathTest::Str(c.euler));
        const Quaternion q = Quaternion::Euler(c.euler);
        const Matrix4x4 m = Matrix4x4::TRS(c.pos, q, c.scale);
        EXPECT_TRUE(Near(m.lossyScale(), c.scale, 1e-4f));
        EXPECT_TRUE(SameRotation(m.rotation(), q, 0.01f));
        // Rotation and scale also have to fit together, since a sign moved from one to the other
        // would change the rebuilt matrix.
        EXPECT_TRUE(NearMatrix(Matrix4x4::TRS(c.pos, m.rotation(), m.lossyScale()), m, 1e-4f));
    }
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumToTheUnitCube) {
    const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 100;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // The field of view is vertical and aspect widens x. Here the half height is 0.5 * tan(30°),
    // about 0.289, and the half width about 0.577.
    const float halfHeight = zNear * std::tan(fov * 0.5f * 3.14159265f / 180);
    // The camera looks along -z; the near plane maps to depth -1 and the far plane to 1.
    EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -zNear)), Vector3(0, 0, -1), 1e-4f));
    EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, 0, -zFar)), Vector3(0, 0, 1), 1e-3f));
    EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(halfHeight * aspect, halfHeight, -zNear)), Vector3(1, 1, -1), 1e-4f));
    const Vector4 clip = p * Vector4(0, 0, -10, 1);
    // Multiplying a Vector4 leaves out the division by w, so w still holds the distance in front
    // of the camera.
    EXPECT_FLOAT_EQ(clip.w, 10.0f);
}

TEST(Matrix4x4, LookAtPlacesAnObjectFacingTheTarget) {
    const Vector3 from(1, 2, 3), to(4, 2, -1);
    const Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    // The object's own origin lands on from; a view matrix would do the reverse and send from to
    // the origin.
    EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::zero), from));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), (to - from).normalized(), 1e-5f));
    // to - from is (3, 0, -4), level and 5 long. Up therefore stays exactly up, and 5 units
    // forward reach the target.
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up), Vector3::up, 1e-5f));
    EXPECT_TRUE(Near(m.MultiplyPoint(Vector3(0, 0, 5)), to, 1e-4f));
}

TEST(Matrix4x4, ProductComposesRightToLeft) {
    const Matrix4x4 t = Matrix4x4::Translate(Vector3(10, 0, 0));
    const Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // The yaw turns forward into (1, 0, 0) and the shift makes it 11. In the other order (10, 0,
    // 1) is turned into (1, 0, -10).
    EXPECT_TRUE(Near((t * r).MultiplyPoint(Vector3::forward), Vector3(11, 0, 0), 1e-5f));
    EXPECT_TRUE(Near((r * t).MultiplyPoint(Vector3::forward), Vector3(1, 0, -10), 1e-5f));
    EXPECT_TRUE(Matrix4x4::identity * r == r);
}

}  // namespace
