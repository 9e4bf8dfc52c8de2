// Visible breath on the avatar template in the breathing test experience:
// Arctic breaths restart at random intervals on every seat 0 to 3, nothing
// shows on a seat outside them, under the sea a loud frame fires one talk
// puff and one shout burst with its sound, the local avatar pauses while a
// pane is open in VR but not in AR, the sloosh follows a head turn, and a
// template without its tongue bone says so.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LiveAvatarFixture.h"
#include "audio/ZorvikAudioSequenceContainer.h"
#include "audio/ZorvikMixer.h"
#include "platform/audio/AudioMixer.h"
#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/BreathInfo.h"
#include "avatar/live/BreathingAvatar.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "ui/panes/UIStack.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "support/RealityScript.h"

namespace {

using Engine::GameObject;
using Engine::ParticleSystem;
using Zorvik::BreathInfo;
using Zorvik::BreathingAvatar;
using Zorvik::NetOwner;

struct World {
    ZorvikTest::RuntimeHarness h;
    Zorvik::ExperienceLibrary* library = nullptr;
    Zorvik::Experience* experience = nullptr;
    BreathInfo* arctic = nullptr;
    BreathInfo* underSea = nullptr;

    explicit World(bool underTheSea = false) {
        library = GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
        GameObject* exp = Engine::Instantiate(LiveAvatarTest::Tmpl("Experiences/BreathingTest"));
        experience = exp->GetComponent<Zorvik::Experience>();
        arctic = exp->transform()->Find("Arctic")->gameObject()->GetComponent<BreathInfo>();
        underSea = exp->transform()->Find("UnderSea")->gameObject()->GetComponent<BreathInfo>();
        if (underTheSea) experience->BreathingEffects = Engine::Ref<BreathInfo>(underSea);
        library->currentExperience = Engine::Ref<Zorvik::Experience>(experience);
    }
};

struct Breather {
    LiveAvatarTest::Avatar a;
    BreathingAvatar* breathing = nullptr;
    Zorvik::NetBehaviourAvatar* net = nullptr;
    Zorvik::AvatarAnimation* anim = nullptr;
};

Breather Seat(World& w, int seat, NetOwner owner = NetOwner::Remote) {
    Breather b;
    b.a = LiveAvatarTest::MakeAvatar(owner);
    b.breathing = b.a.go->GetComponent<BreathingAvatar>();
    b.net = b.a.root->GetNetBehaviourAvatar();
    b.anim = b.a.root->GetAvatarAnimation();
    b.net->m_mySeatingIndex = seat;
    // As the network behaviour does after an experience load.
    b.net->reseating = true;
    w.h.StepFrames(3);
    return b;
}

ParticleSystem* Particles(const std::vector<Engine::Ref<GameObject>>& list, int seat) {
    return list.at(static_cast<std::size_t>(seat))->GetComponent<ParticleSystem>();
}

int TotalPlays(const BreathInfo& info) {
    int n = 0;
    for (int s = 0; s < 4; ++s) n += Particles(info.m_breath, s)->playCount() + Particles(info.m_talk, s)->playCount();
    return n;
}

TEST(Breathing, ArcticBreathsRestartEveryTwoToFourAndAHalfSecondsOnSeatsZeroToThree) {
    World w;
    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        Breather b = Seat(w, seat);
        ASSERT_TRUE(b.breathing->enabled());
        ASSERT_EQ(b.breathing->BreathInfo.get(), w.arctic);
        ParticleSystem* ps = Particles(w.arctic->m_breath, seat);
        std::vector<double> restarts;
        int plays = ps->playCount();
        for (int frame = 0; frame < 60 * 30; ++frame) {
            w.h.StepFrames(1);
            if (ps->playCount() != plays) restarts.push_back(frame * ZorvikTest::RuntimeHarness::kFrame);
            plays = ps->playCount();
        }
        ASSERT_GE(restarts.size(), 6u);
        bool differ = false;
        for (std::size_t i = 1; i < restarts.size(); ++i) {
            const double gap = restarts[i] - restarts[i - 1];
            EXPECT_GE(gap, 2.0 - 0.02);
            EXPECT_LE(gap, 4.5 + 0.02);
            differ |= std::abs(gap - (restarts[1] - restarts[0])) > 0.1;
        }
        EXPECT_TRUE(differ) << "the pauses are drawn afresh";
        // The effect sits at the avatar's mouth.
        const Engine::Vector3 mouth = b.breathing->TongueGO->position();
        EXPECT_LT((ps->transform()->position() - mouth).magnitude(), 1e-4f);
        Engine::Object::DestroyImmediate(b.a.go.get());
    }
}

