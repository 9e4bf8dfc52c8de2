#pragma once
// Base of the colliders: a shape on its object's layer that ray casts hit
// (Physics.h). A collider takes part while it is enabled, its object is
// active in the hierarchy and it is not destroyed. Shapes follow their
// transform (position, rotation, scale) at the moment of the query.

#include <limits>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Collider;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    // Mesh colliders only: the texture coordinate at the hit point and the
    // hit triangle (-1 for other shapes).
    Vector2 textureCoord;
    int triangleIndex = -1;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool enabled = true;
    // Triggers are hit only when the query asks for them (Physics.h).
    bool isTrigger = false;

    // Enabled, on an active object, not destroyed.
    bool isLive() const;

    // World-space box around the shape.
    virtual Bounds bounds() const = 0;
    // The nearest point where the ray enters the shape within maxDistance;
    // a ray that starts inside the shape does not hit it.
    virtual bool Raycast(const Ray& ray, RaycastHit& hit,
                         float maxDistance = std::numeric_limits<float>::infinity()) const = 0;

protected:
    Collider();
};

}  // namespace Engine
