#pragma once
// One environment collider a tracked hand touches now, and which parts of
// the arm touch it (bits of the source). TrackedController keeps one per
// collider while any part touches it.

#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace Zorvik {

// Which part of the arm a contact comes from (bits); TrackedController::CollisionSource.
enum class TrackedCollisionSource : int { None = 0, Elbow = 2, Hand = 4 };

constexpr TrackedCollisionSource operator|(TrackedCollisionSource a, TrackedCollisionSource b) {
    return static_cast<TrackedCollisionSource>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr TrackedCollisionSource operator&(TrackedCollisionSource a, TrackedCollisionSource b) {
    return static_cast<TrackedCollisionSource>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr TrackedCollisionSource operator~(TrackedCollisionSource a) {
    return static_cast<TrackedCollisionSource>(~static_cast<int>(a));
}

struct TrackedCollision {
    Engine::Ref<Engine::Collider> m_collider;
    TrackedCollisionSource m_sources = TrackedCollisionSource::None;
};

}  // namespace Zorvik