TEST(Breathing, ASeatOutsideZeroToThreeShowsNothing) {
    World w(true);
    for (int seat : {4, -1, 1000}) {
        SCOPED_TRACE(seat);
        const int before = TotalPlays(*w.underSea);
        Breather b = Seat(w, seat);
        b.breathing->m_overrideTalk = true;
        b.breathing->m_overrideShout = true;
        w.h.StepFrames(60 * 6);
        EXPECT_EQ(TotalPlays(*w.underSea), before);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(Particles(w.underSea->m_breath, s)->emitCount(), 0);
            EXPECT_EQ(Particles(w.underSea->m_talk, s)->emitCount(), 0);
            EXPECT_EQ(Particles(w.underSea->m_shout, s)->emitCount(), 0);
        }
        Engine::Object::DestroyImmediate(b.a.go.get());
    }
}

TEST(Breathing, UnderTheSeaALoudFrameFiresOneTalkPuffAndOneShoutWithItsSound) {
    World w(true);
    Breather b = Seat(w, 2);
    // The avatar's voice, as heard from its member.
    auto* voice = b.a.go->AddComponent<Zorvik::NetVoiceTransmit>();
    voice->SetEnabled(false);
    b.a.go->GetComponent<Zorvik::NetBehaviourVoiceComms>()->m_transmitter = Engine::Ref<Zorvik::NetVoiceTransmit>(voice);
    ParticleSystem* talk = Particles(w.underSea->m_talk, 2);
    ParticleSystem* shout = Particles(w.underSea->m_shout, 2);
    auto* sound = GameObject::Find("ShoutSound2")->GetComponent<Zorvik::ZorvikAudioSequenceContainer>();
    // A long start delay keeps the sequence playing where the test can see it.
    sound->m_useInitialDelay = true;
    sound->m_initialDelayValue = 100;
    ASSERT_FALSE(sound->m_isPlayingSequence);
    // One loud voice frame: the talk loudness holds it for the next 29 frames.
    voice->m_loudness = 35;
    w.h.StepFrames(1);
    voice->m_loudness = 0;
    w.h.StepFrames(1);
    ASSERT_FLOAT_EQ(b.anim->TalkLoudness, 35);
    EXPECT_EQ(talk->emitCount(), 0);
    w.h.StepFrames(1);
    EXPECT_EQ(talk->emitCount(), 1);
    EXPECT_EQ(shout->emitCount(), 1);
    EXPECT_TRUE(sound->m_isPlayingSequence);
    // Then nothing for the talk delay of 0.1 s, though still loud.
    w.h.StepFrames(6);
    EXPECT_EQ(talk->emitCount(), 1);
    EXPECT_EQ(shout->emitCount(), 1);
    // The frame the 0.1 s run out (float steps of 1/60 s may need one more).
    w.h.StepFrames(2);
    EXPECT_EQ(talk->emitCount(), 2);
    EXPECT_EQ(shout->emitCount(), 2);
    // Other seats' objects are not this avatar's.
    EXPECT_EQ(Particles(w.underSea->m_talk, 1)->emitCount(), 0);
    // Quiet again once the hold is over.
    w.h.StepFrames(30);
    const int talked = talk->emitCount();
    w.h.StepFrames(30);
    EXPECT_EQ(talk->emitCount(), talked);
    // Between the talk and the shout trigger only talk puffs fire.
    voice->m_loudness = 25;
    const int shouted = shout->emitCount();
    w.h.StepFrames(30);
    EXPECT_GT(talk->emitCount(), talked);
    EXPECT_EQ(shout->emitCount(), shouted);
}

