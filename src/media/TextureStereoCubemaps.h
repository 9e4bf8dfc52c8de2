#pragma once
// On a camera with a skybox: a stereo 360 sky from one cube-strip texture.
// The texture's left half holds the left eye's six faces side by side (+X,
// -X, +Y, -Y, +Z, -Z), its right half the right eye's; each face is scaled
// to cubemapSize square by nearest pixel into that eye's cube map. The
// camera's renders alternate the left and right sky material, starting with
// the left. A texture narrower than twelve pixels per face row (six faces per
// eye), unreadable, or none, is refused with a log line and the sky stays as
// it was.

#include <memory>

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/render/Camera.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

namespace Engine {
class Skybox;
}

namespace Zorvik {

class TextureStereoCubemaps : public BaseComponent, public Engine::CameraCallbacks {
public:
    // Pixels per side of each cube face.
    static inline int cubemapSize = 2048;

    // Scene data: the source image.
    std::shared_ptr<Engine::Texture2D> texture;

    std::shared_ptr<Engine::Material> leftMaterial;
    std::shared_ptr<Engine::Material> rightMaterial;
    std::shared_ptr<Engine::Cubemap> leftCubemap;
    std::shared_ptr<Engine::Cubemap> rightCubemap;
    Engine::Ref<Engine::Skybox> skybox;
    bool leftCamera = true;

    void Start() override;
    void OnPreRender() override;
};

}  // namespace Zorvik
