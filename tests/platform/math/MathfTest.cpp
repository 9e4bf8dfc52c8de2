/*
 * Pins down the scalar math helpers: rounding, comparison, interpolation, angle wrapping, damping,
 * powers of two and the sRGB curves. Much of it is table driven, with rows chosen at ties, range
 * limits, NaN and negative input, where a simpler formula would give another answer. Calls are
 * independent of each other except for the damping ones, which carry a velocity from frame to
 * frame through a variable of the caller.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/math/Mathf.h"

using Engine::Mathf;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Mathf, RoundingHalvesGoToEvenAndSaturates) {
    struct Case {
        float in;
        int round;
        int floor;
        int ceil;
    };
    // 8388609 is 2^23 + 1, where neighbouring floats are 1 apart. Rounding it by adding 0.5 and
    // taking the floor would give 8388610, since the sum itself is rounded. The rows beyond the
    // int range expect the nearest int limit, and NaN expects 0.
    const Case cases[] = {
        {2.5f, 2, 2, 3},      {3.5f, 4, 3, 4},      {-2.5f, -2, -3, -2},    {-3.5f, -4, -4, -3},
        {0.5f, 0, 0, 1},      {1.5f, 2, 1, 2},      {2.4999998f, 2, 2, 3},  {2.5000002f, 3, 2, 3},
        {-0.5f, 0, -1, 0},    {0.0f, 0, 0, 0},      {-1.0f, -1, -1, -1},    {8388609.0f, 8388609, 8388609, 8388609},
        {1e10f, INT_MAX, INT_MAX, INT_MAX},         {-1e10f, INT_MIN, INT_MIN, INT_MIN},
        {kInf, INT_MAX, INT_MAX, INT_MAX},          {-kInf, INT_MIN, INT_MIN, INT_MIN},
        {kNaN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round);
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
        // Round returns a float and does not saturate, so rows whose int result was clamped cannot
        // be compared: 1e10 stays 1e10 while c.round is INT_MAX.
        if (std::isfinite(c.in) && std::fabs(c.in) < 1e9f) {
            EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.round));
        }
    }
    // NaN is unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(Mathf::Round(kNaN)));
    // 1e20 does not fit an int, so a Round that went through one would fail here.
    EXPECT_EQ(Mathf::Round(1e20f), 1e20f);
}

TEST(Mathf, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // -0.0f compares equal to zero and counts as positive; a test of the sign bit would return -1.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(Mathf, ApproximatelyUsesRelativeToleranceAndDenormalFloor) {
    struct Case {
        float a, b;
        bool equal;
    };
    // The rows bracket the tolerance: near 1e6 a gap of 0.5 passes and one of 2 fails. Next to
    // zero a relative tolerance shrinks to nothing, so a tiny absolute floor has to accept 1e-44
    // yet still reject 1e-40.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true},  {1.0f, 1.00001f, false}, {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2.0f, false},
        {0.0f, 1e-44f, true},        {0.0f, 1e-40f, false},   {-1.0f, 1.0f, false},      {0.0f, -0.0f, true},
        {kNaN, kNaN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal);
        // Swapping the operands must not change the answer, so the tolerance cannot depend on the
        // first one alone.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.equal);
    }
}

TEST(Mathf, EpsilonIsTheSmallestPositiveFloat) {
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    // Half of the smallest subnormal is a tie that rounds to zero. The smallest normal float, or
    // the gap between 1 and the next float, would still be positive after halving.
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);
}

TEST(Mathf, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // A descending range works as well: (12 - 20) / (10 - 20) = 0.8.
    EXPECT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 12.0f), 0.8f);
    // An empty range would divide 0 by 0, so the expected answer is 0 rather than NaN.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
    // The positive counterpart of INT_MIN does not fit an int, so the value comes back unchanged
    // and still negative.
    EXPECT_EQ(Mathf::Abs(INT_MIN), INT_MIN);
}

TEST(Mathf, WrappingAndAngleHelpers) {
    struct Case {
        const char* what;
        float actual;
        float expected;
    };
    // Repeat takes the sign of the length, so -1 becomes 2 where std::fmod would give -1.
    // PingPong(5, 2) wraps at 4 to 1 and is still on the way up. Angle results are not wrapped:
    // halfway from 350 to 10 is 350 + 0.5 * 20 = 360, not 0. LerpAngle(10, 350, 2) clamps t to 1
    // and ends at 10 - 20 = -10. SmoothStep at 0.25 gives 10 * (3 * 0.0625 - 2 * 0.015625) =
    // 1.5625.
    const Case cases[] = {
        {"Repeat(-1, 3)", Mathf::Repeat(-1.0f, 3.0f), 2.0f},
        {"Repeat(7.5, 2.5)", Mathf::Repeat(7.5f, 2.5f), 0.0f},
        {"Repeat(370, 360)", Mathf::Repeat(370.0f, 360.0f), 10.0f},
        {"PingPong(3, 2)", Mathf::PingPong(3.0f, 2.0f), 1.0f},
        {"PingPong(5, 2)", Mathf::PingPong(5.0f, 2.0f), 1.0f},
        {"PingPong(-1, 2)", Mathf::PingPong(-1.0f, 2.0f), 1.0f},
        {"DeltaAngle(10, 350)", Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
        {"DeltaAngle(350, 10)", Mathf::DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle(0, 180)", Mathf::DeltaAngle(0.0f, 180.0f), 180.0f},
        {"DeltaAngle(-720, 90)", Mathf::DeltaAngle(-720.0f, 90.0f), 90.0f},
        {"LerpAngle(350, 10, 0.5)", Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"LerpAngle(10, 350, 2)", Mathf::LerpAngle(10.0f, 350.0f, 2.0f), -10.0f},
        {"MoveTowards(0, 10, 3)", Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards(0, -10, 3)", Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f},
        {"MoveTowards(9, 10, 3)", Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
        {"MoveTowardsAngle(350, 10, 5)", Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f},
        {"MoveTowardsAngle(350, 10, 30)", Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f},
        {"SmoothStep(0, 10, 0.25)", Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f},
        {"SmoothStep(0, 10, 2)", Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, 1e-4f) << c.what;
}

TEST(Mathf, SmoothDampApproachesWithoutOvershootAndHonoursMaxSpeed) {
    float value = 0.0f, velocity = 0.0f;
    float previous = value;
    // 600 frames of 1/60 s make 10 s, over 30 times the smoothing time, so the value has settled
    // by the end. SmoothDamp updates velocity through the reference, and the same variable must go
    // into the next call.
    for (int frame = 0; frame < 600; ++frame) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_GE(value, previous) << "frame " << frame;
        ASSERT_LE(value, 10.0f) << "frame " << frame;
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);

    // A big time step would overshoot; it lands on the target instead.
    value = 0.0f;
    // Velocity 50 over a full second aims far past 1. The velocity must be zeroed with the
    // landing, or the next call would move off the target again.
    velocity = 50.0f;
    value = Mathf::SmoothDamp(value, 1.0f, velocity, 0.1f, Mathf::Infinity, 1.0f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(velocity, 0.0f);

    value = 0.0f;
    velocity = 0.0f;
    // At most 2 units per second for one second allows about 2 units of travel; the lower bound
    // shows that the value does move.
    for (int frame = 0; frame < 60; ++frame) value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.2f, 2.0f, 1.0f / 60.0f);
    EXPECT_LE(value, 2.05f);
    EXPECT_GT(value, 1.0f);

    // Angles take the short way round.
    float angle = 350.0f, angularVelocity = 0.0f;
    // Plain damping from 350 to 10 would go down. The result keeps counting past 350, in line with
    // the unwrapped angles above.
    angle = Mathf::SmoothDampAngle(angle, 10.0f, angularVelocity, 0.1f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_GT(angle, 350.0f);
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int in;
        bool isPow;
        int next;
        int closest;
    };
    // Ties go up: 6 is 2 away from both 4 and 8 and gives 8, while 19 is nearer to 16 than to 32.
    // Zero and negatives give 0. Above 2^30 the next power does not fit an int, so the result
    // stays at 2^30 and is smaller than the input.
    const Case cases[] = {
        {0, false, 0, 0},       {1, true, 1, 1},           {2, true, 2, 2},     {3, false, 4, 4},
        {5, false, 8, 4},       {6, false, 8, 8},          {7, false, 8, 8},    {19, false, 32, 16},
        {33, false, 64, 32},    {64, true, 64, 64},        {65, false, 128, 64}, {-8, false, 0, 0},
        {(1 << 30) + 1, false, 1 << 30, 1 << 30},          {INT_MAX, false, 1 << 30, 1 << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPow);
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next);
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest);
    }
}

TEST(Mathf, GammaCurvesAreInverseSrgb) {
    EXPECT_EQ(Mathf::GammaToLinearSpace(0.0f), 0.0f);
    EXPECT_NEAR(Mathf::GammaToLinearSpace(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.21404f, 1e-4f);
    EXPECT_NEAR(Mathf::LinearToGammaSpace(0.21404f), 0.5f, 1e-4f);
    // sRGB is a straight line of slope 1/12.92 close to black, and 0.02 lies on it; 0.5 lies on
    // the power curve.
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.02f), 0.02f / 12.92f, 1e-7f);
    // The sweep crosses the joint of the two pieces near 0.04, where mismatched thresholds would
    // show.
    for (int i = 0; i <= 100; ++i) {
        const float x = i / 100.0f;
        EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(x)), x, 1e-5f) << x;
    }
}

}  // namespace
