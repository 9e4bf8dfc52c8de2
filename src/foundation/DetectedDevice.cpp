/*
 * Answers the device questions that need a run-time look at the screen, the model string or the
 * stored microphone-gain override. The model checks compare exact strings, and other answers such
 * as supportsDivev and the default gain build on them. The gain functions share one State per
 * runtime, while the screen time-out functions act directly on the engine's setting.
 */
#include "foundation/DetectedDevice.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"

namespace Zorvik {

namespace {
DetectedDevice::State& StateOf() { return Engine::Runtime::Get().Service<DetectedDevice::State>(); }

// Each word's first letter upper case, the rest lower case; words written
// all in capitals (acronyms) stay as they are.
std::string TitleCase(std::string_view text) {
    std::string out(text);
    std::size_t i = 0;
    while (i < out.size()) {
        while (i < out.size() && std::isspace(static_cast<unsigned char>(out[i]))) ++i;
        std::size_t end = i;
        while (end < out.size() && !std::isspace(static_cast<unsigned char>(out[end]))) ++end;
        // With trailing whitespace the last word is empty, so this stays true and out[i] below is
        // not touched past the end.
        bool allUpper = true;
        for (std::size_t k = i; k < end; ++k)
            if (std::islower(static_cast<unsigned char>(out[k]))) allUpper = false;
        if (!allUpper) {
            out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
            for (std::size_t k = i + 1; k < end; ++k)
                out[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[k])));
        }
        i = end;
    }
    return out;
}
}  // namespace

bool DetectedDevice::isTablet() {
    const float dpi = Engine::Screen::dpi();
    // An unknown dpi has to be caught before it becomes the divisor.
    if (dpi == 0) return false;
    // For example, 1920 pixels at 240 dpi are 8 inches, a tablet; at 400 dpi they are 4.8 inches,
    // not one.
    return static_cast<float>(Engine::Screen::width()) / dpi > 7.5f;
}

bool DetectedDevice::allowTiltLook() {
    // Anything not classed as a tablet may tilt; among tablets, only models containing one of
    // these two names may.
    if (!isTablet()) return true;
    const std::string model = Engine::SystemInfo::deviceModel();
    return model.find("Nexus 7") != std::string::npos || model.find("Nexus 9") != std::string::npos;
}

bool DetectedDevice::isLenovoMirageSolo() { return Engine::SystemInfo::deviceModel() == "Lenovo VR-1541F"; }

bool DetectedDevice::isPixelSeries() {
    const std::string model = Engine::SystemInfo::deviceModel();
    return model == "Google Pixel" || model == "Google Pixel XL" || model == "Google Pixel 2" ||
           model == "Google Pixel 2 XL";
}

bool DetectedDevice::supportsDivev() { return !isLenovoMirageSolo(); }

std::string DetectedDevice::PrettyPlatform() { return TitleCase(platform) + " " + TitleCase(hmd); }

std::string DetectedDevice::bundleID() { return Engine::Application::identifier(); }

std::string DetectedDevice::uid() { return Engine::SystemInfo::deviceUniqueIdentifier(); }

std::string DetectedDevice::GetDescription() { return "Android: " + Engine::SystemInfo::deviceModel(); }

float DetectedDevice::micGain() {
    const State& s = StateOf();
    // The override wins over the model-based default even when its value is 0 or negative.
    if (s.overrideDefaultMicGain) return s.overriddenMicGain;
    return isLenovoMirageSolo() ? GAIN_MULTIPLIER_MR_DAYDREAM : GAIN_MULTIPLIER_DEFAULT;
}

bool DetectedDevice::micGainOverride() { return StateOf().overrideDefaultMicGain; }

float DetectedDevice::micGainOverrideValue() { return StateOf().overriddenMicGain; }

void DetectedDevice::ToggleMicGainOveride() {
    State& s = StateOf();
    // This must run before the flag flips: with the override still off, micGain() returns the
    // device default. A value stored earlier is replaced here, so a custom gain has to be set
    // after switching on.
    if (!s.overrideDefaultMicGain) s.overriddenMicGain = micGain();
    s.overrideDefaultMicGain = !s.overrideDefaultMicGain;
}

void DetectedDevice::SetMicGainOverride(float micGain) {
    // Worked example: 0.25 becomes 2.5, rounds to the even 2 and is stored as 0.2; 0.75 becomes
    // 7.5 and is stored as 0.8; 3 is first clamped to 1.
    const double clamped = std::clamp(static_cast<double>(micGain), -1.0, 1.0);
    // nearbyint rounds halves to even in the default rounding mode.
    StateOf().overriddenMicGain = static_cast<float>(std::nearbyint(clamped * 10.0) / 10.0);
}

void DetectedDevice::DisableScreenTimeout() {
    if (Engine::Screen::sleepTimeout() != Engine::SleepTimeout::NeverSleep)
        Engine::Debug::Log("<color=green>Disabling screen timeout.</color>");
    Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
}

void DetectedDevice::EnableScreenTimeout(std::optional<int> sleepTimeout) {
    // The old value is read before the change so that the log line appears only when the setting
    // really differs.
    const int before = Engine::Screen::sleepTimeout();
    const int next = sleepTimeout.value_or(Engine::SleepTimeout::SystemSetting);
    Engine::Screen::SetSleepTimeout(next);
    if (next != before) Engine::Debug::Log("<color=green>Enabling screen timeout.</color>");
}

}  // namespace Zorvik
