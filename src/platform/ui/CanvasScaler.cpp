/*
 * Works out a scale factor from the mode and the screen and writes it to the root canvas on the
 * same object. This happens on enabling and again in each update, so a resized screen is picked up
 * without any notification.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"

ZORVIK_REGISTER_COMPONENT(Engine::CanvasScaler, "Engine.CanvasScaler",
                          Engine::Field("uiScaleMode", &Engine::CanvasScaler::uiScaleMode),
                          Engine::Field("scaleFactor", &Engine::CanvasScaler::scaleFactor),
                          Engine::Field("referenceResolution", &Engine::CanvasScaler::referenceResolution),
                          Engine::Field("matchWidthOrHeight", &Engine::CanvasScaler::matchWidthOrHeight));

namespace Engine {

float CanvasScaler::ComputeScaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // A zero screen or reference would make the log infinite: keep one unit a pixel.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Logs make doubling and halving cancel out: a 1600 x 300 screen on an 800 x 600 reference
    // gives 1 and -1, and a match of 0.5 blends them to 0, a factor of 1.
    const float logW = std::log2(w / referenceResolution.x);
    const float logH = std::log2(h / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * match);
}

void CanvasScaler::Handle() {
    Canvas* canvas = gameObject()->GetComponent<Canvas>();
    // A nested canvas is left alone, since only a root takes its rectangle from the screen.
    if (!canvas || !canvas->isRootCanvas()) return;
    canvas->scaleFactor = canvas->renderMode == RenderMode::WorldSpace ? 1.0f : ComputeScaleFactor();
    if (canvas->renderMode != RenderMode::WorldSpace) canvas->UpdateScreenRect();
}

void CanvasScaler::OnEnable() { Handle(); }

void CanvasScaler::Update() { Handle(); }

}  // namespace Engine
