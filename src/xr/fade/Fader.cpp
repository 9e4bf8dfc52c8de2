#include "xr/fade/Fader.h"

#include <algorithm>
#include <cmath>

#include "foundation/WrappedFloat.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

namespace Zorvik {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float SmoothStep(float u) {
    u = Clamp01(u);
    return u * u * (3.0f - 2.0f * u);
}

// smoothstep((t - lo) / (hi - lo)); an empty part (lo == hi, from scene
// data) is a step at lo rather than a division by zero.
float Ramp(float t, float lo, float hi) {
    if (hi == lo) return t >= lo ? 1.0f : 0.0f;
    return SmoothStep((t - lo) / (hi - lo));
}

// The frame ends the tween lets pass before its first step, the starting
// frame's included.
constexpr int kFrameEndsBeforeFirstStep = 4;

}  // namespace

Engine::Coroutine Fader::TweenTo(FadeParams p) {
    const float a0 = m_alpha;
    const float range = p.targetAlpha - a0;
    float elapsed = 0;
    Engine::Debug::Log("Fading to alpha " + WrappedFloat(p.targetAlpha).ToString());
    for (int i = 0; i < kFrameEndsBeforeFirstStep; ++i) co_await Engine::WaitForEndOfFrame();
    for (;;) {
        if (elapsed >= p.time) co_return;
        elapsed += static_cast<float>(p.usesTimeScale ? Engine::Time::deltaTime() : Engine::Time::unscaledDeltaTime());
        // Here p.time > elapsed >= 0: a time of 0 or less ended above.
        const float t = Clamp01(a0 + range * elapsed / p.time);
        m_alpha = std::sqrt(Ramp(t, p.visualFade0, p.visualFade1));
        m_audioAlpha = Ramp(t, p.audioFade0, p.audioFade1);
        co_await Engine::WaitForEndOfFrame();
    }
}

}  // namespace Zorvik
