#pragma once
// Runs the image effects of a source camera on the panorama rig's capture
// camera: after the capture camera renders, its picture goes through each
// effect in turn (two intermediate textures alternating between them) into
// the camera's target.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"

namespace Engine {
class Component;
class RenderTexture;
}  // namespace Engine

namespace Zorvik {

class ImageEffectCopyCamera : public BaseComponent, public Engine::CameraCallbacks {
public:
    struct InstanceMethodPair {
        Engine::Ref<Engine::Component> Instance;
        std::function<void(const std::shared_ptr<Engine::RenderTexture>&, const std::shared_ptr<Engine::RenderTexture>&)>
            Method;
    };
    std::vector<InstanceMethodPair> onRenderImageMethods;
    std::shared_ptr<Engine::RenderTexture> temp[2];

    // The image-effect steps of the enabled components on the camera's
    // object, in their order.
    static std::vector<InstanceMethodPair> GenerateMethodList(Engine::Camera* camToCopy);

    void OnRenderImage() override;
    void OnDestroy() override;
};

}  // namespace Zorvik
