/*
 * Shows loading either as a turning arc or as a measured fill, with progress as the switch between
 * them. While it is -1, Update animates the ring from the time since startTime; after SetProgress
 * stores a real value, Update leaves the ring alone and the fill stays as set.
 */
#include "ui/LoadingIndicator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "xr/reality/ZorvikDynamicReality.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LoadingIndicator, "Zorvik.LoadingIndicator",
                          Engine::Field("exterior", &Zorvik::LoadingIndicator::exterior),
                          Engine::Field("icon", &Zorvik::LoadingIndicator::icon),
                          Engine::Field("labelBG", &Zorvik::LoadingIndicator::labelBG),
                          Engine::Field("label", &Zorvik::LoadingIndicator::label));

namespace Zorvik {

std::string LoadingIndicator::LoadedText(float value, const std::string& suffix) {
    // One decimal, halves away from zero as the engine's custom format rounds.
    const double percent = std::round(static_cast<double>(value) * 1000.0) / 10.0;
    char number[32];
    // A value of 0.4567 rounds to 457 tenths and prints as "Loaded 45.7%"; a value of 1 prints as
    // "Loaded 100.0%".
    std::snprintf(number, sizeof number, "%.1f", percent);
    return std::string("Loaded ") + number + "%" + suffix;
}

void LoadingIndicator::SetProgress(float value, const std::string& suffix) {
    progress = value;
    if (labelBG) labelBG->SetActive(true);
    if (label) {
        label->gameObject()->SetActive(true);
        label->text = LoadedText(value, suffix);
    }
    if (exterior) {
        // The spin leaves the origin at any of its four values, so it is set back to a fixed one
        // for the measured fill.
        exterior->fillOrigin = 2;
        exterior->fillAmount = value;
    }
}

void LoadingIndicator::Start() {
    // Overwrites a progress set before Start, so the ring spins until the next SetProgress.
    progress = -1;
    startTime = Engine::Time::time();
}

void LoadingIndicator::Update() {
    if (ZorvikDynamicReality::CurrentReality() == ZorvikDynamicReality::Reality::Augmented) {
        const float left = Engine::Screen::safeArea().x;
        const Engine::Vector3 p = transform()->position();
        // Only the left edge is enforced: at x = 10 with a safe area starting at 44 the object
        // moves to 44. This comes before the return below, so it also applies while progress is
        // known.
        if (p.x < left) transform()->SetPosition(Engine::Vector3(left, p.y, p.z));
    }
    if (progress != -1 || !exterior) return;
    const float f = std::clamp(static_cast<float>(Engine::Time::time() - startTime), 0.0f, 1.0f);
    exterior->fillAmount = f;
    if (f >= 0.5f) {
        // Moving the start on by 0.25 s makes the arc swing between a quarter and a half: at f =
        // 0.5 the fill becomes 0.25, and the next frame goes on from about 0.25. After a long
        // frame it catches up one quarter second per frame.
        startTime += 0.25;
        exterior->fillAmount = f * 0.5f;
        // Adding 3 modulo 4 steps the origin back by one without going negative: 2 becomes 1, and
        // 0 becomes 3.
        exterior->fillOrigin = (exterior->fillOrigin + 3) % 4;
    }
}

}  // namespace Zorvik
