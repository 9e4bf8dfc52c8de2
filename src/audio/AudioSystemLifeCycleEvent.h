#pragma once
// The audio life-cycle around an experience load, sent on the event bus:
// the audio system sends FadingOut when a load begins and Default when it is
// done; the old scene's mixer sends FadedOut once its sound has gone. FadingIn
// and FadedIn exist for completeness; nothing sends them.

#include <cstdint>

#include "foundation/EventArgs.h"

namespace Zorvik {

struct AudioSystemLifeCycleEvent : EventArgs {
    enum class AudioLifeCycleStates : std::int32_t {
        Default = 0,
        FadingOut = 1,
        FadedOut = 2,
        FadingIn = 3,
        FadedIn = 4,
    };

    explicit AudioSystemLifeCycleEvent(AudioLifeCycleStates state) : AudioState(state) {}

    AudioLifeCycleStates AudioState;
};

using AudioLifeCycleStates = AudioSystemLifeCycleEvent::AudioLifeCycleStates;

const char* ToString(AudioLifeCycleStates state) noexcept;

}  // namespace Zorvik
