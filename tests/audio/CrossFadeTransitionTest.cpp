/*
 * Runs equal-power and linear fades on audio sets in a stepped scene, checking the levels given to
 * the sets and, in the first test, the samples arriving at the sink. That test lets a sequence
 * start its own cross-fade. The others start FadeIn or FadeOut as a coroutine on a bare sequence
 * component, and those that follow a fade step frames while Transitioning is set. This needs the
 * flag to be up as soon as StartCoroutine returns, or the loops would end before the fade began.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ToolkitRig.h"
#include "audio/CrossFadeEqualPowerTransition.h"
#include "audio/CrossFadeLinearTransition.h"
#include "audio/LinearAudioSequence.h"

namespace {

using namespace Zorvik::ZorvikAudioTools;
using SceneSound::kRate;
using SceneSound::ToolkitScene;

// The floor turns pure silence into -240 dB instead of minus infinity, so differences between two
// levels stay finite.
double Db(double rms) { return 20 * std::log10(std::max(rms, 1e-12)); }

// The start and length count frames, not interleaved samples, and only the left channel is
// measured. An empty window gives 0.
double WindowRms(const SceneSound::Rig& r, std::size_t from, std::size_t frames) {
    const std::vector<float> left = ZorvikTest::Channel(r.sink->samples(), 2, 0, from, frames);
    double sum = 0;
    for (float v : left) sum += double(v) * v;
    return left.empty() ? 0 : std::sqrt(sum / static_cast<double>(left.size()));
}

// Two sets on a bus at half level cross-fade with equal power: the power
// heard at the sink stays at the ceiling's, both pass sqrt(1/2) of the
// ceiling together, and the fade lasts twice the transition time.
TEST(CrossFadeTransition, EqualPowerCrossFadeKeepsThePowerAtTheSink) {
    auto bus = BusConfig::Create();
    bus->BusVolume = 0.5f;
    ToolkitScene<LinearAudioSequence> scene(2, 8.0f, [&bus](LinearAudioSequence* s) {
        // Playback must not begin by itself, because the first set's levels are still to be
        // changed below.
        s->PlayOnAwake = false;
        s->Transition = TransitionType::EqualPower;
        s->TransitionTime = 0.5f;
        s->ClipDuration = 4.0f;
        s->ApplyConfig(bus);
    });
    // The first set starts at its stored level: give it the ceiling.
    scene.sources[0]->volume = 0.5f;
    scene.Set(0)->SetVolume(0.5f);
    scene.Set(0)->initialStoredVolume = 0.5f;
    scene.seq->Play(false, false);
    scene.r.h.StepSeconds(0.5);
    // The sink holds interleaved stereo, so half the sample count is the frame index. The 0.1 s
    // window measured from here fits inside the 0.2 s stepped next.
    const std::size_t steadyAt = scene.r.sink->samples().size() / 2;
    scene.r.h.StepSeconds(0.2);
    const double steady = Db(WindowRms(scene.r, steadyAt, kRate / 10));
    // If the sink were silent, every later window would match the steady level and the test would
    // prove nothing.
    ASSERT_GT(steady, -20.0);

    // Run up to the cross-fade, then follow it frame by frame.
    ASSERT_TRUE(scene.r.h.RunUntil([&] { return scene.sources[1]->isPlaying(); }, 400));
    const std::size_t fadeAt = scene.r.sink->samples().size() / 2;
    int frames = 0;
    // Larger than any difference the two levels can have, so the first frame is always taken as
    // the closest so far.
    float closest = 10;
    float aMid = 0, bMid = 0;
    while (scene.seq->transitioning && frames < 400) {
        const float a = scene.Set(0)->volume(), b = scene.Set(1)->volume();
        EXPECT_LE(a, 0.5f);
        EXPECT_LE(b, 0.5f);
        if (std::fabs(a - b) < closest) {
            closest = std::fabs(a - b);
            aMid = a;
            bMid = b;
        }
        scene.r.h.StepFrames(1);
        ++frames;
    }
    const double lasted = frames * ZorvikTest::RuntimeHarness::kFrame;
    EXPECT_NEAR(lasted, 1.0, 0.06);
    // At the crossing each level is about 0.354. The squares, 0.125 twice, add up to 0.25, which
    // is the ceiling of 0.5 squared.
    EXPECT_NEAR(aMid, 0.5f * std::sqrt(0.5f), 0.02f);
    EXPECT_NEAR(bMid, 0.5f * std::sqrt(0.5f), 0.02f);
    // 50 ms windows through the fade.
    const std::size_t window = kRate / 20;
    const std::size_t end = scene.r.sink->samples().size() / 2;
    int checked = 0;
    // One window is left out at each end, where the fade's edges fall. A fade of 1 s holds 20
    // windows, so about 18 are checked; the count below guards against a loop that hardly ran.
    for (std::size_t at = fadeAt + window; at + window <= end - window; at += window, ++checked)
        EXPECT_NEAR(Db(WindowRms(scene.r, at, window)), steady, 0.5) << "at " << double(at - fadeAt) / kRate << " s";
    EXPECT_GE(checked, 15);
}

// A sequence component to run bare transitions on, and one set.
struct Bare {
    ToolkitScene<LinearAudioSequence> scene{1, 8.0f, [](LinearAudioSequence* s) { s->PlayOnAwake = false; }};
    std::shared_ptr<AudioSet> set() { return scene.Set(0); }
    // Frames until the transition is done, at most `limit`.
    int Run(AbstractTransition& t, int limit = 400) {
        // A result equal to limit means that the transition may not have finished.
        int frames = 0;
        while (t.Transitioning && frames < limit) {
            scene.r.h.StepFrames(1);
            ++frames;
        }
        return frames;
    }
};

TEST(CrossFadeTransition, LinearRampsLastTheirTimeFromAnyStartLevel) {
    // Even from 0.1 the fade must take the full 0.5 s, so the ramp has to scale with the start
    // level. A fixed slope would end early.
    for (float start : {1.0f, 0.5f, 0.1f}) {
        Bare b;
        b.set()->Play();
        b.set()->SetVolume(start);
        auto t = std::make_shared<CrossFadeLinearTransition>();
        b.scene.seq->StartCoroutine(t->FadeOut(b.set(), 0.5f, false));
        const double lasted = b.Run(*t) * ZorvikTest::RuntimeHarness::kFrame;
        EXPECT_NEAR(lasted, 0.5, 0.05) << "from " << start;
        EXPECT_EQ(b.set()->volume(), 0.0f);
        EXPECT_TRUE(b.set()->isPlaying());
    }
}

TEST(CrossFadeTransition, NoLevelExceedsBusVolumeTimesSfx) {
    Bare b;
    b.scene.r.mixer->m_finalSFXVolumeMultiplier = 0.5f;
    auto bus = BusConfig::Create();
    bus->BusVolume = 0.8f;
    for (bool equalPower : {false, true}) {
        std::shared_ptr<AbstractTransition> t;
        if (equalPower)
            t = std::make_shared<CrossFadeEqualPowerTransition>();
        else
            t = std::make_shared<CrossFadeLinearTransition>();
        t->ApplyBusConfiguration(bus);
        // This starts above the ceiling of 0.8 * 0.5 = 0.4. The loop reads the level before
        // stepping a frame, so the fade must have brought it down by the time StartCoroutine
        // returns.
        b.set()->SetVolume(1.0f);
        b.scene.seq->StartCoroutine(t->FadeIn(b.set(), 0.3f, true));
        float top = 0;
        while (t->Transitioning) {
            top = std::max(top, b.set()->volume());
            b.scene.r.h.StepFrames(1);
        }
        EXPECT_FLOAT_EQ(b.set()->volume(), 0.4f);
        EXPECT_LE(top, 0.4f);
    }
}

TEST(CrossFadeTransition, AbortedFadeInLandsAtTheCeilingAndAbortedFadeOutMutesAndStops) {
    for (bool equalPower : {false, true}) {
        Bare b;
        auto make = [equalPower]() -> std::shared_ptr<AbstractTransition> {
            if (equalPower) return std::make_shared<CrossFadeEqualPowerTransition>();
            return std::make_shared<CrossFadeLinearTransition>();
        };
        auto in = make();
        b.set()->Play();
        b.scene.seq->StartCoroutine(in->FadeIn(b.set(), 2.0f, false));
        b.scene.r.h.StepFrames(3);
        in->Stop();
        // The end level is looked at one frame after Stop, which gives the coroutine a turn to
        // finish.
        b.scene.r.h.StepFrames(1);
        EXPECT_FLOAT_EQ(b.set()->volume(), 1.0f);
        EXPECT_FALSE(in->Transitioning);

        auto out = make();
        // Equal power fades out in milliseconds, linear in seconds.
        b.scene.seq->StartCoroutine(out->FadeOut(b.set(), equalPower ? 2000.0f : 2.0f, true));
        b.scene.r.h.StepFrames(3);
        // Proves that the abort below interrupts a running fade and not one that has already
        // reached 0.
        EXPECT_GT(b.set()->volume(), 0.0f);
        out->Stop();
        b.scene.r.h.StepFrames(1);
        EXPECT_EQ(b.set()->volume(), 0.0f);
        EXPECT_TRUE(b.set()->mute());
        EXPECT_FALSE(b.set()->isPlaying());
    }
}

// A time of 0 jumps to the end levels: no level is ever not a number.
TEST(CrossFadeTransition, ZeroTimeJumpsToTheEndLevels) {
    for (bool equalPower : {false, true}) {
        Bare b;
        auto t = equalPower ? std::shared_ptr<AbstractTransition>(std::make_shared<CrossFadeEqualPowerTransition>())
                            : std::shared_ptr<AbstractTransition>(std::make_shared<CrossFadeLinearTransition>());
        // Dividing elapsed time by a length of 0 could give 0 / 0, which is not a number. The
        // levels are checked with no frame stepped, so the jump has to happen inside
        // StartCoroutine.
        b.set()->SetVolume(0.0f);
        b.scene.seq->StartCoroutine(t->FadeIn(b.set(), 0.0f, true));
        for (auto* s : b.scene.sources) EXPECT_TRUE(std::isfinite(s->volume));
        EXPECT_FLOAT_EQ(b.set()->volume(), 1.0f) << (equalPower ? "equal power" : "linear");
        // Lets the fade-in finish first, so that it cannot write its level over that of the
        // fade-out started next.
        b.Run(*t);
        b.scene.seq->StartCoroutine(t->FadeOut(b.set(), 0.0f, false));
        EXPECT_EQ(b.set()->volume(), 0.0f);
        EXPECT_TRUE(std::isfinite(b.scene.sources[0]->volume));
    }
}

}  // namespace
