#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <vector>

#include "AudioTestScene.h"
#include "platform/audio/AudioFilter.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/WavCodec.h"
#include "platform/audio/WavFileAudioSink.h"
#include "platform/audio/SpatialAudioListener.h"
#include "platform/audio/SpatialAudioSource.h"
#include "support/AppProcess.h"
#include "support/RuntimeHarness.h"

using namespace AudioTest;

namespace {

constexpr const char* kMixer = R"({
  "groups": [{"name": "Master", "volume": 0}, {"name": "SFX", "parent": "Master", "volume": 0}],
  "snapshots": [{"name": "Normal"}, {"name": "Quiet", "volumes": {"SFX": -20}}],
  "exposed": [{"name": "SFXVolume", "group": "SFX"}]
})";

// A full-scale sine reads -3.01 dBFS RMS; levels below are relative to it.
constexpr double kFullScaleSine_dB = -3.0103;

// A filter that silences its source.
class Silencer : public Engine::AudioFilter {
public:
    void Process(float* interleavedStereo, int frames, int) override {
        std::fill(interleavedStereo, interleavedStereo + 2 * frames, 0.0f);
    }
};

struct HeardCase {
    const char* name;
    std::function<void(Engine::AudioSource&)> setup;
    double level_dB;      // relative to a full-scale sine
    double frequency_Hz;
};

}  // namespace

TEST(SoftwareMixer, WhatTheListenerHearsFollowsVolumePitchDistanceAndGroups) {
    const HeardCase cases[] = {
        {"volume 1", [](Engine::AudioSource&) {}, 0.0, 1000},
        {"volume 0.5", [](Engine::AudioSource& s) { s.volume = 0.5f; }, -6.02, 1000},
        {"pitch 2", [](Engine::AudioSource& s) { s.pitch = 2.0f; }, 0.0, 2000},
        {"3D at twice minDistance",
         [](Engine::AudioSource& s) {
             s.spatialBlend = 1;
             s.minDistance = 2;
             s.transform()->SetPosition({0, 0, 4});
         },
         -6.02, 1000},
        {"3D linear half way",
         [](Engine::AudioSource& s) {
             s.spatialBlend = 1;
             s.rolloffMode = Engine::AudioRolloffMode::Linear;
             s.minDistance = 1;
             s.maxDistance = 3;
             s.transform()->SetPosition({0, 0, 2});
         },
         -6.02, 1000},
        {"3D custom curve keyed by distance",
         [](Engine::AudioSource& s) {
             s.spatialBlend = 1;
             s.rolloffMode = Engine::AudioRolloffMode::Custom;
             s.SetCustomCurve(Engine::AudioSourceCurveType::CustomRolloff,
                              Engine::AnimationCurve::Linear(0, 1, 10, 0));
             s.transform()->SetPosition({0, 0, 7.5f});
         },
         -12.04, 1000},
        {"spatial blend 0 ignores distance",
         [](Engine::AudioSource& s) {
             s.spatialBlend = 0;
             s.transform()->SetPosition({0, 0, 40});
         },
         0.0, 1000},
        {"-6 dB group parameter",
         [](Engine::AudioSource& s) {
             auto mixer = Engine::AudioMixer::FromJson("Scene", kMixer);
             s.outputAudioMixerGroup = mixer->FindGroup("SFX");
             ASSERT_TRUE(mixer->SetFloat("SFXVolume", -6.0206f));
         },
         -6.02, 1000},
        {"muted", [](Engine::AudioSource& s) { s.mute = true; }, ZorvikTest::kSilence_dB, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZorvikTest::RuntimeHarness h;
        Scene scene(h);
        auto* s = scene.Source(Sine(1000, 1));
        c.setup(*s);
        h.StepFrames(60);
        const auto left = scene.Left(0.1, 0.5);
        const auto right = ZorvikTest::Channel(scene.sink->samples(), 2, 1, std::size_t(0.1 * kRate), 24000);
        if (c.level_dB <= ZorvikTest::kSilence_dB) {
            EXPECT_EQ(ZorvikTest::Peak(left), 0.0);
            continue;
        }
        EXPECT_NEAR(ZorvikTest::RmsDbfs(left) - kFullScaleSine_dB, c.level_dB, 0.05);
        EXPECT_NEAR(ZorvikTest::RmsDbfs(right) - kFullScaleSine_dB, c.level_dB, 0.05);
        EXPECT_NEAR(ZorvikTest::StrongestFrequency(left, kRate), c.frequency_Hz, 2.0);
    }
}

TEST(SoftwareMixer, EachFrameRendersItsDurationAtFortyEightKilohertz) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    // 1/60 s is 800 frames; a frame of 1/70 s is 685.71..., the fraction carried.
    h.StepFrames(60);
    EXPECT_EQ(scene.sink->frames(), 48000u);
    h.StepFrames(70, 1.0 / 70);
    EXPECT_EQ(scene.sink->frames(), 96000u);
}

