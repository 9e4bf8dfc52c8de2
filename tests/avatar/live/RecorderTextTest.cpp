// The avatar recorders' texts: the documented examples, round trips, and
// what hostile or broken texts leave behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarPopulateTrackingHelper.h"
#include "avatar/live/GestureRecorder.h"
#include "avatar/live/TransformRecorder.h"
#include "LiveAvatarFixture.h"
#include "platform/ik/IKChainSolver.h"
#include "platform/math/Quaternion.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Quaternion;
using Zorvik::GestureRecorder;
using Zorvik::TransformRecorder;

// Compares only the start of each message, so the details that follow the prefix are left open.
// Calling rfind with position 0 tries the match at the beginning and nowhere else.
bool LoggedStarting(ZorvikTest::RuntimeHarness& h, const std::string& prefix) {
    for (const std::string& m : h.Messages())
        if (m.rfind(prefix, 0) == 0) return true;
    return false;
}

std::string Text(const TransformRecorder& r) {
    std::string s;
    r.toString(s);
    return s;
}

std::string Text(const GestureRecorder& r) {
    std::string s;
    r.toString(s);
    return s;
}

TEST(TransformRecorder, TheDocumentedTextReadsAndWritesExactly) {
    ZorvikTest::RuntimeHarness h;
    // Each frame is a time, a count of rotations and four numbers x, y, z, w for each. The single
    // number after the last frame is the head-only flag. Here that is time 0.5, 4 identity
    // rotations and flag 0.
    const std::string text = "0.5,4,0,0,0,1,0,0,0,1,0,0,0,1,0,0,0,1,0,";
    TransformRecorder r;
    ASSERT_TRUE(r.fromString(text));
    ASSERT_EQ(r.frameCount(), 1u);
    EXPECT_EQ(r.frames()[0].m_time, 0.5f);
    ASSERT_EQ(r.frames()[0].m_ik_info.size(), 4u);
    for (const Quaternion& q : r.frames()[0].m_ik_info) EXPECT_EQ(q, Quaternion::identity);
    EXPECT_FALSE(r.ForceHeadOnly());
    EXPECT_EQ(Text(r), text);

    TransformRecorder empty;
    // With no frames only the flag is left, so a lone number has to be read as the flag and not as
    // the time of a frame.
    EXPECT_EQ(Text(empty), "0,");
    ASSERT_TRUE(empty.fromString("0,"));
    EXPECT_FALSE(empty.hasFrames());
    h.ExpectNoErrors();
}

TEST(TransformRecorder, FramesAndHeadOnlyRoundTripToSevenDigits) {
    ZorvikTest::RuntimeHarness h;
    TransformRecorder r;
    r.SetForceHeadOnly(true);
    ASSERT_TRUE(r.fromString("0,2,0.1234567,-0.000015,0.7071068,0.7071068,1,0,0,0,1.0000001,0,1,"));
    // Set again after loading, so the text written next carries the flag whatever the load did to
    // it.
    r.SetForceHeadOnly(true);
    const std::string first = Text(r);
    TransformRecorder back;
    ASSERT_TRUE(back.fromString(first));
    // Nothing sets the flag on this recorder, so it can only have come from the text.
    EXPECT_TRUE(back.ForceHeadOnly());
    // The comparison is between two written texts, not with the input: the first writing rounds to
    // seven digits, and from then on the text must stay the same. The time 1.0000001, for example,
    // is written as 1 and read back as exactly 1.
    EXPECT_EQ(Text(back), first);
    EXPECT_NE(first.find("-1.5E-05"), std::string::npos) << first;
    ASSERT_EQ(back.frameCount(), 2u);
    EXPECT_EQ(back.frames()[1].m_time, 1.0f);
    EXPECT_EQ(back.frames()[1].m_ik_info.size(), 0u);
}

TEST(TransformRecorder, BrokenTextsKeepTheWholeFramesBeforeTheFaultAndLog) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t frames;
    };
    // One whole frame without the closing flag, so that each case can append its own fault.
    const std::string frame = "0.5,4,0,0,0,1,0,0,0,1,0,0,0,1,0,0,0,1,";
    // Frames are kept whole or not at all: the one cut after six of its sixteen numbers adds
    // nothing to the count. A count has to be refused before anything is sized by it, as with
    // 2147483647. A missing final comma is a fault too, even though every frame before it is
    // complete.
    const std::vector<Case> cases = {
        {"no final comma", frame + "0", 1},
        {"cut inside a frame", frame + "1,4,0,0,0,1,0,0", 1},
        {"comma-less remainder", frame + "123456789012", 1},
        {"huge count", frame + "1,2147483647,0,0,0,1,0,", 1},
        {"negative count", "1,-1,0,", 0},
        {"count above the largest bone list", "1,43,0,", 0},
        {"letters for the time", "abc,4,0,0,0,1,", 0},
        {"letters in a rotation", frame + "1,4,0,x,0,1,0,", 1},
        {"not a whole count", "1,4.5,0,0,0,1,0,", 0},
    };
    for (const Case& c : cases) {
        // A new harness for each case keeps a message logged by an earlier one from satisfying
        // this one.
        ZorvikTest::RuntimeHarness h;
        TransformRecorder r;
        // False does not mean empty: the frames read before the fault stay in the recorder.
        EXPECT_FALSE(r.fromString(c.text)) << c.name;
        EXPECT_EQ(r.frameCount(), c.frames) << c.name;
        EXPECT_TRUE(LoggedStarting(h, "Transform recording stopped reading")) << c.name;
    }
}

