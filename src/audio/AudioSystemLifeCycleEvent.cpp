/*
 * Gives each life-cycle state a fixed text name.
 */
#include "audio/AudioSystemLifeCycleEvent.h"

namespace Zorvik {

const char* ToString(AudioLifeCycleStates state) noexcept {
    switch (state) {
        case AudioLifeCycleStates::Default: return "Default";
        case AudioLifeCycleStates::FadingOut: return "FadingOut";
        case AudioLifeCycleStates::FadedOut: return "FadedOut";
        case AudioLifeCycleStates::FadingIn: return "FadingIn";
        case AudioLifeCycleStates::FadedIn: return "FadedIn";
    }
    // Reached only by a value that matches no enumerator, for example 7 cast to the enum.
    return "Unknown";
}

}  // namespace Zorvik
