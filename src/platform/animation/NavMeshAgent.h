#pragma once
// An agent that walks its object to a destination at `speed` units per
// second of game time and stops within `stoppingDistance` of it. There is no
// navigation mesh here: every point counts as reachable and the path is the
// straight line. Scene data names it "Engine.NavMeshAgent".

#include "platform/engine/Behaviour.h"
#include "platform/math/Vector3.h"

namespace Engine {

class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    float stoppingDistance = 0;
    bool isStopped = false;

    // Starts walking to `target`; false (and nothing changes) for a point
    // that is not finite.
    bool SetDestination(const Vector3& target);
    void ResetPath() noexcept { m_hasPath = false; }
    const Vector3& destination() const noexcept { return m_destination; }
    bool hasPath() const noexcept { return m_hasPath; }
    // Straight-line distance to the destination; 0 without a path.
    float remainingDistance() const;

    void Update() override;

private:
    Vector3 m_destination{};
    bool m_hasPath = false;
};

}  // namespace Engine
