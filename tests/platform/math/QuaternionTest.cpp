/*
 * Checks quaternion rotations: building them from Euler angles, axes and directions, reading
 * angles back, interpolating and inverting. Since q and -q are the same rotation, comparisons go
 * through the angle between rotations rather than through components, and several tests pass a
 * negated operand on purpose. Degenerate input such as zero vectors, opposite directions and
 * vertical pitch has fixed expected results next to the ordinary cases. Angles are in degrees
 * throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "MathTestUtil.h"
#include "platform/math/Quaternion.h"

using Engine::Quaternion;
using Engine::Vector3;
using MathTest::Near;
using MathTest::SameRotation;

namespace {

// Flips the four signs: other components, same rotation. The interpolation tests use it to check
// that the short arc is chosen.
Quaternion Negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

// Deterministic spread of unit quaternions.
std::vector<Quaternion> SampleRotations(int count) {
    // Four independent normal values, once normalised, favour no direction, so the samples spread
    // evenly over the rotations. Uniform values from a cube would crowd towards its corners.
    std::mt19937 rng(12345);
    std::normal_distribution<float> n(0.0f, 1.0f);
    std::vector<Quaternion> out;
    for (int i = 0; i < count; ++i) out.push_back(Quaternion(n(rng), n(rng), n(rng), n(rng)).normalized());
    return out;
}

TEST(Quaternion, EulerRotatesAboutTheLeftHandedAxes) {
    struct Case {
        Vector3 euler, input, expected;
    };
    // With {90, 0, 90}, z turns right into up and x then turns up into forward. In the reverse
    // order x would leave right alone and z would end at up, so the row tells the two orders
    // apart.
    const Case cases[] = {
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{0, 90, 0}, Vector3::right, Vector3::back},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, 0, 90}, Vector3::up, Vector3::left},
        {{0, 180, 0}, Vector3(1, 2, 3), Vector3(-1, 2, -3)},
        // z first, then x, then y.
        {{90, 90, 0}, Vector3::right, Vector3::back},
        {{90, 90, 0}, Vector3::forward, Vector3::down},
        {{90, 0, 90}, Vector3::right, Vector3::forward},
        {{0, 90, 90}, Vector3::right, Vector3::up},
        {{0, 90, 90}, Vector3::up, Vector3::forward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MathTest::Str(c.euler) + " * " + MathTest::Str(c.input));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }
}

TEST(Quaternion, EulerIsTheProductOfAxisRotationsYXZ) {
    const float angles[][3] = {{30, 45, 60}, {-80, 10, 170}, {200, -33, 5}, {0, 0, 0}};
    for (const auto& a : angles) {
        // The rightmost factor acts first, so this product reads as z, then x, then y.
        const Quaternion expected = Quaternion::AngleAxis(a[1], Vector3::up) * Quaternion::AngleAxis(a[0], Vector3::right) *
                                    Quaternion::AngleAxis(a[2], Vector3::forward);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(a[0], a[1], a[2]), expected, 1e-3f));
    }
}

TEST(Quaternion, ProductAppliesRightOperandFirst) {
    const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 75, 5);
    const Vector3 v(0.3f, -2, 1.5f);
    EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-4f));
    // Yaw then pitch differs from pitch then yaw.
    const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up), pitch = Quaternion::AngleAxis(90, Vector3::right);
    // Pitch sends forward to down, which yaw leaves alone. In the other order yaw sends forward to
    // right, which is the pitch axis and stays put.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward, Vector3::down));
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward, Vector3::right));
}

TEST(Quaternion, EulerAnglesRoundTripWithinZeroTo360) {
    struct Case {
        Vector3 in, expected;
    };
    // At pitch 90 a roll of 40 has the same effect as a yaw of -40, hence 320; at pitch -90 it
    // adds to the yaw, hence 40. A pitch of 120 becomes 180 - 120 = 60, with half a turn added to
    // yaw and roll.
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 370, -5}, {10, 10, 355}},
        {{0, 0, 0}, {0, 0, 0}},
        {{45, 180, 0}, {45, 180, 0}},
        {{-60, -120, -150}, {300, 240, 210}},
        // Straight down or up: the roll is folded into the yaw.
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 0, 40}, {270, 40, 0}},
        {{90, 0, 40}, {90, 320, 0}},
        // Pitch past vertical comes back as the equivalent upright triple.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MathTest::Str(c.in));
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // remainder brings the difference into -180 to 180, so 359.999 matches an expected 0.
            const float diff = std::fabs(std::remainder(e[i] - c.expected[i], 360.0f));
            EXPECT_LT(diff, 0.01f) << "component " << i << ": " << MathTest::Str(e);
        }
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in)));
    }
}

TEST(Quaternion, EulerAnglesOfAnyRotationRebuildIt) {
    for (const Quaternion& q : SampleRotations(500)) {
        const Vector3 e = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(e[i], 0.0f);
            // The upper end is excluded. Adding 360 to a tiny negative angle such as -1e-6 rounds
            // to exactly 360 in float, so an implementation has to handle that case to pass.
            ASSERT_LT(e[i], 360.0f);
        }
        // Different triples can describe one rotation, so the rebuilt rotation is compared and not
        // the angles.
        ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f)) << MathTest::Str(e);
    }
}

TEST(Quaternion, LookRotation) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0)));
    // Looking down is a positive pitch, in line with {90, 0, 0} sending forward to down.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3(0, -1, 1)), Quaternion::Euler(45, 0, 0)));
    // Forward is unchanged and the up hint points right, which takes a roll of -90.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward, Vector3::right), Quaternion::Euler(0, 0, -90)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));

    // The last two directions are parallel to the up axis. Their cross product with it is zero, so
    // the side axis needs a fallback, and the checks below confirm a unit result that still faces
    // d.
    const Vector3 directions[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, 0.2f, -9}, {0, 1, 0}, {0, -3, 0}};
    for (const Vector3& d : directions) {
        SCOPED_TRACE(MathTest::Str(d));
        const Quaternion q = Quaternion::LookRotation(d);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vector3::forward, d.normalized(), 1e-5f));
        const Vector3 up = q * Vector3::up;
        EXPECT_NEAR(Vector3::Dot(up, d.normalized()), 0.0f, 1e-5f);
        // Looking almost straight up or down leaves the up vector nearly level, so its sign says
        // nothing there.
        if (std::fabs(d.normalized().y) < 0.99f) {
            EXPECT_GT(up.y, 0.0f);
        }
    }
}

TEST(Quaternion, FromToRotationIncludingOppositeVectors) {
    // For opposite vectors the cross product vanishes and any perpendicular axis will do, so the
    // loop checks the effect of the rotation and not its components. The last row is only nearly
    // opposite, where the cross product is tiny but not zero. Lengths must not matter, as in (0,
    // 0, 3) to (0, 0, 5).
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::right, Vector3::up},      {Vector3(1, 2, 3), Vector3(-2, 0.5f, 4)}, {Vector3::forward, Vector3::back},
        {Vector3::up, Vector3::down},       {Vector3::right, Vector3::left},          {Vector3(1, 1, 1), Vector3(-2, -2, -2)},
        {Vector3(0, 0, 3), Vector3(0, 0, 5)}, {Vector3(1, 0, 1e-4f), Vector3(-1, 0, 0)},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(MathTest::Str(from) + " -> " + MathTest::Str(to));
        const Quaternion q = Quaternion::FromToRotation(from, to);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * from.normalized(), to.normalized(), 1e-4f));
        // The angle must equal the one between the vectors; a detour or an added twist about the
        // target would make it larger.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(from, to), 0.05f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity));
}

TEST(Quaternion, SlerpFollowsTheShorterArc) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::AngleAxis(170, Vector3::up);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(85, Vector3::up)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(42.5f, Vector3::up)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
    // Without the clamp t = 2 goes on past the end: 2 * 40 = 80.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, Quaternion::AngleAxis(40, Vector3::up), 2.0f),
                             Quaternion::AngleAxis(80, Vector3::up)));
    // -b is the same rotation: the midpoint is still 85 degrees, not 95 the other way.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, Negated(b), 0.5f), Quaternion::AngleAxis(85, Vector3::up)));
    // Nearly equal rotations.
    const Quaternion c = Quaternion::AngleAxis(0.01f, Vector3::right);
    // The sine of such a small angle is a poor divisor. The tolerance is tighter than the default
    // 0.01, which would also accept either endpoint, as both are 0.005 away.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, 0.5f), Quaternion::AngleAxis(0.005f, Vector3::right), 1e-3f));
}

TEST(Quaternion, LerpIsNormalisedAndTakesTheShorterArc) {
    const Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
    const Quaternion mid = Quaternion::Lerp(a, b, 0.5f);
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
    // Normalised linear blending does not turn at constant speed, but by symmetry its midpoint is
    // the exact half angle.
    EXPECT_TRUE(SameRotation(mid, Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 5.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, Negated(b), 0.5f), Quaternion::Euler(0, 45, 0)));
    // Blending a rotation with its negation must not pass through zero.
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    const Quaternion self = Quaternion::Lerp(q, Negated(q), 0.5f);
    EXPECT_TRUE(std::isfinite(self.w));
    EXPECT_TRUE(SameRotation(self, q));
}

TEST(Quaternion, AngleInverseAndAngleAxis) {
    const Quaternion q = Quaternion::AngleAxis(30, Vector3(1, 1, 0));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 30.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(q, Negated(q)), 0.0f);
    // The angle is measured the short way round: a turn of 270 is 90 the other way.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(270, Vector3::up)), 90.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    const Vector3 v(1, -2, 3);
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v, 1e-5f));
    // A scaled quaternion still inverts to the inverse rotation.
    const Quaternion scaled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
    EXPECT_TRUE(SameRotation((scaled * Quaternion::Inverse(scaled)).normalized(), Quaternion::identity));
    // A zero axis defines no direction and gives no rotation.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, Vector3(0, 5, 0)), Quaternion::Euler(0, 90, 0)));

    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(75, Vector3(0, 0, -2)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::back, 1e-5f));
    // No rotation has no axis of its own, so right is the expected default. Both variables still
    // hold 75 and back from the call before, so this also shows that they are overwritten.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_TRUE(Near(axis, Vector3::right));
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion from = Quaternion::identity, to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
    // The step exceeds the 90 degrees left and must stop at the target, not turn past it.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 200), to));
    // Nothing is left to turn here; dividing the step by the remaining angle would divide by zero.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(to, to, 5), to));
}

TEST(Quaternion, NormalisationEqualityAndDefaults) {
    EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity));
    // The length is sqrt(8), so y becomes 2 / 2.828 = 0.7071.
    const Quaternion n = Quaternion(0, 2, 0, 2).normalized();
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-6f);
    // A default quaternion is the identity and not four zeros, so it can be used as a rotation at
    // once.
    EXPECT_TRUE(Quaternion() == Quaternion::identity);
    // Equality has a tolerance: 0.01 degrees apart counts as equal, 1 degree does not.
    EXPECT_TRUE(Quaternion::Euler(0, 30, 0) == Quaternion::Euler(0, 30.01f, 0));
    EXPECT_FALSE(Quaternion::Euler(0, 30, 0) == Quaternion::Euler(0, 31, 0));
    EXPECT_TRUE(Near(Quaternion() * Vector3(1, 2, 3), Vector3(1, 2, 3)));
    EXPECT_THROW(Quaternion()[4], std::out_of_range);
}

}  // namespace
