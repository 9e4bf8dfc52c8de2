#pragma once
// The colliders of one runtime (a Runtime service), in the order they were
// made; destroyed ones drop out when next listed.
//
// Trigger contacts: once per frame in the frame loop's physics phase (after
// the fixed steps, before the timers and the behaviours' Update), every live
// trigger whose shape meets another live collider's (not of its own object
// or rigid body) that it did not meet the frame before calls
// OnTriggerEnter, and every pair that met the frame before and meets no
// longer (moved apart, or one side disabled or deactivated) calls
// OnTriggerExit. Each side is told on its collider's object and, when
// different, on its rigid body's object, each with the other collider; only
// enabled behaviours are told. A pair whose side was destroyed ends without
// a call. Colliders of a rigid body with detectCollisions off meet nothing.
// A rigid body is not needed on either side.
//
// Shapes meet exactly for spheres, capsules and boxes (boxes turned with
// their transforms); a mesh collider meets what its world box meets.

#include <utility>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace Engine {

class ColliderSet {
public:
    // The first collider of a runtime installs the trigger step (a physics hook).
    void Add(Collider* collider);
    // The live colliders (Collider::isLive), oldest first.
    std::vector<Collider*> Live();

    bool queriesHitTriggers = true;

    void StepTriggers();

    // Whether the two shapes meet (touching counts).
    static bool Overlap(const Collider& a, const Collider& b);

private:
    std::vector<Ref<Collider>> m_colliders;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> m_touching;
    bool m_triggerStepInstalled = false;
};

}  // namespace Engine
