/*
 * Renders the scene into a cube map each frame, draws it through a blit material and saves a
 * picture on request. OnEnable creates cubeRt and switches other cameras off, and OnDisable
 * reverses both. In between, LateUpdate fills the cube map before OnPostRender uses it; both do
 * nothing while cubeRt is null.
 */
#include "devtools/Output360Pano.h"

#include "library/capture/CaptureFolders.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Object.h"
#include "platform/math/Rect.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/RenderCapture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::Output360Pano, "Zorvik.Output360Pano",
                          Engine::Field("cubeCamera", &Zorvik::Output360Pano::cubeCamera),
                          Engine::Field("blitMat", &Zorvik::Output360Pano::blitMat),
                          Engine::Field("xsize", &Zorvik::Output360Pano::xsize),
                          Engine::Field("ysize", &Zorvik::Output360Pano::ysize),
                          Engine::Field("cubexsize", &Zorvik::Output360Pano::cubexsize),
                          Engine::Field("cubeysize", &Zorvik::Output360Pano::cubeysize),
                          Engine::Field("selfieName", &Zorvik::Output360Pano::selfieName),
                          Engine::Field("takepic", &Zorvik::Output360Pano::takepic));

namespace Zorvik {

void Output360Pano::OnEnable() {
    cubeRt = std::make_shared<Engine::RenderTexture>(cubexsize, cubeysize, 24, Engine::TextureDimension::Cube);
    // Keeps the texture out of saved scenes and from being unloaded with them, so OnDisable has to
    // release it.
    cubeRt->hideFlags = Engine::HideFlags::HideAndDontSave;
    SetOtherCamerasEnabled(false);
}

void Output360Pano::OnDisable() {
    if (cubeRt) cubeRt->Release();
    cubeRt.reset();
    SetOtherCamerasEnabled(true);
}

void Output360Pano::SetOtherCamerasEnabled(bool enabled) {
    const std::string& own = gameObject()->name();
    // Cameras are told apart by object name, not identity: any camera whose object shares this
    // one's name is left as it is.
    for (Engine::Camera* camera : Engine::Object::FindObjectsOfType<Engine::Camera>())
        if (camera->gameObject()->name() != own) camera->SetEnabled(enabled);
}

void Output360Pano::LateUpdate() {
    if (cubeRt && cubeCamera) Engine::RenderCapture::RenderToCubemap(*cubeCamera, *cubeRt);
}

void Output360Pano::OnPostRender() {
    if (!cubeRt) return;
    if (blitMat) {
        blitMat->SetTexture("_MainTex", cubeRt);
        // A null target means the screen. The material reads the cube map as "_MainTex", which is
        // set anew since OnEnable makes a new texture each time.
        Engine::RenderCapture::Blit(cubeRt, nullptr, blitMat.get());
    }
    if (!takepic) return;
    // Cleared before saving, so one request yields one picture. Saving doesn't depend on blitMat.
    takepic = false;
    tilemap = CaptureFolders::SaveReadBack(*cubeRt, xsize, ysize, gameObject()->name(), selfieName);
}

}  // namespace Zorvik
