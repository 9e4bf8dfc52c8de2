/*
 * Draws a camera image through a lazily made material. Start checks device and shader support and
 * asks the camera for what the effect needs, OnRenderImage copies the image, and OnDisable drops
 * the material so that enabling again builds a fresh one.
 */
#include "experiences/scene/PostEffects.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SystemInfo.h"
#include "platform/render/Graphics.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::PostEffects, "Zorvik.PostEffects",
                          Engine::Field("curShader", &Zorvik::PostEffects::curShader),
                          Engine::Field("distance", &Zorvik::PostEffects::distance),
                          Engine::Field("falloff", &Zorvik::PostEffects::falloff),
                          Engine::Field("aberration", &Zorvik::PostEffects::aberration));

namespace Zorvik {

void PostEffects::Start() {
    Engine::Camera* camera = GetComponent<Engine::Camera>();
    if (camera) camera->allowHDR = true;
    if (!Engine::SystemInfo::supportsImageEffects()) {
        SetEnabled(false);
        Engine::Debug::Log("not supported");
        return;
    }
    if (!curShader || !curShader->isSupported) {
        SetEnabled(false);
        Engine::Debug::Log("not supported");
    }
    // Adds the depth flag to the modes already requested, so other effects on the camera keep
    // theirs.
    if (camera) camera->depthTextureMode = camera->depthTextureMode | Engine::DepthTextureMode::Depth;
}

void PostEffects::OnRenderImage() {
    if (!curShader) return;
    // The shader is read only when the material is made, so a new curShader takes effect after the
    // next disable. The first copy runs with the shader's own default values.
    if (!curMaterial) curMaterial = std::make_shared<Engine::Material>(curShader);
    Engine::Graphics::Blit(*curMaterial, 0);
    curMaterial->SetFloat("_Distance", distance);
    curMaterial->SetFloat("_Falloff", falloff);
    curMaterial->SetFloat("_Aberration", aberration);
}

void PostEffects::OnDisable() { curMaterial.reset(); }

}  // namespace Zorvik
