#pragma once
// A chain of bones bent by cyclic coordinate descent so that its last bone
// (the tip) reaches a point. It never runs by itself: Solve poses the chain
// once. Scene data: "Engine.IKChainSolver" ("bones", "target", "IKPosition",
// "IKPositionWeight", "useRotationLimits", "maxIterations", "tolerance",
// "enabled").
//
// Each pass turns every bone but the tip, from the one nearest the tip to
// the root, so that the tip points at the goal; passes stop when the tip is
// within `tolerance` metres of it or after `maxIterations`. An unreachable
// goal leaves the chain stretched straight towards it. With a weight below 1
// the goal is that share of the way from where the tip started; 0 leaves the
// pose alone. With `useRotationLimits`, each bone's enabled RotationLimit is
// applied after the bone turns.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"

namespace Engine {

class RotationLimit;

class IKChainSolver : public Behaviour {
public:
    ~IKChainSolver() override;

    std::vector<Ref<Transform>> bones;
    // When set, its world position replaces IKPosition at each solve.
    Ref<Transform> target;
    Vector3 IKPosition;
    float IKPositionWeight = 1.0f;
    bool useRotationLimits = true;
    int maxIterations = 20;
    float tolerance = 0.001f;

    void Solve();
    // The tip bone, or null for an empty chain.
    Transform* Tip() const;
    // Passes the last solve took (0 when it did nothing).
    int lastIterations() const noexcept { return m_lastIterations; }

private:
    void CacheLimits();
    std::vector<Ref<RotationLimit>> m_limits;
    std::vector<Transform*> m_cachedFor;
    int m_lastIterations = 0;
};

}  // namespace Engine
