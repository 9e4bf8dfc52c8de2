/*
 * Keeps one cube render target alive from OnEnable to OnDisable, refills it in LateUpdate and
 * reads it back in OnPostRender. Both per-frame methods do nothing while the target is null, and a
 * saved picture holds what the latest LateUpdate rendered.
 */
#include "devtools/QuickPic.h"

#include "library/capture/CaptureFolders.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/math/Rect.h"
#include "platform/render/ImageConversion.h"
#include "platform/render/Material.h"
#include "platform/render/RenderCapture.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::QuickPic, "Zorvik.QuickPic", Engine::Field("Camera", &Zorvik::QuickPic::Camera),
                          Engine::Field("blitMat", &Zorvik::QuickPic::blitMat),
                          Engine::Field("xsize", &Zorvik::QuickPic::xsize),
                          Engine::Field("ysize", &Zorvik::QuickPic::ysize),
                          Engine::Field("selfieName", &Zorvik::QuickPic::selfieName),
                          Engine::Field("takepic", &Zorvik::QuickPic::takepic));

namespace Zorvik {

void QuickPic::OnEnable() {
    // The target takes its size at enable, so a later change of xsize or ysize reaches it at the
    // next enable, while SaveReadBack gets the new values at once.
    cubeRt = std::make_shared<Engine::RenderTexture>(xsize, ysize, 24, Engine::TextureDimension::Cube);
    cubeRt->hideFlags = Engine::HideFlags::HideAndDontSave;
}

void QuickPic::OnDisable() {
    if (cubeRt) cubeRt->Release();
    cubeRt.reset();
}

void QuickPic::LateUpdate() {
    if (cubeRt && Camera) Engine::RenderCapture::RenderToCubemap(*Camera, *cubeRt);
}

void QuickPic::OnPostRender() {
    if (!cubeRt) return;
    Engine::RenderCapture::Blit(cubeRt, cubeRt);
    if (!takepic) return;
    // Cleared before the save, so one request gives one picture.
    takepic = false;
    tilemap = CaptureFolders::SaveReadBack(*cubeRt, xsize, ysize, gameObject()->name(), selfieName);
}

}  // namespace Zorvik
