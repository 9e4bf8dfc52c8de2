#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/ColliderSet.h"

namespace Engine {

Collider::Collider() { Runtime::Get().Service<ColliderSet>().Add(this); }

Collider::~Collider() = default;

bool Collider::isLive() const {
    return enabled && !IsDestroyed() && gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace Engine
