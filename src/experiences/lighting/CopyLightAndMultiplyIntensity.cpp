/*
 * Feeds one light from another's intensity value. Start looks up the light on this object and
 * swaps which of the two is enabled; LateUpdate then reads the disabled source's intensity and
 * writes the scaled value. Colour and range are not copied.
 */
#include "experiences/lighting/CopyLightAndMultiplyIntensity.h"

#include "platform/engine/ComponentRegistry.h"

using Zorvik::CopyLightAndMultiplyIntensity;
ZORVIK_REGISTER_COMPONENT(CopyLightAndMultiplyIntensity, "Zorvik.CopyLightAndMultiplyIntensity",
                          Engine::Field("sourceLight", &CopyLightAndMultiplyIntensity::sourceLight),
                          Engine::Field("sourceMultiplier", &CopyLightAndMultiplyIntensity::sourceMultiplier));

namespace Zorvik {

void CopyLightAndMultiplyIntensity::Start() {
    destinationLight = Engine::Ref<Engine::Light>(GetComponent<Engine::Light>());
    if (sourceLight) sourceLight->SetEnabled(false);
    if (destinationLight) destinationLight->SetEnabled(true);
}

void CopyLightAndMultiplyIntensity::LateUpdate() {
    // With either light missing, nothing is written this frame.
    if (!sourceLight || !destinationLight) return;
    destinationLight->intensity = sourceLight->intensity * sourceMultiplier;
}

}  // namespace Zorvik
