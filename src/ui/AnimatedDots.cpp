/*
 * Shows a row of objects one after another: OnEnable hides them and shows the first, then Update
 * counts down and activates the next.
 */
#include "ui/AnimatedDots.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AnimatedDots, "Zorvik.AnimatedDots", Engine::Field("dots", &Zorvik::AnimatedDots::dots));

namespace Zorvik {

void AnimatedDots::OnEnable() {
    for (const auto& d : dots)
        if (d) d->SetActive(false);
    if (dots.empty()) return;
    if (dots.front()) dots.front()->SetActive(true);
    current = 0;
    timer = timeout;
}

void AnimatedDots::Update() {
    if (dots.empty()) return;
    timer -= static_cast<float>(Engine::Time::unscaledDeltaTime());
    if (timer > 0) return;
    // Wraps around, so three dots go 0, 1, 2, 0; after the first round the dots are already
    // active.
    current = (current + 1) % static_cast<int>(dots.size());
    timer = timeout;
    if (const auto& d = dots[static_cast<std::size_t>(current)]) d->SetActive(true);
}

}  // namespace Zorvik
