// Number and date texts of reports and metrics records.

#include "foundation/TextFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace TF = Zorvik::TextFormat;

TEST(TextFormat, DecimalsDropZerosTheLeadingZeroAndZeroItselfAndRoundHalfAway) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Trailing zeros go only after the point: 99.999 rounds to 100.00 and becomes "100", not "1".
    // The double nearest 2.675 lies slightly below it, yet the result is 2.68, so rounding follows
    // the decimal digits and not the exact binary value.
    const Case cases[] = {
        {0.5, 2, ".5"},          {0, 2, ""},
        {-0.0, 2, ""},           {0.004, 2, ""},
        {0.005, 2, ".01"},       {1.25, 1, "1.3"},
        {-1.25, 1, "-1.3"},      {16666.666666666668, 2, "16666.67"},
        {17499.99920527140, 4, "17499.9992"}, {57.142857142857146, 2, "57.14"},
        {99.999, 2, "100"},      {17500, 2, "17500"},
        {1.10, 2, "1.1"},        {2.675, 2, "2.68"},
        {-0.5, 2, "-.5"},        {123456789012.5, 1, "123456789012.5"},
        {1e20, 2, "100000000000000000000"}, {0.0001, 4, ".0001"},
    };
    for (const Case& c : cases) EXPECT_EQ(TF::Decimals(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(TextFormat, GeneralHasFifteenSignificantDigitsAndTheExponentFormAtTheEnds) {
    struct Case {
        double value;
        const char* text;
    };
    // 0.1 + 0.2 is 0.30000000000000004, which fifteen digits cut to 0.3. 123456789012345 has
    // exactly fifteen digits and stays plain, while 1e15 needs sixteen and takes the exponent
    // form. At the small end 0.0001 is still plain and 1.5e-5 is not.
    const Case cases[] = {
        {16666.6, "16666.6"},  {0.1 + 0.2, "0.3"}, {1.5e-5, "1.5E-05"}, {0.0001, "0.0001"},
        {1e15, "1E+15"},       {123456789012345.0, "123456789012345"},  {-0.0, "0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},          {60, "60"},
    };
    for (const Case& c : cases) EXPECT_EQ(TF::General(c.value), c.text) << c.value;
}

TEST(TextFormat, ZeroPaddedAndDatesByPattern) {
    EXPECT_EQ(TF::ZeroPadded(7, 3), "007");
    EXPECT_EQ(TF::ZeroPadded(1234, 3), "1234");
    // The width counts digits only, so the minus sign comes on top of the three.
    EXPECT_EQ(TF::ZeroPadded(-5, 3), "-005");
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so January is 0.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    // Case matters in the pattern: MM is the month (01) and mm the minute (07).
    EXPECT_EQ(TF::Date(t, 45, "yy-MM-dd-HH-mm-ss-fff"), "26-01-05-09-07-03-045");
    EXPECT_EQ(TF::Date(t, 0, "yyyy-MM-dd"), "2026-01-05");
    EXPECT_EQ(TF::Date(t, 0, "dd-MM-yy"), "05-01-26");
    EXPECT_EQ(TF::ShortFloat(0.1f), "0.1");
}

}  // namespace
