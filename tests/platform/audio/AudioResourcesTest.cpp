/*
 * Writes a WAV file, a mixer and an object template into a temporary resources folder, then loads
 * them by path without extension. The instantiated object must share the very clip and mixer that
 * the direct loads returned, and its sound is measured at the sink. The files are written before
 * the harness starts, and the scene is built before anything plays, because it supplies the
 * listener and the sink.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AudioTestScene.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/WavCodec.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/AppProcess.h"
#include "support/RuntimeHarness.h"

namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete on return;
    // binary mode keeps WAV bytes unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(AudioResources, ClipsAndMixersLoadByPathAndScenesNameThemInFields) {
    ZorvikTest::TempFolder folder;
    const auto res = folder.path() / "resources";
    const auto wav =
        Engine::WavCodec::Encode(std::vector<float>(24000, 0.25f), 1, 48000, Engine::WavSampleFormat::Pcm16);
    Write(res / "Sounds" / "Hum.wav", std::string(wav.begin(), wav.end()));
    Write(res / "Sounds" / "Broken.wav", "RIFF....WAVEjunk");
    Write(res / "Mixers" / "Scene.mixer",
          R"({"groups": [{"name": "Master"}, {"name": "SFX", "parent": "Master", "volume": -6.0206}]})");
    Write(res / "Hum.json", R"({"name": "Hum", "components": [{"type": "Engine.AudioSource", "fields": {
          "clip": {"resource": "Sounds/Hum"}, "loop": true, "volume": 0.5,
          "outputAudioMixerGroup": {"mixer": "Mixers/Scene", "group": "SFX"}}}]})");
    Write(res / "device.json", "{}");

    ZorvikTest::HarnessOptions options;
    options.resourcesPath = res;
    ZorvikTest::RuntimeHarness h(options);
    AudioTest::Scene scene(h);

    auto clip = Engine::Resources::Load<Engine::AudioClip>("Sounds/Hum");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 24000);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_FALSE(Engine::Resources::Load<Engine::AudioClip>("Sounds/Broken"));
    h.ExpectLogged("AudioClip 'Broken': WAV refused: no fmt chunk", Engine::LogType::Error);
    // Drops the error provoked above, which would otherwise fail ExpectNoErrors at the end.
    h.ClearLog();
    auto mixer = Engine::Resources::Load<Engine::AudioMixer>("Mixers/Scene");
    ASSERT_TRUE(mixer);

    auto* hum = Engine::Instantiate(Engine::Resources::Load<Engine::Template>("Hum"));
    ASSERT_TRUE(hum);
    auto* source = hum->GetComponent<Engine::AudioSource>();
    ASSERT_TRUE(source);
    // Compares pointers, not contents: both loads must give one shared clip.
    EXPECT_EQ(source->clip, clip);
    ASSERT_TRUE(source->outputAudioMixerGroup);
    EXPECT_EQ(source->outputAudioMixerGroup->audioMixer(), mixer.get());
    EXPECT_TRUE(source->isPlaying());  // play on awake
    // Twelve frames of 1/60 s render 0.2 s, enough for the window from 0.02 to 0.12 s.
    h.StepFrames(12);
    // 0.25 (16-bit exact) × volume 0.5 × SFX -6 dB.
    EXPECT_NEAR(ZorvikTest::Peak(scene.Left(0.02, 0.1)), 0.25 * 0.5 * 0.5, 1e-4);
    h.ExpectNoErrors();
}
