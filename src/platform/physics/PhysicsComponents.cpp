#include "platform/physics/PhysicsComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_PHYSICS_COMPONENTS(X) \
    X(Engine::BoxCollider)           \
    X(Engine::CapsuleCollider)       \
    X(Engine::SphereCollider)        \
    X(Engine::MeshCollider)          \
    X(Engine::Rigidbody)

ZORVIK_PHYSICS_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

void RegisterPhysicsComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_PHYSICS_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
