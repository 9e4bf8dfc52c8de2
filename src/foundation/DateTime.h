#pragma once
// A point in time as a count of 100-nanosecond ticks since midnight, 1 January
// of year 1, with its kind (local, universal or unspecified). This is the
// form in which times travel in typed values and feed identifiers.

#include <chrono>
#include <compare>
#include <cstdint>

namespace Zorvik {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr std::int64_t kMinTicks = 0;
    static constexpr std::int64_t kMaxTicks = 3155378975999999999;  // 31 December 9999, 23:59:59.9999999
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kUnixEpochTicks = 621355968000000000;  // 1 January 1970

    constexpr DateTime() = default;
    // std::out_of_range for ticks outside kMinTicks..kMaxTicks.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);

    constexpr std::int64_t Ticks() const noexcept { return m_ticks; }
    constexpr DateTimeKind Kind() const noexcept { return m_kind; }

    // The current runtime's wall clock (simulated in tests), as universal or local time.
    static DateTime UtcNow();
    static DateTime Now();
    static DateTime FromUtc(std::chrono::system_clock::time_point t);

    // Ticks only, like the original type: the kind does not take part.
    friend constexpr bool operator==(const DateTime& a, const DateTime& b) noexcept { return a.m_ticks == b.m_ticks; }
    friend constexpr auto operator<=>(const DateTime& a, const DateTime& b) noexcept { return a.m_ticks <=> b.m_ticks; }

private:
    std::int64_t m_ticks = 0;
    DateTimeKind m_kind = DateTimeKind::Unspecified;
};

}  // namespace Zorvik
