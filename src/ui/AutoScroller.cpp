/*
 * Moves the anchored position of a rectangle a little each frame. Begin resets position and pause;
 * Update either counts the pause down or advances the position, and Apply writes it to the
 * RectTransform.
 */
#include "ui/AutoScroller.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AutoScroller, "Zorvik.AutoScroller",
                          Engine::Field("startValue", &Zorvik::AutoScroller::startValue),
                          Engine::Field("endValue", &Zorvik::AutoScroller::endValue),
                          Engine::Field("ratePerSec", &Zorvik::AutoScroller::ratePerSec),
                          Engine::Field("restart", &Zorvik::AutoScroller::restart),
                          Engine::Field("pause", &Zorvik::AutoScroller::pause));

namespace Zorvik {

void AutoScroller::Apply() {
    if (auto* rect = GetComponent<Engine::RectTransform>()) rect->SetAnchoredPosition(position);
}

void AutoScroller::Begin() {
    position = Engine::Vector2(0, startValue);
    Apply();
    paused = pause > 0;
    remaining = pause;
}

void AutoScroller::Start() { Begin(); }
void AutoScroller::OnEnable() { Begin(); }

void AutoScroller::Update() {
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    if (paused) {
        remaining -= dt;
        // The frame that ends the pause does not scroll yet; movement begins with the next one.
        if (remaining < 0) {
            paused = false;
            if (position.y > endValue) position.y = startValue;
        }
        return;
    }
    if (position.y < endValue) {
        position.y += ratePerSec * dt;
        // Overshoot is dropped: with endValue 100 and ratePerSec 50, a 0.1 s frame takes 99 to
        // 104, which becomes 100, or startValue with restart.
        if (position.y > endValue) {
            position.y = endValue;
            if (restart) {
                position.y = startValue;
                if (pause > 0) {
                    paused = true;
                    remaining = pause;
                }
            }
        }
    }
    // Also runs in the frame that starts a new pause, so the start position shows while waiting.
    Apply();
}

}  // namespace Zorvik
