#include "platform/engine/Screen.h"

#include <array>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

constexpr std::array<std::pair<ScreenOrientation, const char*>, 6> kOrientationNames{{
    {ScreenOrientation::Unknown, "Unknown"},
    {ScreenOrientation::Portrait, "Portrait"},
    {ScreenOrientation::PortraitUpsideDown, "PortraitUpsideDown"},
    {ScreenOrientation::LandscapeLeft, "LandscapeLeft"},
    {ScreenOrientation::LandscapeRight, "LandscapeRight"},
    {ScreenOrientation::AutoRotation, "AutoRotation"},
}};

DeviceDescription& Description() { return Runtime::Get().Service<DeviceDescription>(); }
Screen::State& CurrentState() { return Runtime::Get().Service<Screen::State>(); }

int IntOrZero(long long v) { return v < 0 || v > 1'000'000 ? 0 : static_cast<int>(v); }

}  // namespace

const char* ScreenOrientationName(ScreenOrientation orientation) noexcept {
    for (const auto& [value, name] : kOrientationNames)
        if (value == orientation) return name;
    return "Unknown";
}

ScreenOrientation ParseScreenOrientation(const std::string& name) noexcept {
    for (const auto& [value, text] : kOrientationNames)
        if (name == text) return value;
    return ScreenOrientation::Unknown;
}

std::string Resolution::ToString() const {
    return std::to_string(width) + " x " + std::to_string(height) + " @ " + std::to_string(refreshRate) + "Hz";
}

Screen::State::State(Runtime& runtime) {
    auto& d = runtime.Service<DeviceDescription>();
    const auto timeout = d.GetInt("screen.sleepTimeout", SleepTimeout::SystemSetting);
    sleepTimeout = timeout < -2 || timeout > 1'000'000'000 ? SleepTimeout::SystemSetting : static_cast<int>(timeout);
    orientation = ParseScreenOrientation(d.GetString("screen.orientation"));
}

// Sizes are clamped to a sane range so that a broken description cannot make
// callers divide by negative sizes or overflow.
int Screen::width() { return IntOrZero(Description().GetInt("screen.width", 0)); }
int Screen::height() { return IntOrZero(Description().GetInt("screen.height", 0)); }

float Screen::dpi() {
    const double v = Description().GetDouble("screen.dpi", 0);
    return v > 0 && v < 100000 ? static_cast<float>(v) : 0.0f;
}

Resolution Screen::currentResolution() {
    return {width(), height(), IntOrZero(Description().GetInt("screen.refreshRate", 60))};
}

int Screen::sleepTimeout() { return CurrentState().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { CurrentState().sleepTimeout = timeout; }
ScreenOrientation Screen::orientation() { return CurrentState().orientation; }
void Screen::SetOrientation(ScreenOrientation orientation) { CurrentState().orientation = orientation; }

}  // namespace Engine
