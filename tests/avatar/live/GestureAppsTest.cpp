// Two apps through the relay with voice: what one member's avatar gestures
// plays on the other's copy of it from the replicated index (a dynamic
// gesture's arms arriving with the pose), and the member's shield choice
// raises or lowers the copy's shield on the other side. Both users have done
// the avatar steps of onboarding, so every avatar rezzes in by itself.
// Ada gestures and speaks (the fields ride on her voice packets); Bea watches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/AvatarRezFx.h"
#include "avatar/live/PersonalShield.h"
#include "avatar/live/ZorvikAvatar.h"
#include "people/FriendState.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ik/IKLimbSolver.h"
#include "platform/physics/BoxCollider.h"
#include "support/NotificationDriver.h"
#include "voice/VoiceApps.h"

namespace {

using Zorvik::AvatarGestures;
using Zorvik::PersonalShield;
using Zorvik::ZorvikAvatar;
using State = AvatarGestures::State;
using Pref = PersonalShield::Preference;

constexpr int kFramesPerSecond = 60;
// The avatar's fields go out every quarter second.
constexpr int kFieldUpdateFrames = kFramesPerSecond / 4;

class GestureApps : public ZorvikTest::VoiceAppsTest {
protected:
    // Both onboarded users meet; their avatars rez in on both sides, and Ada
    // speaks from then on.
    void Meet() {
        moreCompleted = {"onboard_avatar", "avatar_2"};
        ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
        ASSERT_TRUE(Run([&] { return a->Do(RezzedIn) && b->Do(RezzedIn); }, 600)) << "an avatar never rezzed in";
        Speak(ZorvikTest::GatedTone(40.0, 0.0, 1));
        Seconds(0.5);
    }
    // Both avatars of this app are rezzing in or in (the rez-in turns on
    // their parts, the synchronised fields among them).
    static bool RezzedIn() {
        for (const bool remote : {false, true}) {
            ZorvikAvatar* av = AvatarOn(remote);
            const Zorvik::AvatarRezFx* fx = av ? av->gameObject()->GetComponent<Zorvik::AvatarRezFx>() : nullptr;
            if (!fx || fx->TargetRezVal() != 1.0f) return false;
        }
        return true;
    }
    static ZorvikAvatar* AvatarOn(bool remote) {
        for (ZorvikAvatar* av : Engine::Object::FindObjectsOfType<ZorvikAvatar>())
            if (av->IsRemote() == remote && av->GetNetBehaviourAvatar()) return av;
        return nullptr;
    }
    static AvatarGestures* GesturesOn(bool remote) {
        ZorvikAvatar* av = AvatarOn(remote);
        return av ? dynamic_cast<AvatarGestures*>(av->GetAvatarGestures()) : nullptr;
    }
    static PersonalShield* ShieldOn(bool remote) {
        ZorvikAvatar* av = AvatarOn(remote);
        return av ? dynamic_cast<PersonalShield*>(av->GetPersonalShield()) : nullptr;
    }
    // Bea's copy of Ada's avatar.
    AvatarGestures& Copy() { return *b->Do([] { return GesturesOn(true); }); }
    AvatarGestures& Own() { return *a->Do([] { return GesturesOn(false); }); }
    bool ShieldUp() {
        return b->Do([] {
            PersonalShield* s = ShieldOn(true);
            return s && s->GetComponent<Engine::BoxCollider>()->enabled;
        });
    }
    // Whether the copy's high-detail arm colliders are on (all four must agree).
    bool ArmCollidersOn() {
        return b->Do([] {
            const Zorvik::AvatarIK* ik = AvatarOn(true)->GetAvatarIK();
            int on = 0;
            for (const auto& c : ik->m_hd_colliders) on += c && c->gameObject()->activeSelf() ? 1 : 0;
            EXPECT_EQ(ik->m_hd_colliders.size(), 4u);
            EXPECT_TRUE(on == 0 || on == 4) << on << " of the arm colliders on";
            return on == 4;
        });
    }
    // The eight arm bones of an avatar (each arm's root and its three limb bones).
    static std::vector<Engine::Transform*> ArmBones(ZorvikAvatar* av) {
        std::vector<Engine::Transform*> bones;
        const Zorvik::AvatarIK* ik = av->GetAvatarIK();
        for (const Engine::IKLimbSolver* limb : {ik->m_l_arm_limb.get(), ik->m_r_arm_limb.get()})
            for (Engine::Transform* t : {limb->transform(), limb->bone1.get(), limb->bone2.get(), limb->bone3.get()})
                bones.push_back(t);
        return bones;
    }
    std::vector<Engine::Quaternion> ArmPose(ZorvikTest::SessionApp& app, bool remote) {
        return app.Do([&] {
            std::vector<Engine::Quaternion> q;
            for (Engine::Transform* t : ArmBones(AvatarOn(remote))) q.push_back(t->localRotation());
            return q;
        });
    }
    static bool SamePose(const std::vector<Engine::Quaternion>& x, const std::vector<Engine::Quaternion>& y) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (std::abs(Engine::Quaternion::Dot(x[i], y[i])) < 0.9995f) return false;
        return true;
    }
    // Bea bends her copy's arms out of whatever pose they held.
    void BendCopysArms() {
        b->Do([] {
            for (Engine::Transform* t : ArmBones(AvatarOn(true))) t->SetLocalRotation(Engine::Quaternion::Euler(35, 50, 65));
            return 0;
        });
    }
    // Steps until cond holds, at most `frames`; the frames it took, or -1.
    int FramesUntil(const std::function<bool()>& cond, int frames) {
        int n = 0;
        const bool ok = Run([&] {
            ++n;
            return cond();
        }, frames);
        return ok ? n : -1;
    }
};

