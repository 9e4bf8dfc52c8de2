#pragma once
// The selfie camera on the camera rig: one still picture of the scene from
// its own pose, read back into `tilemap` inside the render of the frame in
// which it was asked for. One request (DoSelfie or CapturePic) arms the
// camera for one picture; once read back the camera is switched off again.
//
//   frame N, update:   DoSelfie() -> tilemap exists (earlier content), armed
//   frame N, render:   the camera renders into TargetRT with the user's own
//                      head shown; the picture is copied into tilemap
//   frame N + 1:       tilemap holds the picture, the camera is off
//
// The live preview (preloadselfie) asks for one picture every frame, or
// preload_FPS times a second. It writes no files.

#include <memory>
#include <vector>

#include "foundation/BaseComponent.h"
#include "library/records/AvatarFace.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"

namespace Engine {
class GameObject;
class Material;
class RenderTexture;
class Texture2D;
}  // namespace Engine

namespace Zorvik {

class SelfieCam : public BaseComponent, public Engine::CameraCallbacks {
public:
    // The last picture; callers may replace it or drop it.
    std::shared_ptr<Engine::Texture2D> tilemap;
    // The pass-through copy of each rendered image (from the template).
    std::shared_ptr<Engine::Material> curMaterial;
    bool capturing = false;
    bool do_one = false;
    bool saveselfie = false;
    bool savegroupie = false;
    bool ImBusy = false;
    Engine::Ref<Engine::Camera> selfieCam;
    bool currentlyDoingStuff = false;
    bool doingASelfie = false;
    // What the camera renders into; its size is the picture's. Set before
    // the first capture.
    std::shared_ptr<Engine::RenderTexture> TargetRT;
    Engine::Vector3 defaultCameraPosition;
    Engine::Quaternion defaultCameraRotation;
    bool preloadselfie = false;
    bool lockClipPlane = true;
    // Preview captures per second; -1: every frame.
    float preload_FPS = -1;
    float preload_time_left = 0;
    bool wasVisible = false;

    // A selfie of the local user: nothing without a local avatar.
    void DoSelfie();
    // Makes tilemap the size of TargetRT and arms the camera for one picture.
    void CapturePic();
    // Copies the object's world pose (no parenting).
    void SetCamToObj(Engine::GameObject* obj);
    // 0.6 m behind the local avatar's neck, looking the way the user faces.
    void SetCameraPosition();
    void DefaultCameraPosition();
    void FinishedWithSelfieTexture() { tilemap.reset(); }
    // Each session member's avatar with its head's viewport point, in scene order.
    std::vector<AvatarFace> GetAvatarFaces();
    // A new W x H texture sampled bilinearly from the source at each target
    // pixel's lower-left corner; the source is unchanged.
    static std::shared_ptr<Engine::Texture2D> ScaleTexture(const Engine::Texture2D& source, int targetWidth,
                                                           int targetHeight);

    void Start() override;
    void Update() override;

    void OnPreCull() override;
    void OnPostRender() override;
    void OnRenderImage() override;

private:
    void RenderToCubeMap();
    static bool InAvatarCustomisation();
};

}  // namespace Zorvik
