#pragma once
// The version line of the splash: version, asset tag and operating system.

#include <string>
#include <vector>

#include "foundation/BaseComponent.h"

namespace Zorvik {

class SplashBuildInfo : public BaseComponent {
public:
    static constexpr const char* VERSION_INFO_FMT = "{0} | {1}";
    static constexpr const char* VERSION_INFO_WITH_TAG_FMT = "{0} | {1} | {2}";

    // The text the label shows (the headless build draws no text, so the
    // label is its text).
    std::string BuildInfoLabel;

    void Start() override;

    // The line for the build information that exists now.
    static std::string ComposeLine();
    // fmt with each "{i}" replaced by args[i].
    static std::string Format(std::string fmt, const std::vector<std::string>& args);

private:
    Engine::Coroutine FillLabel();
};

}  // namespace Zorvik
