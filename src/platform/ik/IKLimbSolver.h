#pragma once
// A two-bone limb (upper arm, forearm, hand) solved in closed form: the
// elbow goes where both bone lengths meet, on the side the bend normal
// gives, and the hand keeps its world rotation. Its own transform is the
// limb's root (the clavicle above the upper arm). It never runs by itself:
// Initiate once, then Solve poses the limb once. Scene data:
// "Engine.IKLimbSolver" ("bone1", "bone2", "bone3", "IKPosition",
// "IKPositionWeight", "bendNormal", "enabled").
//
// The bend normal is in the root's local frame; the elbow lies on the side
// of Cross(bendNormal, limb direction) (world bend normal n, direction d from
// the upper arm to the goal). Left zero, Initiate takes it from the pose it
// finds. A goal beyond reach leaves the limb straight towards it; with a
// weight below 1 the goal is that share of the way from where the hand was.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"

namespace Engine {

class IKLimbSolver : public Behaviour {
public:
    ~IKLimbSolver() override;

    Ref<Transform> bone1;  // upper arm
    Ref<Transform> bone2;  // forearm
    Ref<Transform> bone3;  // hand
    Vector3 IKPosition;
    float IKPositionWeight = 1.0f;
    Vector3 bendNormal;

    // Reads the bones' lengths and, when none is set, the bend normal from the
    // current pose, relative to root (its own transform when null).
    void Initiate(Transform* root);
    bool initiated() const noexcept { return m_initiated; }
    void Solve();
    // The elbow's bend direction in world space for the current goal.
    Vector3 BendDirection(const Vector3& toGoal) const;

private:
    Ref<Transform> m_root;
    bool m_initiated = false;
};

}  // namespace Engine
