/*
 * Lets a movie's average colour brighten a light above its starting colour. Start measures the
 * light once, and Update recomputes the colour from those two values, never from the light's
 * current colour, so nothing accumulates.
 */
#include "experiences/lighting/FlickerLightHD.h"

#include <algorithm>

#include "media/MovieCam.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

using Zorvik::FlickerLightHD;
ZORVIK_REGISTER_COMPONENT(FlickerLightHD, "Zorvik.FlickerLightHD",
                          Engine::Field("dynamicLightCamera", &FlickerLightHD::dynamicLightCamera),
                          Engine::Field("blackLevel", &FlickerLightHD::blackLevel),
                          Engine::Field("dynamicLevelMul", &FlickerLightHD::dynamicLevelMul));

namespace Zorvik {

void FlickerLightHD::Start() {
    dynamicLight = Engine::Ref<Engine::Light>(GetComponent<Engine::Light>());
    if (dynamicLight) {
        blackLevel = dynamicLight->color;
        // A light of (0.2, 0.1, 0.05) gives 0.8; a white picture then yields (1.0, 0.9, 0.85), so
        // no channel passes 1.
        dynamicLevelMul = 1.0f - std::max({blackLevel.r, blackLevel.g, blackLevel.b});
    }
    if (!dynamicLightCamera) Engine::Debug::LogWarning("FlickerlightHD.dynamicLightCamera  is Null. Dynamic lighting may fail");
}

void FlickerLightHD::Update() {
    // Without a tilemap on the camera the light keeps its last colour.
    if (!dynamicLight || !dynamicLightCamera || !dynamicLightCamera->tilemap()) return;
    dynamicLight->color = dynamicLightCamera->AverageColour * dynamicLevelMul + blackLevel;
}

}  // namespace Zorvik