TEST(SoftwareMixer, PlayPositionAdvancesByFrameTimeRatePitchHeardOrNotAndWrapsWhenLooping) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    // 22050 Hz: 367.5 frames of the clip per 1/60 s frame.
    auto* looping = scene.Source(Sine(440, 0.1, 22050));  // 2205 frames
    auto* muted = scene.Source(Sine(440, 10, 22050));
    muted->mute = true;
    auto* far = scene.Source(Sine(440, 10, 22050), {0, 0, 1e6f});
    far->spatialBlend = 1;
    auto* fast = scene.Source(Sine(440, 10, 22050));
    fast->pitch = 1.5f;
    auto* once = scene.Source(Sine(440, 0.1, 22050));
    once->loop = false;

    h.StepFrames(2);
    EXPECT_EQ(looping->timeSamples(), 735);
    EXPECT_EQ(muted->timeSamples(), 735);
    EXPECT_EQ(far->timeSamples(), 735);
    EXPECT_EQ(fast->timeSamples(), 1102);  // 1102.5
    h.StepFrames(4);                        // 6 frames: 2205 = the whole clip
    EXPECT_EQ(looping->timeSamples(), 0);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->timeSamples(), 0);
    h.StepFrames(1);
    EXPECT_EQ(looping->timeSamples(), 367);  // 367.5, wrapped
    EXPECT_TRUE(looping->isPlaying());
}

TEST(SoftwareMixer, ASnapshotTransitionArrivesAfterItsTime) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto mixer = Engine::AudioMixer::FromJson("Scene", kMixer);
    ASSERT_TRUE(mixer);
    auto* s = scene.Source(Sine(1000, 1));
    s->outputAudioMixerGroup = mixer->FindGroup("SFX");
    h.StepFrames(6);
    mixer->FindSnapshot("Quiet")->TransitionTo(1.0f);
    h.StepFrames(30);
    EXPECT_NEAR(mixer->FindGroup("SFX")->volume_dB(), -10.0f, 0.01f);
    h.StepFrames(29);
    EXPECT_GT(mixer->FindGroup("SFX")->volume_dB(), -20.0f);
    EXPECT_TRUE(mixer->inTransition());
    h.StepFrames(1);
    EXPECT_FLOAT_EQ(mixer->FindGroup("SFX")->volume_dB(), -20.0f);
    EXPECT_FALSE(mixer->inTransition());
    float exposed = 0;
    ASSERT_TRUE(mixer->GetFloat("SFXVolume", exposed));
    EXPECT_FLOAT_EQ(exposed, -20.0f);
    h.StepFrames(30);
    EXPECT_NEAR(ZorvikTest::RmsDbfs(scene.Left(1.2, 0.3)) - kFullScaleSine_dB, -20.0, 0.05);
    EXPECT_EQ(mixer->currentSnapshot()->name(), "Quiet");
}