// Consecutive repeats dropped.
std::vector<State> Phases(const std::vector<State>& seen) {
    std::vector<State> out;
    for (State s : seen)
        if (out.empty() || out.back() != s) out.push_back(s);
    return out;
}

TEST_F(GestureApps, APlainGesturePlaysOnTheCopyWithItsFadesAndASecondOneIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Meet());
    const int layer = Copy().m_gestures_default_layer_index;
    const int hands = Copy().m_gestures_hands_layer_index;
    ASSERT_GE(layer, 0);
    a->Do([] {
        GesturesOn(false)->playGesture(3);
        return 0;
    });
    struct Sample {
        State state;
        float weight;
        int stateHash;
        int handsHash;
        int index;
    };
    std::vector<Sample> seen;
    bool refused = false;
    ASSERT_TRUE(Run([&] {
        seen.push_back(b->Do([&] {
            AvatarGestures* g = GesturesOn(true);
            const Engine::Animator* an = AvatarOn(true)->GetAnimator();
            return Sample{g->m_state, an->GetLayerWeight(layer), an->GetCurrentAnimatorStateInfo(layer).stateHash,
                          an->GetCurrentAnimatorStateInfo(hands).stateHash, g->m_current_gesture_index};
        }));
        // Ada picks another gesture while hers plays on both sides.
        if (!refused && seen.back().state == State::Playing) {
            refused = true;
            a->Do([] {
                GesturesOn(false)->playGesture(1);
                return 0;
            });
            EXPECT_TRUE(a->LoggedStarting("Can't play multiple gestures at the same time !"));
            EXPECT_EQ(Own().m_current_gesture_index, 3) << "Ada's first gesture goes on";
        }
        return refused && seen.back().state == State::Default && !Own().IsPlayingAnyGesture();
    }, 600)) << "the copy never played gesture 3 through";

    std::vector<State> states;
    for (const Sample& s : seen) states.push_back(s.state);
    const std::vector<State> phases = Phases(states);
    const std::vector<State> expected{State::FadingIn, State::Playing, State::FadingOut, State::Default};
    ASSERT_GE(phases.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), phases.end() - 4)) << "FadingIn, Playing, FadingOut, Default";
    bool fadedIn = false, fadedOut = false, played = false;
    for (const Sample& s : seen) {
        const bool between = s.weight > 0.0f && s.weight < 1.0f;
        fadedIn = fadedIn || (s.state == State::FadingIn && between);
        fadedOut = fadedOut || (s.state == State::FadingOut && between);
        played = played || (s.state == State::Playing && s.stateHash == Engine::Animator::StringToHash("Point"));
        EXPECT_NE(s.index, 1) << "the refused gesture never reaches the copy";
        EXPECT_NE(s.handsHash, Engine::Animator::StringToHash("ThumbsUp"));
    }
    EXPECT_TRUE(fadedIn && fadedOut) << "the layer's weight passes between 0 and 1 both ways";
    EXPECT_TRUE(played) << "gesture 3's state plays on its layer";
    EXPECT_EQ(seen.back().stateHash, Engine::Animator::StringToHash("Default_State"));
    EXPECT_EQ(seen.back().weight, 0.0f);
}

