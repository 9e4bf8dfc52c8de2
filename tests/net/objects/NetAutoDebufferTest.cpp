#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "avatar/live/FaceFrame.h"
#include "net/objects/NetAutoDebufferFaceFrame.h"
#include "net/objects/NetAutoDebufferQuaternion.h"
#include "net/objects/NetAutoDebufferVector3.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"

using Engine::Quaternion;
using Engine::Vector3;
using Zorvik::FaceFrame;
using Zorvik::NetAutoDebufferFaceFrame;
using Zorvik::NetAutoDebufferQuaternion;
using Zorvik::NetAutoDebufferVector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

Vector3 X(float x) { return Vector3(x, 0, 0); }
// A rotation about y by deg, distinct per sample.
Quaternion Yaw(float deg) { return Quaternion::Euler(0, deg, 0); }
FaceFrame Face(float weight) {
    FaceFrame f;
    f.m_blends.fill(weight);
    f.m_position = X(weight);
    f.m_rotation = Quaternion::identity;
    return f;
}

}  // namespace

// The first four samples are collected: vector and face frame show their
// initial output, the rotation its oldest sample; the fifth starts playout
// at the first sample's time.
TEST(NetAutoDebufferTest, PlayoutStartsAtTheFifthSampleFromTheFirstSamplesTime) {
    ZorvikTest::RuntimeHarness h;
    NetAutoDebufferVector3 v;
    NetAutoDebufferQuaternion q;
    NetAutoDebufferFaceFrame f;
    for (int i = 0; i < 4; ++i) {
        const float t = 10.0f + 0.1f * static_cast<float>(i);
        v.AddSampleVector(t, X(static_cast<float>(i + 1)));
        q.AddSampleQuat(t, Yaw(10.0f * static_cast<float>(i + 1)));
        f.AddSample(t, Face(0.1f * static_cast<float>(i + 1)));
        EXPECT_EQ(v.GetSampleVector(kFrame), Vector3(0, 0, 0));
        EXPECT_EQ(q.GetSampleQuat(kFrame), Yaw(10));
        EXPECT_EQ(f.GetSample(kFrame).m_blends[7], 0.0f);
        EXPECT_EQ(f.GetSample(kFrame).m_rotation.w, 0.0f);
        EXPECT_TRUE(v.m_buffering);
    }
    v.AddSampleVector(10.4f, X(5));
    q.AddSampleQuat(10.4f, Yaw(50));
    f.AddSample(10.4f, Face(0.5f));
    EXPECT_FALSE(v.m_buffering);
    EXPECT_FLOAT_EQ(v.m_current_time, 10.0f);
    // Five queued: speed 1, a twentieth of a second is half way to the second sample.
    EXPECT_NEAR(v.GetSampleVector(0.05f).x, 1.5f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(q.GetSampleQuat(0.05f), Yaw(15)), 0.0f, 0.05f);
    EXPECT_NEAR(f.GetSample(0.05f).m_blends[51], 0.15f, 1e-4f);
    EXPECT_NEAR(v.m_current_time, 10.05f, 1e-5f);
}

