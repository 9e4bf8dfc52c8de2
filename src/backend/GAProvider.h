#pragma once
// The Google Analytics provider: a component that forwards screen views,
// events and the dispose to the Google Analytics tracker on its own object.
// This build links no tracker SDK, so each call is logged as what it would
// send ("GA screen ...", "GA event ...") and goes nowhere. Nothing installs
// it as the provider in this system (Analytics::SetProvider would).

#include <optional>
#include <string>

#include "backend/IAnalyticsProvider.h"
#include "foundation/BaseComponent.h"

namespace Zorvik {

class GAProvider : public BaseComponent, public IAnalyticsProvider {
public:
    void Awake() override;

    void LogScreen(const std::string& screen) override;
    void LogEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t value) override;
    void Dispose() override;
    // The tracker's user-id override (the account's anonymised id).
    void SetUserIDOverride(const std::string& userId);
    const std::optional<std::string>& userIDOverride() const noexcept { return m_userId; }

private:
    std::optional<std::string> m_userId;
};

}  // namespace Zorvik
