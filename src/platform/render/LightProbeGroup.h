#pragma once
// A scene's light probes: their positions join the runtime's probe set when
// the object wakes (each with empty harmonics), which then needs
// re-tetrahedralisation.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/math/Vector3.h"

namespace Engine {

class LightProbeGroup : public Behaviour {
public:
    std::vector<Vector3> probePositions;

    void Awake() override;
};

}  // namespace Engine