// The speed moves a tenth of the way to its target each frame: towards 2
// with ten queued, towards 0.5 with three.
TEST(NetAutoDebufferTest, RubberFactorFollowsTheQueueLength) {
    ZorvikTest::RuntimeHarness h;
    NetAutoDebufferVector3 ten;
    for (int i = 0; i < 10; ++i) ten.AddSampleVector(100.0f * static_cast<float>(i), X(0));
    float expected = 1.0f;
    for (int k = 0; k < 40; ++k) {
        ten.GetSampleVector(0.0f);
        expected += (2.0f - expected) * 0.1f;
        ASSERT_NEAR(ten.m_rubber_factor, expected, 1e-5f) << k;
    }
    EXPECT_NEAR(ten.m_rubber_factor, 2.0f, 0.03f);

    NetAutoDebufferVector3 three;
    // Two stale samples go in the first frame, leaving three.
    for (float t : {0.0f, 0.001f, 0.002f, 100.0f, 200.0f}) three.AddSampleVector(t, X(t));
    three.GetSampleVector(0.01f);
    ASSERT_EQ(three.Count(), 3u);
    float previous = three.m_rubber_factor;
    for (int k = 0; k < 60; ++k) {
        three.GetSampleVector(0.0f);
        EXPECT_LT(three.m_rubber_factor, previous);
        previous = three.m_rubber_factor;
    }
    EXPECT_NEAR(three.m_rubber_factor, 0.5f, 0.01f);

    // The table of targets, with B = 5.
    struct Case {
        int queued;
        float target;
    };
    for (const Case c : {Case{1, 0.5f}, Case{3, 0.5f}, Case{4, 0.75f}, Case{5, 1.0f}, Case{10, 2.0f}, Case{25, 5.0f},
                         Case{40, 5.0f}}) {
        NetAutoDebufferVector3 b;
        for (int i = 0; i < 5; ++i) b.AddSampleVector(0.0f, X(0));
        b.GetSampleVector(0.0f);  // all at one time: played out, collecting again
        for (int i = 0; i < c.queued; ++i) b.AddSampleVector(1000.0f * static_cast<float>(i + 1), X(0));
        b.m_buffering = false;
        b.m_rubber_factor = 0.0f;
        b.GetSampleVector(0.0f);
        EXPECT_NEAR(b.m_rubber_factor, c.target * 0.1f, 1e-6f) << c.queued;
    }
}

// Samples that all carry the time 0 (the relay path): the output steps to
// the newest value once per five samples. While collecting again the vector
// and face frame hold the last played value, the rotation shows the oldest
// waiting sample.
TEST(NetAutoDebufferTest, SamplesAllStampedZeroStepOncePerFive) {
    ZorvikTest::RuntimeHarness h;
    NetAutoDebufferVector3 v;
    NetAutoDebufferQuaternion q;
    NetAutoDebufferFaceFrame f;
    int n = 0;
    for (int round = 1; round <= 3; ++round) {
        for (int i = 0; i < 5; ++i) {
            ++n;
            v.AddSampleVector(0.0f, X(static_cast<float>(n)));
            q.AddSampleQuat(0.0f, Yaw(static_cast<float>(n)));
            f.AddSample(0.0f, Face(0.01f * static_cast<float>(n)));
            if (i < 4) {
                const float last = static_cast<float>((round - 1) * 5);
                EXPECT_EQ(v.GetSampleVector(kFrame).x, last);
                EXPECT_FLOAT_EQ(f.GetSample(kFrame).m_blends[0], 0.01f * last);
                EXPECT_EQ(q.GetSampleQuat(kFrame), Yaw(static_cast<float>((round - 1) * 5 + 1)));
            }
        }
        EXPECT_EQ(v.GetSampleVector(kFrame).x, static_cast<float>(n));
        EXPECT_EQ(q.GetSampleQuat(kFrame), Yaw(static_cast<float>(n)));
        EXPECT_FLOAT_EQ(f.GetSample(kFrame).m_blends[0], 0.01f * static_cast<float>(n));
        EXPECT_TRUE(v.m_buffering);
        EXPECT_TRUE(v.Empty());
    }
}

