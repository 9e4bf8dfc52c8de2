// The distance audio in AR: the mixer's SFX and voice multipliers from the
// distance between the camera rig and the placed environment, applied only
// when the distance changes and put back to 1 when the manager goes; the
// debug read-out of them.

#include <gtest/gtest.h>

#include "ar/ARAudioDebugBox.h"
#include "ar/ARAudioManager.h"
#include "ar/ARPlacementWorld.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikMixer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BufferAudioSink.h"
#include "platform/audio/SoftwareMixer.h"
#include "support/AudioMeasure.h"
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
        // The voice may already be in the list by now; the check keeps it from being added twice.
        if (!mixer->CheckIfNetVoiceIsInList(voice)) mixer->AddNetVoiceRecieve(voice);
        // The manager sits on the root of the environment, the object that StandAt moves.
        manager = root->AddComponent<ARAudioManager>();
        // Fixes the voice volume before any reading, so that later differences come from the
        // distance multiplier.
        mixer->SetVoipVolume(100);
        EnterAR();
        h.StepFrames(3);
    }
    // The environment `d` scene units from the camera rig.
    void StandAt(float d) {
        // The offset runs along one axis, so the distance is exactly d. The frame afterwards lets
        // the manager notice the change and hand the multipliers to the mixer.
        root->transform()->SetPosition(rig()->position() + Vector3(0, 0, d));
        h.StepFrames(1);
    }
};

