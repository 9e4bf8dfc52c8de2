#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Mathf.h"

using Engine::AnimationCurve;
using Engine::Keyframe;
using Engine::TangentMode;

TEST(AnimationCurve, HermiteSegmentsMeetTheirKeysAndTangents) {
    // Slope 1 at both ends of a straight line: the curve is the line itself.
    AnimationCurve line({Keyframe(0, 0, 1, 1), Keyframe(2, 2, 1, 1)});
    for (float t : {0.0f, 0.25f, 1.0f, 1.9f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6f);
    // Flat tangents between 0 and 1: smoothstep, 0.5 at the middle, 0.15625 at a quarter.
    AnimationCurve ease({Keyframe(0, 0), Keyframe(1, 1)});
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    // Outside the keys it holds the end values; no keys give 0.
    EXPECT_FLOAT_EQ(ease.Evaluate(-3), 0);
    EXPECT_FLOAT_EQ(ease.Evaluate(7), 1);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
    // An infinite tangent makes a step.
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({Keyframe(0, 3, 0, inf), Keyframe(1, 5)});
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 3);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 5);
}

TEST(AnimationCurve, TangentModesShapeTheKeysTheyAreSetOn) {
    struct Case {
        TangentMode mode;
        float in, out;  // expected tangents of the middle key of (0,0) (1,1) (2,4)
    };
    const Case cases[] = {
        {TangentMode::Linear, 1, 3},
        {TangentMode::Auto, 2, 2},
        {TangentMode::ClampedAuto, 2, 2},
        {TangentMode::Free, 0, 0},
    };
    for (const auto& c : cases) {
        AnimationCurve curve({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 4)});
        curve.SetKeyTangentModes(1, c.mode, c.mode);
        EXPECT_FLOAT_EQ(curve[1].inTangent, c.in);
        EXPECT_FLOAT_EQ(curve[1].outTangent, c.out);
    }
    AnimationCurve constant({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 4)});
    constant.SetKeyTangentModes(1, TangentMode::Constant, TangentMode::Constant);
    EXPECT_FLOAT_EQ(constant.Evaluate(1.5f), 1);
    // At a peak, ClampedAuto is flat where Auto is not, so it never overshoots.
    AnimationCurve peak;
    peak.AddKey(0, 0);
    peak.AddKey(1, 1);
    peak.AddKey(1.2f, 0.9f);
    EXPECT_FLOAT_EQ(peak[1].inTangent, 0);
    for (float t = 0; t <= 1.2f; t += 0.01f) EXPECT_LE(peak.Evaluate(t), 1.0f + 1e-6f);
    // Monotone keys stay monotone (a distance roll-off built key by key).
    AnimationCurve falling;
    for (float d = 0.1f; d < 50; d += std::max(0.1f, 0.1f * d)) falling.AddKey(d, std::min(1.0f, 1.0f / (d * d)));
    float last = 2;
    for (float t = 0.1f; t < 50; t += 0.05f) {
        const float v = falling.Evaluate(t);
        EXPECT_LE(v, last + 1e-6f) << t;
        last = v;
    }
}

TEST(AnimationCurve, KeysStayInTimeOrder) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(2, 1), 0);
    EXPECT_EQ(c.AddKey(1, 0), 0);
    EXPECT_EQ(c.AddKey(2, 5), -1);  // same time
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 7)), 1);
    EXPECT_FLOAT_EQ(c[0].time, 2);
    c.RemoveKey(0);
    EXPECT_EQ(c.length(), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0), 7);
}

TEST(Mathf, RoundToEvenAtDecimalPlaces) {
    struct Case {
        float value;
        int digits;
        float expected;
    };
    const Case cases[] = {
        {0.66666f, 4, 0.6667f}, {1.00005f, 4, 1.0f},  {-0.2f, 4, -0.2f},  {2.5f, 0, 2.0f},
        {3.5f, 0, 4.0f},        {0.125f, 2, 0.12f},   {0.375f, 2, 0.38f}, {-0.125f, 2, -0.12f},
        {123.456f, -1, 123.0f}, {1e30f, 4, 1e30f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Engine::Mathf::RoundToEven(c.value, c.digits), c.expected) << c.value;
    EXPECT_TRUE(std::isnan(Engine::Mathf::RoundToEven(std::nanf(""), 4)));
}
