#pragma once
// Turns its own transform so that `axis` (in the transform's local frame)
// points at the target. It never runs by itself: Solve turns it once, by
// `IKPositionWeight` of the way (0 leaves it). With `useRotationLimits` the
// transform's enabled RotationLimit is applied afterwards. Scene data:
// "Engine.IKAimSolver" ("target", "IKPosition", "IKPositionWeight", "axis",
// "useRotationLimits", "enabled").

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"

namespace Engine {

class IKAimSolver : public Behaviour {
public:
    ~IKAimSolver() override;

    // When set, its world position replaces IKPosition at each solve.
    Ref<Transform> target;
    Vector3 IKPosition;
    float IKPositionWeight = 1.0f;
    Vector3 axis{0.0f, 0.0f, 1.0f};
    bool useRotationLimits = false;

    void Solve();
};

}  // namespace Engine
