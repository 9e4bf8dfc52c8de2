#pragma once
// The colliders of one runtime (a Runtime service), in the order they were
// made; destroyed ones drop out when next listed.

#include <utility>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace Engine {

class ColliderSet {
public:
    // The first collider of a runtime installs the trigger step (an Update hook).
    void Add(Collider* collider);
    // The live colliders (Collider::isLive), oldest first.
    std::vector<Collider*> Live();

    bool queriesHitTriggers = true;

    // Once per frame after the behaviours' Update: every live trigger whose
    // box meets another live collider's box (not of its own object) that it
    // did not meet last frame calls OnTriggerEnter on the enabled behaviours
    // of both objects, each with the other collider.
    void StepTriggers();

private:
    std::vector<Ref<Collider>> m_colliders;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> m_touching;
    bool m_triggerStepInstalled = false;
};

}  // namespace Engine