TEST(SoftwareMixer, TwoRunsGiveTheSameBytes) {
    auto run = [] {
        ZorvikTest::RuntimeHarness h;
        Scene scene(h);
        scene.ears->transform()->SetEulerAngles({0, 30, 0});
        for (int i = 0; i < 8; ++i) {
            auto* s = scene.Source(Sine(200 + 110 * i, 0.37 + 0.1 * i), {float(i) - 4, 0, float(i % 3) + 1});
            s->spatialBlend = i % 2 ? 1.0f : 0.4f;
            s->pitch = 0.8f + 0.07f * float(i);
        }
        h.StepFrames(90, 1.0 / 61);
        return scene.sink->samples();
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_GT(ZorvikTest::Peak(a), 0.1);
}

TEST(SoftwareMixer, ThreeDimensionalSourcesPanTowardTheirSide) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto* s = scene.Source(Sine(1000, 1), {3, 0, 0});
    s->spatialBlend = 1;
    s->minDistance = 5;
    h.StepFrames(30);
    const auto left = scene.Left(0.1, 0.3);
    const auto right = ZorvikTest::Channel(scene.sink->samples(), 2, 1, 4800, 14400);
    EXPECT_EQ(ZorvikTest::Peak(left) < 1e-6, true);
    // Hard right: the whole power in one ear, +3 dB.
    EXPECT_NEAR(ZorvikTest::RmsDbfs(right) - kFullScaleSine_dB, 3.01, 0.05);
}

TEST(SoftwareMixer, NothingIsHeardWithoutAnEnabledListenerButSourcesAdvance) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto* s = scene.Source(Sine(1000, 1));
    scene.ears->GetComponent<Engine::AudioListener>()->SetEnabled(false);
    h.StepFrames(6);
    EXPECT_EQ(ZorvikTest::Peak(scene.sink->samples()), 0.0);
    EXPECT_EQ(s->timeSamples(), 4800);
    scene.ears->GetComponent<Engine::AudioListener>()->SetEnabled(true);
    h.StepFrames(6);
    EXPECT_GT(ZorvikTest::Peak(scene.Left(0.1, 0.1)), 0.9);
}

TEST(SoftwareMixer, SpatialisedSourcesPlayThroughTheSpatialListenerOnly) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto mixer = Engine::AudioMixer::FromJson("Scene", kMixer);
    auto* spatial = scene.ears->AddComponent<Engine::SpatialAudioListener>();
    spatial->outputAudioMixerGroup = mixer->FindGroup("SFX");
    ASSERT_TRUE(mixer->SetFloat("SFXVolume", -6.0206f));
    auto* s = scene.Source(Sine(1000, 1));
    s->gameObject()->AddComponent<Engine::SpatialAudioSource>();
    h.StepFrames(12);
    EXPECT_NEAR(ZorvikTest::RmsDbfs(scene.Left(0.05, 0.1)) - kFullScaleSine_dB, -6.02, 0.05);
    spatial->SetEnabled(false);
    scene.sink->Clear();
    h.StepFrames(6);
    EXPECT_EQ(ZorvikTest::Peak(scene.sink->samples()), 0.0);
}

