/*
 * Flattens directions by dropping or matching the height, and searches a transform hierarchy depth
 * first.
 */
#include "foundation/TransformExt.h"

namespace Zorvik {

Engine::Vector3 TransformExt::ForwardXZ(const Engine::Transform* transform) {
    Engine::Vector3 f = transform->forward();
    f.y = 0;
    const float length = f.magnitude();
    if (length <= 0.00001f) return Engine::Vector3(0, 0, 0);
    return f / length;
}

void TransformExt::LookAtXZ(Engine::Transform* transform, const Engine::Vector3& target, bool inverted) {
    const Engine::Vector3 position = transform->position();
    const Engine::Vector3 level(target.x, position.y, target.z);
    // LookAt gets either the levelled target or its mirror image through the position: with x at 2
    // and the target at 5, 2 * 2 - 5 = -1.
    transform->LookAt(inverted ? level : position * 2.0f - level);
}

Engine::Transform* TransformExt::FindRecursive(const Engine::Transform* transform, std::string_view name) {
    if (!transform) return nullptr;
    // A match here wins over deeper ones in the children's subtrees.
    if (Engine::Transform* found = transform->Find(name)) return found;
    for (Engine::Transform* child : transform->children())
        if (Engine::Transform* found = FindRecursive(child, name)) return found;
    return nullptr;
}

}  // namespace Zorvik
