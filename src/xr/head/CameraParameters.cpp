/*
 * Carries scene settings from one camera to another through a plain struct. The two component
 * lookups made while reading stay references into the source camera.
 */
#include "xr/head/CameraParameters.h"

#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/CameraPostRender.h"

namespace Zorvik {

CameraParameters::CameraParameters(const Engine::Camera* camera) {
    if (!camera) return;
    CullingMask = camera->cullingMask;
    Depth = camera->depth;
    BackgroundColor = camera->backgroundColor;
    ClearFlags = camera->clearFlags;
    NearClipPlane = camera->nearClipPlane;
    FarClipPlane = camera->farClipPlane;
    fieldOfView = camera->fieldOfView;
    camPostRender = camera->GetComponent<CameraPostRender>();
    FlareLayer = camera->GetComponent<Engine::FlareLayer>();
}

void CameraParameters::CopyTo(Engine::Camera* camera) const {
    if (!camera) return;
    camera->cullingMask = CullingMask;
    camera->depth = Depth;
    camera->backgroundColor = BackgroundColor;
    camera->clearFlags = ClearFlags;
    camera->nearClipPlane = NearClipPlane;
    camera->farClipPlane = FarClipPlane;
    // In any other mode the target keeps its own field of view and aspect, so restoring a snapshot
    // there does not bring back a changed field of view.
    if (ZorvikDynamicReality::isAR() || ZorvikDynamicReality::isMagicWindow()) {
        camera->fieldOfView = fieldOfView;
        camera->ResetAspect();
    }
}

}  // namespace Zorvik
