/*
 * Draws a progress bar by recolouring two images and resizing the inner one. SetValue and SetAlpha
 * store their number and then call Redraw, which derives the colours and the fill width from the
 * stored fields. SetPos and SetScale act on the transform alone and need no redraw.
 */
#include "ui/panes/ProgressBar.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ProgressBar, "Zorvik.ProgressBar");

namespace Zorvik {

namespace {
// The fill reaches full alpha at a tenth of the progress.
constexpr float kFillFadeIn = 10;
}  // namespace

void ProgressBar::RegisterFields(Engine::ComponentFields<ProgressBar>& f) {
    f.Add("exterior", &ProgressBar::exterior);
    f.Add("interior", &ProgressBar::interior);
    f.Add("exteriorColor", &ProgressBar::exteriorColor);
    f.Add("interiorColor", &ProgressBar::interiorColor);
    f.Add("alpha", &ProgressBar::alpha);
    f.Add("value", &ProgressBar::value);
}

Engine::RectTransform* ProgressBar::rectTransform() const {
    return gameObject() ? gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
}

void ProgressBar::SetValue(float newValue) {
    value = newValue;
    Redraw();
}

void ProgressBar::SetAlpha(float newAlpha) {
    alpha = newAlpha;
    Redraw();
    gameObject()->SetActive(alpha > 0);
}

// The alpha of the given colour has no effect: Redraw takes only r, g and b and supplies its own
// alpha.
void ProgressBar::SetColor(const Engine::Color& colour) {
    exteriorColor = colour;
    interiorColor = colour;
}

void ProgressBar::SetScale(float s) { transform()->SetLocalScale(Engine::Vector3(s, s, 1)); }

void ProgressBar::SetPos(const Engine::Vector2& position) {
    if (auto* rect = rectTransform()) {
        // Centred whatever the pivot: the pivot sits that far from the centre.
        const Engine::Rect r = rect->rect();
        // rect() is measured from the pivot. With the pivot on the left edge and a width of 200,
        // the centre is at 100, so the pivot goes to position.x - 100.
        const Engine::Vector2 centreFromPivot(r.x + r.width / 2, r.y + r.height / 2);
        rect->SetAnchoredPosition(position - centreFromPivot);
    }
}

void ProgressBar::Redraw() {
    if (exterior) exterior->color = Engine::Color(exteriorColor.r, exteriorColor.g, exteriorColor.b, alpha);
    if (interior) {
        const float fill = std::clamp(kFillFadeIn * value, 0.0f, 1.0f);
        interior->color = Engine::Color(interiorColor.r, interiorColor.g, interiorColor.b, fill * alpha);
        if (auto* bar = rectTransform()) {
            const Engine::Rect r = bar->rect();
            // For a bar 200 by 20 at value 0.5 the width is 20 + 180 * 0.5 = 110. The value is not
            // clamped here, so callers keep it within 0..1.
            if (auto* rect = interior->gameObject()->GetComponent<Engine::RectTransform>())
                rect->SetInsetAndSizeFromParentEdge(Engine::RectTransform::Edge::Left, 0,
                                                    r.height + (r.width - r.height) * value);
        }
    }
}

}  // namespace Zorvik
