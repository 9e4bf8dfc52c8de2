// The talk layer from the voice's loudness, the seated pose and body shape,
// and the local user's look targets, on the app's avatar template.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "avatar/assembly/definition/ChangeClothes.h"
#include "avatar/live/AvatarIK.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "foundation/EventHandlers.h"
#include "LiveAvatarWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "xr/reality/ViewModeChanged.h"

namespace {

using Engine::Vector3;
using LiveAvatarTest::World;
using Zorvik::AvatarAnimation;
using Zorvik::ObjectOfInterest;

TEST(AvatarAnimation, LoudnessGivesTheTalkWeightFromEightToTwenty) {
    struct Case {
        float loudness, weight;
    };
    // The weight is (loudness - 8) / 12 held between 0 and 1: 14 gives 6 / 12 = 0.5 and 8.6 gives
    // 0.05. Negative input and NaN give 0.
    const Case cases[] = {{8, 0},    {14, 0.5f}, {20, 1},    {25, 1},
                          {-4, 0},   {0, 0},     {8.6f, 0.05f}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    World w;
    for (const Case& c : cases) {
        w.anim->SetLoudness(c.loudness);
        EXPECT_NEAR(w.anim->TalkLayerTarget(), c.weight, 1e-5f) << "loudness " << c.loudness;
        // NaN is unequal even to itself, so the stored value can be compared for the other cases
        // only.
        if (!std::isnan(c.loudness)) {
            EXPECT_EQ(w.anim->TalkLoudness, c.loudness);
        }
    }
}

TEST(AvatarAnimation, TheTemplateNamesItsLayersAndParameters) {
    World w;
    w.h.ExpectNoErrors();
    EXPECT_EQ(w.anim->TalkLayerIndex, w.animator->GetLayerIndex("Talk"));
    // A lookup that ended at the first layer or at a negative index on both sides would pass the
    // equality above; this rules that out.
    EXPECT_GT(w.anim->TalkLayerIndex, 0);
    EXPECT_EQ(w.anim->GestureDefaultLayerIndex, w.animator->GetLayerIndex("Gestures"));
    EXPECT_EQ(w.anim->GestureHandsOnlyLayerIndex, w.animator->GetLayerIndex("GesturesHands"));
    EXPECT_EQ(w.anim->GestureFullLayerIndex, w.animator->GetLayerIndex("GesturesFullBody"));
    for (const char* p : {"SittingType", "ThinFat", "DynamicGestureSpeed"}) EXPECT_TRUE(w.animator->HasParameter(p)) << p;
    EXPECT_EQ(w.anim->ParamSittingTypeHash, Engine::Animator::StringToHash("SittingType"));
    EXPECT_EQ(w.anim->ParamGestureSpeedHash, Engine::Animator::StringToHash("DynamicGestureSpeed"));
}

// The peak of the history counts from the frame after a value arrives, for 29 frames.
TEST(AvatarReceive, ASingleLoudFrameChangesNothingInItsFrameAndHoldsItsPeakForTheNext29) {
    World w;
    // The only loud reading. It is recorded in this call but does not count yet, so the target
    // stays 0.
    w.receive->UpdateLipSync(30);
    EXPECT_EQ(w.anim->TalkLayerTarget(), 0.0f);
    // The reading of 30 is the peak in the next 29 calls although they report silence. The call
    // after the loop no longer sees it, and the loudness falls to 0 in one step.
    for (int i = 1; i <= 29; ++i) {
        w.receive->UpdateLipSync(0);
        ASSERT_EQ(w.anim->TalkLoudness, 30.0f) << "frame " << i;
    }
    w.receive->UpdateLipSync(0);
    EXPECT_EQ(w.anim->TalkLoudness, 0.0f);
    // Negative readings never make a negative peak.
    for (int i = 0; i < 31; ++i) w.receive->UpdateLipSync(-12);
    // After 31 readings of -12 the history holds nothing else, yet the peak stays at 0.
    EXPECT_EQ(w.anim->TalkLoudness, 0.0f);
    // The floor belongs to the peak, not to the history: the negative reading is stored as it
    // came.
    EXPECT_EQ(w.receive->m_loudnessHistory[Zorvik::AvatarReceive::kHistoryLength - 1], -12.0f);
}

TEST(AvatarReceive, SustainedLoudnessOpensTheMouthInOneSecondAndItClosesOverOneAfterTheHistoryEmpties) {
    World w;
    w.Say(20);
    // The first frame only records the value; from the second the target is 1.
    w.h.StepFrames(2);
    EXPECT_EQ(w.anim->TalkLayerTarget(), 1.0f);
    // The target has only been set in this frame; the weight starts to move in the next one.
    EXPECT_EQ(w.Talk(), 0.0f);
    w.h.StepFrames(30);
    // The weight moves by 1/60 a frame, a full swing in 60 frames, so 30 frames bring it to 0.5.
    EXPECT_NEAR(w.Talk(), 0.5f, 1e-4f);
    w.h.StepFrames(30);
    EXPECT_NEAR(w.Talk(), 1.0f, 1e-4f);
    EXPECT_EQ(w.anim->TalkLoudness, 20.0f);

    w.Say(0);
    // The 20s recorded earlier leave the history one by one, so silence shows in the target only
    // with the 30th quiet frame.
    w.h.StepFrames(29);
    EXPECT_EQ(w.anim->TalkLayerTarget(), 1.0f) << "the last loud values are still in the history";
    w.h.StepFrames(1);
    EXPECT_EQ(w.anim->TalkLayerTarget(), 0.0f);
    // As on opening, the weight is still where it was in the frame that changes the target.
    EXPECT_NEAR(w.Talk(), 1.0f, 1e-4f);
    w.h.StepFrames(30);
    EXPECT_NEAR(w.Talk(), 0.5f, 1e-4f);
    w.h.StepFrames(30);
    EXPECT_NEAR(w.Talk(), 0.0f, 1e-4f);
}

TEST(AvatarAnimation, AnOverrideAppliesAtOnceAndADisabledAnimationLeavesTheWeightWhereItWas) {
    World w;
    // The override writes the layer's weight directly, without the ramp of one second, so no frame
    // is needed before the check.
    w.anim->_talkLayerOverride(0.7f);
    EXPECT_FLOAT_EQ(w.Talk(), 0.7f);
    EXPECT_FLOAT_EQ(w.anim->TalkLayerCurrent(), 0.7f);
    // With the receiver off, no new loudness comes in to replace the override, and the weight
    // stays at 0.7.
    w.receive->SetEnabled(false);
    w.h.StepFrames(10);
    EXPECT_FLOAT_EQ(w.Talk(), 0.7f) << "nothing new was heard";
    // This sets a target of 0, which would close the mouth over the next frames. Disabling the
    // animation before any frame runs keeps the weight from following it.
    w.anim->SetLoudness(0);
    w.anim->SetEnabled(false);
    w.h.StepFrames(10);
    EXPECT_FLOAT_EQ(w.Talk(), 0.7f);
}

TEST(AvatarAnimation, FloatingFeetAndCrossedLegsSetTheSittingTypeAfterEachLoad) {
    World w;
    auto* clothes = dynamic_cast<Zorvik::ChangeClothes*>(w.a.root->GetChangeClothes());
    ASSERT_NE(clothes, nullptr);
    auto* library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
    auto* place = Engine::GameObject::Create("Place")->AddComponent<Zorvik::Experience>();
    library->currentExperience = place;
    struct Case {
        bool floating, crossed;
        float sitting;
    };
    // The sitting type is 2 for floating feet plus 1 for crossed legs, so the four combinations
    // give 0 to 3.
    for (const Case c : {Case{false, false, 0}, Case{false, true, 1}, Case{true, false, 2}, Case{true, true, 3}}) {
        place->floatingFeet = c.floating;
        clothes->m_cross_legs = c.crossed;
        Zorvik::PostLoadExperience loaded;
        // Changing the fields does not touch the animator by itself; the sitting type is worked
        // out again when this event arrives.
        Zorvik::EventHandlers::Send(loaded);
        EXPECT_EQ(w.animator->GetFloat("SittingType"), c.sitting) << c.floating << c.crossed;
    }
    // Without a current experience feet stay on the ground.
    library->currentExperience = {};
    Zorvik::EventHandlers::Send(Zorvik::PostLoadExperience{});
    EXPECT_EQ(w.animator->GetFloat("SittingType"), 1.0f);
}

TEST(AvatarAnimation, TheBodySizeSetsThinFatAndQueuesTheHandsResync) {
    World w;
    auto* clothes = dynamic_cast<Zorvik::ChangeClothes*>(w.a.root->GetChangeClothes());
    clothes->m_body_info.m_body_size = 0.7f;
    // One call passes the body size on twice: to the animator's parameter and to the IK as a wrist
    // offset.
    w.anim->updateThinFatInfo();
    EXPECT_FLOAT_EQ(w.animator->GetFloat("ThinFat"), 0.7f);
    // Read before any frame is stepped, while the resync is still waiting to be carried out.
    EXPECT_TRUE(w.a.root->GetAvatarIK()->m_resync_to_wrists);
    EXPECT_FLOAT_EQ(w.a.root->GetAvatarIK()->m_wrist_size_offset, 0.7f);
}

// Expects two points 0.065 apart sideways and one 0.15 below, in that order, all on the head's
// object. A failed size assertion leaves this helper, not the calling test, but keeps the indexing
// below within range.
void ExpectStereoPoints(const World& w) {
    const auto points = w.HeadPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->Offset, Vector3(-0.0325f, 0, 0));
    EXPECT_EQ(points[1]->Offset, Vector3(0.0325f, 0, 0));
    EXPECT_EQ(points[2]->Offset, Vector3(0, -0.15f, 0));
    for (ObjectOfInterest* p : points) EXPECT_EQ(p->gameObject(), w.head->gameObject());
}

TEST(AvatarAnimation, TheLocalAvatarsLookTargetsAreReplacedAtEveryViewModeChange) {
    World w;
    ExpectStereoPoints(w);
    // Repeats of the same mode must replace the points, not add to them; if they added up there
    // would be 12 after three events.
    for (int i = 0; i < 3; ++i) Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Stereo));
    // Replaced components need a frame to go before the points are counted.
    w.h.StepFrames(1);
    ExpectStereoPoints(w);
    // Registered as they come, and gone from the registry with their components.
    EXPECT_EQ(w.registry->Objects.size(), 3u);
    for (const auto& o : w.registry->Objects) EXPECT_EQ(o->gameObject(), w.head->gameObject());

    // The mode is switched before the event is sent, so the handler already finds the new state.
    LiveAvatarTest::SetStereo(false);
    Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Mono));
    w.h.ExpectLogged("createLocalMonoObjectsOfInterest");
    w.h.StepFrames(1);
    // In mono the two points sit on different objects, one on the mono camera and one on the head,
    // so each object is asked separately.
    auto* mono = w.head->MonoCamera()->gameObject();
    const auto points = w.HeadPoints();
    ASSERT_EQ(points.size(), 2u);
    ASSERT_EQ(mono->GetComponents<ObjectOfInterest>().size(), 1u);
    EXPECT_EQ(mono->GetComponent<ObjectOfInterest>()->Offset, Vector3(0, 0, 0));
    ASSERT_EQ(w.head->gameObject()->GetComponents<ObjectOfInterest>().size(), 1u);
    EXPECT_EQ(w.head->gameObject()->GetComponent<ObjectOfInterest>()->Offset, Vector3(0, -0.3f, 0));
    EXPECT_EQ(w.registry->Objects.size(), 2u);
}

