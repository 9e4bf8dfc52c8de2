/*
 * Checks the conversion between float colours and byte colours, the HSV conversion in both
 * directions, and colour blending. Most cases sit in local tables whose rows run in a loop, with a
 * trace that names the failing input. The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MathTestUtil.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"

using Engine::Color;
using Engine::Color32;
using Engine::Vector4;

namespace {

TEST(Color32, FromColorClampsAndRoundsHalfToEven) {
    struct Case {
        float in;
        int expected;
    };
    const Case cases[] = {
        {0.5f, 128},  // 127.5 goes to the even neighbour
        {0.0f, 0},    {1.0f, 255},   {-0.2f, 0},    {7.0f, 255},
        {0.25f, 64},  // 63.75
        {0.75f, 191},  // 191.25
        {0.00196f, 0},  // 0.4998
        {0.00197f, 1},  // 0.50235
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The implicit conversion is under test: out-of-range input has to be clamped before it
        // becomes a byte, or -0.2 and 7 would not end at 0 and 255.
        const Color32 b = Color(c.in, c.in, c.in, c.in);
        EXPECT_EQ(b.r, c.expected);
        EXPECT_EQ(b.a, c.expected);
    }
}

TEST(Color32, EveryByteSurvivesARoundTripThroughColor) {
    // The counter is an int because a std::uint8_t wraps from 255 to 0 and the loop would not end.
    for (int v = 0; v < 256; ++v) {
        const auto byte = static_cast<std::uint8_t>(v);
        const Color c = Color32(byte, byte, byte, byte);
        ASSERT_FLOAT_EQ(c.g, v / 255.0f);
        const Color32 back = c;
        ASSERT_EQ(back, Color32(byte, byte, byte, byte)) << v;
    }
    const Color c = Color32(255, 128, 0, 64);
    EXPECT_TRUE(c == Color(1, 128 / 255.0f, 0, 64 / 255.0f));
    Color32 indexed(1, 2, 3, 4);
    indexed[3] = 9;
    EXPECT_EQ(indexed.a, 9);
    EXPECT_THROW(indexed[4], std::out_of_range);
}

TEST(Color, HsvConversions) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // For (1, 0, 0.5) red is the maximum and the hue is (0 - 0.5) / 6 = -1/12, which wraps to
    // 11/12.
    const Case cases[] = {
        {Color::red, 0, 1, 1},           {Color::green, 1 / 3.0f, 1, 1}, {Color::blue, 2 / 3.0f, 1, 1},
        {Color::magenta, 5 / 6.0f, 1, 1}, {Color(1, 0, 0.5f), 11 / 12.0f, 1, 1},
        {Color(0.5f, 0.25f, 0.25f), 0, 0.5f, 0.5f},
        {Color::gray, 0, 0, 0.5f},        {Color::black, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MathTest::Str(Vector4(c.rgb)));
        // No row expects -1, so an output left unwritten fails.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        // The way back starts from the table's values, not the computed ones, so two opposite
        // errors cannot cancel.
        EXPECT_TRUE(MathTest::Near(Vector4(Color::HSVToRGB(c.h, c.s, c.v)), Vector4(c.rgb), 1e-5f));
    }
    // Hue wraps; hdr false clamps the channels.
    EXPECT_TRUE(Color::HSVToRGB(1.0f, 1, 1) == Color::red);
    EXPECT_TRUE(Color::HSVToRGB(4 / 3.0f, 1, 1) == Color::green);
    EXPECT_TRUE(Color::HSVToRGB(0, 0, 2, true) == Color(2, 2, 2, 1));
    EXPECT_TRUE(Color::HSVToRGB(0, 0, 2, false) == Color::white);
}

TEST(Color, BlendsAndBrightness) {
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
    EXPECT_NEAR(Color::red.grayscale(), 0.299f, 1e-6f);
    EXPECT_TRUE(Color::Lerp(Color::black, Color::white, 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(Color::Lerp(Color::clear, Color::white, 4) == Color::white);
    // Unclamped t = 2 gives 0 + 2 * 0.5 = 1 in the four channels, alpha included.
    EXPECT_TRUE(Color::LerpUnclamped(Color::clear, Color(0.5f, 0.5f, 0.5f, 0.5f), 2) == Color::white);
    EXPECT_TRUE(Color::red * 0.5f + Color::blue * 0.5f == Color(0.5f, 0, 0.5f, 1));
    EXPECT_TRUE(Color(0.5f, 1, 1, 1) * Color(0.5f, 0.5f, 0, 1) == Color(0.25f, 0.5f, 0, 1));
    EXPECT_EQ(Color(1, 2, 3).a, 1.0f);
    EXPECT_EQ(Color().a, 0.0f);
}

}  // namespace
