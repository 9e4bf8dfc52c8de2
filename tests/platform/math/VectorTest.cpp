/*
 * Pins down the arithmetic of the vector types with two, three and four components, from products
 * and angles to interpolation and smoothing. Vector3 gets the bulk of the cases, and its smaller
 * and larger relatives are checked beside it. Near absorbs rounding, while exact comparisons mark
 * results that must not be merely close, such as the zero given for a degenerate input. The tests
 * share no state; the smoothing test alone feeds its result back in frame by frame, together with
 * a velocity that the caller keeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "MathTestUtil.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

using Engine::Mathf;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;
using MathTest::Near;

namespace {

TEST(Vector3, CrossFollowsTheAxesOfTheLeftHandedFrame) {
    struct Case {
        Vector3 a, b, expected;
    };
    // Swapping the operands flips the sign, as rows one and four show, and parallel vectors give
    // zero. For the fifth row: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    const Case cases[] = {
        {Vector3::right, Vector3::up, Vector3::forward},
        {Vector3::up, Vector3::forward, Vector3::right},
        {Vector3::forward, Vector3::right, Vector3::up},
        {Vector3::up, Vector3::right, Vector3::back},
        {Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(-3, 6, -3)},
        {Vector3(2, 0, 0), Vector3(4, 0, 0), Vector3::zero},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(Vector3::Cross(c.a, c.b), c.expected));
}

TEST(Vector3, NormalizedIsZeroForTinyVectors) {
    EXPECT_TRUE(Near(Vector3(3, 4, 0).normalized(), Vector3(0.6f, 0.8f, 0)));
    // The length cutoff lies between 1e-6 and 2e-5. Below it the result is exactly zero, so
    // callers must be ready for a normalized vector that has no length.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized().x, 0.0f);
    EXPECT_EQ(Vector3(2e-5f, 0, 0).normalized().x, 1.0f);
    Vector3 v(0, 0, -7);
    v.Normalize();
    EXPECT_EQ(v.z, -1.0f);
    EXPECT_TRUE(Near(Vector2(0, 9).normalized(), Vector2(0, 1)));
    EXPECT_EQ(Vector2(1e-6f, 1e-6f).normalized().sqrMagnitude(), 0.0f);
    EXPECT_TRUE(Near(Vector4(0, 0, 0, 2).normalized(), Vector4(0, 0, 0, 1)));
}

TEST(Vector3, EqualityIsApproximate) {
    // The tolerance lies between 5e-6 and 2e-5. Equality is therefore not transitive: a chain of
    // equal neighbours can end in two unequal vectors, which makes == unfit for hashing or
    // sorting.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1 + 5e-6f, 2, 3));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1 + 2e-5f, 2, 3));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.1f));
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2 + 5e-6f));
    EXPECT_FALSE(Vector4(0, 0, 0, 1) == Vector4(0, 0, 0, 1.001f));
}

TEST(Vector3, AnglesInDegrees) {
    EXPECT_NEAR(Vector3::Angle(Vector3::right, Vector3::up), 90.0f, 1e-4f);
    // Lengths cancel out: 3 / (sqrt(2) * 3) = 0.7071, the cosine of 45 degrees.
    EXPECT_NEAR(Vector3::Angle(Vector3(1, 1, 0), Vector3(3, 0, 0)), 45.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-4f);
    // A cosine rounded to just above 1 would make acos return NaN, which this exact comparison
    // would catch.
    EXPECT_EQ(Vector3::Angle(Vector3(5, 5, 5), Vector3(1, 1, 1)), 0.0f);
    // A zero vector has no direction; the answer is 0 instead of the NaN that 0/0 would give.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    // Turning right about up is positive, left negative.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
    // Reversing the axis flips the sign and keeps the size of the angle.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::down), -90.0f, 1e-4f);

    EXPECT_NEAR(Vector2::Angle(Vector2::right, Vector2(-1, 1)), 135.0f, 1e-4f);
    // In 2D a counterclockwise turn is positive, so right to up is +90.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
    EXPECT_EQ(Vector2::Angle(Vector2::zero, Vector2::up), 0.0f);
}

TEST(Vector3, ProjectionsAndReflection) {
    // The length of the target vector must not matter: 10 / 25 * 5 = 2.
    EXPECT_TRUE(Near(Vector3::Project(Vector3(1, 2, 3), Vector3(0, 5, 0)), Vector3(0, 2, 0)));
    EXPECT_TRUE(Near(Vector3::Project(Vector3(1, 2, 3), Vector3::zero), Vector3::zero));
    // The plane normal need not be a unit vector: the dot product -4 over the squared length 4 is
    // -1, and taking away -1 * (0, -2, 0) brings y from 2 to 0.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3(0, -2, 0)), Vector3(1, 0, 3)));
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0)));
    EXPECT_TRUE(Near(Vector2::Reflect(Vector2(1, -1), Vector2::up), Vector2(1, 1)));
    // A quarter turn counterclockwise: (x, y) becomes (-y, x).
    EXPECT_TRUE(Near(Vector2::Perpendicular(Vector2(2, 1)), Vector2(-1, 2)));
    EXPECT_TRUE(Near(Vector4::Project(Vector4(1, 2, 3, 4), Vector4(0, 0, 0, 2)), Vector4(0, 0, 0, 4)));
}

TEST(Vector3, LerpClampsAndMoveTowardsStopsAtTarget) {
    const Vector3 a(0, 0, 0), b(10, -10, 4);
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 0.25f), Vector3(2.5f, -2.5f, 1)));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 3.0f), b));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, -3.0f), a));
    // Without the clamp, t = 2 runs as far beyond b as b is from a.
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, -20, 8)));
    EXPECT_TRUE(Near(Vector2::Lerp(Vector2::zero, Vector2::one, 2.0f), Vector2::one));

    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(0, 0, 10), 3), Vector3(0, 0, 3)));
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(0, 0, 2), 3), Vector3(0, 0, 2)));
    // A negative step moves away from the target.
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, Vector3(0, 0, 10), -1), Vector3(0, 0, -1)));
    // Start and target coincide, so there is no direction to divide out; the point must stay put
    // and not turn into NaN.
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::one, Vector3::one, 1), Vector3::one));
    EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero, Vector2(3, 4), 2.5f), Vector2(1.5f, 2)));
    EXPECT_TRUE(Near(Vector4::MoveTowards(Vector4::zero, Vector4(0, 0, 0, 9), 9.5f), Vector4(0, 0, 0, 9)));
}

TEST(Vector3, SlerpTurnsOnTheGreatCircleAndChangesTheLengthLinearly) {
    struct Case {
        const char* name;
        Vector3 a, b;
        float t;
        Vector3 expected;
    };
    const float h = std::sqrt(0.5f);
    // Direction and length are blended separately. In the first row the length is halfway from 2
    // to 4, so 3, at 45 degrees, which puts 3 * h on both x and z. A zero vector offers no
    // direction to turn from, so the last row is a straight blend.
    const Case cases[] = {
        {"quarter turn halfway, length 2 to 4", Vector3(2, 0, 0), Vector3(0, 0, 4), 0.5f, Vector3(3 * h, 0, 3 * h)},
        {"same direction: only the length", Vector3(0, 1, 0), Vector3(0, 5, 0), 0.25f, Vector3(0, 2, 0)},
        {"t clamped above", Vector3(1, 0, 0), Vector3(0, 3, 0), 2.0f, Vector3(0, 3, 0)},
        {"t clamped below", Vector3(1, 0, 0), Vector3(0, 3, 0), -1.0f, Vector3(1, 0, 0)},
        {"from zero: a lerp", Vector3::zero, Vector3(0, 0, 8), 0.5f, Vector3(0, 0, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(Vector3::Slerp(c.a, c.b, c.t), c.expected));
    }
    // Opposite directions still turn on a great circle: a quarter way round at half.
    const Vector3 half = Vector3::Slerp(Vector3(1, 0, 0), Vector3(-1, 0, 0), 0.5f);
    // Opposite vectors leave the plane of the turn open, so only the length and x are checked. A
    // straight blend would pass through zero here and fail on the length.
    EXPECT_NEAR(half.magnitude(), 1, 1e-5f);
    EXPECT_NEAR(half.x, 0, 1e-5f);
}

TEST(Vector3, ComponentHelpers) {
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 30, 40), 5), Vector3(0, 3, 4)));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5), Vector3(0, 3, 0)));
    EXPECT_TRUE(Near(Vector3::Min(Vector3(1, 5, -2), Vector3(3, 0, -1)), Vector3(1, 0, -2)));
    EXPECT_TRUE(Near(Vector3::Max(Vector3(1, 5, -2), Vector3(3, 0, -1)), Vector3(3, 5, -1)));
    EXPECT_TRUE(Near(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 0, -1)), Vector3(2, 0, -3)));
    EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
    // Multiplying two vectors works per component; it is not the dot product, which would be 11.
    EXPECT_TRUE(Near(Vector2(1, 2) * Vector2(3, 4), Vector2(3, 8)));
}

TEST(Vector3, IndexerChecksRange) {
    Vector3 v(1, 2, 3);
    v[2] = 9;
    EXPECT_EQ(v.z, 9.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
    Vector2 v2;
    EXPECT_THROW(v2[2], std::out_of_range);
    const Vector4 v4(1, 2, 3, 4);
    EXPECT_EQ(v4[3], 4.0f);
    EXPECT_THROW(v4[4], std::out_of_range);
}

TEST(Vector3, ConversionsBetweenSizes) {
    const Vector3 fromV2 = Vector2(1, 2);
    EXPECT_EQ(fromV2.z, 0.0f);
    const Vector2 fromV3 = Vector3(1, 2, 3);
    EXPECT_EQ(fromV3.y, 2.0f);
    const Vector4 v4(1, 2, 3, 4);
    // Both copy and direct initialisation must pick the exact conversion.
    const Vector3 a = v4;
    const Vector3 b(v4);
    const auto c = static_cast<Vector3>(v4);
    EXPECT_TRUE(Near(a, Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(b, a));
    EXPECT_TRUE(Near(c, a));
    const Vector2 d(v4);
    EXPECT_TRUE(Near(d, Vector2(1, 2)));
    // Widening fills w with 0, not 1, so code that needs a homogeneous point has to set it.
    const Vector4 e(Vector3(1, 2, 3));
    EXPECT_EQ(e.w, 0.0f);
    const Vector4 f(Vector2(1, 2));
    EXPECT_EQ(f.z, 0.0f);
}

TEST(Vector3, SmoothDampConvergesWithoutOvershoot) {
    const Vector3 target(3, -4, 0);
    Vector3 current = Vector3::zero, velocity = Vector3::zero;
    float previousDistance = Vector3::Distance(current, target);
    for (int frame = 0; frame < 600; ++frame) {
        // The velocity is both input and output. It has to survive from one call to the next, or
        // each frame would start from rest.
        current = Vector3::SmoothDamp(current, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
        const float distance = Vector3::Distance(current, target);
        ASSERT_LE(distance, previousDistance + 1e-6f) << "frame " << frame;
        // The path starts at the origin, so this dot product turns negative once the point has
        // passed the target. ASSERT stops at the first bad frame instead of reporting hundreds.
        ASSERT_GE(Vector3::Dot(target - current, target), -1e-4f) << "overshot at frame " << frame;
        previousDistance = distance;
    }
    EXPECT_TRUE(Near(current, target, 1e-3f));

    // A big time step would overshoot; it lands on the target instead.
    velocity = Vector3(50, 0, 0);
    current = Vector3::SmoothDamp(Vector3::zero, Vector3::right, velocity, 0.1f, Mathf::Infinity, 1.0f);
    EXPECT_TRUE(Near(current, Vector3::right, 0.0f));
    // The leftover speed must be cleared on landing, or the next call would carry the point off
    // the target again.
    EXPECT_TRUE(Near(velocity, Vector3::zero, 0.0f));

    Vector2 c2 = Vector2::zero, v2 = Vector2::zero;
    for (int frame = 0; frame < 60; ++frame)
        c2 = Vector2::SmoothDamp(c2, Vector2(100, 0), v2, 0.2f, 2.0f, 1.0f / 60.0f);
    // Sixty frames of 1/60 make one second, so a speed limit of 2 allows about 2 units; 0.05 is
    // slack. Unlimited, five smoothing times would bring the point close to 100.
    EXPECT_LE(c2.magnitude(), 2.05f);
}

}  // namespace
