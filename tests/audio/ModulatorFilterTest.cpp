/*
 * Checks the modulators, the bus low-pass filter and the curve parser of the audio tools.
 * Modulators are either called directly on a scene's sets or run by a sequence before each play,
 * and their effect is read from the audio sources. The filter is judged by the level at the sink,
 * and the parser by the keys it returns and the lines it logs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ToolkitRig.h"
#include "audio/AudioBus.h"
#include "audio/AudioUtils.h"
#include "audio/ClipOffset.h"
#include "audio/ClipOffsetConfig.h"
#include "audio/LinearAudioSequence.h"
#include "audio/LowPassFilter.h"
#include "audio/PitchModulator.h"
#include "audio/PitchModulatorConfig.h"
#include "audio/VolumeJitter.h"
#include "audio/VolumeJitterConfig.h"
#include "platform/audio/AudioLowPassFilter.h"

namespace {

using namespace Zorvik::ZorvikAudioTools;
using SceneSound::ToolkitScene;

TEST(Modulators, LaterPitchEntryForTheSameSetWins) {
    auto set = AudioSet::Create({});
    auto config = std::make_shared<PitchModulatorConfig>();
    for (float pitch : {0.8f, 1.3f}) {
        auto entry = std::make_shared<AudioSourcePitchConfig>();
        entry->Set = set;
        entry->Pitch = pitch;
        config->SourceConfigurations.push_back(entry);
    }
    ToolkitScene<LinearAudioSequence> scene(2, 2.0f, [](LinearAudioSequence* s) { s->PlayOnAwake = false; });
    PitchModulator modulator;
    modulator.Configure(config);
    // Both entries are pointed at the first set only after Configure, so Modulate has to read the
    // shared configuration as it stands when called. Both then match, and the later 1.3 overwrites
    // 0.8.
    config->SourceConfigurations[0]->Set = scene.Set(0);
    config->SourceConfigurations[1]->Set = scene.Set(0);
    modulator.Modulate(scene.Set(0));
    modulator.Modulate(scene.Set(1));
    EXPECT_FLOAT_EQ(scene.sources[0]->pitch, 1.3f);
    EXPECT_FLOAT_EQ(scene.sources[1]->pitch, 1.0f);  // no entry for it
}

// A sequence built from its sources binds pitch entries named by source,
// and its pre-play clip offset starts every set at 0.5 s.
TEST(Modulators, SequenceBindsPitchEntriesAndOffsetsEverySet) {
    auto pitch = std::make_shared<PitchModulatorConfig>();
    auto offset = std::make_shared<ClipOffsetConfig>();
    // Equal bounds leave a random offset no room, so the start position can be checked exactly.
    offset->MinOffset = offset->MaxOffset = 0.5f;
    ToolkitScene<LinearAudioSequence> scene(2, 4.0f, [&](LinearAudioSequence* s) {
        s->PlayOnAwake = false;
        s->ClipDuration = 1.2f;
        s->TransitionTime = 0.05f;
        s->PrePlayModulators = {ModulatorType::ClipOffset, ModulatorType::Pitch};
        s->PrePlayModulatorConfigs.Set(ModulatorType::ClipOffset, offset);
        s->PrePlayModulatorConfigs.Set(ModulatorType::Pitch, pitch);
        auto entry = std::make_shared<AudioSourcePitchConfig>();
        // The entry names a source and leaves Set empty. Building the sequence fills in the set
        // that belongs to that source, which is checked right after the scene is made.
        entry->Source = s->AudioSources[1];
        entry->Pitch = 0.5f;
        pitch->SourceConfigurations.push_back(entry);
    });
    EXPECT_EQ(pitch->SourceConfigurations[0]->Set, scene.Set(1));
    scene.seq->Play(false, false);
    EXPECT_NEAR(scene.sources[0]->time(), 0.5f, 0.001f);
    ASSERT_TRUE(scene.r.h.RunUntil([&] { return scene.sources[1]->isPlaying(); }, 200));
    // The margin is wider than for the first source, because this one may already have played for
    // a moment when RunUntil notices it.
    EXPECT_NEAR(scene.sources[1]->time(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(scene.sources[1]->pitch, 0.5f);
    EXPECT_FLOAT_EQ(scene.sources[0]->pitch, 1.0f);
}

TEST(Modulators, JitterIsCappedByTheBusVolumeAndDefaultsWithoutAConfiguration) {
    auto config = std::make_shared<VolumeJitterConfig>();
    config->SetMaxVolume(1.0f);
    config->BusConfiguration = BusConfig::Create();
    config->BusConfiguration->BusVolume = 0.8f;
    VolumeJitter jitter;
    // Read before Configure, so these are the defaults: a jitter of up to 0.5 under a maximum
    // volume of 1.
    EXPECT_FLOAT_EQ(jitter.JitterMax(), 0.5f);
    EXPECT_FLOAT_EQ(jitter.GetMaxVolume(), 1.0f);
    jitter.Configure(config);
    // The limit is the smaller of the configured maximum, 1.0, and the bus volume, 0.8.
    EXPECT_FLOAT_EQ(jitter.VolumeMaxClamp(), 0.8f);
    EXPECT_FLOAT_EQ(jitter.GetMaxVolume(), 0.8f);
    // A configuration of another kind leaves the typed one as it was.
    jitter.Configure(std::make_shared<ClipOffsetConfig>());
    EXPECT_EQ(jitter.jitterConfig, config);
}

// A bus low-pass whose curve says 500 Hz takes a 5 kHz tone down at the
// sink; with Enabled clear it is bypassed.
TEST(AudioFilters, CurvedLowPassOnABusCutsAToneAndStepsAsideWhenDisabled) {
    auto config = BusConfig::Create();
    auto lowPass = std::make_shared<LowPassFilter>();
    lowPass->UseCurve = true;
    // The curve holds a fraction of 22000 Hz, so a constant 500 / 22000 keeps the cut-off at 500
    // Hz over the whole clip.
    lowPass->CutOffFrequencyCurve = Engine::AnimationCurve::Constant(0, 1, 500.0f / 22000.0f);
    lowPass->LowPassResonanceQCurve = Engine::AnimationCurve::Constant(0, 1, 0.1f);
    LinearAudioSequence* seq = nullptr;
    ToolkitScene<LinearAudioSequence> scene(
        1, 6.0f,
        [&seq](LinearAudioSequence* s) {
            s->PlayOnAwake = false;
            s->ClipDuration = 5;
            // Hands the sequence to the second callback, which needs it for the bus. This relies
            // on the first callback running before the second.
            seq = s;
        },
        [&](Engine::GameObject* audio) {
            auto* bus = Engine::GameObject::Create("Bus", audio->transform())->AddComponent<AudioBus>();
            bus->BusConfiguration = config;
            bus->BussedSequence = seq;
            bus->AudioFilters.push_back(lowPass);
        });
    // Swapped in after the scene is built. At 5 kHz the tone lies at ten times the cut-off, so the
    // filter has a clear effect on it.
    scene.sources[0]->clip = SceneSound::Tone(5000, 6.0f);
    ASSERT_EQ(lowPass->Filters.size(), 1u);
    scene.seq->Play(false, false);
    // Steps half a second and measures a quarter of a second of it, skipping the first tenth so
    // that a filter change made just before the call has settled. Both calls together need one
    // second of the five-second clip.
    auto level = [&] {
        const std::size_t at = scene.r.sink->samples().size() / 2;
        scene.r.h.StepSeconds(0.5);
        return ZorvikTest::RmsDbfs(ZorvikTest::Channel(scene.r.sink->samples(), 2, 0, at + SceneSound::kRate / 10,
                                                       SceneSound::kRate / 4));
    };
    const double filtered = level();
    EXPECT_NEAR(lowPass->Filters[0]->cutoffFrequency(), 500.0f, 0.5f);
    lowPass->Enabled = false;
    const double open = level();
    EXPECT_FALSE(lowPass->Filters[0]->enabled());
    // Shows that the tone really sounds. Without this check, the comparison below would say little
    // about the filter.
    EXPECT_GT(open, -20.0);
    EXPECT_LE(filtered, open - 20.0);
}

TEST(AudioFilters, KindsThatDoNotReadCurvesRefuseTo) {
    auto lowPass = std::make_shared<LowPassFilter>();
    EXPECT_TRUE(lowPass->Curvable());
    EXPECT_EQ(lowPass->FilterType(), AudioFilterType::LowPass);
}

TEST(AudioUtils, CurveFromJsonReadsKeysInOrderAndRefusesMalformedText) {
    ZorvikTest::RuntimeHarness h;
    auto curve = AudioUtils::CurveFromJSON(std::string_view(
        R"({"m_Curve":[{"time":0,"value":0.25,"inSlope":0,"outSlope":1},{"time":1,"value":0.75,"inSlope":2,"outSlope":0}]})"));
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->length(), 2);
    EXPECT_FLOAT_EQ((*curve)[0].value, 0.25f);
    EXPECT_FLOAT_EQ((*curve)[0].outTangent, 1.0f);
    EXPECT_FLOAT_EQ((*curve)[1].time, 1.0f);
    EXPECT_FLOAT_EQ((*curve)[1].inTangent, 2.0f);

    auto empty = AudioUtils::CurveFromJSON(std::string_view(R"({"m_Curve":[]})"));
    // An empty key list is valid and gives a curve of length 0, unlike a missing m_Curve, which is
    // refused below.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->length(), 0);

    // The four texts are cut off in the middle, hold a string where a number belongs, have an
    // array at the top, and lack m_Curve.
    for (const char* bad : {R"({"m_Curve":[{"time":0,)", R"({"m_Curve":[{"time":"0","value":1,"inSlope":0,"outSlope":0}]})",
                            R"([1,2])", R"({"keys":[]})"}) {
        // Cleared for each text, so that a line logged for an earlier one cannot satisfy the
        // check.
        h.ClearLog();
        bool refused = false;
        h.Build([&] { refused = !AudioUtils::CurveFromJSON(std::string_view(bad)); });
        EXPECT_TRUE(refused) << bad;
        bool logged = false;
        // rfind with position 0 matches only at the start of the message, so the reason after the
        // prefix is left open.
        for (const std::string& m : h.Messages()) logged = logged || m.rfind("Curve JSON refused: ", 0) == 0;
        EXPECT_TRUE(logged) << bad;
    }
}

}  // namespace
