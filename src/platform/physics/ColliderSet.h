#pragma once
// The colliders of one runtime (a Runtime service), in the order they were
// made; destroyed ones drop out when next listed.

#include <vector>

#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace Engine {

class ColliderSet {
public:
    void Add(Collider* collider) { m_colliders.emplace_back(collider); }
    // The live colliders (Collider::isLive), oldest first.
    std::vector<Collider*> Live();

    bool queriesHitTriggers = true;

private:
    std::vector<Ref<Collider>> m_colliders;
};

}  // namespace Engine
