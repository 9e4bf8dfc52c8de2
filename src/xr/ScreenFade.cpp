/*
 * Keeps shared fade layers in a stack and computes how covered the view is on demand. FadeIn
 * changes the layer itself, so alpha() follows it from frame to frame while it is on the stack.
 * Without a screen fade Add just hands the layer back, and FadeIn still moves it.
 */
#include "xr/ScreenFade.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ScreenFade, "Zorvik.ScreenFade");

namespace Zorvik {

std::shared_ptr<Fader> ScreenFade::Add(std::shared_ptr<Fader> fader) {
    ScreenFade* fade = instance();
    if (!fade || !fader) return fader;
    if (std::find(fade->m_stack.begin(), fade->m_stack.end(), fader) != fade->m_stack.end())
        Engine::Debug::LogError("Double fade add!");
    fade->m_stack.push_back(fader);
    return fader;
}

void ScreenFade::Remove(const std::shared_ptr<Fader>& fader) {
    auto it = std::find(m_stack.begin(), m_stack.end(), fader);
    if (it != m_stack.end()) m_stack.erase(it);
}

float ScreenFade::alpha() const {
    float a = 0;
    for (const auto& f : m_stack) a = std::max(a, f->m_alpha);
    return a;
}

Engine::Coroutine ScreenFade::FadeIn(std::shared_ptr<Fader> fader, std::optional<FadeParams> params) {
    if (!fader) co_return;
    FadeParams p = params.value_or(FadeParams{});
    p.targetAlpha = 0;
    const float from = fader->m_alpha;
    double elapsed = 0;
    while (fader->m_alpha != p.targetAlpha) {
        elapsed += p.usesTimeScale ? Engine::Time::deltaTime() : Engine::Time::unscaledDeltaTime();
        // From alpha 1 over 1.8 s, 0.9 s elapsed gives t = 0.5 and alpha 0.5; a time of 0 or less
        // finishes in the first pass.
        const double t = p.time > 0 ? std::min(elapsed / p.time, 1.0) : 1.0;
        // At t = 1 the target itself is assigned, so the exact comparisons can end the loop.
        fader->m_alpha = t >= 1.0 ? p.targetAlpha : static_cast<float>(from + (p.targetAlpha - from) * t);
        if (fader->m_alpha == p.targetAlpha) break;
        co_await Engine::NextFrame();
    }
    if (exists()) instance()->Remove(fader);
}

}  // namespace Zorvik
