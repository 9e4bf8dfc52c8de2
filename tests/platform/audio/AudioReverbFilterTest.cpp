#include <gtest/gtest.h>

#include "AudioTestScene.h"
#include "platform/audio/AudioReverbFilter.h"
#include "support/RuntimeHarness.h"

using namespace AudioTest;

namespace {
// A full-scale click followed by silence.
std::shared_ptr<Engine::AudioClip> Click(double seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate), 0.0f);
    s[0] = 1.0f;
    return Engine::AudioClip::FromSamples("click", std::move(s), 1, kRate);
}
}  // namespace

TEST(AudioReverbFilter, TheCavePresetTurnsAClickIntoATailThatFallsSixtyDecibelsInItsDecayTime) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    // A filter runs while its source plays, so the click's clip is long
    // enough to carry the whole tail.
    auto* s = scene.Source(Click(8.0), {}, false);
    s->loop = false;
    auto* verb = s->gameObject()->AddComponent<Engine::AudioReverbFilter>();
    verb->SetReverbPreset(Engine::AudioReverbPreset::Cave);
    s->Play();
    h.StepSeconds(8.0);

    const auto tail = scene.Left(0.1, 7.5);
    const double t60 = ZorvikTest::DecayTime60(tail, kRate);
    EXPECT_NEAR(t60, 3.26, 3.26 * 0.2);
    // The dry click is there at dryLevel (-150 mB), and a tail follows it.
    EXPECT_NEAR(ZorvikTest::Peak(scene.Left(0.0, 0.001)), std::pow(10.0, -150.0 / 2000.0), 1e-3);
    // The tail carries the click's energy on: within 35 dB of the dry click's.
    const double tailEnergy_dB = ZorvikTest::RmsDbfs(scene.Left(0.001, 7.0)) + 10 * std::log10(7.0 * kRate);
    EXPECT_GT(tailEnergy_dB, -150.0 / 100.0 - 35.0) << "t60 " << t60;
    EXPECT_LT(ZorvikTest::RmsDbfs(scene.Left(6.5, 0.5)), ZorvikTest::RmsDbfs(scene.Left(0.2, 0.5)) - 55.0);
}

TEST(AudioReverbFilter, ParametersFollowTheirPresetAndClampOtherwise) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Verb");
    auto* verb = go->AddComponent<Engine::AudioReverbFilter>();
    verb->SetReverbPreset(Engine::AudioReverbPreset::Cave);
    const Engine::ReverbParameters cave = {-150, -1216, -1919, -1750, 3.26f, 1.3f, 0,
                                           0.03f, 527, 0.02f, 8500, 200, 100, 100};
    EXPECT_EQ(verb->parameters(), cave);
    verb->SetDecayTime(100);
    EXPECT_FLOAT_EQ(verb->decayTime(), 20);
    EXPECT_EQ(verb->reverbPreset(), Engine::AudioReverbPreset::User);
    verb->SetDryLevel(std::nanf(""));
    EXPECT_FLOAT_EQ(verb->dryLevel(), -10000);
}

TEST(AudioReverbFilter, ABypassedSourceSkipsItsFilters) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto* s = scene.Source(Click(1.0));
    s->bypassEffects = true;
    s->gameObject()->AddComponent<Engine::AudioReverbFilter>()->SetReverbPreset(Engine::AudioReverbPreset::Cave);
    h.StepFrames(30);
    EXPECT_FLOAT_EQ(float(ZorvikTest::Peak(scene.Left(0.0, 0.001))), 1.0f);
    EXPECT_EQ(ZorvikTest::Peak(scene.Left(0.01, 0.4)), 0.0);
}
