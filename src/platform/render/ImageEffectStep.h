#pragma once
// A component's image-effect step that takes its source and destination
// render textures, as the engine finds it by name on a camera's object. A
// component offers one by deriving from this as well.

#include <memory>

namespace Engine {

class RenderTexture;

class ImageEffectStep {
public:
    virtual ~ImageEffectStep() = default;
    virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) = 0;
};

}  // namespace Engine
