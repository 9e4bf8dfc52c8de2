#pragma once
// Transform arithmetic on the level plane, and a recursive child search.

#include <string_view>

#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class TransformExt {
public:
    // Forward with its height set to 0, normalised; zero when looking
    // (nearly) straight up or down.
    static Engine::Vector3 ForwardXZ(const Engine::Transform* transform);
    // Turns the transform so its forward axis is level: towards the target
    // taken at the transform's own height when inverted, else away from it.
    static void LookAtXZ(Engine::Transform* transform, const Engine::Vector3& target, bool inverted);
    // A direct child (or path below) by name, else the same search in each
    // child's subtree, in child order; null when absent.
    static Engine::Transform* FindRecursive(const Engine::Transform* transform, std::string_view name);
};

}  // namespace Zorvik
