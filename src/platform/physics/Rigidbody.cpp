/*
 * Makes the rigid body known to the component registry and defines its destructor.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/ComponentRegistry.h"

// The quoted names are those scene data uses, so renaming a member must leave them alone.
ZORVIK_REGISTER_COMPONENT(Engine::Rigidbody, "Engine.Rigidbody", Engine::Field("isKinematic", &Engine::Rigidbody::isKinematic),
                          Engine::Field("useGravity", &Engine::Rigidbody::useGravity),
                          Engine::Field("detectCollisions", &Engine::Rigidbody::detectCollisions),
                          Engine::Field("mass", &Engine::Rigidbody::mass));

namespace Engine {

Rigidbody::~Rigidbody() = default;

}  // namespace Engine
