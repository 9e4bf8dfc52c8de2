/*
 * Measures the low-pass and high-pass filters by playing steady tones through them and comparing
 * levels in decibels. GainDb builds a fresh runtime for each tone, and the table test subtracts
 * the level of an unfiltered tone, so what remains is the filter's own gain. A second test reads
 * settings back without rendering sound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AudioTestScene.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "support/RuntimeHarness.h"

using namespace AudioTest;

namespace {

// Level in dBFS at the ear of a full-scale tone through the filter set up by `fit`.
double GainDb(double hz, const std::function<void(Engine::GameObject*)>& fit) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto* s = scene.Source(Sine(hz, 1.0), {}, false);
    // Runs before Play, so the filter is in place from the tone's first sample.
    fit(s->gameObject());
    s->Play();
    h.StepSeconds(1.0);
    // Starting at 0.5 s skips the filter's onset, and 0.4 s holds whole cycles of the tones used
    // here, such as 50 at 125 Hz.
    const double filtered = ZorvikTest::RmsDbfs(scene.Left(0.5, 0.4));
    return filtered;
}

}  // namespace

TEST(AudioPassFilters, PassBelowOrAboveTheCutoffAndFallTwelveDecibelsAnOctaveBeyond) {
    const double open = GainDb(1000, [](Engine::GameObject*) {});
    auto lowPass = [](float cutoff, float q, bool enabled = true) {
        // Captures by value, since the returned function is called after these parameters are
        // gone.
        return [=](Engine::GameObject* go) {
            auto* f = go->AddComponent<Engine::AudioLowPassFilter>();
            f->SetCutoffFrequency(cutoff);
            f->SetLowpassResonanceQ(q);
            f->SetEnabled(enabled);
        };
    };
    auto highPass = [](float cutoff, float q) {
        return [=](Engine::GameObject* go) {
            auto* f = go->AddComponent<Engine::AudioHighPassFilter>();
            f->SetCutoffFrequency(cutoff);
            f->SetHighpassResonanceQ(q);
        };
    };
    struct Case {
        const char* name;
        double hz;
        std::function<void(Engine::GameObject*)> fit;
        double lo_dB, hi_dB;  // relative to the open tone
    };
    // Three octaves at 12 dB each make 36 dB, inside -40 to -33; a Q of 4 gives 20 × log10(4),
    // about 12 dB.
    const Case cases[] = {
        {"low-pass 1 kHz passes 100 Hz", 100, lowPass(1000, 1), -0.5, 0.5},
        {"low-pass 1 kHz cuts 8 kHz by three octaves", 8000, lowPass(1000, 1), -40, -33},
        {"high-pass 1 kHz passes 10 kHz", 10000, highPass(1000, 1), -0.6, 0.6},
        {"high-pass 1 kHz cuts 125 Hz by three octaves", 125, highPass(1000, 1), -40, -33},
        {"a Q of 4 rings 12 dB at the cutoff", 1000, lowPass(1000, 4), 11, 13},
        {"a disabled filter leaves the tone alone", 8000, lowPass(1000, 1, false), -0.1, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double gain = GainDb(c.hz, c.fit) - open;
        EXPECT_GE(gain, c.lo_dB);
        EXPECT_LE(gain, c.hi_dB);
    }
}

TEST(AudioPassFilters, SettingsAreClampedToTheirRanges) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Filtered");
    auto* lp = go->AddComponent<Engine::AudioLowPassFilter>();
    EXPECT_EQ(lp->cutoffFrequency(), 5000.0f);
    EXPECT_EQ(lp->lowpassResonanceQ(), 1.0f);
    lp->SetCutoffFrequency(1);
    lp->SetLowpassResonanceQ(50);
    EXPECT_EQ(lp->cutoffFrequency(), 10.0f);
    EXPECT_EQ(lp->lowpassResonanceQ(), 10.0f);
    auto* hp = go->AddComponent<Engine::AudioHighPassFilter>();
    // NaN compares false with both limits, so an ordinary clamp would store it; here it must come
    // back as 22000.
    hp->SetCutoffFrequency(std::nanf(""));
    hp->SetHighpassResonanceQ(0);
    EXPECT_EQ(hp->cutoffFrequency(), 22000.0f);
    EXPECT_EQ(hp->highpassResonanceQ(), 1.0f);
}
