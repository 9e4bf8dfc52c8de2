// The strongest frequency the hearing report reads per window: each tone of
// a table within a tenth of a hertz, whatever window lengths come one after
// another (each length has its own transform and window), the louder of two
// tones, and nothing in silence or a window too short to read; and the level
// of a tone in a window, its RMS, over lengths that change the same way.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "session/AudioMeasure.h"

namespace {

constexpr int kRate = 48000;

std::vector<float> Tones(std::size_t frames, double hz, double amplitude, double hz2 = 0, double amplitude2 = 0) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        out[i] = float(amplitude * std::sin(2 * std::numbers::pi * hz * t) +
                       amplitude2 * std::sin(2 * std::numbers::pi * hz2 * t));
    }
    return out;
}

TEST(ZorvikDemoTone, EachToneIsFoundWithinATenthOfAHertzInWindowsOfAnyLength) {
    struct Case {
        double hz;
        std::size_t frames;  // the report's 0.1 s window, its first second, others between
    };
    // Lengths alternate so that each transform follows one of another size.
    const Case cases[] = {{440, 4800}, {660, 48000}, {1000, 4800}, {997.3, 2400}, {440, 48000},
                          {660, 4800}, {123.4, 9000}, {5000, 4800}, {660, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz over " << c.frames << " frames");
        EXPECT_NEAR(ZorvikLoopback::StrongestFrequency(Tones(c.frames, c.hz, 0.5), kRate), c.hz, 0.1);
    }
}

TEST(ZorvikDemoTone, TheLouderOfTwoTonesIsTheStrongestAndSilenceHasNone) {
    EXPECT_NEAR(ZorvikLoopback::StrongestFrequency(Tones(4800, 440, 0.2, 660, 0.5), kRate), 660, 0.1);
    EXPECT_NEAR(ZorvikLoopback::StrongestFrequency(Tones(4800, 440, 0.5, 660, 0.2), kRate), 440, 0.1);
    EXPECT_EQ(ZorvikLoopback::StrongestFrequency(std::vector<float>(4800, 0.0f), kRate), 0);
    EXPECT_EQ(ZorvikLoopback::StrongestFrequency(Tones(3, 440, 0.5), kRate), 0);
}

TEST(ZorvikDemoTone, AToneReadsItsOwnLevelAndAnotherNoneInWindowsOfAnyLength) {
    // A sine of amplitude 0.5: an RMS of 0.5 / sqrt 2, -9.03 dBFS.
    const double level_dBFS = 20 * std::log10(0.5 / std::sqrt(2.0));
    for (const std::size_t frames : {4800u, 48000u, 2400u, 4800u, 9000u}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        EXPECT_NEAR(ZorvikLoopback::ToneLevelDbfs(Tones(frames, 440, 0.5), kRate, 440), level_dBFS, 0.05);
        EXPECT_LT(ZorvikLoopback::ToneLevelDbfs(Tones(frames, 660, 0.5), kRate, 440), level_dBFS - 40);
    }
}

}  // namespace
