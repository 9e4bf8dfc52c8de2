#pragma once
// A ramp of set levels run as a task by the owning sequence: a cross-fade,
// a fade-in or a fade-out. Every level written is capped by the bus level
// times the SFX multiplier. A time of 0 (or less, or not a number) jumps
// straight to the end levels instead of dividing by it.

#include <memory>

#include "audio/AudioSet.h"
#include "audio/BusConfig.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik::ZorvikAudioTools {

enum class TransitionType { Linear = 0, EqualPower = 1 };

class AbstractTransition {
public:
    virtual ~AbstractTransition() = default;

    std::shared_ptr<BusConfig> BusConfiguration;
    bool Transitioning = false;
    bool Abort = false;

    // Units: see each kind.
    virtual Engine::Coroutine Transition(std::shared_ptr<AudioSet> current, std::shared_ptr<AudioSet> next,
                                         float transitionTime) = 0;
    virtual Engine::Coroutine FadeOut(std::shared_ptr<AudioSet> current, float transitionTime, bool shouldStop) = 0;
    virtual Engine::Coroutine FadeIn(std::shared_ptr<AudioSet> current, float transitionTime, bool fadeFromZero) = 0;

    void ApplyBusConfiguration(std::shared_ptr<BusConfig> config) { BusConfiguration = std::move(config); }
    bool Active() const { return Transitioning; }
    void Stop() { Abort = true; }

    // Bus volume x SFX multiplier, read anew at every use.
    float MaxVolume() const;
    // x rounded to 4 places and clamped to 0..MaxVolume.
    float Level(float x) const;
    // A usable ramp time in seconds (false: jump to the end).
    static bool UsableTime(float seconds) { return seconds > 0; }
    // Every operation ends the same way: the outgoing set silent (muted and
    // stopped when asked), the incoming one at the ceiling, neither fading.
    static void EndFadeOut(AudioSet* set, bool stop);
    void EndFadeIn(AudioSet* set) const;
};

}  // namespace Zorvik::ZorvikAudioTools
