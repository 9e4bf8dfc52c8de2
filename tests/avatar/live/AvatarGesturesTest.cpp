// Gestures on the app's avatar template, with the animator's state time
// running: lifetimes, the replicated index on a remote copy, tracked poses
// from hostile indices, and the pointing demo's scene objects.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "LiveAvatarFixture.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ik/IKAimSolver.h"
#include "support/RuntimeHarness.h"

namespace {

using G = Zorvik::AvatarGestures;

// An avatar with its gestures and animator, ready for play. The harness is declared first, so it
// is there before the avatar is made and goes after it.
struct World {
    ZorvikTest::RuntimeHarness h;
    LiveAvatarTest::Avatar a;
    G* g = nullptr;
    Engine::Animator* anim = nullptr;

    explicit World(bool remote) {
        a = LiveAvatarTest::MakeAvatar(remote ? Zorvik::NetOwner::Remote : Zorvik::NetOwner::Local);
        // Set before the first frames run, so the avatar starts up as the user's own.
        if (!remote) Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
        h.StepFrames(2);
        a.root->GetAvatarIK()->SetRemote(remote);
        // Null if the avatar's gestures are of another type; the first test asserts that they are
        // not.
        g = dynamic_cast<G*>(a.root->GetAvatarGestures());
        anim = a.root->GetAnimator();
        // An index that arrives during that delay is not played, so tests may set one only after
        // these frames.
        h.StepFrames(20);  // past the wake's mode-switch delay
    }
    int Layer(const char* name) const { return anim->GetLayerIndex(name); }
};

TEST(AvatarGestures, APlainGestureFadesInPlaysFadesOutAndReturnsToTheDefaultState) {
    World w(false);
    ASSERT_NE(w.g, nullptr);
    const int layer = w.Layer(G::c_default_layer_name);
    ASSERT_GE(layer, 0);
    w.g->playGesture(3);
    EXPECT_EQ(w.g->m_current_gesture_index, 3);
    // The list starts with the state right after the call, because the fade-in begins inside
    // playGesture and not in the next frame.
    std::vector<G::State> seen{w.g->m_state};
    float maxWeight = 0;
    // The cap of 400 frames turns a gesture that never ends into a failed comparison instead of an
    // endless loop.
    for (int i = 0; i < 400 && w.g->m_state != G::State::Default; ++i) {
        w.h.StepFrames(1);
        maxWeight = std::max(maxWeight, w.anim->GetLayerWeight(layer));
        // Only changes are recorded, so the list is the order of states whatever number of frames
        // each one lasts.
        if (seen.back() != w.g->m_state) seen.push_back(w.g->m_state);
        if (i == 3) {
            w.g->playGesture(1);  // a second gesture while the first plays
            w.h.ExpectLogged("Can't play multiple gestures at the same time !");
            EXPECT_EQ(w.g->m_current_gesture_index, 3);
        }
    }
    const std::vector<G::State> want{G::State::FadingIn, G::State::Playing, G::State::FadingOut, G::State::Default};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(maxWeight, 1.0f);
    EXPECT_EQ(w.anim->GetLayerWeight(layer), 0.0f);
    EXPECT_EQ(w.anim->GetCurrentAnimatorStateInfo(layer).stateHash, Engine::Animator::StringToHash("Default_State"));
    // -1 stands for no gesture.
    EXPECT_EQ(w.g->m_current_gesture_index, -1);

    // One index below the range and one above it, through both playing and queueing.
    for (const int bad : {-1, 99}) {
        w.g->playGesture(bad);
        w.g->queueGesture(bad);
    }
    w.h.ExpectLogged("Gesture index out of bounds!");
    EXPECT_FALSE(w.g->IsPlayingAnyGesture());
}

TEST(AvatarGestures, AZeroFadeCompletesInItsFrame) {
    World w(false);
    // With no time to fade, the state must go through FadingIn within the call itself; no frame is
    // stepped before the checks.
    w.g->m_gestures[0].m_fade_in_time = 0;
    w.g->playGesture(0);
    EXPECT_EQ(w.g->m_state, G::State::Playing);
    EXPECT_EQ(w.anim->GetLayerWeight(w.Layer(G::c_default_layer_name)), 1.0f);
}

TEST(AvatarGestures, FinishingDuringTheDynamicFadeInSkipsTheMainAnimation) {
    World w(false);
    const int layer = w.Layer(G::c_default_layer_name);
    w.g->playDynamicGesture(0);
    // Dynamic gestures are numbered after the plain ones, so dynamic gesture 0 has the count of
    // plain gestures as its index.
    EXPECT_EQ(w.g->m_current_gesture_index, static_cast<int>(w.g->m_gestures.size()));
    w.h.StepFrames(2);
    EXPECT_EQ(w.g->m_state, G::State::FadingIn);
    // The call comes while the fade-in still runs, so the finish has to wait in a state of its
    // own.
    w.g->finishDynamicGesture();
    EXPECT_EQ(w.g->m_state, G::State::DynamicFinishCall);
    const int loop = Engine::Animator::StringToHash("PointAt_Loop");
    bool loopPlayed = false;
    for (int i = 0; i < 400 && w.g->m_state != G::State::Default; ++i) {
        w.h.StepFrames(1);
        // Checked after every frame, since the loop state could otherwise come and go unseen
        // before the gesture ends.
        if (w.anim->GetCurrentAnimatorStateInfo(layer).stateHash == loop) loopPlayed = true;
    }
    EXPECT_FALSE(loopPlayed);
    EXPECT_EQ(w.g->m_state, G::State::Default);
    EXPECT_FALSE(w.g->IsPlayingDynamicGesture());
    // Nothing is active any more, so this call is refused with a log line.
    w.g->finishDynamicGesture();
    w.h.ExpectLogged("Trying to finish a dynamic gesture when no dynamic gesture is active!");
}

TEST(AvatarGestures, AuthoredTargetsAreFoundByPathAndSteerTheArmWhileTheGestureRuns) {
    World w(false);
    Engine::Transform* point = w.a.go->transform()->Find("Body/GestureTargets/PointAt");
    ASSERT_NE(point, nullptr);
    const G::GestureIKTarget& authored = w.g->m_dynamic_gestures[0].m_ik_targets.at(0);
    EXPECT_EQ(authored.m_chain, G::IKChain::RightArm);
    // The gesture is authored with a path; by now it has been resolved to the transform found
    // under the avatar.
    EXPECT_EQ(authored.m_IK_target.get(), point);
    Zorvik::AvatarIK* ik = w.a.root->GetAvatarIK();
    Engine::Transform* hand = ik->m_r_wrist_aim->transform();
    // The distance at rest, for comparison with the reach below.
    const float before = (hand->position() - point->position()).magnitude();
    w.g->playDynamicGesture(0);
    // Enough frames for the fade-in to finish, so the arm's weight can be expected at its full 1.
    w.h.StepFrames(60);
    ASSERT_EQ(w.g->m_state, G::State::Playing);
    EXPECT_EQ(ik->m_right_arm_target.get(), point);
    EXPECT_EQ(ik->m_right_arm_weight, 1.0f);
    // The margin of 0.05 asks for a real reach rather than a slight drift of the hand.
    EXPECT_LT((hand->position() - point->position()).magnitude(), before - 0.05f) << "the hand reaches toward it";
    w.g->finishDynamicGesture();
    w.h.StepFrames(120);
    // Once the gesture is over, both the target and its weight must be released, or the arm would
    // go on being steered.
    EXPECT_EQ(ik->m_right_arm_target.get(), nullptr);
    EXPECT_EQ(ik->m_right_arm_weight, 0.0f);

    // A path that names nothing is said, and leaves that target empty.
    Engine::GameObject* other = Engine::GameObject::Create("Other");
    auto* g = other->AddComponent<G>();
    G::DynamicGesture d;
    d.m_ik_targets.push_back(G::GestureIKTarget{});
    d.m_ik_targets.back().m_chain = G::IKChain::RightArm;
    d.m_ik_targets.back().m_IK_target_path = "Body/Nowhere";
    g->m_dynamic_gestures.push_back(d);
    g->m_avatar = Engine::Ref<Zorvik::ZorvikAvatar>(w.a.root);
    // Awake is what looks the paths up, so the gesture list and the avatar have to be filled in
    // before this call.
    g->Awake();
    w.h.ExpectLogged("Gesture IK target not found: Body/Nowhere");
    EXPECT_EQ(g->m_dynamic_gestures[0].m_ik_targets[0].m_IK_target.get(), nullptr);
}

TEST(AvatarGestures, TheRemoteCopyPlaysTheReplicatedIndexAndDynamicZeroForAnyDynamicIndex) {
    World w(true);
    const int plain = static_cast<int>(w.g->m_gestures.size());
    // By number this is dynamic gesture 2, yet the remote copy plays dynamic gesture 0, as the
    // pointer comparison below shows.
    w.g->m_current_gesture_index = plain + 2;
    w.h.StepFrames(1);
    ASSERT_TRUE(w.g->IsPlayingDynamicGesture());
    EXPECT_EQ(w.g->m_current_dynamic_gesture.get(), &w.g->m_dynamic_gestures[0]);
    // The remote copy gets no finish call; it ends the gesture when the index goes back to -1.
    w.g->m_current_gesture_index = -1;  // the owner ended it
    for (int i = 0; i < 400 && w.g->m_state != G::State::Default; ++i) w.h.StepFrames(1);
    EXPECT_EQ(w.g->m_state, G::State::Default);

    // An index that changes within the mode-switch delay is never played.
    w.g->SetGesturesMode(G::Mode::TrackedFingers);
    w.g->SetGesturesMode(G::Mode::Animated);
    w.g->m_current_gesture_index = 3;
    w.h.StepFrames(5);
    EXPECT_FALSE(w.g->IsPlayingAnyGesture());
    // The delay has run out by now, but an index that merely stays the same is not picked up late.
    w.h.StepFrames(30);
    EXPECT_FALSE(w.g->IsPlayingAnyGesture());
    // A further change after the delay is played in the next frame.
    w.g->m_current_gesture_index = 2;
    w.h.StepFrames(1);
    EXPECT_TRUE(w.g->IsPlayingAnyGesture());
}

TEST(AvatarGestures, TrackedPosesPackAndHostileIndicesAreIgnored) {
    // The right hand goes into the upper 16 bits: 5 * 65536 + 3 = 327683.
    EXPECT_EQ(G::PackTrackedPair(3, 5), 327683);
    // An index is cut to its low eight bits before packing, so 300 becomes 300 - 256 = 44.
    EXPECT_EQ(G::PackTrackedPair(300, 0), 44);
    int l = 0, r = 0;
    G::UnpackTrackedPair(327683, l, r);
    EXPECT_EQ(l, 3);
    EXPECT_EQ(r, 5);

    World w(true);
    const int count = static_cast<int>(w.g->m_tracked_gestures.size());
    // Poses 3 and 5 are used as valid indices further down, so at least six must exist.
    ASSERT_GT(count, 5);
    w.g->SetGesturesMode(G::Mode::Tracked);
    EXPECT_EQ(w.g->m_tracked_states[0].m_current_index, 0);
    // Waits out the mode switch, so that the values below are turned down for their content and
    // not for arriving early.
    w.h.StepFrames(30);
    // In turn: 65535 in the lower half, all bits set in the upper half, a left index just past the
    // last pose, and 32767 in both halves. Both hands must stay on pose 0.
    for (const std::int32_t hostile : {static_cast<std::int32_t>(0xFFFF), static_cast<std::int32_t>(0xFFFF0000u),
                                       G::PackTrackedPair(count, 200), static_cast<std::int32_t>(0x7FFF7FFF)}) {
        w.g->m_current_gesture_index = hostile;
        w.h.StepFrames(3);
        EXPECT_EQ(w.g->m_tracked_states[0].m_current_index, 0);
        EXPECT_EQ(w.g->m_tracked_states[1].m_current_index, 0);
    }
    w.g->m_current_gesture_index = G::PackTrackedPair(3, 5);
    // 12 frames are 0.2 s, which leaves room beyond the blend's 7.5 frames.
    w.h.StepFrames(12);  // a blend lasts 0.125 s
    EXPECT_EQ(w.g->getTrackedGestureFor(Zorvik::IKNode::Left_Hand), 3);
    EXPECT_EQ(w.g->getTrackedGestureFor(Zorvik::IKNode::Right_Hand), 5);
    // None is neither hand, so the request is logged and dropped.
    w.g->setNextTrackedGesture(Zorvik::IKNode::None, 1);
    w.h.ExpectLogged("Invalid IK node target!");

    // With no poses authored, Tracked starts without one.
    w.g->SetGesturesMode(G::Mode::Animated);
    // The poses are removed while the mode is Animated, so the switch to Tracked already meets an
    // empty list.
    w.g->m_tracked_gestures.clear();
    w.g->SetGesturesMode(G::Mode::Tracked);
    // Without poses there is no pose 0 to start on, and -1 marks the hand as having none.
    EXPECT_EQ(w.g->m_tracked_states[0].m_current_index, -1);
    w.g->m_current_gesture_index = G::PackTrackedPair(1, 1);
    w.h.StepFrames(40);
    EXPECT_EQ(w.g->m_tracked_states[1].m_current_index, -1);
}

TEST(AvatarGestures, TrackedPosesBendTheTemplatesFingerBonesAndNothingElseOfTheHand) {
    World w(true);
    Engine::Transform* wrist = w.a.root->GetAvatarIK()->m_l_wrist_aim->transform();
    Engine::Transform* collider = wrist->Find("L_WristCollider");
    ASSERT_NE(collider, nullptr);
    const Engine::Quaternion colliderBefore = collider->localRotation();
    w.g->SetGesturesMode(G::Mode::Tracked);
    // The fingers are the wrist's first five children, each three bones deep.
    const G::Hand& left = w.g->m_hands[G::c_left_hand];
    // Listed in the order of the wrist's children, with the pinky before the ring finger, since
    // the bones are found by position and not by name.
    const std::vector<std::pair<const std::array<Engine::Ref<Engine::Transform>, 3>*, std::string>> fingers{
        {&left.m_index, "L_Index"}, {&left.m_middle, "L_Middle"}, {&left.m_pinky, "L_Pinky"},
        {&left.m_ring, "L_Ring"},   {&left.m_thumb, "L_Thumb"}};
    for (const auto& [bones, name] : fingers)
        for (std::size_t k = 0; k < 3; ++k) {
            ASSERT_NE((*bones)[k].get(), nullptr) << name << k + 1;
            // Bone names count from 1 and the array from 0, so the first index bone is "L_Index1".
            EXPECT_EQ((*bones)[k]->name(), name + std::to_string(k + 1));
        }
    EXPECT_EQ(w.g->m_hands[G::c_right_hand].m_thumb[2]->name(), "R_Thumb3");

    // Left "Fist", right "Point", as the owner's packed pair says.
    auto index = [&](const std::string& pose) {
        for (std::size_t i = 0; i < w.g->m_tracked_gestures.size(); ++i)
            if (w.g->m_tracked_gestures[i].m_name == pose) return static_cast<int>(i);
        // A pose that is not found gives -1, which the assertions below turn into a failure.
        return -1;
    };
    const int fist = index("Fist"), point = index("Point");
    // Above 0 also rules out pose 0, which Tracked starts with, so both hands really have to move
    // to a new pose.
    ASSERT_GT(fist, 0);
    ASSERT_GT(point, 0);
    w.h.StepFrames(30);  // past the switch delay
    w.g->m_current_gesture_index = G::PackTrackedPair(fist, point);
    // Two blends of 0.125 s take 15 frames, and 20 leave a few to spare.
    w.h.StepFrames(20);  // a blend running when it arrives, then its own (0.125 s each)
    const G::TrackedGesture& f = w.g->m_tracked_gestures[static_cast<std::size_t>(fist)];
    const G::TrackedGesture& p = w.g->m_tracked_gestures[static_cast<std::size_t>(point)];
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.9999 allows a difference of about 1.6 degrees.
    EXPECT_GT(std::abs(Engine::Quaternion::Dot(left.m_index[1]->localRotation(), f.m_index.m_bone_2)), 0.9999f);
    EXPECT_GT(std::abs(Engine::Quaternion::Dot(left.m_thumb[2]->localRotation(), f.m_thumb.m_bone_3)), 0.9999f);
    const G::Hand& right = w.g->m_hands[G::c_right_hand];
    EXPECT_GT(std::abs(Engine::Quaternion::Dot(right.m_middle[0]->localRotation(), p.m_middle.m_bone_1)), 0.9999f);
    // The collider hangs under the same wrist as the finger bones, so it would turn if it were
    // taken for one of them.
    EXPECT_EQ(collider->localRotation(), colliderBefore) << "the wrist collider is no finger";
}

TEST(AvatarGestures, ThePointingDemoMakesItsObjectsAndTheyGoWhenTheGestureEnds) {
    World w(false);
    Engine::GameObject* target = Engine::GameObject::Create("Pointed At");
    target->transform()->SetPosition(Engine::Vector3(0, 1.5f, 2));
    // This one call makes the two helper objects and starts the dynamic gesture that uses them.
    w.g->DemoHandPoint(target);
    // Inactive objects are searched too, so a helper that was only switched off would still count
    // as left behind.
    auto find = [](const char* name) { return Engine::GameObject::FindIncludingInactive(name) != nullptr; };
    EXPECT_TRUE(find("Limited IK Target"));
    EXPECT_TRUE(find("Dynamic Gesture Goal"));
    EXPECT_TRUE(w.g->IsPlayingDynamicGesture());
    w.h.StepFrames(20);
    w.g->finishDynamicGesture();
    for (int i = 0; i < 400 && w.g->m_state != G::State::Default; ++i) w.h.StepFrames(1);
    // One more frame after the return to Default, so that the objects' removal has taken effect
    // before they are looked for.
    w.h.StepFrames(1);
    EXPECT_FALSE(find("Limited IK Target"));
    EXPECT_FALSE(find("Dynamic Gesture Goal"));
}

}  // namespace