TEST(Breathing, AnOpenPaneStopsTheLocalAvatarsEffectsInVRButNotInAR) {
    World w;
    auto* stack = GameObject::Create("UIStack")->AddComponent<Zorvik::UIStack>();
    Breather mine = Seat(w, 0, NetOwner::Local);
    Breather theirs = Seat(w, 1, NetOwner::Remote);
    stack->Push(GameObject::Create("Pane"));
    ASSERT_TRUE(stack->IsActive());
    struct Case {
        Zorvik::ZorvikDynamicReality::Reality reality;
        bool mineGoesOn;
    };
    for (const Case c : {Case{Zorvik::ZorvikDynamicReality::Reality::Virtual, false},
                         Case{Zorvik::ZorvikDynamicReality::Reality::Augmented, true}}) {
        ZorvikTest::SetTargetReality(c.reality);
        ZorvikTest::SetCurrentReality(c.reality);
        const int mineBefore = Particles(w.arctic->m_breath, 0)->playCount();
        const int theirsBefore = Particles(w.arctic->m_breath, 1)->playCount();
        w.h.StepFrames(60 * 10);
        EXPECT_EQ(mine.breathing->stopFX, !c.mineGoesOn);
        EXPECT_EQ(Particles(w.arctic->m_breath, 0)->playCount() > mineBefore, c.mineGoesOn);
        EXPECT_FALSE(theirs.breathing->stopFX);
        EXPECT_GT(Particles(w.arctic->m_breath, 1)->playCount(), theirsBefore);
    }
}

TEST(Breathing, TheLocalSlooshFollowsAHeadTurnAndFadesAtRest) {
    World w(true);
    auto* mixer = GameObject::Create("Audio")->AddComponent<Zorvik::ZorvikMixer>();
    mixer->mixer = Engine::AudioMixer::FromJson(
        "Scene", R"({"groups": [{"name": "Master", "volume": 0}, {"name": "Head", "parent": "Master", "volume": 0}],
                     "exposed": [{"name": "SlooshVolume", "group": "Head"}]})");
    mixer->m_headSlooshfadeRate = 0.9f;
    Breather b = Seat(w, 0, NetOwner::Local);
    Breather other = Seat(w, 1, NetOwner::Remote);
    w.h.StepFrames(60);
    BreathingAvatar& s = *b.breathing;
    EXPECT_FLOAT_EQ(s.m_fadingRate, 0.9f) << "the mixer's rate";
    EXPECT_LT(s.m_currentFadeRate, 1e-3f);
    // At rest the value sent falls towards -20, then the second formula takes it towards -60.
    EXPECT_LT(Zorvik::ZorvikMixer::GetSlooshVolume(), -19.0f);
    // Turning 6 degrees in one frame: the unsmoothed level is 100 at once, the
    // smoothed one closes a tenth of its gap.
    const float applied = s.m_appliedVal;
    b.a.go->transform()->Rotate(Engine::Vector3(0, 6, 0));
    w.h.StepFrames(1);
    EXPECT_FLOAT_EQ(s.m_currentFadeRate, 100);
    EXPECT_NEAR(s.m_appliedVal, applied + (100 - applied) * 0.1f, 1e-3f);
    EXPECT_NEAR(Zorvik::ZorvikMixer::GetSlooshVolume(), s.m_appliedVal - 60, 1e-3f);
    // Then decaying at the mixer's rate per frame.
    w.h.StepFrames(1);
    EXPECT_NEAR(s.m_currentFadeRate, 90, 1e-3f);
    // A remote avatar has no sloosh of its own.
    EXPECT_FLOAT_EQ(other.breathing->m_currentFadeRate, 0);
    EXPECT_FLOAT_EQ(other.breathing->m_appliedVal, 0);
}

TEST(Breathing, ATemplateWithoutTheTongueSaysSoAndShowsNothing) {
    World w;
    LiveAvatarTest::Avatar a = LiveAvatarTest::MakeAvatar(NetOwner::Remote);
    auto* breathing = a.go->GetComponent<BreathingAvatar>();
    Engine::Object::DestroyImmediate(breathing->TongueGO->gameObject());
    a.root->GetNetBehaviourAvatar()->reseating = true;
    const int before = TotalPlays(*w.arctic);
    w.h.StepFrames(60 * 6);
    w.h.ExpectLogged("BreathingAvatar  Avatar 'tongue3' not linked - Breathing effects will be borked.",
                     Engine::LogType::Error);
    EXPECT_EQ(TotalPlays(*w.arctic), before);
}

}  // namespace
