/*
 * Rotates a transform so that its local axis swings towards a world position by the clamped
 * weight, then lets an enabled rotation limit correct the pose.
 */
#include "platform/ik/IKAimSolver.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ik/RotationLimit.h"
#include "platform/math/Quaternion.h"

ZORVIK_REGISTER_COMPONENT(Engine::IKAimSolver, "Engine.IKAimSolver",
                          Engine::Field("target", &Engine::IKAimSolver::target),
                          Engine::Field("IKPosition", &Engine::IKAimSolver::IKPosition),
                          Engine::Field("IKPositionWeight", &Engine::IKAimSolver::IKPositionWeight),
                          Engine::Field("axis", &Engine::IKAimSolver::axis),
                          Engine::Field("useRotationLimits", &Engine::IKAimSolver::useRotationLimits));

namespace Engine {

IKAimSolver::~IKAimSolver() = default;

void IKAimSolver::Solve() {
    // The position is copied into the field, so if target is cleared later, the solver goes on
    // aiming at its last place.
    if (target) IKPosition = target->position();
    const float w = std::clamp(IKPositionWeight, 0.0f, 1.0f);
    if (w <= 0.0f) return;
    Transform* t = transform();
    const Quaternion rotation = t->rotation();
    const Quaternion turn = Quaternion::FromToRotation(rotation * axis, IKPosition - t->position());
    // The turn is a world-space rotation, so it multiplies from the left. Slerp from identity
    // scales it: a 90 degree turn at weight 0.5 becomes 45 degrees.
    t->SetRotation(Quaternion::Slerp(Quaternion::identity, turn, w) * rotation);
    if (useRotationLimits)
        if (RotationLimit* limit = gameObject()->GetComponent<RotationLimit>(); limit && limit->enabled()) limit->Apply();
}

}  // namespace Engine
