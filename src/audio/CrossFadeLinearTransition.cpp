/*
 * Runs the straight-line fades as coroutines, with one volume step per frame. Each keeps its exact
 * level in a local float and writes only the value passed through Level to the set. When the ramp
 * is done, Abort is set or the time is unusable, the end calls run and Transitioning is cleared.
 */
#include "audio/CrossFadeLinearTransition.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace Zorvik::ZorvikAudioTools {

namespace {
float Dt() { return static_cast<float>(Engine::Time::deltaTime()); }
}  // namespace

Engine::Coroutine CrossFadeLinearTransition::Transition(std::shared_ptr<AudioSet> current,
                                                        std::shared_ptr<AudioSet> next, float transitionTime) {
    const float T = transitionTime / 1000.0f;
    if (current) current->fadeState = FadeState::Out;
    if (next) {
        next->fadeState = FadeState::In;
        next->SetVolume(0);
    }
    Transitioning = true;
    // The outgoing ramp is scaled by its own start level, so it reaches 0 just as the incoming one
    // reaches the ceiling. With s0 = 0.4, a ceiling of 1, T = 2 and frames of 0.02 s, k is 0.01:
    // out falls by 0.004 and in rises by 0.01, both done in about 100 frames.
    const float s0 = current ? current->volume() : 0.0f;
    // Unrounded running levels: a step smaller than the rounding must still move.
    float out = s0;
    float in = 0;
    // The incoming level ends the loop, so a null next skips the ramp and current goes straight to
    // EndFadeOut.
    while (!Abort && UsableTime(T) && next && in < MaxVolume()) {
        const float k = Dt() / T;
        out = std::clamp(out - k * s0, 0.0f, MaxVolume());
        in = std::clamp(in + k * MaxVolume(), 0.0f, MaxVolume());
        if (current) current->SetVolume(Level(out));
        next->SetVolume(Level(in));
        co_await Engine::NextFrame();
    }
    EndFadeOut(current.get(), false);
    EndFadeIn(next.get());
    Transitioning = false;
    co_await Engine::NextFrame();
}

Engine::Coroutine CrossFadeLinearTransition::FadeOut(std::shared_ptr<AudioSet> current, float transitionTime,
                                                     bool shouldStop) {
    const float T = transitionTime;
    if (current) current->fadeState = FadeState::Out;
    Transitioning = true;
    float level = current ? current->volume() : 0.0f;
    // The slope is fixed from the start level: 0.6 over 3 s gives -0.2 per second. The test keeps
    // an unusable T out of the division.
    const float rate = UsableTime(T) ? -level / T : 0.0f;
    while (!Abort && UsableTime(T) && current && level > 0) {
        // The clamp lands the last step exactly on 0, which ends the loop.
        level = std::clamp(level + rate * Dt(), 0.0f, MaxVolume());
        current->SetVolume(Level(level));
        co_await Engine::NextFrame();
    }
    EndFadeOut(current.get(), shouldStop);
    Transitioning = false;
    co_await Engine::NextFrame();
}

Engine::Coroutine CrossFadeLinearTransition::FadeIn(std::shared_ptr<AudioSet> current, float transitionTime, bool) {
    const float T = transitionTime;
    if (current) {
        current->fadeState = FadeState::In;
        current->SetVolume(0);
    }
    Transitioning = true;
    float level = 0;
    while (!Abort && UsableTime(T) && current && level < MaxVolume()) {
        // The step grows with the ceiling, so the length does not depend on it: with a ceiling of
        // 0.5, T = 2 and a frame of 0.02 s, each step adds 0.005, again about 100 frames.
        level = std::clamp(level + Dt() / T * MaxVolume(), 0.0f, MaxVolume());
        current->SetVolume(Level(level));
        co_await Engine::NextFrame();
    }
    EndFadeIn(current.get());
    Transitioning = false;
    co_await Engine::NextFrame();
}

}  // namespace Zorvik::ZorvikAudioTools
