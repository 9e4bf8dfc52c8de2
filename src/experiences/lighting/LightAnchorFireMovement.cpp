/*
 * Moves an object between random offsets around its starting position. Start records that position
 * and the collider's size; Update counts Delay down, picks a new target when it runs out and
 * interpolates in between.
 */
#include "experiences/lighting/LightAnchorFireMovement.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Random.h"

using Zorvik::LightAnchorFireMovement;
ZORVIK_REGISTER_COMPONENT(LightAnchorFireMovement, "Zorvik.LightAnchorFireMovement",
                          Engine::Field("DelayTime", &LightAnchorFireMovement::DelayTime));

namespace Zorvik {

void LightAnchorFireMovement::Start() {
    StartPos = transform()->position();
    bc = Engine::Ref<Engine::BoxCollider>(GetComponent<Engine::BoxCollider>());
    if (bc) {
        Scaler = bc->size;
        // Only the collider's size is needed, and it can still be read while the collider is
        // disabled.
        bc->enabled = false;
    }
    Delay = 1.0f;
}

void LightAnchorFireMovement::Update() {
    Delay -= Engine::Time::deltaTime();
    if (Delay < 0) {
        Delay = DelayTime;
        if (bc) Scaler = bc->size;
        // The old target becomes the new starting point, so the path has no jump between segments.
        Pos = Target;
        Target = Engine::Vector3(Engine::Random::Range(-Scaler.x, Scaler.x), Engine::Random::Range(-Scaler.y, Scaler.y),
                                 Engine::Random::Range(-Scaler.z, Scaler.z));
    }
    // A zero DelayTime jumps straight to the target.
    const float t = DelayTime > 0 ? std::clamp(1.0f - Delay / DelayTime, 0.0f, 1.0f) : 1.0f;
    // With DelayTime 0.1 and Delay at 0.04, t is 0.6. During the first second the ratio exceeds 1
    // and the clamp holds t at 0.
    tmpV = Pos + (Target - Pos) * t;
    transform()->SetPosition(StartPos + tmpV);
}

}  // namespace Zorvik
