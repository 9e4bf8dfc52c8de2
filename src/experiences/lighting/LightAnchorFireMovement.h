#pragma once
// Jitters a light anchor like a flame: every DelayTime seconds a new target
// is drawn inside its box collider's size (each axis between -size and
// +size) and the anchor moves from the previous target towards it in a
// straight line; it stays put for the first second.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/physics/BoxCollider.h"

namespace Zorvik {

class LightAnchorFireMovement : public BaseComponent {
public:
    Engine::Vector3 StartPos, Pos, Target, tmpV;
    Engine::Ref<Engine::BoxCollider> bc;
    Engine::Vector3 Scaler;
    float Delay = 0;
    float DelayTime = 0.1f;

    void Start() override;
    void Update() override;
};

}  // namespace Zorvik
