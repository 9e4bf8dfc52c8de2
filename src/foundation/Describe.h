#pragma once
// Human-readable sizes, durations and timestamps.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace Zorvik {

class Describe {
public:
    // "N bytes", then KB, MB and GB with odp2.
    static std::string Bytes(std::int64_t bytes);
    // Whole numbers and numbers of 100 and more are written truncated; 10 to
    // 99.x rounded to a whole number; below 10 with two decimals.
    static std::string odp2(double number);
    // "1 second", "5 minutes", ..., "18 months", "1 year" (from 570 days on).
    static std::string Seconds(std::int64_t seconds);
    // UTC date and time "yyyy-MM-dd hh:mm:ss" (12-hour clock).
    static std::string UnixTimeSecs(std::int32_t seconds);
    // "yyyy-MM-dd_HH.mm.ss" on the 24-hour clock, so that names made twelve
    // hours apart differ.
    static std::string TimestampFilename(const std::tm& time);
    static std::string Strings(const std::vector<std::string>& texts);
};

}  // namespace Zorvik
