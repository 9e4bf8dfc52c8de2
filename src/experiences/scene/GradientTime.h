#pragma once
// The running time of a gradient cycle: advanced by the frame time times the
// speed and kept in 0..1 by wrapping past 1.

#include <cmath>

#include "platform/engine/Time.h"

namespace Zorvik::GradientTime {

inline float Advance(float time, float speed) {
    time += static_cast<float>(Engine::Time::deltaTime()) * speed;
    // One wrap per frame as the scripts do, but a long frame or a fast speed
    // must not leave the time outside the gradient for good.
    if (time > 1) time -= 1;
    if (time > 1 || time < 0 || !std::isfinite(time)) time = std::isfinite(time) ? time - std::floor(time) : 0;
    return time;
}

}  // namespace Zorvik::GradientTime