TEST(SoftwareMixer, OneShotsPlayOnceBesideTheClipAndStopEndsThem) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto* s = scene.Source(Sine(1000, 1), {}, /*play=*/false);
    s->PlayOneShot(Sine(500, 0.1), 0.5f);
    EXPECT_TRUE(s->isPlaying());
    h.StepFrames(3);
    EXPECT_NEAR(ZorvikTest::StrongestFrequency(scene.Left(0.0, 0.05), kRate), 500, 3);
    EXPECT_NEAR(ZorvikTest::RmsDbfs(scene.Left(0.01, 0.05)) - kFullScaleSine_dB, -6.02, 0.1);
    EXPECT_EQ(s->timeSamples(), 0);
    h.StepFrames(4);
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(Sine(500, 1), 1.0f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST(SoftwareMixer, ADisabledSourceStopsAndDoesNotStartAgain) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto* s = scene.Source(Sine(1000, 1));
    h.StepFrames(3);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    h.ExpectLogged("AudioSource on 'Source' is disabled or inactive: not playing", Engine::LogType::Warning);
    s->SetEnabled(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Pause holds the position; UnPause goes on from it.
    h.StepFrames(2);
    s->Pause();
    const int held = s->timeSamples();
    h.StepFrames(5);
    EXPECT_EQ(s->timeSamples(), held);
    s->UnPause();
    h.StepFrames(1);
    EXPECT_EQ(s->timeSamples(), held + 800);
}

TEST(SoftwareMixer, TheWavFileSinkKeepsAWholeFileAfterEveryFrame) {
    ZorvikTest::TempFolder folder;
    const auto path = folder.path() / "out.wav";
    auto readBack = [&] {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto wav = Engine::WavCodec::Decode(bytes, error);
        EXPECT_TRUE(wav) << error;
        return wav ? *wav : Engine::WavData{};
    };
    {
        ZorvikTest::RuntimeHarness h;
        Scene scene(h);
        Engine::SoftwareMixer::Instance().SetSink(std::make_shared<Engine::WavFileAudioSink>(path));
        scene.Source(Sine(1000, 1))->volume = 0.5f;
        h.StepFrames(30);
        // Complete while the app still runs: the header follows each frame.
        const auto midway = readBack();
        EXPECT_EQ(midway.frames(), 30 * 800);
        h.StepFrames(30);
        EXPECT_FALSE(Engine::WavFileAudioSink(folder.path() / "no" / "such.wav").isOpen());
        h.ExpectLogged("Cannot write audio to '" + (folder.path() / "no" / "such.wav").string() + "'",
                       Engine::LogType::Error);
    }
    const auto wav = readBack();
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.frequency, 48000);
    ASSERT_EQ(wav.frames(), 60 * 800);
    const auto left = ZorvikTest::Channel(wav.samples, 2, 0, 4800, 24000);
    EXPECT_NEAR(ZorvikTest::RmsDbfs(left) - kFullScaleSine_dB, -6.02, 0.05);
}

// A clip heard on its own is resampled straight into its bus; one beside a
// one-shot goes through the source's own sum first. A silent one-shot beside
// each clip must leave every sample bit for bit as it was: 44.1 kHz mono and
// stereo clips at several pitches (backwards too), clips shorter than a
// block that wrap inside it, one that ends mid-block, 2D and 3D.
TEST(SoftwareMixer, AClipGoesStraightToItsBusWithTheBytesOfItsOwnSum) {
    auto run = [](bool besideSilence) {
        ZorvikTest::RuntimeHarness h;
        Scene scene(h);
        std::vector<float> stereo(2 * 3000);
        for (std::size_t i = 0; i < stereo.size(); ++i) stereo[i] = float(std::sin(0.013 * double(i * i % 7919)));
        const auto stereoClip = Engine::AudioClip::FromSamples("stereo", std::move(stereo), 2, 44100);
        const auto silence = Engine::AudioClip::FromSamples("silence", std::vector<float>(4 * 44100, 0.0f), 1, 44100);
        const float pitches[] = {1.0f, 0.83f, 1.37f, 2.9f, -1.2f, 1.0f};
        for (int i = 0; i < 6; ++i) {
            auto* s = scene.Source(i == 5 ? stereoClip : Sine(170 + 90 * i, 0.013 + 0.2 * i, 44100),
                                   {float(i) - 2, 0, float(i % 3) + 1});
            s->spatialBlend = i % 2 ? 1.0f : 0.0f;
            s->pitch = pitches[i];
            s->loop = i != 3;
            if (besideSilence) s->PlayOneShot(silence, 0.7f);
        }
        h.StepFrames(80, 1.0 / 61);
        return scene.sink->samples();
    };
    const auto straight = run(false);
    const auto summed = run(true);
    ASSERT_EQ(straight.size(), summed.size());
    EXPECT_GT(ZorvikTest::Peak(straight), 0.1);
    EXPECT_EQ(std::memcmp(straight.data(), summed.data(), straight.size() * sizeof(float)), 0);
}

