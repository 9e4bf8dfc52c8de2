#pragma once
// The analytics provider in use when none is installed: it drops everything.

#include "backend/IAnalyticsProvider.h"

namespace Zorvik {

class NullProvider : public IAnalyticsProvider {
public:
    void LogScreen(const std::string& screen) override;
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t value) override;
    void Dispose() override;
};

}  // namespace Zorvik
