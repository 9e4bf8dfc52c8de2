#pragma once
// Tints its own light with the movie picture: colour = the movie camera's
// average colour x dynamicLevelMul + blackLevel, where blackLevel is the
// light's own colour at start and dynamicLevelMul = 1 - its largest channel,
// so the light stays between its own colour and white.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Light.h"

namespace Zorvik {

class MovieCam;

class FlickerLightHD : public BaseComponent {
public:
    Engine::Ref<MovieCam> dynamicLightCamera;
    Engine::Color blackLevel;
    float dynamicLevelMul = 1.0f;
    Engine::Ref<Engine::Light> dynamicLight;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
