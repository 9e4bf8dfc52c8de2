// The demo's microphone feed: a 16-bit WAV comes back exactly as its first
// channel; the microphone's input holds it from a second behind what was
// taken in to a second ahead, silence elsewhere, so a long WAV costs the
// input a few seconds of memory; the tone is on for a second and off for
// half of one at its frequency and level, sample for sample what its 16-bit
// WAV holds; what cannot be fed is refused with the reason.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MicrophoneFeed.h"
#include "platform/audio/WavCodec.h"
#include "session/AudioMeasure.h"
#include "support/RuntimeHarness.h"

namespace {

using ZorvikDemo::MicrophoneFeed;

// A distinct 16-bit value per frame and channel.
std::vector<float> Pattern(std::size_t frames, int channels) {
    std::vector<float> out;
    for (std::size_t f = 0; f < frames; ++f)
        for (int ch = 0; ch < channels; ++ch)
            out.push_back(float(int((f * 7 + std::size_t(ch) * 1000) % 60000) - 30000) / 32768.0f);
    return out;
}

std::vector<float> InputOf(const MicrophoneFeed& feed) {
    std::vector<float> out(std::size_t(feed.input()->samples()));
    EXPECT_TRUE(feed.input()->GetData(out, 0));
    return out;
}

TEST(ZorvikDemoFeed, A16BitWavComesBackExactlyAsItsFirstChannel) {
    ZorvikTest::RuntimeHarness h;
    const std::vector<float> stereo = Pattern(24000, 2);
    std::string error;
    auto feed = MicrophoneFeed::FromWav(
        "voice", Engine::WavCodec::Encode(stereo, 2, 8000, Engine::WavSampleFormat::Pcm16), error);
    ASSERT_TRUE(feed) << error;
    EXPECT_EQ(feed->rate(), 8000);
    EXPECT_EQ(feed->toneHz(), 0.0);
    ASSERT_EQ(feed->frames(), 24000u);
    EXPECT_EQ(feed->input()->samples(), 24000);
    EXPECT_EQ(feed->input()->channels(), 1);
    const std::vector<float> first = ZorvikLoopback::Channel(stereo, 2, 0, 0, 24000);
    EXPECT_EQ(feed->Samples(0, 24000), first);
    EXPECT_EQ(feed->Samples(23990, 50), std::vector<float>(first.end() - 10, first.end()));
    EXPECT_TRUE(feed->Samples(24000, 5).empty());
    // Nothing is fed before the microphone is.
    EXPECT_EQ(InputOf(*feed), std::vector<float>(24000, 0.0f));
}

TEST(ZorvikDemoFeed, TheInputHoldsTheWavFromASecondBehindToASecondAhead) {
    ZorvikTest::RuntimeHarness h;
    constexpr int kRate = 8000;
    constexpr std::size_t kFrames = 10 * kRate;
    const std::vector<float> wav = Pattern(kFrames, 1);
    std::string error;
    auto feed = MicrophoneFeed::FromWav("voice",
                                        Engine::WavCodec::Encode(wav, 1, kRate, Engine::WavSampleFormat::Pcm16), error);
    ASSERT_TRUE(feed) << error;
    // The microphone's progress, one feed after another: a start, small
    // steps, a step of none, a jump past what was fed, the end and past it.
    const double taken_s[] = {0.0, 0.5, 2.25, 2.25, 6.0, 9.5, 12.0};
    for (double at_s : taken_s) {
        feed->Feed(at_s);
        const std::vector<float> input = InputOf(*feed);
        const double from = (at_s - MicrophoneFeed::kBehind_s) * kRate, to = (at_s + MicrophoneFeed::kAhead_s) * kRate;
        for (std::size_t f = 0; f < kFrames; ++f) {
            const bool held = double(f) >= from && double(f) < to;
            ASSERT_EQ(input[f], held ? wav[f] : 0.0f) << "taken in " << at_s << " s: frame " << f;
        }
    }
    h.ExpectNoErrors();
}

TEST(ZorvikDemoFeed, ALongWavCostsTheInputAFewSecondsOfMemory) {
    ZorvikTest::RuntimeHarness h;
    constexpr int kRate = 48000;
    std::string error;
    auto feed = MicrophoneFeed::Tone("tone", 440, 0.5, 120, kRate, error);
    ASSERT_TRUE(feed) << error;
    // Fed as the demo feeds it, a frame at a time, for 110 s.
    for (int frame = 0; frame <= 110 * 60; ++frame) feed->Feed(frame / 60.0);
    const auto held = static_cast<long long>(feed->input()->heldBytes());
    // Two seconds of floats and the chunks at their edges; the whole input is 23 MB.
    EXPECT_LE(held, 2 * kRate * 4 + 3 * 4096);
    EXPECT_GE(held, kRate * 4);
}

TEST(ZorvikDemoFeed, TheToneIsOnForASecondAndOffForHalfOfOneAsItsWavHoldsIt) {
    ZorvikTest::RuntimeHarness h;
    constexpr int kRate = 48000;
    struct Case {
        double hz, amplitude;
    };
    for (const Case c : {Case{440, 0.5}, Case{660, 0.5}, Case{1000, 0.25}}) {
        std::string error;
        auto feed = MicrophoneFeed::Tone("tone", c.hz, c.amplitude, 4.0, kRate, error);
        ASSERT_TRUE(feed) << error;
        EXPECT_EQ(feed->toneHz(), c.hz);
        ASSERT_EQ(feed->frames(), std::size_t(4 * kRate));
        const std::vector<float> s = feed->Samples(0, feed->frames());
        for (double on_s : {0.0, 1.5, 3.0}) {
            const std::vector<float> on = feed->Samples(std::size_t(on_s * kRate), kRate);
            const std::vector<float> off = feed->Samples(std::size_t((on_s + 1.0) * kRate), kRate / 2);
            EXPECT_NEAR(ZorvikLoopback::StrongestFrequency(on, kRate), c.hz, 0.5) << c.hz << " Hz at " << on_s << " s";
            EXPECT_NEAR(ZorvikLoopback::RmsDbfs(on), 20 * std::log10(c.amplitude / std::sqrt(2.0)), 0.05)
                << c.hz << " Hz at " << on_s << " s";
            if (on_s < 3.0) {
                EXPECT_EQ(off, std::vector<float>(off.size(), 0.0f)) << c.hz << " Hz after " << on_s << " s";
            }
        }
        // Its 16-bit WAV holds the same samples.
        std::string why;
        const auto decoded =
            Engine::WavCodec::Decode(Engine::WavCodec::Encode(s, 1, kRate, Engine::WavSampleFormat::Pcm16), why);
        ASSERT_TRUE(decoded) << why;
        EXPECT_EQ(decoded->samples, s) << c.hz << " Hz";
    }
}

TEST(ZorvikDemoFeed, WhatCannotBeFedIsRefusedWithTheReason) {
    ZorvikTest::RuntimeHarness h;
    std::string error;
    const std::vector<std::uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2};
    EXPECT_FALSE(MicrophoneFeed::FromWav("junk", junk, error));
    EXPECT_FALSE(error.empty());
    const std::vector<std::uint8_t> empty = Engine::WavCodec::Header(1, 48000, Engine::WavSampleFormat::Pcm16, 0);
    error.clear();
    EXPECT_FALSE(MicrophoneFeed::FromWav("empty", empty, error));
    EXPECT_EQ(error, "it holds no sample frames");
    error.clear();
    EXPECT_FALSE(MicrophoneFeed::Tone("none", 440, 0.5, 0.0, 48000, error));
    EXPECT_EQ(error, "no clip of its length and rate");
}

}  // namespace
