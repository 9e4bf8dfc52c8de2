#pragma once
// A full-screen effect on its camera: after the camera renders, the image is
// copied to the output through a material made from curShader (first pass);
// the material's "_Distance", "_Falloff" and "_Aberration" are set after the
// copy, so a change shows from the next frame. Without image effects, or
// without a shader this device runs, it logs "not supported" and switches
// itself off.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace Zorvik {

class PostEffects : public BaseComponent, public Engine::CameraCallbacks {
public:
    std::shared_ptr<Engine::Shader> curShader;
    float distance = 0;
    float falloff = 0;
    float aberration = 0;
    // Made on first use; lives only in memory.
    std::shared_ptr<Engine::Material> curMaterial;

    void Start() override;
    void OnDisable() override;
    void OnRenderImage() override;
};

}  // namespace Zorvik
