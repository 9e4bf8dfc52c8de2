/*
 * Poses a chain of bones so that the last one reaches a goal, by rotating the bones before it.
 * Solve fixes the goal first, then either straightens the chain towards a goal out of reach or
 * repeats passes from the tip end to the root. Both paths take rotation limits from a list that
 * CacheLimits keeps in step with the bones, index by index.
 */
#include "platform/ik/IKChainSolver.h"

#include <algorithm>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/ik/RotationLimit.h"
#include "platform/math/Quaternion.h"

ZORVIK_REGISTER_COMPONENT(Engine::IKChainSolver, "Engine.IKChainSolver",
                          Engine::Field("bones", &Engine::IKChainSolver::bones),
                          Engine::Field("target", &Engine::IKChainSolver::target),
                          Engine::Field("IKPosition", &Engine::IKChainSolver::IKPosition),
                          Engine::Field("IKPositionWeight", &Engine::IKChainSolver::IKPositionWeight),
                          Engine::Field("useRotationLimits", &Engine::IKChainSolver::useRotationLimits),
                          Engine::Field("maxIterations", &Engine::IKChainSolver::maxIterations),
                          Engine::Field("tolerance", &Engine::IKChainSolver::tolerance));

namespace Engine {

IKChainSolver::~IKChainSolver() = default;

Transform* IKChainSolver::Tip() const { return bones.empty() ? nullptr : bones.back().get(); }

// Looks the limits up again only when the bone pointers or their order differ from the last call.
// A bone without a limit still gets an entry, since Solve indexes m_limits by bone.
void IKChainSolver::CacheLimits() {
    bool same = m_cachedFor.size() == bones.size();
    for (std::size_t i = 0; same && i < bones.size(); ++i) same = m_cachedFor[i] == bones[i].get();
    if (same) return;
    m_cachedFor.clear();
    m_limits.clear();
    for (const auto& bone : bones) {
        m_cachedFor.push_back(bone.get());
        m_limits.emplace_back(bone ? bone->gameObject()->GetComponent<RotationLimit>() : nullptr);
    }
}

void IKChainSolver::Solve() {
    m_lastIterations = 0;
    if (bones.size() < 2) return;
    // One missing bone leaves the whole pose untouched, so the loops below can use every bone
    // unchecked.
    for (const auto& bone : bones)
        if (!bone) return;
    if (target) IKPosition = target->position();
    const float w = std::clamp(IKPositionWeight, 0.0f, 1.0f);
    if (w <= 0.0f) return;
    if (useRotationLimits) CacheLimits();

    Transform* tip = bones.back().get();
    // Taken once, before any bone turns: the tip moves during the solve, and a goal computed from
    // it again would drift.
    const Vector3 goal = Vector3::Lerp(tip->position(), IKPosition, w);
    const float tol2 = tolerance * tolerance;
    float length = 0.0f;
    for (std::size_t i = 0; i + 1 < bones.size(); ++i) length += (bones[i + 1]->position() - bones[i]->position()).magnitude();
    // The bone lengths are summed from the current pose. Two segments of length 1 reach 2, so a
    // goal at distance 2 or more takes this branch.
    if ((goal - bones[0]->position()).magnitude() >= length) {
        // Out of reach: descent would only creep towards straight; aim each
        // bone at the goal from the root outwards instead.
        m_lastIterations = 1;
        // Turning a bone carries those after it along, so positions are read afresh at each step
        // and the root has to go first.
        for (std::size_t i = 0; i + 1 < bones.size(); ++i) {
            Transform* bone = bones[i].get();
            const Vector3 pivot = bone->position();
            bone->SetRotation(Quaternion::FromToRotation(bones[i + 1]->position() - pivot, goal - pivot) * bone->rotation());
            if (useRotationLimits) {
                RotationLimit* limit = m_limits[i].get();
                if (limit && limit->enabled()) limit->Apply();
            }
        }
        return;
    }
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        // Tested before a pass, so a tip already within tolerance costs no pass and lastIterations
        // stays 0.
        if ((tip->position() - goal).sqrMagnitude() <= tol2) break;
        ++m_lastIterations;
        // The index is unsigned, so it is tested before it is decremented: four bones give 2, 1,
        // 0, and the tip itself is never turned.
        for (std::size_t i = bones.size() - 1; i-- > 0;) {
            Transform* bone = bones[i].get();
            const Vector3 pivot = bone->position();
            const Vector3 toTip = tip->position() - pivot;
            const Vector3 toGoal = goal - pivot;
            bone->SetRotation(Quaternion::FromToRotation(toTip, toGoal) * bone->rotation());
            if (useRotationLimits) {
                RotationLimit* limit = m_limits[i].get();
                // Limiting each bone straight after its turn lets the bones nearer the root,
                // turned next, make up for what the limit took away.
                if (limit && limit->enabled()) limit->Apply();
            }
        }
    }
}

}  // namespace Engine