TEST(AvatarAnimation, ARemoteAvatarPutsNoLookTargetsOnTheHead) {
    World w(World::Kind::Remote);
    // The event that renews the points of the local avatar must make none for a remote one.
    Zorvik::EventHandlers::Send(Zorvik::ViewModeChanged(Zorvik::ViewModeChanged::ViewMode::Stereo));
    w.h.StepFrames(1);
    EXPECT_TRUE(w.HeadPoints().empty());
    EXPECT_TRUE(w.registry->Objects.empty());
}

// The head outlives the avatars: a left session's avatar takes its points along.
TEST(AvatarAnimation, TheLocalAvatarsLookTargetsGoWithIt) {
    World w;
    // Makes sure the points exist first; otherwise finding none at the end would prove nothing.
    ASSERT_EQ(w.HeadPoints().size(), 3u);
    // The points are components of the head, not of the avatar, so destroying the avatar does not
    // remove them by itself; the avatar has to do it.
    Engine::Object::Destroy(w.a.go.get());
    w.h.StepFrames(1);
    EXPECT_TRUE(w.HeadPoints().empty());
    EXPECT_TRUE(w.registry->Objects.empty());
}

}  // namespace

namespace {

// Pooled avatars start once: one that was another member's in an earlier
// session may come back as the local user's, and the local one may go.
TEST(AvatarAnimation, LookTargetsFollowTheLocalAvatarFromOneAvatarToAnother) {
    LiveAvatarTest::World w(LiveAvatarTest::World::Kind::Remote);
    // Being locally owned is not enough: until an avatar is set as the local instance, neither
    // gets points.
    LiveAvatarTest::Avatar mine = LiveAvatarTest::MakeAvatar(Zorvik::NetOwner::Local);
    w.h.StepFrames(1);
    ASSERT_TRUE(w.HeadPoints().empty()) << "nobody is the local user yet";

    // The local instance is set before init runs, so that init already finds this avatar to be the
    // user's.
    Zorvik::NetBehaviourAvatar::SetLocalInstance(w.a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
    w.a.root->_internal_init();
    w.h.StepFrames(1);
    EXPECT_EQ(w.HeadPoints().size(), 3u);
    // The avatar keeps its own list of the points it made, which is what it can clear them by
    // later.
    EXPECT_EQ(w.anim->m_on_avatar_ooi.size(), 3u);

    // The session is left, and in the next one another avatar is the user's.
    Zorvik::NetBehaviourAvatar::SetLocalInstance(nullptr);
    w.a.root->_internal_shutdown();
    w.h.StepFrames(1);
    EXPECT_TRUE(w.HeadPoints().empty());
    Zorvik::NetBehaviourAvatar::SetLocalInstance(mine.go->GetComponent<Zorvik::NetBehaviourAvatar>());
    mine.root->_internal_init();
    w.h.StepFrames(1);
    EXPECT_EQ(w.HeadPoints().size(), 3u);
    // The head has three points again, but they belong to the other avatar; the first one's list
    // stays empty and the registry holds no leftovers.
    EXPECT_TRUE(w.anim->m_on_avatar_ooi.empty());
    EXPECT_EQ(w.registry->Objects.size(), 3u);
}

}  // namespace
