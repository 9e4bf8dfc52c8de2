#pragma once
// The engine's ready-made objects. A quad is an object named "Quad" with a
// mesh filter holding the built-in quad mesh (1 x 1, facing -z) and a mesh
// renderer with a material of the shader "Standard" (a blank material when
// that shader is not among the resources). Colliders belong to the physics
// layer above this one, so the primitive has none.

#include "platform/engine/GameObject.h"

namespace Engine {

// The engine's values.
enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Primitive {
public:
    // In the active scene at the origin. Only the quad is made here
    // (std::invalid_argument for the other kinds: no caller needs them yet).
    static GameObject* Create(PrimitiveType type);
};

}  // namespace Engine
