#pragma once
// A snapshot of one camera's scene settings, taken from a camera and written
// back onto one (the rig's start snapshots, the model camera's settings).

#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/FlareLayer.h"

namespace Zorvik {

class CameraPostRender;

struct CameraParameters {
    CameraParameters() = default;
    // Copies mask, depth, background, clear mode, clip planes and field of
    // view, and finds the camera's post-render hook and flare layer. A null
    // camera gives the defaults.
    explicit CameraParameters(const Engine::Camera* camera);

    // Writes mask, depth, background, clear mode and clip planes; the field
    // of view (then a reset aspect) only in AR or the magic window. Hook,
    // flare layer and isOOB are never written back. Null does nothing.
    void CopyTo(Engine::Camera* camera) const;

    int CullingMask = -1;
    float Depth = 0;
    Engine::Color BackgroundColor;
    Engine::CameraClearFlags ClearFlags = Engine::CameraClearFlags::Skybox;
    Engine::Ref<CameraPostRender> camPostRender;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    Engine::Ref<Engine::FlareLayer> FlareLayer;
    float fieldOfView = 60.0f;
    // Taken while the out-of-bounds view was applied.
    bool isOOB = false;
};

}  // namespace Zorvik
