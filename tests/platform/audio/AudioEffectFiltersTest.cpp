/*
 * Runs short clips through the echo, distortion and chorus filters and measures what reaches the
 * left channel. A test builds a scene, adds the filter to the source's object before Play, steps
 * time and then reads peaks or RMS levels from windows of the sink's samples. Time zero in those
 * windows is the moment of Play, as the scene has already stepped its frame without duration. The
 * sound checks are mostly ratios, so the overall level drops out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AudioTestScene.h"
#include "platform/audio/AudioChorusFilter.h"
#include "platform/audio/AudioDistortionFilter.h"
#include "platform/audio/AudioEchoFilter.h"
#include "support/RuntimeHarness.h"

using namespace AudioTest;

namespace {

// A 10 ms click at the start of a silent clip.
std::shared_ptr<Engine::AudioClip> Click(double seconds) {
    std::vector<float> s(std::size_t(seconds * kRate), 0.0f);
    for (std::size_t i = 0; i < std::size_t(kRate / 100); ++i) s[i] = float(std::sin(2.0 * M_PI * 1000 * double(i) / kRate));
    return Engine::AudioClip::FromSamples("click", std::move(s), 1, kRate);
}

}  // namespace

TEST(AudioEffectFilters, EchoRepeatsAfterItsDelayEachRepeatScaledByTheDecayRatio) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto* s = scene.Source(Click(1.0), {}, false);
    auto* echo = s->gameObject()->AddComponent<Engine::AudioEchoFilter>();
    echo->SetDelay(200);
    echo->SetDecayRatio(0.5f);
    s->Play();
    // Stopping at 0.9 s keeps the looping one-second click from sounding again.
    h.StepSeconds(0.9);
    const double first = ZorvikTest::Peak(scene.Left(0.0, 0.05));
    // This window ends at 0.15 s, before the first repeat at 0.2 s; the next two open 10 ms ahead
    // of 0.2 and 0.4 s.
    const double gap = ZorvikTest::Peak(scene.Left(0.05, 0.1));
    const double one = ZorvikTest::Peak(scene.Left(0.19, 0.05));
    const double two = ZorvikTest::Peak(scene.Left(0.39, 0.05));
    ASSERT_GT(first, 0.1);
    EXPECT_LT(gap, first * 1e-3);
    EXPECT_NEAR(one / first, 1.0, 0.05);  // wet mix 1: the first repeat at full level
    EXPECT_NEAR(two / one, 0.5, 0.05);
    // Ranges hold.
    echo->SetDelay(1);
    EXPECT_EQ(echo->delay(), Engine::AudioEchoFilter::kMinDelay_ms);
    echo->SetDecayRatio(2);
    EXPECT_EQ(echo->decayRatio(), 1.0f);
}

TEST(AudioEffectFilters, DistortionLeavesSoundAloneAtZeroAndSquashesItAsItGrows) {
    auto peakWith = [](float level) {
        ZorvikTest::RuntimeHarness h;
        Scene scene(h);
        // An amplitude of 0.25 leaves room below full scale for the peak to more than double.
        auto* s = scene.Source(Sine(440, 1.0, kRate, 0.25f), {}, false);
        s->gameObject()->AddComponent<Engine::AudioDistortionFilter>()->SetDistortionLevel(level);
        s->Play();
        h.StepSeconds(0.6);
        const std::vector<float> left = scene.Left(0.2, 0.3);
        return std::pair(ZorvikTest::Peak(left), ZorvikTest::RmsDbfs(left));
    };
    // A plain sine's RMS sits about 3 dB under its peak, so the driven tone must come within about
    // 2 dB.
    const auto [cleanPeak, cleanRms] = peakWith(0);
    const auto [hardPeak, hardRms] = peakWith(0.9f);
    EXPECT_GT(hardPeak, cleanPeak * 2);  // driven up
    EXPECT_LE(hardPeak, 1.0);            // and never past full scale
    // A squashed sine is squarer: its RMS comes closer to its peak.
    EXPECT_GT(hardRms - 20 * std::log10(hardPeak), cleanRms - 20 * std::log10(cleanPeak) + 1.0);
}

TEST(AudioEffectFilters, ChorusAddsDelayedCopiesAroundItsDelay) {
    ZorvikTest::RuntimeHarness h;
    Scene scene(h);
    auto* s = scene.Source(Click(0.5), {}, false);
    auto* chorus = s->gameObject()->AddComponent<Engine::AudioChorusFilter>();
    chorus->SetDelay(40);
    // With no depth the copies stay together at 40 ms, so their peaks add up in one window.
    chorus->SetDepth(0);
    s->Play();
    h.StepSeconds(0.3);
    const double dry = ZorvikTest::Peak(scene.Left(0.0, 0.011));
    const double between = ZorvikTest::Peak(scene.Left(0.015, 0.02));
    const double wet = ZorvikTest::Peak(scene.Left(0.039, 0.012));
    ASSERT_GT(dry, 0.05);
    EXPECT_LT(between, dry * 1e-3);
    // Three taps of 0.5 against a dry mix of 0.5: the copies sum to three times the dry.
    EXPECT_NEAR(wet / dry, 3.0, 0.2);
    chorus->SetRate(50);
    EXPECT_EQ(chorus->rate(), 20.0f);
}
