#pragma once
// A cube-map picture writer for developers: while enabled it renders Camera
// into a cube render texture of xsize x ysize per face after every update;
// when its own object's camera has rendered it copies the cube onto itself
// (which makes the cube the current render target) and, when takepic is
// set, writes what that target holds (the cube's first face) as PNG to the
// first free "<selfieName>_<n>.png" of its folder (CaptureFolders.h).
// Other cameras are left alone.

#include <memory>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/render/Camera.h"

namespace Engine {
class Material;
class RenderTexture;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

class QuickPic : public BaseComponent, public Engine::CameraCallbacks {
public:
    Engine::Ref<Engine::Camera> Camera;
    // Kept with the scene; nothing draws through it.
    std::shared_ptr<Engine::Material> blitMat;
    std::shared_ptr<Engine::RenderTexture> cubeRt;
    std::shared_ptr<Engine::Texture2D> tilemap;
    int xsize = 1024;
    int ysize = 1024;
    std::string selfieName = "QuickPic";
    bool takepic = false;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPostRender() override;
};

}  // namespace Zorvik
