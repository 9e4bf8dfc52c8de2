/*
 * Prepares an AR experience's scene and drives the parts of it that depend on the AR session.
 * Start gathers the particle systems and launches the coroutine that switches the active scene;
 * Update then feeds the light estimate to the listed materials and turns the gathered systems on
 * or off when the local scale crosses the usable limit.
 */
#include "ar/AREnvironment.h"

#include "ar/ARSupport.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Renderer.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AREnvironment, "Zorvik.AREnvironment",
                          Engine::Field("m_default_scale", &Zorvik::AREnvironment::m_default_scale),
                          Engine::Field("m_floor_transform", &Zorvik::AREnvironment::m_floor_transform),
                          Engine::Field("m_ambient_estimate", &Zorvik::AREnvironment::m_ambient_estimate),
                          Engine::Field("m_light_estimate_pairs", &Zorvik::AREnvironment::m_light_estimate_pairs),
                          Engine::Field("m_custom_skybox", &Zorvik::AREnvironment::m_custom_skybox));

namespace Zorvik {

void AREnvironment::Start() {
    StartCoroutine(frameTwoSceneActivator());
    if (!m_collected) {
        m_collected = true;
        // With false only active children are found, so this has to run before Update hides any;
        // the kept references let it show them again.
        for (Engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<Engine::ParticleSystem>(false))
            m_child_systems.emplace_back(system);
    }
}

Engine::Coroutine AREnvironment::frameTwoSceneActivator() {
    co_await Engine::NextFrame();
    Engine::SceneManager::SetActiveScene(gameObject()->scene());
}

void AREnvironment::Update() {
    if (ARSupport::exists()) {
        if (IARPlatform* platform = ARSupport::instance()->ARPlatform()) {
            const float estimate = platform->getAmbientLightEstimate();
            for (const ARAmbientEstimatePasser& pair : m_light_estimate_pairs) {
                if (!pair.m_renderer) continue;
                const auto& materials = pair.m_renderer->materials();
                // The estimate goes to the first material only.
                if (!materials.empty() && materials.front()) materials.front()->SetFloat(pair.m_property_name, estimate);
            }
        }
    }
    const Engine::Vector3 scale = transform()->localScale();
    const bool ok = scale.x >= kMinUsableScale && scale.y >= kMinUsableScale && scale.z >= kMinUsableScale;
    // m_last_scale_ok starts true, so a scale of (1, 0, 1) hides the systems on the first Update,
    // while a usable scale changes nothing.
    if (ok == m_last_scale_ok) return;
    m_last_scale_ok = ok;
    for (const auto& system : m_child_systems)
        if (system) system->gameObject()->SetActive(ok);
}

}  // namespace Zorvik
