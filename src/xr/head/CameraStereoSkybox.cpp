/*
 * Gives a camera that renders once per eye a different sky each time by flipping a flag at every
 * render. OnPreRender picks the sky and counts; Update shows the count and clears it.
 */
#include "xr/head/CameraStereoSkybox.h"

#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Shader.h"
#include "platform/render/Skybox.h"
#include "xr/input/ZorvikInput.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::CameraStereoSkybox, "Zorvik.CameraStereoSkybox",
                          Engine::Field("m_leftEyeSky", &Zorvik::CameraStereoSkybox::m_leftEyeSky),
                          Engine::Field("m_rightEyeSky", &Zorvik::CameraStereoSkybox::m_rightEyeSky),
                          Engine::Field("m_debugText", &Zorvik::CameraStereoSkybox::m_debugText),
                          Engine::Field("m_parallaxOn", &Zorvik::CameraStereoSkybox::m_parallaxOn));

namespace Zorvik {

void CameraStereoSkybox::OnPreRender() {
    ++m_numPreRenders;
    // Nothing here is told which eye is rendering: the flag starts false and flips first, so
    // renders 1 and 3 take the left sky, 2 and 4 the right.
    m_whichPrerender = !m_whichPrerender;
    const auto& sky = m_whichPrerender ? m_leftEyeSky : m_rightEyeSky;
    const auto& other = m_whichPrerender ? m_rightEyeSky : m_leftEyeSky;
    if (auto* skybox = GetComponent<Engine::Skybox>()) skybox->material = sky;
    Engine::Shader::SetGlobalTexture("_DepthSkybox", other ? other->mainTexture() : nullptr);
}

void CameraStereoSkybox::Update() {
    if (Engine::TextMesh* text = m_debugText.get()) text->text = "RPU=" + std::to_string(m_numPreRenders);
    m_numPreRenders = 0;
    // Sent before the button is read, so a press reaches the shaders on the next Update.
    Engine::Shader::SetGlobalFloat("_ParallaxMul", m_parallaxOn ? 1.0f : 0.0f);
    if (ZorvikInput::GetButtonDownFire1()) m_parallaxOn = !m_parallaxOn;
}

}  // namespace Zorvik
