#pragma once
// On a camera with a skybox: switches the sky between the two eyes' materials
// before each render (the other eye's sky goes to the shaders as
// "_DepthSkybox"), shows the renders per update and switches the parallax.

#include <cstdint>
#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/TextMesh.h"

namespace Zorvik {

class CameraStereoSkybox : public BaseComponent, public Engine::CameraCallbacks {
public:
    std::shared_ptr<Engine::Material> m_leftEyeSky;
    std::shared_ptr<Engine::Material> m_rightEyeSky;
    Engine::Ref<Engine::TextMesh> m_debugText;
    bool m_parallaxOn = false;
    std::int32_t m_numPreRenders = 0;
    bool m_whichPrerender = false;

    void OnPreRender() override;
    void Update() override;
};

}  // namespace Zorvik
