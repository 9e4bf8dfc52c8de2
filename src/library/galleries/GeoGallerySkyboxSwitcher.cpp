/*
 * Swaps a scene's two background objects by activating one and deactivating the other; the static
 * call only forwards to the scene's instance.
 */
#include "library/galleries/GeoGallerySkyboxSwitcher.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::GeoGallerySkyboxSwitcher, "Zorvik.GeoGallerySkyboxSwitcher",
                          Engine::Field("purplePulseBackground", &Zorvik::GeoGallerySkyboxSwitcher::purplePulseBackground),
                          Engine::Field("darkBackground", &Zorvik::GeoGallerySkyboxSwitcher::darkBackground));

namespace Zorvik {

void GeoGallerySkyboxSwitcher::ChangeSkyboxMode(Mode mode) {
    if (exists()) instance()->ChangeSkyboxModeTask(mode);
}

void GeoGallerySkyboxSwitcher::ChangeSkyboxModeTask(Mode mode) {
    bool dark = false;
    switch (mode) {
        case Mode::DarkBackground: dark = true; break;
        case Mode::PurpleBackground: dark = false; break;
        // A value outside the enum, such as an integer 2 cast to Mode, returns before either
        // object is touched, so the current background stays.
        default: return;
    }
    if (purplePulseBackground) purplePulseBackground->SetActive(!dark);
    if (darkBackground) darkBackground->SetActive(dark);
}

}  // namespace Zorvik