TEST(TransformRecorder, PlaybackBlendsForwardOnlyUntilRewound) {
    TransformRecorder r;
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    std::string text = "0,1,";
    // Completes the frame at time 0 with the identity, then adds a frame at time 1 turned 90
    // degrees about y, and the flag.
    text += "0,0,0,1,1,1,0,0.7071068,0,0.7071068,0,";
    ASSERT_TRUE(r.fromString(text));
    const std::vector<Quaternion> quarter = r.getFrame(0.25f);
    ASSERT_EQ(quarter.size(), 1u);
    const Quaternion want = Quaternion::Lerp(a, b, 0.25f);
    EXPECT_NEAR(quarter[0].y, want.y, 1e-5f);
    EXPECT_NEAR(quarter[0].w, want.w, 1e-5f);
    // Past the last frame its rotation is held. The call also moves the cursor to the end, which
    // the next line depends on.
    EXPECT_NEAR(r.getFrame(2)[0].y, 0.7071068f, 1e-6f);
    EXPECT_NEAR(r.getFrame(0.25f)[0].y, 0.7071068f, 1e-6f);  // the cursor stays
    r.resetPlayback();
    EXPECT_NEAR(r.getFrame(0.25f)[0].y, want.y, 1e-5f);
    // The bound is inclusive: a last frame at exactly 1 still counts as beyond 1.
    EXPECT_TRUE(r.hasFramesBeyond(1));
    EXPECT_FALSE(r.hasFramesBeyond(1.001f));

    // Same time twice: the later frame. Reloaded frames after a clear
    // without a rewind still answer.
    TransformRecorder same;
    // Two frames at one time leave a span of zero length, over which no blend fraction can be
    // worked out.
    ASSERT_TRUE(same.fromString("0,1,0,0,0,1,0,1,0,0.7071068,0,0.7071068,0,"));
    EXPECT_NEAR(same.getFrame(0)[0].y, 0.7071068f, 1e-6f);
    // Leaves the cursor at the end of the old frames, so that after the clear it no longer fits
    // the list. The check below asks only that one rotation comes back, not which.
    r.getFrame(5);
    r.clearFrames();
    ASSERT_TRUE(r.fromString("0,1,0,0,0,1,0,"));
    ASSERT_TRUE(r.fromString("1,1,0,0,0,1,0,"));
    EXPECT_EQ(r.getFrame(0.5f).size(), 1u);
}

TEST(TransformRecorder, LerpFramesKeepsTheLongerTail) {
    const std::vector<Quaternion> two{Quaternion::identity, Quaternion::Euler(90, 0, 0)};
    const std::vector<Quaternion> one{Quaternion::Euler(0, 90, 0)};
    // Index 1 exists only in the second list, so it is passed on unblended although the fraction
    // is 0.5.
    const std::vector<Quaternion> out = TransformRecorder::lerpFrames(one, two, 0.5f);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], two[1]);
}

