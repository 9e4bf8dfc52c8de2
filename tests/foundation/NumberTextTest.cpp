/*
 * Checks how floats are written as text and how floats and integers are read back. Writing keeps
 * at most seven significant digits, so the last test compares the text of a float before and after
 * a round trip, and the value only within a tolerance. The parsers report failure through their
 * bool result and hand the number back through a reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/NumberText.h"

namespace Zorvik {
namespace {

TEST(NumberTextTest, WritesGeneralFormWithSevenDigits) {
    struct Case {
        float value;
        const char* text;
    };
    // Negative zero loses its sign. Numbers of up to seven whole digits stay plain; 12345678 has
    // eight, so it is rounded and written as 1.234568E+07. Small values change form as well:
    // 0.0001 is plain, 0.000015 becomes 1.5E-05, with at least two exponent digits.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.5f, "0.5"},
        {1.25f, "1.25"},
        {1.0f, "1"},
        {-2.0f, "-2"},
        {65539.0f, "65539"},
        {0.0001f, "0.0001"},
        {0.000015f, "1.5E-05"},
        {-0.000015f, "-1.5E-05"},
        {1.0f / 3.0f, "0.3333333"},
        {123456.7f, "123456.7"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {3.4e38f, "3.4E+38"},
        {0.7071068f, "0.7071068"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::nanf(""), "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberText::Format(c.value), c.text) << c.text;
}

TEST(NumberTextTest, ReadsDotDecimalsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Spaces around a number are accepted, a second sign or trailing letters are not. 1E+39 is
    // beyond the largest float and is refused, not turned into infinity. The words Format writes
    // for infinity and NaN are refused too, so such values do not survive a round trip.
    const Case cases[] = {
        {"0.5", true, 0.5f},      {"1.5E-05", true, 0.000015f}, {"1.5e-05", true, 0.000015f},
        {"-2", true, -2.0f},      {"+3", true, 3.0f},           {" 4 ", true, 4.0f},
        {".5", true, 0.5f},       {"", false, 0},               {"abc", false, 0},
        {"0,5", false, 0},        {"1.5x", false, 0},           {"nan", false, 0},
        {"inf", false, 0},        {"Infinity", false, 0},       {"1E+39", false, 0},
        {"0x10", false, 0},       {"--1", false, 0},            {"+-1", false, 0},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a parser that returns true without writing a result is
        // caught. What it holds after a refusal is not checked.
        float value = -99;
        EXPECT_EQ(NumberText::TryParseFloat(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(NumberTextTest, ReadsIntegersWithinRange) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    // 2147483647 is the largest 32-bit value; one more is refused and does not wrap to a negative
    // number.
    const Case cases[] = {
        {"0", true, 0},           {"42", true, 42},           {"-7", true, -7},
        {"2147483647", true, 2147483647}, {"2147483648", false, 0}, {"1.5", false, 0},
        {"", false, 0},           {"x", false, 0},            {"12a", false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t value = -99;
        EXPECT_EQ(NumberText::TryParseInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(NumberTextTest, EveryWrittenFloatReadsBackToSevenDigits) {
    const float values[] = {0.1f, 0.123456789f, -0.98765432f, 1e-7f, 5.5e-5f, 99999.99f, 1e20f, 0.70710677f};
    for (const float v : values) {
        float back = 0;
        ASSERT_TRUE(NumberText::TryParseFloat(NumberText::Format(v), back)) << v;
        // Rounding to seven digits can land on a neighbouring float, so exact equality is asked of
        // the texts alone.
        EXPECT_EQ(NumberText::Format(back), NumberText::Format(v));
        // Seven significant digits put the relative error at about 5e-7 at worst, which fits
        // within 1e-6.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-6f);
    }
}

}  // namespace
}  // namespace Zorvik
