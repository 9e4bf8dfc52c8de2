/*
 * Runs the equal-power fades as coroutines that write volumes once per frame. Each one marks the
 * fade state and raises Transitioning, loops until its parameter reaches 1, Abort is set or the
 * time is unusable, then makes the end calls and clears Transitioning. A null set is allowed: its
 * volume writes are skipped.
 */
#include "audio/CrossFadeEqualPowerTransition.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"

namespace Zorvik::ZorvikAudioTools {

namespace {
float Dt() { return static_cast<float>(Engine::Time::deltaTime()); }
// For t from -1 to 1 the squares of Falling and Rising add up to (1 - t)/2 + (1 + t)/2 = 1.
// Halfway, at t = 0, both are about 0.707, not the 0.5 of a linear fade.
float Falling(float t) { return std::clamp(std::sqrt((1 - t) / 2), 0.0f, 1.0f); }
float Rising(float t) { return std::clamp(std::sqrt((1 + t) / 2), 0.0f, 1.0f); }
constexpr float kHalfPi = 1.5707964f;
}  // namespace

Engine::Coroutine CrossFadeEqualPowerTransition::Transition(std::shared_ptr<AudioSet> current,
                                                            std::shared_ptr<AudioSet> next, float transitionTime) {
    const float T = transitionTime / 1000.0f;
    if (current) current->fadeState = FadeState::Out;
    if (next) {
        next->fadeState = FadeState::In;
        next->SetVolume(0);
    }
    Transitioning = true;
    float t = -1;
    // UsableTime is tested before the body divides by T; an unusable time goes straight to the end
    // calls.
    while (!Abort && t < 1 && UsableTime(T)) {
        if (current) current->SetVolume(Level(Falling(t) * MaxVolume()));
        if (next) next->SetVolume(Level(Rising(t) * MaxVolume()));
        // With transitionTime 500, T is 0.5 and a frame of 0.02 s adds 0.04, so the way from -1 to
        // 1 takes about 50 frames, or 1 s.
        t += Dt() / T;
        co_await Engine::NextFrame();
    }
    EndFadeOut(current.get(), false);
    EndFadeIn(next.get());
    Transitioning = false;
}

Engine::Coroutine CrossFadeEqualPowerTransition::FadeOut(std::shared_ptr<AudioSet> current, float transitionTime,
                                                         bool shouldStop) {
    const float T = transitionTime / 1000.0f;
    if (current) current->fadeState = FadeState::Out;
    Transitioning = true;
    float t = -1;
    while (!Abort && t < 1 && UsableTime(T)) {
        if (current) current->SetVolume(Level(Falling(t) * MaxVolume()));
        t += Dt() / T;
        co_await Engine::NextFrame();
    }
    EndFadeOut(current.get(), shouldStop);
    Transitioning = false;
}

Engine::Coroutine CrossFadeEqualPowerTransition::FadeIn(std::shared_ptr<AudioSet> current, float transitionTime,
                                                        bool) {
    const float T = transitionTime;
    if (current) current->fadeState = FadeState::In;
    Transitioning = true;
    float t = 0;
    while (!Abort && t < 1 && UsableTime(T)) {
        // Here t starts at 0, so the fade lasts T, not twice T. At t = 0.5 the level is
        // cos(0.785), about 0.707 of the ceiling.
        t += Dt() / T;
        if (current) current->SetVolume(Level(std::cos((1 - t) * kHalfPi) * MaxVolume()));
        co_await Engine::NextFrame();
    }
    EndFadeIn(current.get());
    Transitioning = false;
    co_await Engine::NextFrame();
}

}  // namespace Zorvik::ZorvikAudioTools
