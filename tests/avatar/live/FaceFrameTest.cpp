#include <gtest/gtest.h>

#include <memory>

#include "avatar/live/FaceAnimation.h"
#include "avatar/live/FaceFrame.h"

using Engine::Quaternion;
using Engine::Vector3;
using Zorvik::FaceAnimation;
using Zorvik::FaceFrame;

namespace {

FaceFrame Frame(double ts, float weight, Vector3 pos, Quaternion rot) {
    FaceFrame f;
    f.m_timestamp = ts;
    f.m_blends.fill(weight);
    f.m_position = pos;
    f.m_rotation = rot;
    return f;
}

FaceAnimation Stamped(std::initializer_list<double> times) {
    FaceAnimation a;
    for (double t : times) a.m_frames.push_back(std::make_shared<FaceFrame>(Frame(t, 0, {}, Quaternion::identity)));
    return a;
}

}  // namespace

TEST(FaceFrameTest, EmptyAndCopiedFrames) {
    const FaceFrame empty;
    EXPECT_EQ(FaceFrame::c_maxBlendCount, 52);
    for (float w : empty.m_blends) EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(empty.m_timestamp, 0.0);
    EXPECT_EQ(empty.m_rotation.x + empty.m_rotation.y + empty.m_rotation.z + empty.m_rotation.w, 0.0f);
    FaceFrame source = Frame(3, 0.25f, {1, 2, 3}, Quaternion::Euler(10, 0, 0));
    const FaceFrame copy(source);
    source.m_blends[5] = 0.9f;
    EXPECT_EQ(copy.m_blends[5], 0.25f);
    EXPECT_EQ(copy.m_timestamp, 3.0);
    EXPECT_EQ(copy.m_position, Vector3(1, 2, 3));
}

// Factor 0 and 1 give the ends; 1.5 gives b's values with the time
// extrapolated; blending into a gives what blending into a third frame does.
TEST(FaceFrameTest, LerpClampsValuesButNotTheTime) {
    const FaceFrame a = Frame(1, 0.0f, {0, 0, 0}, Quaternion::identity);
    const FaceFrame b = Frame(3, 1.0f, {2, 4, 6}, Quaternion::Euler(0, 90, 0));
    struct Case {
        float lerp;
        double ts;
        float weight;
        Vector3 pos;
    };
    for (const Case& c : {Case{0.0f, 1.0, 0.0f, {0, 0, 0}}, Case{1.0f, 3.0, 1.0f, {2, 4, 6}},
                          Case{0.5f, 2.0, 0.5f, {1, 2, 3}}, Case{1.5f, 4.0, 1.0f, {2, 4, 6}},
                          Case{-1.0f, -1.0, 0.0f, {0, 0, 0}}}) {
        FaceFrame out;
        FaceFrame::Lerp(a, b, c.lerp, out);
        EXPECT_DOUBLE_EQ(out.m_timestamp, c.ts) << c.lerp;
        EXPECT_FLOAT_EQ(out.m_blends[51], c.weight) << c.lerp;
        EXPECT_EQ(out.m_position, c.pos) << c.lerp;
        EXPECT_NEAR(Quaternion::Dot(out.m_rotation, out.m_rotation), 1.0f, 1e-5f);
        FaceFrame into = a;
        FaceFrame::Lerp(into, b, c.lerp, into);
        EXPECT_EQ(into.m_blends, out.m_blends);
        EXPECT_EQ(into.m_timestamp, out.m_timestamp);
        EXPECT_EQ(into.m_rotation, out.m_rotation);
    }
    FaceFrame half;
    FaceFrame::Lerp(a, b, 0.5f, half);
    EXPECT_NEAR(Quaternion::Angle(half.m_rotation, Quaternion::Euler(0, 45, 0)), 0.0f, 0.01f);
}

TEST(FaceAnimationTest, LookUpByIndexAndTime) {
    FaceAnimation a = Stamped({0, 1, 2});
    EXPECT_EQ(a.frameCount(), 3u);
    EXPECT_EQ(a.animationTime(), 2.0);
    EXPECT_EQ(a.getFrame(3), nullptr);
    ASSERT_NE(a.getFrame(2), nullptr);
    for (auto [t, index] : {std::pair{-1.0, 0}, {0.0, 0}, {0.5, 0}, {1.0, 1}, {1.5, 1}, {2.0, 2}, {3.0, 2}})
        EXPECT_EQ(a.getFrameIndex(t), index) << t;
    EXPECT_EQ(FaceAnimation().getFrameIndex(0), -1);
    EXPECT_EQ(FaceAnimation(8).frameCount(), 0u);
    EXPECT_EQ(FaceAnimation().animationTime(), 0.0);

    auto replacement = std::make_shared<FaceFrame>(Frame(7, 0, {}, Quaternion::identity));
    a.setFrame(replacement, 1);
    a.setFrame(replacement, 3);
    EXPECT_EQ(a.getFrame(1), replacement);
    EXPECT_EQ(a.frameCount(), 3u);
}

TEST(FaceAnimationTest, TrimByCountAndTime) {
    struct Case {
        std::initializer_list<double> times;
        double trimTime;
        std::size_t left;
    };
    for (const Case& c : {Case{{0, 1, 2, 3}, 1.5, 2}, Case{{0, 1, 2, 3}, 1.0, 4}, Case{{0, 1, 2, 3}, 3.0, 4},
                          Case{{0, 1, 2, 3}, -1.0, 4}, Case{{0, 1, 2, 3}, 0.5, 1}, Case{{5}, 1.0, 1}}) {
        FaceAnimation a = Stamped(c.times);
        a.trimTo(c.trimTime);
        EXPECT_EQ(a.frameCount(), c.left) << c.trimTime;
    }
    FaceAnimation five = Stamped({0, 1, 2, 3, 4});
    five.trimTo(std::int32_t{1});
    EXPECT_EQ(five.frameCount(), 2u);
    five.trimTo(std::int32_t{7});
    EXPECT_EQ(five.frameCount(), 2u);
    five.trimTo(std::int32_t{-1});
    EXPECT_EQ(five.frameCount(), 0u);
}
