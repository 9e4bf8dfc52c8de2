#pragma once
// Marks an experience as ready for AR; placed in the experience's AR
// sub-scene, so it exists only while the experience is loaded for AR. It
// names the point the scene placement puts on the chosen surface (the floor
// transform, else its own position), the experience's default size in AR,
// the light that follows the light estimate and the skybox the selfie camera
// uses in AR.
//
// On its first frame it resolves its estimate passers, collects the
// particle systems of its object and active children (once), and a frame
// later makes its own scene the active one. Each frame it hands the
// platform's raw estimate to every passer with a renderer, and hides its
// particle systems while any axis of its local scale is below 1e-7 (shown
// again once usable; each change applied once).

#include <memory>
#include <vector>

#include "ar/ARAmbientEstimatePasser.h"
#include "foundation/BaseComponent.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace Zorvik {

class AREnvironment : public BaseComponent {
public:
    // Smallest scale axis at which the particles show.
    static constexpr float kMinUsableScale = 0.0000001f;

    // --- Scene data ---
    float m_default_scale = 1;
    Engine::Ref<Engine::Transform> m_floor_transform;
    Engine::Ref<Engine::Light> m_ambient_estimate;
    std::vector<ARAmbientEstimatePasser> m_light_estimate_pairs;
    std::shared_ptr<Engine::Material> m_custom_skybox;

    Engine::Transform* FloorTransform() const { return m_floor_transform.get(); }
    const std::vector<Engine::Ref<Engine::ParticleSystem>>& ChildSystems() const { return m_child_systems; }

    void Start() override;
    void Update() override;

private:
    Engine::Coroutine frameTwoSceneActivator();

    std::vector<Engine::Ref<Engine::ParticleSystem>> m_child_systems;
    bool m_collected = false;
    bool m_last_scale_ok = true;
};

}  // namespace Zorvik
