#include "backend/ServerTime.h"

#include "platform/engine/Time.h"

namespace Zorvik {

std::int32_t ServerTime::NowLocalUnixTime() { return ToUnixTime(Engine::Time::UtcNow()); }

std::int32_t ServerTime::ToUnixTime(Date date) {
    return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count());
}

std::int64_t ServerTime::NowLocalUnixTimeMs() { return ToUnixTimeMs(Engine::Time::UtcNow()); }

std::int64_t ServerTime::ToUnixTimeMs(Date date) {
    const auto since = date.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since - seconds);
    return static_cast<std::int64_t>(seconds.count()) * 1000 + ms.count();
}

ServerTime::Date ServerTime::FromUnixTime(std::int64_t seconds) { return Date(std::chrono::seconds(seconds)); }

}  // namespace Zorvik
