#pragma once
// Easing curves of UI motion, t in 0..1.

#include <cmath>
#include <numbers>

namespace Zorvik {

class Ease {
public:
    static float SmoothInOut(float t) noexcept { return t * t * (3 - 2 * t); }
    static float SmootherInOut(float t) noexcept { return t * t * t * ((6 * t - 15) * t + 10); }
    // An accelerating curve, t squared, whatever its name says.
    static float OutQuad(float t) noexcept { return t * t; }
    // Elastic in-out, amplitude 1 and period 0.45. Close to, not exactly, 0 at t = 0.
    static float InOutElastic(float t) noexcept {
        const float u = 2 * t;
        if (u == 2) return 1;
        const float a = u - 1;
        const float angle = (a - 0.1125f) * 2 * std::numbers::pi_v<float> / 0.45f;
        if (u < 1) return -0.5f * std::pow(2.0f, 10 * a) * std::sin(angle);
        return 0.5f * std::pow(2.0f, -10 * a) * std::sin(angle) + 1;
    }
};

}  // namespace Zorvik
