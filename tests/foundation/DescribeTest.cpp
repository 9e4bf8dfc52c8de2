#include "foundation/Describe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace {

using Zorvik::Describe;

TEST(Describe, Bytes) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 bytes"},          {1023, "1023 bytes"},       {1024, "1 KB"},
        {1536, "1.50 KB"},       {15000, "15 KB"},           {150000, "146 KB"},
        {1048575, "1023 KB"},    {1048576, "1 MB"},          {1073741823, "1023 MB"},
        {1073741824, "1 GB"},    {3221225472, "3 GB"},       {1610612736, "1.50 GB"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(Describe::Bytes(n), text) << n;
}

TEST(Describe, Odp2) {
    EXPECT_EQ(Describe::odp2(5), "5");
    EXPECT_EQ(Describe::odp2(1.006), "1.01");  // two decimals below 10
    EXPECT_EQ(Describe::odp2(9.999), "10.00");
    EXPECT_EQ(Describe::odp2(14.5), "15");    // rounded between 10 and 99
    EXPECT_EQ(Describe::odp2(99.6), "100");
    EXPECT_EQ(Describe::odp2(146.9), "146");  // truncated from 100 on
}

TEST(Describe, Seconds) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "-5 seconds"},        {0, "0 seconds"},          {1, "1 second"},
        {59, "59 seconds"},        {60, "1 minute"},          {119, "1 minute"},
        {120, "2 minutes"},        {3599, "59 minutes"},      {3600, "1 hour"},
        {86399, "23 hours"},       {86400, "1 day"},          {172800, "2 days"},
        {604800, "1 week"},        {1209600, "2 weeks"},      {2592000, "1 month"},
        {5184000, "2 months"},     {49247999, "18 months"},   {49248000, "1 year"},
        {63072000, "2 years"},
    };
    for (const auto& [s, text] : cases) EXPECT_EQ(Describe::Seconds(s), text) << s;
}

TEST(Describe, Timestamps) {
    // 2021-03-04 15:06:07 UTC.
    EXPECT_EQ(Describe::UnixTimeSecs(1614870367), "2021-03-04 03:06:07");
    EXPECT_EQ(Describe::UnixTimeSecs(0), "1970-01-01 12:00:00");
    std::tm afternoon{};
    afternoon.tm_year = 121;
    afternoon.tm_mon = 2;
    afternoon.tm_mday = 4;
    afternoon.tm_hour = 15;
    afternoon.tm_min = 6;
    afternoon.tm_sec = 7;
    std::tm morning = afternoon;
    morning.tm_hour = 3;
    // Twelve hours apart, the names differ.
    EXPECT_EQ(Describe::TimestampFilename(afternoon), "2021-03-04_15.06.07");
    EXPECT_EQ(Describe::TimestampFilename(morning), "2021-03-04_03.06.07");
    EXPECT_EQ(Describe::Strings({"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(Describe::Strings({}), "");
}

}  // namespace
