#include "platform/render/LightProbeGroup.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/LightProbes.h"

ZORVIK_REGISTER_COMPONENT(Engine::LightProbeGroup, "Engine.LightProbeGroup",
                          Engine::Field("probePositions", &Engine::LightProbeGroup::probePositions));

namespace Engine {

void LightProbeGroup::Awake() {
    std::vector<Vector3> world;
    world.reserve(probePositions.size());
    for (const Vector3& p : probePositions) world.push_back(transform()->TransformPoint(p));
    LightProbes::AddProbes(world, std::vector<SphericalHarmonicsL2>(world.size()));
}

}  // namespace Engine
