/*
 * Builds tick counts from the runtime's clock, for universal and for local time. Both go through
 * FromUtc and then the checking constructor, so an out-of-range result throws.
 */
#include "foundation/DateTime.h"

#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/engine/Time.h"

namespace Zorvik {

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : m_ticks(ticks), m_kind(kind) {
    if (ticks < kMinTicks || ticks > kMaxTicks)
        throw std::out_of_range("DateTime: ticks out of range: " + std::to_string(ticks));
}

DateTime DateTime::FromUtc(std::chrono::system_clock::time_point t) {
    // Counted from 1970, so times before it are negative and reduce the epoch constant added
    // below.
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>>(
                           t.time_since_epoch())
                           .count();
    return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTime DateTime::UtcNow() { return FromUtc(Engine::Time::UtcNow()); }

DateTime DateTime::Now() {
    // The runtime's local offset moves local time as a time zone would.
    const auto utc = Engine::Time::LocalShiftedNow();
    // Whole seconds suffice to look up the zone offset; the fraction survives because the result
    // is built from utc itself. An offset of 3600 seconds adds 36,000,000,000 ticks.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(utc);
    std::tm local{};
    localtime_r(&seconds, &local);
    return DateTime(FromUtc(utc).Ticks() + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond,
                    DateTimeKind::Local);
}

}  // namespace Zorvik
