#pragma once
// An outside analytics service that receives screen views and
// category/action events. Calls are fire-and-forget: a provider never
// reports failures back.

#include <cstdint>
#include <optional>
#include <string>

namespace Zorvik {

class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    virtual void LogScreen(const std::string& screen) = 0;
    virtual void LogEvent(const std::string& category, const std::string& action,
                          const std::optional<std::string>& label, std::int64_t value) = 0;
    virtual void Dispose() = 0;
};

}  // namespace Zorvik
