#pragma once
// Unix times in UTC, as the backend and the stored documents use them. "Now"
// is the runtime's wall clock (simulated in tests).

#include <chrono>
#include <cstdint>

namespace Zorvik {

class ServerTime {
public:
    using Date = std::chrono::system_clock::time_point;

    // Whole seconds since 1970-01-01 00:00:00 UTC (the fraction dropped).
    static std::int32_t NowLocalUnixTime();
    static std::int32_t ToUnixTime(Date date);
    // Whole seconds * 1000 + the millisecond part.
    static std::int64_t NowLocalUnixTimeMs();
    static std::int64_t ToUnixTimeMs(Date date);
    static Date FromUnixTime(std::int64_t seconds);
};

}  // namespace Zorvik
