/*
 * Drives an image's alpha down from 1 each time the object is enabled, then deactivates the
 * object. Apply is the one place that writes the colour.
 */
#include "ui/FadeImageWhenEnabled.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FadeImageWhenEnabled, "Zorvik.FadeImageWhenEnabled",
                          Engine::Field("img", &Zorvik::FadeImageWhenEnabled::img),
                          Engine::Field("col", &Zorvik::FadeImageWhenEnabled::col));

namespace Zorvik {

void FadeImageWhenEnabled::Apply() {
    // Looks the image up on the same object when none was assigned.
    if (!img) img = Engine::Ref<Engine::Image>(GetComponent<Engine::Image>());
    if (!img) return;
    Engine::Color c = col;
    // The alpha in col is ignored; only its red, green and blue count.
    c.a = alpha;
    img->color = c;
}

void FadeImageWhenEnabled::Start() {
    // With alpha at 0 the next Update finds the flash spent and deactivates the object.
    alpha = 0;
    Apply();
    if (img) img->SetEnabled(false);
}

void FadeImageWhenEnabled::OnEnable() {
    alpha = 1;
    Apply();
    if (img) img->SetEnabled(true);
}

void FadeImageWhenEnabled::Update() {
    // With a timeout of 0.6 s, 0.3 s after enabling alpha is 0.5.
    alpha -= static_cast<float>(Engine::Time::unscaledDeltaTime()) / timeout;
    if (alpha <= 0) {
        alpha = 0;
        gameObject()->SetActive(false);
    }
    Apply();
}

}  // namespace Zorvik
