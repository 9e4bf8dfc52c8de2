// The demo's listener sink: what is written comes back within half a 16-bit
// step in each ear, so the report's levels and tones read as from the mix's
// floats; beyond its full scale a sample is clipped there, counted and
// warned of once; past its capacity frames are dropped with one warning.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "HeardAudioSink.h"
#include "session/AudioMeasure.h"
#include "support/RuntimeHarness.h"

namespace {

using ZorvikDemo::HeardAudioSink;

constexpr int kRate = HeardAudioSink::kRate;
// Half the sink's step, and a little for the float arithmetic.
constexpr float kHalfStep = HeardAudioSink::kFullScale / 32767.0f / 2 * 1.001f;

// Interleaved stereo: left(i), right(i) for `frames` frames.
template <class Left, class Right>
std::vector<float> Stereo(std::size_t frames, Left left, Right right) {
    // Samples alternate left and right, so frame f lies at 2f and 2f + 1, which the comparisons
    // below rely on.
    std::vector<float> out;
    for (std::size_t i = 0; i < frames; ++i) {
        out.push_back(left(i));
        out.push_back(right(i));
    }
    return out;
}

float Sine(double hz, double amplitude, std::size_t i) {
    // The phase is worked out in double and narrowed at the end, so rounding does not build up
    // from sample to sample.
    return static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / kRate));
}

TEST(ZorvikDemoSink, WhatIsWrittenComesBackWithinHalfAStepInEachEar) {
    ZorvikTest::RuntimeHarness h;
    struct Case {
        const char* what;
        std::vector<float> stereo;
    };
    // The cases cover silence beside sound, both signs at full level, peaks of 1.99 just under the
    // sink's limit of 2.0, and a tail so faint that its amplitude of 4.5e-5 is less than one step
    // of about 6.1e-5.
    const Case cases[] = {
        {"a -22 dBFS voice in the right ear, the left silent",
         Stereo(
             4800, [](std::size_t) { return 0.0f; }, [](std::size_t i) { return Sine(660, 0.112, i); })},
        {"a full-scale square, the ears opposite", Stereo(
                                                       960, [](std::size_t i) { return i % 96 < 48 ? 1.0f : -1.0f; },
                                                       [](std::size_t i) { return i % 96 < 48 ? -1.0f : 1.0f; })},
        {"a mix louder than 1.0, within the headroom",
         Stereo(
             960, [](std::size_t i) { return Sine(440, 1.99, i); }, [](std::size_t i) { return -Sine(440, 1.5, i); })},
        {"a -90 dBFS tail", Stereo(
                                960, [](std::size_t i) { return Sine(100, 4.5e-5, i); },
                                [](std::size_t i) { return Sine(200, 4.5e-5, i); })},
    };
    for (const Case& c : cases) {
        HeardAudioSink sink(48000);
        // Written in uneven pieces, as the mixer's frames come.
        const std::size_t third = (c.stereo.size() / 3) & ~std::size_t{1};
        // Clearing the low bit of third keeps it even, so no piece splits a frame. For 9600
        // samples the pieces are 3200, 2 and 6398, and the middle one is a single frame.
        sink.Write(std::span<const float>(c.stereo).subspan(0, third));
        sink.Write(std::span<const float>(c.stereo).subspan(third, 2));
        sink.Write(std::span<const float>(c.stereo).subspan(third + 2));
        const std::size_t frames = c.stereo.size() / 2;
        ASSERT_EQ(sink.frames(), frames) << c.what;
        // Peaks above 1.0 are within the sink's range, so they must not count as clipped.
        EXPECT_EQ(sink.clipped(), 0u) << c.what;
        const std::vector<float> left = sink.Channel(0, 0, frames), right = sink.Channel(1, 0, frames);
        const std::vector<float> both = sink.Stereo(0, frames);
        ASSERT_EQ(left.size(), frames);
        ASSERT_EQ(both.size(), c.stereo.size());
        for (std::size_t f = 0; f < frames; ++f) {
            for (int ear = 0; ear < 2; ++ear) {
                const float written = c.stereo[2 * f + std::size_t(ear)];
                // The stored value may differ from the written one by rounding, but the three ways
                // of reading it back must agree exactly, hence ASSERT_EQ for the others.
                ASSERT_NEAR(sink.At(f, ear), written, kHalfStep) << c.what << ": frame " << f << ", ear " << ear;
                ASSERT_EQ(both[2 * f + std::size_t(ear)], sink.At(f, ear)) << c.what << ": frame " << f;
            }
            ASSERT_EQ(left[f], sink.At(f, 0)) << c.what;
            ASSERT_EQ(right[f], sink.At(f, 1)) << c.what;
        }
        // Ranges are clipped to what there is.
        EXPECT_EQ(sink.Channel(1, frames - 3, 10).size(), 3u) << c.what;
        // The range asks for ten frames from the third last, so index 2 is the last frame written.
        EXPECT_EQ(sink.Channel(1, frames - 3, 10)[2], sink.At(frames - 1, 1)) << c.what;
        EXPECT_TRUE(sink.Channel(0, frames + 5, 10).empty()) << c.what;
        // Stereo takes an end frame where Channel takes a count. Two frames are left before the
        // end, which makes four samples.
        EXPECT_EQ(sink.Stereo(frames - 2, frames + 9).size(), 4u) << c.what;
        // An end before the start gives an empty result.
        EXPECT_TRUE(sink.Stereo(7, 3).empty()) << c.what;
    }
    // Levels within the range must pass quietly: the clipping warning would show up here.
    h.ExpectNoErrors();
    EXPECT_TRUE(h.Messages(Engine::LogType::Warning).empty());
}

