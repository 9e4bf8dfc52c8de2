#include "platform/physics/ColliderSet.h"

namespace Engine {

std::vector<Collider*> ColliderSet::Live() {
    std::erase_if(m_colliders, [](const Ref<Collider>& c) { return !c; });
    std::vector<Collider*> out;
    out.reserve(m_colliders.size());
    for (const auto& c : m_colliders)
        if (c->isLive()) out.push_back(c.get());
    return out;
}

}  // namespace Engine
