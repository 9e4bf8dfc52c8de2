/*
 * Answers questions about the current runtime's screen from two services found through
 * Runtime::Get(). Size, density, refresh rate and safe area are read from DeviceDescription again
 * at each call, and values outside their accepted range are replaced by fallbacks. Sleep time-out
 * and orientation live in Screen::State, which takes its starting values from the description when
 * it is constructed; the setters then change that state and leave the description alone.
 */
#include "platform/engine/Screen.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

// One table serves both directions, so a name written by ScreenOrientationName parses back to the
// same value. The texts are also the spellings accepted in "screen.orientation".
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

// Out-of-range values become 0, not the nearest limit: 1000000 is kept, 1000001 and -5 both give
// 0.
int IntOrZero(long long v) { return v < 0 || v > 1'000'000 ? 0 : static_cast<int>(v); }

}  // namespace

const char* ScreenOrientationName(ScreenOrientation orientation) noexcept {
    for (const auto& [value, name] : kOrientationNames)
        if (value == orientation) return name;
    return "Unknown";
}

ScreenOrientation ParseScreenOrientation(const std::string& name) noexcept {
    // The match is exact and case-sensitive: "portrait" gives Unknown.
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
    // -2 and -1 are the named SleepTimeout settings, so the lower bound lets them through; -3
    // falls back to SystemSetting.
    sleepTimeout = timeout < -2 || timeout > 1'000'000'000 ? SleepTimeout::SystemSetting : static_cast<int>(timeout);
    orientation = ParseScreenOrientation(d.GetString("screen.orientation"));
}

// Sizes are clamped to a sane range so that a broken description cannot make
// callers divide by negative sizes or overflow.
int Screen::width() { return IntOrZero(Description().GetInt("screen.width", 0)); }
int Screen::height() { return IntOrZero(Description().GetInt("screen.height", 0)); }

Rect Screen::safeArea() {
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    const std::optional<nlohmann::json> found = Description().Find("screen.safeArea");
    if (!found || !found->is_array() || found->size() != 4) return Rect(0, 0, w, h);
    const nlohmann::json& area = *found;
    float v[4];
    for (int i = 0; i < 4; ++i) {
        if (!area[static_cast<std::size_t>(i)].is_number()) return Rect(0, 0, w, h);
        v[i] = area[static_cast<std::size_t>(i)].get<float>();
    }
    // The origin is clamped first, because the size limits depend on it: on a 2400 x 1080 screen,
    // [100, 0, 2400, 1080] becomes x 100 and width 2300, so the right edge stays at 2400.
    const float x = std::clamp(v[0], 0.0f, w);
    const float y = std::clamp(v[1], 0.0f, h);
    return Rect(x, y, std::clamp(v[2], 0.0f, w - x), std::clamp(v[3], 0.0f, h - y));
}

float Screen::dpi() {
    const double v = Description().GetDouble("screen.dpi", 0);
    // A NaN fails both comparisons and so also reads as 0.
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
