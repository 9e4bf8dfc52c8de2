/*
 * Draws one quad over the whole view in the fade material's colour once the camera has rendered.
 * LoadOrtho makes the view 0 to 1 each way, so the corners need no screen size; push and pop
 * restore the matrices.
 */
#include "library/capture/ScreenFadeControl.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/GL.h"
#include "platform/render/Material.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::ScreenFadeControl, "Zorvik.ScreenFadeControl");

namespace Zorvik {

void ScreenFadeControl::OnCustomPostRender() {
    if (!fadeMaterial) return;
    fadeMaterial->SetPass(0);
    Engine::GL::PushMatrix();
    Engine::GL::LoadOrtho();
    Engine::GL::Begin(Engine::GLMode::Quads);
    Engine::GL::Color(fadeMaterial->color());
    Engine::GL::Vertex3(0, 0, -12);
    Engine::GL::Vertex3(0, 1, -12);
    Engine::GL::Vertex3(1, 1, -12);
    Engine::GL::Vertex3(1, 0, -12);
    Engine::GL::End();
    Engine::GL::PopMatrix();
}

}  // namespace Zorvik
