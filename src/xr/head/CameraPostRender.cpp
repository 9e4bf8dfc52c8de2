/*
 * Hands its own camera to the screen fade after each render. The fade is looked up every time, so
 * the camera may outlive it.
 */
#include "xr/head/CameraPostRender.h"

#include "platform/engine/ComponentRegistry.h"
#include "xr/fade/ScreenFade.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CameraPostRender, "Zorvik.CameraPostRender",
                          Engine::Field("Enabled", &Zorvik::CameraPostRender::Enabled));

namespace Zorvik {

void CameraPostRender::OnPostRender() {
    if (!Enabled || !ScreenFade::exists()) return;
    ScreenFade::instance()->OnPostRender(GetComponent<Engine::Camera>());
}

}  // namespace Zorvik
