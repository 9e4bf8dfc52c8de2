/*
 * Scales the flare's original brightness and colour by how far the screen has cleared. Awake must
 * store both before it zeroes the brightness, because Update computes from the stored values each
 * frame.
 */
#include "experiences/scene/FadeLensFlare.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::FadeLensFlare, "Zorvik.FadeLensFlare");

namespace Zorvik {

void FadeLensFlare::Awake() {
    flare = Engine::Ref<Engine::LensFlare>(GetComponent<Engine::LensFlare>());
    if (!flare) return;
    startBrightness = flare->brightness;
    startColor = flare->color;
    flare->brightness = 0;
}

void FadeLensFlare::Update() {
    if (!flare) return;
    // Without a screen fade the alpha counts as 0, which gives the full flare.
    const float a = ScreenFade::exists() ? ScreenFade::instance()->GetCurrentAlpha() : 0.0f;
    flare->brightness = (1 - a) * startBrightness;
    // The colour factor is 0 at alpha 0.5 and above, 0.5 at alpha 0.25 and 1 at alpha 0.
    flare->color = startColor * std::clamp((1 - a) * 2 - 1, 0.0f, 1.0f);
}

}  // namespace Zorvik
