#pragma once
// A rigid body: the colliders on its object and its children move with it.
// Nothing here integrates forces: a body stays where its transform puts it,
// which is what a kinematic body does (and all the app asks for). With
// detectCollisions off its colliders meet no triggers. Scene data names it
// "Engine.Rigidbody" ("isKinematic", "useGravity", "detectCollisions", "mass").

#include "platform/engine/Component.h"

namespace Engine {

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    bool isKinematic = false;
    bool useGravity = true;
    bool detectCollisions = true;
    float mass = 1.0f;
};

}  // namespace Engine
