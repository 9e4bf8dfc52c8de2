#pragma once
// A scene's light probes: their positions join the runtime's probe set when
// the object wakes (each with empty harmonics, or with the baked harmonics
// the scene stored for it), which then needs re-tetrahedralisation. In scene
// data a probe's harmonics are 3 arrays (r, g, b) of 9 coefficients.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/math/Vector3.h"
#include "platform/render/LightProbes.h"

namespace Engine {

class LightProbeGroup : public Behaviour {
public:
    std::vector<Vector3> probePositions;
    // Per probe, in order; probes beyond it bake to nothing.
    std::vector<SphericalHarmonicsL2> bakedProbes;

    void Awake() override;
};

}  // namespace Engine