TEST_F(GestureApps, DynamicGestureTwoPlaysAsZeroOnTheCopyWithTheArmsFromThePose) {
    ASSERT_NO_FATAL_FAILURE(Meet());
    // Idle poses carry no arms: the copy's bent arms stay bent.
    BendCopysArms();
    const std::vector<Engine::Quaternion> bent = ArmPose(*b, true);
    Seconds(0.5);
    ASSERT_TRUE(SamePose(ArmPose(*b, true), bent)) << "arms arrived without a dynamic gesture";
    ASSERT_FALSE(SamePose(ArmPose(*a, false), bent));

    // Gesture 2 reaches Ada's right hand toward its authored target.
    auto reach = [&] {
        return a->Do([] {
            Engine::Transform* av = AvatarOn(false)->transform();
            return (av->Find("Body/GestureTargets/Beckon")->position() -
                    AvatarOn(false)->GetAvatarIK()->m_r_arm_limb->bone3->position())
                .magnitude();
        });
    };
    const float apart = reach();
    a->Do([] {
        GesturesOn(false)->playDynamicGesture(2);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Copy().IsPlayingDynamicGesture(); }, 120)) << "the copy never started a dynamic gesture";
    EXPECT_EQ(Own().m_current_gesture_index, static_cast<int>(Own().m_gestures.size()) + 2);
    EXPECT_EQ(Copy().m_current_dynamic_gesture.get(), &Copy().m_dynamic_gestures[0]) << "dynamic gesture 0 plays";
    // Its fade-in state on gesture 0's layer, where Ada's own plays gesture 2's on the hands layer.
    const int copyLayer = Copy().m_gestures_default_layer_index;
    ASSERT_TRUE(Run([&] {
        return b->Do([&] {
            return AvatarOn(true)->GetAnimator()->GetCurrentAnimatorStateInfo(copyLayer).stateHash ==
                   Engine::Animator::StringToHash("PointAt_In");
        });
    }, 30));
    EXPECT_EQ(a->Do([] {
        const AvatarGestures* g = GesturesOn(false);
        return AvatarOn(false)->GetAnimator()->GetCurrentAnimatorStateInfo(g->m_gestures_hands_layer_index).stateHash;
    }), Engine::Animator::StringToHash("Beckon_In"));

    BendCopysArms();
    ASSERT_TRUE(Run([&] { return SamePose(ArmPose(*b, true), ArmPose(*a, false)); }, 60))
        << "the copy's arms never took Ada's pose";
    // Her gesture reached well in by now.
    ASSERT_TRUE(Run([&] { return Own().m_state == State::Playing; }, 60));
    EXPECT_LT(reach(), apart - 0.1f) << apart << " Ada's hand reaches toward gesture 2's target";

    a->Do([] {
        GesturesOn(false)->finishDynamicGesture();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !Copy().IsPlayingAnyGesture() && !Own().IsPlayingAnyGesture(); }, 300))
        << "the copy's dynamic gesture never finished with Ada's";
}

TEST_F(GestureApps, AnIndexChangedWithinTheModeSwitchDelayIsNeverPlayed) {
    ASSERT_NO_FATAL_FAILURE(Meet());
    // Ada's hands become tracked (as her headset's tracking would set them); the copy follows her hands flag.
    a->Do([] {
        AvatarOn(false)->GetAvatarIK()->SetIKHandsActive(true);
        GesturesOn(false)->SetGesturesMode(AvatarGestures::Mode::Tracked);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Copy().GesturesMode() == AvatarGestures::Mode::Tracked; }, 120));
    Seconds(1.0);

    // Back to animated hands, and a gesture in the same frame.
    a->Do([] {
        AvatarOn(false)->GetAvatarIK()->SetIKHandsActive(false);
        GesturesOn(false)->SetGesturesMode(AvatarGestures::Mode::Animated);
        GesturesOn(false)->playGesture(2);
        return 0;
    });
    bool arrived = false, played = false;
    Run([&] {
        const AvatarGestures& copy = Copy();
        arrived = arrived || (copy.GesturesMode() == AvatarGestures::Mode::Animated && copy.m_current_gesture_index == 2);
        played = played || copy.IsPlayingAnyGesture();
        return !Own().IsPlayingAnyGesture();
    }, 600);
    EXPECT_TRUE(arrived) << "index 2 reached the copy";
    EXPECT_FALSE(played) << "the copy played an index that changed during its switch delay";

    // Well after the switch a new index plays.
    Seconds(0.5);
    a->Do([] {
        GesturesOn(false)->playGesture(3);
        return 0;
    });
    EXPECT_TRUE(Run([&] { return Copy().IsPlayingAnyGesture() && Copy().m_current_gesture_index == 3; }, 120));
}