// The mixer keeps each source's spatial component and filters from one
// block to the next; a filter or spatial component added or destroyed
// between two blocks is heard in the second, as are enabling, disabling and
// bypassing, and a filter on another object is not.
TEST(SoftwareMixer, ComponentsAddedOrDestroyedBetweenBlocksAreHeardInTheNextBlock) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto* s = scene.Source(Sine(1000, 1));
    Engine::GameObject* go = s->gameObject();
    Engine::GameObject* other = scene.Source(Sine(1000, 1), {}, /*play=*/false)->gameObject();
    Silencer* silencer = nullptr;
    Engine::SpatialAudioSource* spatial = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool heard;
    };
    const std::vector<Step> steps = {
        {"nothing on it", [] {}, true},
        {"a filter added", [&] { silencer = go->AddComponent<Silencer>(); }, false},
        {"filter disabled", [&] { silencer->SetEnabled(false); }, true},
        {"filter enabled", [&] { silencer->SetEnabled(true); }, false},
        {"effects bypassed", [&] { s->bypassEffects = true; }, true},
        {"effects not bypassed", [&] { s->bypassEffects = false; }, false},
        {"filter destroyed", [&] { Engine::Object::DestroyImmediate(silencer); }, true},
        {"a filter on another object", [&] { other->AddComponent<Silencer>(); }, true},
        {"a spatial component added, no spatial listener",
         [&] { spatial = go->AddComponent<Engine::SpatialAudioSource>(); }, false},
        {"spatial component destroyed", [&] { Engine::Object::DestroyImmediate(spatial); }, true},
        {"a filter added again", [&] { silencer = go->AddComponent<Silencer>(); }, false},
    };
    constexpr int kBlock = Engine::SoftwareMixer::kBlockFrames;
    auto& mixer = Engine::SoftwareMixer::Instance();
    for (const Step& step : steps) {
        step.change();
        scene.sink->Clear();
        mixer.Render(double(kBlock) / kRate);
        ASSERT_EQ(scene.sink->frames(), std::size_t(kBlock)) << step.what;
        if (step.heard)
            EXPECT_GT(ZorvikTest::Peak(scene.sink->samples()), 0.5) << step.what;
        else
            EXPECT_EQ(ZorvikTest::Peak(scene.sink->samples()), 0.0) << step.what;
    }
    // A deferred destroy: the frame that asks for it still renders through
    // the filter; the block after it does not.
    Engine::Object::Destroy(silencer);
    scene.sink->Clear();
    h.StepFrames(1);
    EXPECT_EQ(ZorvikTest::Peak(scene.sink->samples()), 0.0) << "the frame of the destroy";
    scene.sink->Clear();
    mixer.Render(double(kBlock) / kRate);
    EXPECT_GT(ZorvikTest::Peak(scene.sink->samples()), 0.5) << "the block after it";
}

// A block's frames are made several at a time where the clip allows; a
// mixer fed one frame per block makes each alone. With clip rates whose step
// and positions are exact in binary (multiples of 1/16 of a frame), both
// must give the same bytes: every lane in its place, with its own index,
// fraction and ear. Clips short enough to wrap inside a block, down- and
// up-sampling, a gain per ear that differs.
TEST(SoftwareMixer, FramesMadeSeveralAtATimeHaveTheBytesOfFramesMadeOneByOne) {
    auto run = [](int clipRate, bool oneFramePerBlock) {
        ZorvikTest::RuntimeHarness h;
        Scene scene(h);
        std::vector<float> samples(777);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(std::sin(0.37 * double(i * i % 1013)));
        auto* s = scene.Source(Engine::AudioClip::FromSamples("noise", std::move(samples), 1, clipRate));
        s->volume = 0.7f;
        s->panStereo = 0.3f;
        auto& mixer = Engine::SoftwareMixer::Instance();
        constexpr int kFrames = 3000;
        if (oneFramePerBlock)
            for (int i = 0; i < kFrames; ++i) mixer.Render(1.0 / kRate);
        else
            mixer.Render(double(kFrames) / kRate);
        EXPECT_EQ(scene.sink->frames(), std::size_t(kFrames));
        return scene.sink->samples();
    };
    for (const int clipRate : {39000, 87000, 21000}) {  // 0.8125, 1.8125 and 0.4375 clip frames per frame
        const auto together = run(clipRate, false);
        const auto alone = run(clipRate, true);
        ASSERT_EQ(together.size(), alone.size());
        EXPECT_GT(ZorvikTest::Peak(together), 0.1) << clipRate;
        EXPECT_NE(together[2], together[3]) << "the ears' gains differ";
        EXPECT_EQ(std::memcmp(together.data(), alone.data(), together.size() * sizeof(float)), 0) << clipRate;
    }
}

