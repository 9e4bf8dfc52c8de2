#pragma once
// A provider for the Firebase analytics service. This build links no
// Firebase SDK, so every call is dropped; it takes a user-id override so
// that Analytics::SetUser has something to call.

#include <string>

#include "backend/IAnalyticsProvider.h"

namespace Zorvik {

class FirebaseProvider : public IAnalyticsProvider {
public:
    void LogScreen(const std::string& screen) override;
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t value) override;
    void Dispose() override;
    void SetUserIDOverride(const std::string& userId);
};

}  // namespace Zorvik