TEST(AvatarPopulateTrackingHelper, RecordsAndPlaysTheHeadAndRefusesOtherLengths) {
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
    h.StepFrames(2);
    Zorvik::AvatarIK* ik = a.root->GetAvatarIK();
    ASSERT_NE(ik, nullptr);
    // The recording's head rotation, at index 2 of a frame, lands on this first bone of the neck
    // chain.
    Engine::Transform* neck1 = ik->m_neck_chain->bones[0].get();
    ASSERT_NE(neck1, nullptr);

    auto* helper = a.go->AddComponent<Zorvik::AvatarPopulateTrackingHelper>();
    helper->m_ik = Engine::Ref<Zorvik::AvatarIK>(ik);
    helper->m_recorder.addFrame(*ik, 0);
    ASSERT_EQ(helper->m_recorder.frames()[0].m_ik_info.size(), 4u);
    std::string text;
    helper->m_recorder.frames();
    // Only the third rotation, index 2, is turned, by 90 degrees about y, so the neck shows
    // whether the right entry was used.
    text = "0,4,0,0,0,1,0,0,0,1,0,0.7071068,0,0.7071068,0,0,0,1,0,";
    helper->m_recorder.clearFrames();
    ASSERT_TRUE(helper->m_recorder.fromString(text));
    // Turned off before the frame, so the neck's rotation read next comes from the playback and
    // not from the solver.
    ik->SetEnabled(false);
    h.StepFrames(1);
    EXPECT_NEAR(neck1->localRotation().y, 0.7071068f, 1e-6f);

    helper->applyFrameToAvatar(*ik, std::vector<Quaternion>(42));
    h.ExpectLogged("Incompatible amount of bones sent in avatar utility IK playback");
    // The same length of 42 that was just refused is accepted in head-only mode, where the head
    // entry at index 2 is applied.
    helper->m_recorder.SetForceHeadOnly(true);
    std::vector<Quaternion> fingers(42, Quaternion::identity);
    fingers[2] = Quaternion::Euler(30, 0, 0);
    helper->applyFrameToAvatar(*ik, fingers);
    EXPECT_NEAR(neck1->localRotation().x, fingers[2].x, 1e-6f);
}

TEST(GestureRecorder, TheDocumentedTextReadsAndWritesExactly) {
    ZorvikTest::RuntimeHarness h;
    GestureRecorder r;
    // Gesture texts are plain pairs of time and state, with neither a count nor a closing flag.
    ASSERT_TRUE(r.fromString("0.5,65539,1.25,0,"));
    ASSERT_EQ(r.frameCount(), 2u);
    EXPECT_EQ(r.frames()[0].m_gesture, 65539);
    EXPECT_EQ(r.frames()[1].m_time, 1.25f);
    EXPECT_EQ(Text(r), "0.5,65539,1.25,0,");

    GestureRecorder shortText;
    // A lone pair without its final comma reads as success with no frames, unlike the longer text
    // in the next test, which fails for the same omission.
    ASSERT_TRUE(shortText.fromString("0.5,3"));
    EXPECT_FALSE(shortText.hasFrames());
    ASSERT_TRUE(shortText.fromString("0.5,3,"));
    EXPECT_EQ(shortText.frameCount(), 1u);

    GestureRecorder times;
    times.addFrame(7, 0.000015f);
    times.addFrame(8, 1.0f / 3.0f);
    GestureRecorder back;
    ASSERT_TRUE(back.fromString(Text(times)));
    // Seven significant digits are written, with an exponent for small values, so a third becomes
    // 0.3333333.
    EXPECT_EQ(Text(back), "1.5E-05,7,0.3333333,8,");
    h.ExpectNoErrors();
}

TEST(GestureRecorder, BrokenTextsKeepTheFramesBeforeTheFaultAndLog) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t frames;
    };
    // Reading ends at the first fault and does not pick up again: the good pair 0.75,3 after the
    // letters is not kept. 2147483648 is one more than a signed 32-bit number can hold.
    const Case cases[] = {
        {"no final comma", "0.5,65539,1.25,0", 1},
        {"comma-less remainder", "0.5,1,1234567890", 1},
        {"letters for a number", "0.5,1,x,2,0.75,3,", 1},
        {"state beyond 32 bits", "0.5,2147483648,", 0},
    };
    for (const Case& c : cases) {
        ZorvikTest::RuntimeHarness h;
        GestureRecorder r;
        EXPECT_FALSE(r.fromString(c.text)) << c.name;
        EXPECT_EQ(r.frameCount(), c.frames) << c.name;
        EXPECT_TRUE(LoggedStarting(h, "Gesture recording stopped reading")) << c.name;
    }
}

TEST(GestureRecorder, PlaybackMovesForwardOnly) {
    GestureRecorder r;
    // With no frames the state is 0, not an error.
    EXPECT_EQ(r.getGestureState(1), 0);
    r.addFrame(1, 0);
    r.addFrame(2, 1);
    r.addFrame(3, 2);
    // A time before the first frame still gives the first frame's state.
    EXPECT_EQ(r.getGestureState(-1), 1);
    // States are held, not blended: 1.5 lies between the frames at 1 and 2 and gives the state set
    // at 1.
    EXPECT_EQ(r.getGestureState(1.5f), 2);
    EXPECT_EQ(r.getGestureState(0.5f), 2);  // never back
    EXPECT_EQ(r.getGestureState(2), 3);
    r.resetPlayback();
    EXPECT_EQ(r.getGestureState(0.5f), 1);
    EXPECT_TRUE(r.hasFramesBeyond(2));
}

}  // namespace
