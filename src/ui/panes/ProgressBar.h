#pragma once
// A horizontal progress bar: a frame and a round-ended fill laid from its
// left edge, never narrower than the bar is high. The fill fades in over the
// first tenth of the progress; the bar shows only while its alpha is above 0.
// A bubble carries one from its template without driving it (a bubble's
// dwell shows on the reticule).

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace Engine {
class Image;
class RectTransform;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class ProgressBar : public BaseComponent {
public:
    Engine::Ref<Engine::Image> exterior;
    Engine::Ref<Engine::Image> interior;
    Engine::Color exteriorColor = Engine::Color::white;
    Engine::Color interiorColor = Engine::Color::white;
    float alpha = 1;
    // 0..1.
    float value = 0;

    void SetValue(float newValue);
    float GetValue() const { return value; }
    // Redraws; the bar shows exactly while alpha > 0.
    void SetAlpha(float newAlpha);
    float GetAlpha() const { return alpha; }
    // Frame and fill; shown from the next value or alpha.
    void SetColor(const Engine::Color& colour);
    void SetScale(float s);
    // Centres the bar on (x, y), keeping its size.
    void SetPos(const Engine::Vector2& position);
    Engine::RectTransform* rectTransform() const;

    static void RegisterFields(Engine::ComponentFields<ProgressBar>& f);

private:
    void Redraw();
};

}  // namespace Zorvik
