// The distance audio in AR: the mixer's SFX and voice multipliers from the
// distance between the camera rig and the placed environment, applied only
// when the distance changes and put back to 1 when the manager goes; the
// debug read-out of them.

#include <gtest/gtest.h>

#include "ar/ARAudioDebugBox.h"
#include "ar/ARAudioManager.h"
#include "ar/ARPlacementWorld.h"
#include "audio/ZorvikMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "voice/NetVoiceReceive.h"

namespace {

using ARTest::ARPlacementWorld;
using Engine::Vector3;
using Zorvik::ARAudioManager;
using Zorvik::ZorvikMixer;

// The scene's mixer with one registered voice, the manager beside the AR
// environment, in AR.
struct Heard : ARPlacementWorld {
    ZorvikMixer* mixer = nullptr;
    ARAudioManager* manager = nullptr;
    Zorvik::NetVoiceReceive* voice = nullptr;
    Heard() {
        mixer = Engine::GameObject::Create("Audio")->AddComponent<ZorvikMixer>();
        auto* member = Engine::GameObject::Create("Member");
        voice = member->AddComponent<Zorvik::NetVoiceReceive>();
        voice->m_audioSource = member->AddComponent<Engine::AudioSource>();
        if (!mixer->CheckIfNetVoiceIsInList(voice)) mixer->AddNetVoiceRecieve(voice);
        manager = root->AddComponent<ARAudioManager>();
        mixer->SetVoipVolume(100);
        EnterAR();
        h.StepFrames(3);
    }
    // The environment `d` scene units from the camera rig.
    void StandAt(float d) {
        root->transform()->SetPosition(rig()->position() + Vector3(0, 0, d));
        h.StepFrames(1);
    }
};

TEST(ARAudioManager, TheDistanceLowersSceneSoundToAFifthAndVoicesToSixTenths) {
    struct Case {
        float distance, sfx, voip;
    };
    const Case cases[] = {{0, 1, 1}, {8, 1, 1}, {19, 0.6f, 0.8f}, {30, 0.2f, 0.6f}, {45, 0.2f, 0.6f}, {13.5f, 0.8f, 0.9f}};
    Heard w;
    w.StandAt(8);
    const float nearVoice = w.voice->m_audioSource->volume;
    ASSERT_GT(nearVoice, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        w.StandAt(c.distance);
        EXPECT_NEAR(w.manager->Distance(), c.distance, 1e-3f);
        EXPECT_NEAR(w.mixer->arSFXVolumeMultiplier(), c.sfx, 1e-4f);
        EXPECT_NEAR(w.mixer->arVOIPVolumeMultiplier(), c.voip, 1e-4f);
        EXPECT_NEAR(w.voice->m_audioSource->volume, nearVoice * c.voip, 1e-4f) << "the voice plays at the multiplier";
    }
}

TEST(ARAudioManager, StandingStillAppliesNothingNewAndDestroyingResetsBothToOne) {
    Heard w;
    w.StandAt(30);
    w.mixer->SetArSFXVolumeMultiplier(0.9f);
    ARAudioManager::tuning().maxDistanceVOIPVolume = 0.1f;
    w.h.StepFrames(5);
    EXPECT_FLOAT_EQ(w.mixer->arSFXVolumeMultiplier(), 0.9f) << "the same distance: not re-applied";
    EXPECT_FLOAT_EQ(w.mixer->arVOIPVolumeMultiplier(), 0.6f);
    w.StandAt(31);
    EXPECT_FLOAT_EQ(w.mixer->arSFXVolumeMultiplier(), 0.2f);
    EXPECT_FLOAT_EQ(w.mixer->arVOIPVolumeMultiplier(), 0.1f) << "new tuning with the next change";

    Engine::Object::Destroy(w.manager);
    w.h.StepFrames(1);
    EXPECT_FLOAT_EQ(w.mixer->arSFXVolumeMultiplier(), 1);
    EXPECT_FLOAT_EQ(w.mixer->arVOIPVolumeMultiplier(), 1);
}

TEST(ARAudioManager, TheBlendRunsBackwardsWithSwappedEndsAndStepsWithEqualOnes) {
    Heard w;
    struct Case {
        float min, max, d, t;
    };
    const Case cases[] = {{30, 8, 30, 0}, {30, 8, 8, 1}, {30, 8, 19, 0.5f}, {10, 10, 10, 0}, {10, 10, 9, 0},
                          {10, 10, 10.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " at " << c.d);
        ARAudioManager::tuning().minDistance = c.min;
        ARAudioManager::tuning().maxDistance = c.max;
        EXPECT_FLOAT_EQ(ARAudioManager::BlendAt(c.d), c.t);
    }
}

TEST(ARAudioManager, TheDebugBoxShowsBothMultipliersAndTheDistance) {
    Heard w;
    w.StandAt(19.25f);
    EXPECT_EQ(Zorvik::ARAudioDebugBox::Text(0.6f, 0.8f, w.manager),
              "\nAR SFX Scale: 0.6\nAR VOIP Scale: 0.8\nAR Distance: 19.25");
    EXPECT_EQ(Zorvik::ARAudioDebugBox::Text(0.2f, 1, nullptr), "\nAR SFX Scale: 0.2\nAR VOIP Scale: 1");
}

}  // namespace