namespace {

// Interleaved samples of `frames` frames of `channels`, a different value
// at every sample, silent over [silentFrom, silentTo).
std::vector<float> Noise(int frames, int channels, int silentFrom, int silentTo) {
    std::vector<float> samples(std::size_t(frames) * std::size_t(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto frame = int(i / std::size_t(channels));
        samples[i] = frame >= silentFrom && frame < silentTo ? 0.0f : float(std::sin(0.37 * double(i * i % 1013) + 0.1));
    }
    return samples;
}

}  // namespace

// A clip made empty keeps its samples in chunks; written with the samples of
// a given clip it must mix to the given clip's bytes wherever a block meets a
// chunk's edge: the frame on a chunk's last sample leans toward the next
// chunk's first, a chunk never written reads silent, and the wrap of a
// looping clip reads its first chunk. Forwards at three rates, backwards,
// mono and stereo, one frame a block and many.
TEST(SoftwareMixer, AClipMadeEmptyAndWrittenMixesToTheBytesOfTheSameSamplesGiven) {
    constexpr int kChunk = Engine::AudioClip::kChunkFrames;
    constexpr int kFrames = 2 * kChunk + 700;  // a chunk's edge twice, and a short last chunk
    struct Case {
        int channels, clipRate;
        float pitch;
        bool oneFramePerBlock;
    };
    const Case cases[] = {
        {1, 39000, 1.0f, false}, {1, 87000, 1.0f, false}, {1, 21000, 1.0f, true}, {1, 48000, 1.0f, false},
        {2, 39000, 1.0f, false}, {2, 87000, 1.0f, true},  {1, 39000, -1.0f, false}, {2, 48000, -0.6f, false},
    };
    // The second chunk's frames silent, and never written to the clip made empty.
    const std::vector<float> samples = Noise(kFrames, 2, kChunk, 2 * kChunk);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channel(s) at " << c.clipRate << " Hz, pitch " << c.pitch
                                        << (c.oneFramePerBlock ? ", a frame a block" : ""));
        std::vector<float> own(samples.begin(), samples.begin() + std::ptrdiff_t(kFrames * c.channels));
        if (c.channels == 1)
            for (int f = 0; f < kFrames; ++f) own[std::size_t(f)] = samples[std::size_t(2 * f)];
        const auto run = [&](bool made) {
            ZorvikTest::RuntimeHarness h;
            Scene scene(h);
            std::shared_ptr<Engine::AudioClip> clip;
            if (made) {
                clip = Engine::AudioClip::Create("made", kFrames, c.channels, c.clipRate, false);
                const std::size_t ch = std::size_t(c.channels);
                EXPECT_TRUE(clip->SetData(std::span<const float>(own).first(std::size_t(kChunk) * ch), 0));
                EXPECT_TRUE(clip->SetData(std::span<const float>(own).subspan(std::size_t(2 * kChunk) * ch), 2 * kChunk));
                EXPECT_EQ(clip->heldBytes(), 2 * std::size_t(kChunk) * ch * sizeof(float)) << "the silent chunk is not held";
            } else {
                clip = Engine::AudioClip::FromSamples("given", own, c.channels, c.clipRate);
            }
            auto* s = scene.Source(clip);
            s->volume = 0.7f;
            s->panStereo = 0.3f;
            s->pitch = c.pitch;
            auto& mixer = Engine::SoftwareMixer::Instance();
            constexpr int kOut = 6000;  // round the clip and more
            if (c.oneFramePerBlock)
                for (int i = 0; i < kOut; ++i) mixer.Render(1.0 / kRate);
            else
                mixer.Render(double(kOut) / kRate);
            EXPECT_EQ(scene.sink->frames(), std::size_t(kOut));
            return scene.sink->samples();
        };
        const auto made = run(true);
        const auto given = run(false);
        ASSERT_EQ(made.size(), given.size());
        EXPECT_GT(ZorvikTest::Peak(made), 0.1);
        EXPECT_EQ(std::memcmp(made.data(), given.data(), made.size() * sizeof(float)), 0);
    }
}
