#pragma once
// Settings for the lighting tools and timelines, kept with the scene; none of
// them does anything at run time.

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Texture.h"

namespace Zorvik {

class CopyLightAndMultiplyIntensityForMR : public BaseComponent {
public:
    Engine::Ref<Engine::Light> sourceLight;
    float sourceMultiplierForMR = 1.0f;
};

// A timeline light clip's values.
class LightControlBehaviour : public BaseComponent {
public:
    Engine::Color color{1, 1, 1, 1};
    float intensity = 1.0f;
    float bounceIntensity = 1.0f;
    float range = 10.0f;
};

class LightProbeParentScene : public BaseComponent {
public:
    // The probe set as the bake tool stored it.
    nlohmann::json m_probes;
};

class LightProbeChildScene : public BaseComponent {};

class BakeToSkybox : public BaseComponent {
public:
    std::shared_ptr<Engine::Texture> m_leftEyeSkybox;
    std::shared_ptr<Engine::Texture> m_rightEyeSkybox;
    Engine::Ref<Engine::Camera> m_bakeCamera;
    std::vector<Engine::Ref<Engine::GameObject>> m_bakeRootObjects;
    float m_eyeForwardDist = 0.15f;
    float m_eyeRightDist = -0.035f;
    bool nonstereoscopic = false;
};

}  // namespace Zorvik