TEST_F(GestureApps, EveryoneRaisesTheCopysShieldWithinOneFieldUpdateAndTurnsItsArmCollidersOff) {
    ASSERT_NO_FATAL_FAILURE(Meet());
    ASSERT_FALSE(ShieldUp());
    ASSERT_TRUE(ArmCollidersOn()) << "a copy with its shield down keeps its arm colliders";
    a->Do([] {
        ShieldOn(false)->SetPreference(Pref::Everyone);
        return 0;
    });
    const int frames = FramesUntil([&] { return ShieldUp(); }, 300);
    ASSERT_GT(frames, 0) << "the copy's shield never rose";
    EXPECT_LE(frames, kFieldUpdateFrames + 3) << "more than one field update";
    EXPECT_FALSE(ArmCollidersOn());
    // The owner's own shield is left as authored on her own client.
    EXPECT_FALSE(a->Do([] { return ShieldOn(false)->GetComponent<Engine::BoxCollider>()->enabled; }));
    // And her own avatar keeps its high-detail arm colliders off there.
    EXPECT_TRUE(a->Do([] {
        for (const auto& c : AvatarOn(false)->GetAvatarIK()->m_hd_colliders)
            if (!c || c->gameObject()->activeSelf()) return false;
        return true;
    }));

    a->Do([] {
        ShieldOn(false)->SetPreference(Pref::None);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return !ShieldUp(); }, 60));
    EXPECT_TRUE(ArmCollidersOn());
}

TEST_F(GestureApps, FriendsRaisesTheShieldAgainstANonFriendAndDropsItSoonAfterTheyBecomeFriends) {
    ASSERT_NO_FATAL_FAILURE(Meet());
    a->Do([] {
        ShieldOn(false)->SetPreference(Pref::Friends);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return ShieldUp(); }, 60)) << "Ada is not Bea's friend: up after the first poll";
    EXPECT_EQ(b->Do([] { return ShieldOn(true)->netPreference; }), Pref::Friends);
    Seconds(2.0);
    ASSERT_TRUE(ShieldUp()) << "later polls keep it up";

    // Each change of their friendship shows within a poll's second, at
    // whatever point of the poll it falls (each wait starts at a pass).
    const std::string ada = a->account;
    bool friends = false;
    for (const int offset : {0, 25, 50, 5}) {
        Run([] { return false; }, offset);
        friends = !friends;
        b->Do([&] {
            b->friends->SetState(ada, friends ? Zorvik::FriendState::FRIEND : Zorvik::FriendState::UNKNOWN);
            return 0;
        });
        const int frames = FramesUntil([&] { return ShieldUp() != friends; }, 300);
        ASSERT_GT(frames, 0) << (friends ? "the shield stayed up against a friend" : "never rose again");
        EXPECT_LE(frames, kFramesPerSecond + 2) << frames << " frames: more than a poll's second, " << offset << " frames after a pass";
        EXPECT_EQ(ArmCollidersOn(), friends);
    }
}

TEST_F(GestureApps, ThreePressesOnTheOwnShieldShowEachChoiceReplacingTheLast) {
    ASSERT_NO_FATAL_FAILURE(Meet());
    const std::vector<std::string> texts{"Personal Shield is Off for Friends", "Personal Shield is On",
                                         "Personal Shield is Off"};
    const std::vector<Pref> prefs{Pref::Friends, Pref::Everyone, Pref::None};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        a->Do([] {
            PersonalShield::GetLocalShield()->NextPreference();
            return 0;
        });
        Run([] { return false; }, 2);
        EXPECT_EQ(a->Do([] { return PersonalShield::GetLocalShield()->netPreference; }), prefs[i]);
        const std::vector<std::string> notes = a->Notes();
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.back(), texts[i]);
        // Only the newest shield notice is up.
        const std::vector<std::string> stack = a->Do([] { return ZorvikTest::NotificationDriver::Stack(); });
        EXPECT_EQ(std::count_if(stack.begin(), stack.end(),
                                [](const std::string& t) { return t.rfind("Personal Shield is ", 0) == 0; }),
                  1)
            << texts[i];
        EXPECT_NE(std::find(stack.begin(), stack.end(), texts[i]), stack.end()) << texts[i];
    }
    // Bea's copy follows the last choice.
    EXPECT_TRUE(Run([&] { return b->Do([] { return ShieldOn(true)->netPreference == Pref::None; }); }, 60));
}

}  // namespace
