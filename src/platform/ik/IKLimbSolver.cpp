/*
 * Solves a limb of two segments directly from its triangle of lengths, without iterating. Initiate
 * fixes the root and, if none was set, a bend normal in the root's frame; Solve calls it itself
 * when it has not yet succeeded. Solve then places the elbow, using BendDirection for the side it
 * bends to, and turns the upper bone, the lower bone and finally the hand.
 */
#include "platform/ik/IKLimbSolver.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/math/Quaternion.h"

ZORVIK_REGISTER_COMPONENT(Engine::IKLimbSolver, "Engine.IKLimbSolver",
                          Engine::Field("bone1", &Engine::IKLimbSolver::bone1),
                          Engine::Field("bone2", &Engine::IKLimbSolver::bone2),
                          Engine::Field("bone3", &Engine::IKLimbSolver::bone3),
                          Engine::Field("IKPosition", &Engine::IKLimbSolver::IKPosition),
                          Engine::Field("IKPositionWeight", &Engine::IKLimbSolver::IKPositionWeight),
                          Engine::Field("bendNormal", &Engine::IKLimbSolver::bendNormal));

namespace Engine {

namespace {
// Compared with lengths and with squared lengths alike; against a squared length it stands for a
// length of 0.001.
constexpr float kTiny = 1e-6f;
}

IKLimbSolver::~IKLimbSolver() = default;

void IKLimbSolver::Initiate(Transform* root) {
    m_root = Ref<Transform>(root ? root : transform());
    m_initiated = bone1 && bone2 && bone3;
    // A bend normal that is already set wins over the pose. One derived below is stored in the
    // root's local frame, so the bend side follows the root as it turns.
    if (!m_initiated || bendNormal.sqrMagnitude() > kTiny) return;
    const Vector3 a = bone2->position() - bone1->position();
    const Vector3 b = bone3->position() - bone2->position();
    Vector3 n = Vector3::Cross(a, b);
    // A straight limb says nothing of its bend: bend about the root's up axis.
    if (n.sqrMagnitude() < kTiny) n = m_root->up();
    bendNormal = m_root->InverseTransformDirection(n.normalized());
}

Vector3 IKLimbSolver::BendDirection(const Vector3& toGoal) const {
    const Transform* root = m_root ? m_root.get() : transform();
    const Vector3 n = root->TransformDirection(bendNormal);
    Vector3 bend = Vector3::Cross(n, toGoal);
    // With the goal direction along the normal the cross product vanishes, so world up stands in
    // to give a usable side.
    if (bend.sqrMagnitude() < kTiny) bend = Vector3::Cross(n, Vector3::up);
    return bend.normalized();
}

void IKLimbSolver::Solve() {
    if (!bone1 || !bone2 || !bone3) return;
    if (!m_initiated) Initiate(transform());
    const float w = std::clamp(IKPositionWeight, 0.0f, 1.0f);
    if (w <= 0.0f) return;

    const Vector3 shoulder = bone1->position();
    const Vector3 handStart = bone3->position();
    // Saved before the bones turn, to be put back at the end.
    const Quaternion handRotation = bone3->rotation();
    const float upper = (bone2->position() - shoulder).magnitude();
    const float lower = (handStart - bone2->position()).magnitude();
    if (upper < kTiny || lower < kTiny) return;

    const Vector3 goal = Vector3::Lerp(handStart, IKPosition, w);
    Vector3 toGoal = goal - shoulder;
    float d = toGoal.magnitude();
    // A goal on the shoulder gives no direction: keep the limb's own.
    if (d < kTiny) {
        toGoal = handStart - shoulder;
        d = toGoal.magnitude();
        if (d < kTiny) return;
    }
    const Vector3 dir = toGoal / d;
    // Beyond reach (or closer than the bones allow), clamp to what they span.
    const float reach = std::clamp(d, std::abs(upper - lower) + 1e-5f, upper + lower - 1e-5f);
    // Law of cosines: along is how far down the goal line the elbow sits, height how far off it.
    // Lengths 3 and 4 with reach 5 give along = (9 - 16 + 25) / 10 = 1.8 and height = sqrt(9 -
    // 3.24) = 2.4.
    const float along = (upper * upper - lower * lower + reach * reach) / (2.0f * reach);
    // Rounding can push the difference slightly below zero on a nearly straight limb; the max
    // keeps the root real.
    const float height = std::sqrt(std::max(upper * upper - along * along, 0.0f));
    const Vector3 elbow = shoulder + dir * along + BendDirection(dir) * height;

    bone1->SetRotation(Quaternion::FromToRotation(bone2->position() - shoulder, elbow - shoulder) * bone1->rotation());
    // Read again because turning bone1 has moved the elbow.
    const Vector3 elbowNow = bone2->position();
    // Aims at the clamped reach, not the goal, so that the target fits the two bone lengths.
    const Vector3 handAim = shoulder + dir * reach;
    bone2->SetRotation(Quaternion::FromToRotation(bone3->position() - elbowNow, handAim - elbowNow) * bone2->rotation());
    bone3->SetRotation(handRotation);
}

}  // namespace Engine