TEST(ARAudioManager, TheDistanceLowersSceneSoundToAFifthAndVoicesToSixTenths) {
    struct Case {
        float distance, sfx, voip;
    };
    // Between 8 and 30 the blend is linear. At 19 it is 11/22 = 0.5, so sound is 1 - 0.8 * 0.5 =
    // 0.6 and voice 1 - 0.4 * 0.5 = 0.8. At 13.5 it is 5.5/22 = 0.25, giving 0.8 and 0.9. The rows
    // at 0 and 45 show that it holds its end values outside the range, and the last row that it
    // rises again on coming closer.
    const Case cases[] = {{0, 1, 1}, {8, 1, 1}, {19, 0.6f, 0.8f}, {30, 0.2f, 0.6f}, {45, 0.2f, 0.6f}, {13.5f, 0.8f, 0.9f}};
    Heard w;
    w.StandAt(8);
    // Taken at 8, where the multiplier is 1, as the reference for the other rows. It has to be
    // above 0, since zero times any multiplier would match.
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

// A looping full-scale sine of one second.
std::shared_ptr<Engine::AudioClip> Tone(float hz) {
    // One second at the mixer's own rate holds a whole number of cycles for a whole-number
    // frequency, so the loop joins without a jump that would disturb the level.
    constexpr int rate = Engine::SoftwareMixer::kSampleRate;
    std::vector<float> s(rate);
    for (int i = 0; i < rate; ++i)
        s[std::size_t(i)] = std::sin(2 * std::numbers::pi_v<float> * hz * float(i) / float(rate));
    return Engine::AudioClip::FromSamples("Tone", std::move(s), 1, rate);
}

TEST(ARAudioManager, AtTheSinkASceneSoundAndAVoiceFallWithDistanceAndComeBackWhenTheManagerGoes) {
    Heard w;
    auto sink = std::make_shared<Engine::BufferAudioSink>();
    // The mixer is a singleton and the sink keeps collecting samples, so each measurement has to
    // cut out its own window.
    Engine::SoftwareMixer::Instance().SetSink(sink);
    // Ears at the camera rig (the fixture's rig has none live without the audio system).
    bool ears = false;
    // Counts enabled listeners, and one is added only if there is none, so that the scene does not
    // end up with two pairs of ears.
    for (auto* l : Engine::Object::FindObjectsOfType<Engine::AudioListener>()) ears = ears || l->enabled();
    if (!ears) Engine::GameObject::Create("Ears", w.rig())->AddComponent<Engine::AudioListener>();
    // The scene sound in the right ear, the voice in the left: each measured alone.
    auto* sound = Engine::GameObject::Create("Birds", w.mixer->transform());
    auto* sfxSource = sound->AddComponent<Engine::AudioSource>();
    sfxSource->clip = Tone(1000);
    sfxSource->loop = true;
    sfxSource->panStereo = 1;
    sound->AddComponent<Zorvik::ZorvikAudioClip>()->m_audioSourceToUse = sfxSource;
    // Called after the sound and its ZorvikAudioClip exist, so that the mixer's lists take them in
    // and the multiplier reaches this source.
    w.mixer->AssignListsOfAudioObjects();
    // Both sources play once their components have started.
    w.h.StepFrames(2);
    sfxSource->Play();
    Engine::AudioSource* voiceSource = w.voice->m_audioSource.get();
    voiceSource->clip = Tone(500);
    voiceSource->loop = true;
    voiceSource->panStereo = -1;
    voiceSource->Play();

    // dBFS of each ear over half a second, standing at d.
    auto levels = [&](float d) {
        // The move and two more frames come before the window opens, so the change of level itself
        // is not measured.
        w.StandAt(d);
        w.h.StepFrames(2);
        // The samples of the two ears are interleaved, so half their number is the number of
        // frames.
        const std::size_t from = sink->samples().size() / 2;
        w.h.StepSeconds(0.5);
        const std::size_t frames = sink->samples().size() / 2 - from;
        // Channel 1 is the right ear with the scene sound and channel 0 the left with the voice,
        // so the pair reads sound first, voice second.
        return std::pair{ZorvikTest::RmsDbfs(ZorvikTest::Channel(sink->samples(), 2, 1, from, frames)),
                         ZorvikTest::RmsDbfs(ZorvikTest::Channel(sink->samples(), 2, 0, from, frames))};
    };
    const auto [sfxNear, voiceNear] = levels(8);
    EXPECT_GT(sfxNear, -30) << "the scene sound is heard";
    EXPECT_GT(voiceNear, -30) << "the voice is heard";
    // Stops the test with details if either source is silent, because the differences below would
    // then mean nothing.
    ASSERT_GT(std::min(sfxNear, voiceNear), -30) << sink->samples().size() << " samples, source volumes "
                                                  << sfxSource->volume << " and " << voiceSource->volume
                                                  << (sfxSource->isPlaying() ? ", playing" : ", not playing");
    struct Case {
        float distance, sfx, voip;
    };
    // Ending at 8 checks that the levels come back up as well as going down.
    for (const Case& c : {Case{19, 0.6f, 0.8f}, Case{30, 0.2f, 0.6f}, Case{8, 1, 1}}) {
        SCOPED_TRACE(c.distance);
        const auto [sfx, voice] = levels(c.distance);
        // A multiplier becomes a difference in decibels: 0.6 is about -4.4, 0.2 about -14 and 1 is
        // 0.
        EXPECT_NEAR(sfx - sfxNear, 20 * std::log10(c.sfx), 0.1);
        EXPECT_NEAR(voice - voiceNear, 20 * std::log10(c.voip), 0.1);
    }
    // Both multipliers are brought down first, so that there is something to undo when the manager
    // goes.
    levels(30);
    Engine::Object::Destroy(w.manager);
    w.h.StepFrames(1);
    const auto [sfxAfter, voiceAfter] = levels(30);
    EXPECT_NEAR(sfxAfter, sfxNear, 0.1) << "no multiplier left behind";
    EXPECT_NEAR(voiceAfter, voiceNear, 0.1);
}

TEST(ARAudioManager, StandingStillAppliesNothingNewAndDestroyingResetsBothToOne) {
    Heard w;
    w.StandAt(30);
    // 0.9 is a marker the manager would not work out itself: at 30 it would write 0.2, so a
    // surviving 0.9 proves it wrote nothing.
    w.mixer->SetArSFXVolumeMultiplier(0.9f);
    ARAudioManager::tuning().maxDistanceVOIPVolume = 0.1f;
    w.h.StepFrames(5);
    EXPECT_FLOAT_EQ(w.mixer->arSFXVolumeMultiplier(), 0.9f) << "the same distance: not re-applied";
    EXPECT_FLOAT_EQ(w.mixer->arVOIPVolumeMultiplier(), 0.6f);
    // 31 lies beyond the far end, so the blend stays at 1 and any new value can only come from the
    // manager applying its tuning again.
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
    // With the ends swapped, 19 gives (19 - 30) / (8 - 30) = 0.5, so the blend is 0 at 30 and 1 at
    // 8. With both ends at 10 there is no span to divide by: up to and including 10 the result is
    // 0, above it 1.
    const Case cases[] = {{30, 8, 30, 0}, {30, 8, 8, 1}, {30, 8, 19, 0.5f}, {10, 10, 10, 0}, {10, 10, 9, 0},
                          {10, 10, 10.5f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max << " at " << c.d);
        // The tuning is static and BlendAt reads it when called, so no frame has to pass between
        // the change and the check.
        ARAudioManager::tuning().minDistance = c.min;
        ARAudioManager::tuning().maxDistance = c.max;
        EXPECT_FLOAT_EQ(ARAudioManager::BlendAt(c.d), c.t);
    }
}

TEST(ARAudioManager, TheDebugBoxShowsBothMultipliersAndTheDistance) {
    Heard w;
    w.StandAt(19.25f);
    // The multipliers are passed in and the distance is read from the manager, so the two need not
    // fit each other. A null manager drops the distance line, and whole numbers print without
    // decimals.
    EXPECT_EQ(Zorvik::ARAudioDebugBox::Text(0.6f, 0.8f, w.manager),
              "\nAR SFX Scale: 0.6\nAR VOIP Scale: 0.8\nAR Distance: 19.25");
    EXPECT_EQ(Zorvik::ARAudioDebugBox::Text(0.2f, 1, nullptr), "\nAR SFX Scale: 0.2\nAR VOIP Scale: 1");
}

}  // namespace
