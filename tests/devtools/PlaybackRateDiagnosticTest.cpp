/*
 * Plays a looping clip at a known speed beside the diagnostic and checks the rate it measures and
 * the errors it logs. RateRig builds the source and starts it, the tests advance time in frames of
 * chosen length, and the outcome is read from the diagnostic's counters and from the harness's
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/PlaybackRateDiagnostic.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

// A playing, looping source of a 1 s clip of 8000 samples at 8000 Hz, with
// the diagnostic beside it.
struct RateRig {
    ZorvikTest::RuntimeHarness h;
    Engine::AudioSource* source = nullptr;
    Zorvik::PlaybackRateDiagnostic* check = nullptr;

    explicit RateRig(float pitch = 1) {
        Engine::GameObject::Create("Ears")->AddComponent<Engine::AudioListener>();
        auto* go = Engine::GameObject::Create("Tone");
        source = go->AddComponent<Engine::AudioSource>();
        source->playOnAwake = false;
        source->clip = Engine::AudioClip::FromSamples("Tone", std::vector<float>(8000, 0.25f), 1, 8000);
        source->loop = true;
        source->pitch = pitch;
        source->Play();
        check = go->AddComponent<Zorvik::PlaybackRateDiagnostic>();
        h.StepFrames(1);
    }
    std::vector<std::string> Dalek() {
        std::vector<std::string> out;
        // rfind with start 0 can match only at the beginning, so other errors that merely contain
        // the phrase are left out.
        for (const auto& m : h.Messages(Engine::LogType::Error))
            if (m.rfind("Dalek detector! Measured rate is ", 0) == 0) out.push_back(m);
        return out;
    }
};

TEST(PlaybackRateDiagnostic, ALoopingClipAtItsRateMeasures8000AndPasses) {
    RateRig r;
    r.h.StepSeconds(10);
    ASSERT_GT(r.check->timeTotalMsec, 5000);
    // Ten wraps of the clip on the way: each adds the clip's length back.
    const double rate = r.check->samplesTotal / (r.check->timeTotalMsec * 0.001);
    EXPECT_NEAR(rate, 8000, 1);
    // 40 s in all, well past the 20 s a report needs, so silence here means the rate was accepted
    // and not that the check was still to come.
    r.h.StepSeconds(30);
    EXPECT_TRUE(r.Dalek().empty());
}

TEST(PlaybackRateDiagnostic, AClipPlayedTooFastIsReportedWithItsClipAndFrameTimes) {
    // A pitch of 1.0125 uses up 8100 samples a second from a clip made for 8000.
    RateRig r(8100.0f / 8000.0f);
    r.h.StepSeconds(19);
    EXPECT_TRUE(r.Dalek().empty());  // a report needs 20 s of measuring
    // 22 s in all: past the first report but far from a second one, hence exactly one message.
    r.h.StepSeconds(3);
    const auto dalek = r.Dalek();
    ASSERT_EQ(dalek.size(), 1u);
    const std::string prefix = "Dalek detector! Measured rate is ";
    EXPECT_NEAR(std::stod(dalek[0].substr(prefix.size())), 8100, 2) << dalek[0];
    // Every frame had the same length, 1/60 s, so the shortest and the longest are equal.
    const std::string tail = "Hz. Clip is 8000Hz with 1 channels. dT range: 0.01666667 to 0.01666667.";
    EXPECT_EQ(dalek[0].substr(dalek[0].size() - tail.size()), tail) << dalek[0];
}

TEST(PlaybackRateDiagnostic, ALongFrameRestartsTheWarmUpSoMeasuringStartsOnTheFifthGoodFrame) {
    RateRig r;
    r.h.StepFrames(10);
    ASSERT_TRUE(r.check->hasPreviousSample);
    r.h.StepFrames(1, 0.25);
    EXPECT_FALSE(r.check->hasPreviousSample);
    EXPECT_EQ(r.check->numFramesUntilTimingStart, 4);
    // The count goes 3, 2, 1, 0 over four good frames while the time to the report stands still.
    // Only the fifth takes a first sample and starts the clock.
    for (int good = 1; good <= 4; ++good) {
        r.h.StepFrames(1);
        EXPECT_FALSE(r.check->hasPreviousSample) << good;
        EXPECT_EQ(r.check->numFramesUntilTimingStart, 4 - good) << good;
        EXPECT_EQ(r.check->timeToReport, Zorvik::PlaybackRateDiagnostic::reportInterval) << good;
    }
    r.h.StepFrames(1);
    EXPECT_TRUE(r.check->hasPreviousSample);
    EXPECT_LT(r.check->timeToReport, Zorvik::PlaybackRateDiagnostic::reportInterval);
    // Too short a frame restarts it as well.
    r.h.StepFrames(1, 0.0005);
    EXPECT_EQ(r.check->numFramesUntilTimingStart, 4);
}

}  // namespace
