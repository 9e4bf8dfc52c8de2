#pragma once
// Before its camera renders, makes m_depthSkyboxTexture the global shader
// texture "_DepthSkybox".

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"

namespace Zorvik {

class SetCameraDepthSkybox : public BaseComponent, public Engine::CameraCallbacks {
public:
    std::shared_ptr<Engine::Texture> m_depthSkyboxTexture;
    void OnPreRender() override;
};

}  // namespace Zorvik
