/*
 * Publishes a texture to all shaders just before the camera draws.
 */
#include "experiences/scene/SetCameraDepthSkybox.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Shader.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SetCameraDepthSkybox, "Zorvik.SetCameraDepthSkybox",
                          Engine::Field("m_depthSkyboxTexture", &Zorvik::SetCameraDepthSkybox::m_depthSkyboxTexture));

namespace Zorvik {

// Set again on each render, so cameras with different textures can share the one global name.
void SetCameraDepthSkybox::OnPreRender() { Engine::Shader::SetGlobalTexture("_DepthSkybox", m_depthSkyboxTexture); }

}  // namespace Zorvik