TEST(ZorvikDemoSink, LevelsAndTonesReadAsFromTheFloats) {
    ZorvikTest::RuntimeHarness h;
    // A -22 dBFS voice at 660 Hz with a -70 dBFS tone at 440 Hz under it (the
    // report's quietest tone window), in the left ear.
    const std::vector<float> stereo = Stereo(
        4800, [](std::size_t i) { return Sine(660, 0.112, i) + Sine(440, 4.5e-4, i); },
        [](std::size_t) { return 0.0f; });
    HeardAudioSink sink(48000);
    sink.Write(stereo);
    // The same channel is cut from the original floats, so both sides of every comparison go
    // through the same measuring code and differ just by what the sink did.
    const std::vector<float> floats = ZorvikLoopback::Channel(stereo, 2, 0, 0, 4800);
    const std::vector<float> kept = sink.Channel(0, 0, 4800);
    EXPECT_NEAR(ZorvikLoopback::RmsDbfs(kept), ZorvikLoopback::RmsDbfs(floats), 0.01);
    // The faint tone is about seven steps high, so rounding disturbs it more than the voice. It is
    // therefore allowed 0.1 dB where the voice gets 0.01.
    EXPECT_NEAR(ZorvikLoopback::ToneLevelDbfs(kept, kRate, 440), ZorvikLoopback::ToneLevelDbfs(floats, kRate, 440),
                0.1);
    EXPECT_NEAR(ZorvikLoopback::ToneLevelDbfs(kept, kRate, 660), ZorvikLoopback::ToneLevelDbfs(floats, kRate, 660),
                0.01);
    // The voice must remain the strongest tone, with no rounding product or neighbour taking its
    // place.
    EXPECT_NEAR(ZorvikLoopback::StrongestFrequency(kept, kRate), 660.0, 0.5);
}

TEST(ZorvikDemoSink, BeyondFullScaleIsClippedThereCountedAndWarnedOfOnce) {
    ZorvikTest::RuntimeHarness h;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    HeardAudioSink sink(48000);
    // Three frames, with each kind of bad sample placed beside the limits: 1.99 and -2.0 are
    // within range, the other four values are not.
    sink.Write(std::vector<float>{2.5f, -3.0f, nan, inf, 1.99f, -2.0f});
    ASSERT_EQ(sink.frames(), 3u);
    EXPECT_EQ(sink.At(0, 0), HeardAudioSink::kFullScale);
    EXPECT_EQ(sink.At(0, 1), -HeardAudioSink::kFullScale);
    // Not a number has no sign or size to clip by, so it becomes zero, yet it is still counted as
    // clipped.
    EXPECT_EQ(sink.At(1, 0), 0.0f) << "not a number is kept as silence";
    EXPECT_EQ(sink.At(1, 1), HeardAudioSink::kFullScale);
    EXPECT_NEAR(sink.At(2, 0), 1.99f, kHalfStep);
    EXPECT_NEAR(sink.At(2, 1), -2.0f, kHalfStep);
    // Counted are 2.5, -3.0, the not-a-number and infinity. The sample at exactly -2.0 is at full
    // scale, not beyond it.
    EXPECT_EQ(sink.clipped(), 4u);
    // A second write with a bad sample raises the count to 5 but must not log again, so the
    // warning is once per sink and not once per write.
    sink.Write(std::vector<float>{-inf, 0.5f});
    EXPECT_EQ(sink.clipped(), 5u);
    EXPECT_EQ(h.LogCount("HeardAudioSink clipped the output: a sample beyond its full scale of 2.0, or not a number",
                         Engine::LogType::Warning),
              1);
}

TEST(ZorvikDemoSink, FramesPastItsCapacityAreDroppedWithOneWarning) {
    ZorvikTest::RuntimeHarness h;
    HeardAudioSink sink(10);
    // Frame f carries f/64 on the left and its negative on the right, and from carries the
    // numbering on across writes. A lost, repeated or swapped frame would therefore show as a
    // wrong value.
    auto frames = [](float from, std::size_t n) {
        return Stereo(
            n, [from](std::size_t i) { return (from + float(i)) / 64; },
            [from](std::size_t i) { return -(from + float(i)) / 64; });
    };
    // The first six frames fit. Of the next six, four fill the sink to its ten and two are
    // dropped; the last three find no room at all.
    sink.Write(frames(0, 6));
    sink.Write(frames(6, 6));
    sink.Write(frames(12, 3));
    ASSERT_EQ(sink.frames(), 10u);
    // The frames kept are the earliest ones, in order: a write that overflows is taken up to the
    // limit, not refused whole, and does not overwrite older sound.
    for (std::size_t f = 0; f < 10; ++f) {
        EXPECT_NEAR(sink.At(f, 0), float(f) / 64, kHalfStep) << "frame " << f;
        EXPECT_NEAR(sink.At(f, 1), -float(f) / 64, kHalfStep) << "frame " << f;
    }
    // Two of the writes overflow, but one warning is logged.
    EXPECT_EQ(h.LogCount("HeardAudioSink is full: 10 frames kept, the rest dropped", Engine::LogType::Warning), 1);
}

}  // namespace
