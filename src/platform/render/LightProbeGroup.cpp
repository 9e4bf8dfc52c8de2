/*
 * Adds an object's probes to the shared set when it wakes, with positions taken from the object's
 * space to world space at that moment.
 */
#include "platform/render/LightProbeGroup.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/LightProbes.h"

ZORVIK_REGISTER_COMPONENT(Engine::LightProbeGroup, "Engine.LightProbeGroup",
                          Engine::Field("probePositions", &Engine::LightProbeGroup::probePositions),
                          Engine::Field("bakedProbes", &Engine::LightProbeGroup::bakedProbes));

namespace Engine {

void LightProbeGroup::Awake() {
    std::vector<Vector3> world;
    world.reserve(probePositions.size());
    for (const Vector3& p : probePositions) world.push_back(transform()->TransformPoint(p));
    std::vector<SphericalHarmonicsL2> baked(world.size());
    // With 4 positions and 2 baked entries, probes 2 and 3 keep empty harmonics; surplus entries
    // are ignored.
    for (std::size_t i = 0; i < baked.size() && i < bakedProbes.size(); ++i) baked[i] = bakedProbes[i];
    LightProbes::AddProbes(world, baked);
}

}  // namespace Engine
