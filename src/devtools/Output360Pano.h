#pragma once
// A 360-degree panorama writer for developers. While enabled it renders
// cubeCamera into a cube render texture after every update, draws that cube
// through blitMat onto the screen when its own object's camera has rendered,
// and, when takepic is set, writes the captured picture as PNG to the first
// free "<stem>_<n>.png" of its folder (CaptureFolders.h). Every other
// camera of the scene is off while it is enabled and on again afterwards
// (also the ones that were off before). Placed on the object of the camera
// that shows the screen.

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

class Output360Pano : public BaseComponent, public Engine::CameraCallbacks {
public:
    Engine::Ref<Engine::Camera> cubeCamera;
    std::shared_ptr<Engine::Material> blitMat;
    // While enabled, else none.
    std::shared_ptr<Engine::RenderTexture> cubeRt;
    // The last captured picture.
    std::shared_ptr<Engine::Texture2D> tilemap;
    int xsize = 4096;
    int ysize = 2048;
    int cubexsize = 2048;
    int cubeysize = 2048;
    std::string selfieName = "Selfie_";
    bool takepic = false;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPostRender() override;

private:
    // Every camera of the scene on an object named otherwise.
    void SetOtherCamerasEnabled(bool enabled);
};

}  // namespace Zorvik