// A sample that arrives behind a newer one (reordered on the way) is
// dropped, so the output never steps back; equal times are kept.
TEST(NetAutoDebufferTest, ReorderedSamplesAreDropped) {
    ZorvikTest::RuntimeHarness h;
    NetAutoDebufferVector3 v;
    for (float t : {1.0f, 1.1f, 1.2f, 1.3f, 1.4f}) v.AddSampleVector(t, X(t * 10.0f));
    v.AddSampleVector(1.15f, X(-1000));  // late, behind 1.4
    v.AddSampleVector(1.5f, X(15));
    float lowest = 1e9f, highest = -1e9f;
    for (int k = 0; k < 200 && !v.m_buffering; ++k) {
        const float x = v.GetSampleVector(kFrame).x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    EXPECT_GE(lowest, 10.0f);
    EXPECT_EQ(highest, 15.0f);
    EXPECT_EQ(v.DroppedSamples(), 1u);
    NetAutoDebufferVector3 same;
    for (int i = 0; i < 3; ++i) same.AddSampleVector(2.0f, X(1));
    EXPECT_EQ(same.Count(), 3u);
}

// The generic forms box the value; a value of another type is ignored. The
// frame's time is the runtime's frame time.
TEST(NetAutoDebufferTest, GenericFormsTakeOnlyTheirOwnTypeAndUseTheFrameTime) {
    ZorvikTest::RuntimeHarness h;
    NetAutoDebufferVector3 v;
    NetAutoDebufferQuaternion q;
    Zorvik::INetAutoDebuffer& gv = v;
    Zorvik::INetAutoDebuffer& gq = q;
    for (int i = 0; i < 5; ++i) {
        gv.AddSample(static_cast<float>(i), Zorvik::NetValue(X(static_cast<float>(i))));
        gv.AddSample(static_cast<float>(i), Zorvik::NetValue(Yaw(5)));
        gq.AddSample(static_cast<float>(i), Zorvik::NetValue(Yaw(static_cast<float>(i))));
        gq.AddSample(static_cast<float>(i), Zorvik::NetValue(std::int32_t{3}));
    }
    EXPECT_EQ(v.Count(), 5u);
    EXPECT_EQ(q.Count(), 5u);
    h.StepFrames(2, 0.5);
    ASSERT_DOUBLE_EQ(Engine::Time::deltaTime(), 0.5);
    const Zorvik::NetValue out = gv.GetSample();
    ASSERT_NE(out.As<Vector3>(), nullptr);
    EXPECT_NEAR(out.As<Vector3>()->x, 0.5f, 1e-5f);
    const Zorvik::NetValue rot = gq.GetSample();
    ASSERT_NE(rot.As<Quaternion>(), nullptr);
    EXPECT_NEAR(Quaternion::Angle(*rot.As<Quaternion>(), Yaw(0.5f)), 0.0f, 0.05f);
}

// A buffer whose owner plays nothing out keeps at most its cap, dropping the
// oldest; up to 25 samples nothing is dropped. Samples with a non-finite
// time or value are dropped.
TEST(NetAutoDebufferTest, QueuesAreCappedAndNonFiniteSamplesDropped) {
    ZorvikTest::RuntimeHarness h;
    constexpr std::size_t cap = NetAutoDebufferQuaternion::kMaxQueued;
    static_assert(cap >= 25, "the cap leaves the playout unchanged up to 25 queued samples");
    NetAutoDebufferQuaternion q;
    for (int i = 0; i < 25; ++i) q.AddSampleQuat(static_cast<float>(i), Yaw(static_cast<float>(i)));
    EXPECT_EQ(q.Count(), 25u);
    EXPECT_EQ(q.DroppedSamples(), 0u);
    for (int i = 25; i < 10000; ++i) q.AddSampleQuat(static_cast<float>(i), Yaw(static_cast<float>(i % 360)));
    EXPECT_EQ(q.Count(), cap);
    EXPECT_EQ(q.At(0).m_time, static_cast<float>(10000 - cap));
    EXPECT_EQ(q.At(cap - 1).m_time, 9999.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    NetAutoDebufferVector3 v;
    NetAutoDebufferFaceFrame f;
    NetAutoDebufferQuaternion r;
    for (float t : {nan, inf, -inf}) {
        v.AddSampleVector(t, X(1));
        f.AddSample(t, Face(1));
        r.AddSampleQuat(t, Yaw(1));
    }
    v.AddSampleVector(1.0f, Vector3(nan, 0, 0));
    r.AddSampleQuat(1.0f, Quaternion(0, inf, 0, 1));
    EXPECT_TRUE(v.Empty());
    EXPECT_TRUE(f.Empty());
    EXPECT_TRUE(r.Empty());
    EXPECT_EQ(r.GetSampleQuat(kFrame), Quaternion::identity);
}
