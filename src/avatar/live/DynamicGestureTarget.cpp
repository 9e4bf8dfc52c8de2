/*
 * Moves its own transform onto the line from an origin to a target, at the target's distance
 * clamped to a range. The factory creates the object and hands it to init, which takes the origin
 * from one of the IK's solvers and enables the component; Update then does the placing. Awake
 * leaves the component disabled, so a failed init means no movement.
 */
#include "avatar/live/DynamicGestureTarget.h"

#include <algorithm>

#include "avatar/live/AvatarIK.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/ik/IKAimSolver.h"
#include "platform/ik/IKChainSolver.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::DynamicGestureTarget, "Zorvik.DynamicGestureTarget",
                          Engine::Field("m_origin", &Zorvik::DynamicGestureTarget::m_origin),
                          Engine::Field("m_min_distance", &Zorvik::DynamicGestureTarget::m_min_distance),
                          Engine::Field("m_max_distance", &Zorvik::DynamicGestureTarget::m_max_distance),
                          Engine::Field("m_sync_rotation", &Zorvik::DynamicGestureTarget::m_sync_rotation));

namespace Zorvik {

DynamicGestureTarget* DynamicGestureTarget::createAndInitialize(const std::string& name, AvatarIK* ik,
                                                                AvatarGestures::IKChain origin,
                                                                Engine::Transform* target, Engine::Transform* parent,
                                                                float min_distance, float max_distance) {
    Engine::GameObject* go = Engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent);
    auto* d = go->AddComponent<DynamicGestureTarget>();
    d->init(ik, origin, target);
    // These lines run even when init gave up, so the caller then gets a disabled component with
    // its distances set, not a null pointer.
    if (min_distance >= 0) d->m_min_distance = min_distance;
    if (max_distance >= 0) d->m_max_distance = max_distance;
    return d;
}

void DynamicGestureTarget::init(AvatarIK* ik, AvatarGestures::IKChain origin, Engine::Transform* target) {
    if (!ik || !target) {
        Engine::Debug::Log(std::string("Can't init DynamicGestureTarget from null ") + (!ik ? "IK" : "target") +
                           ", disabling!");
        SetEnabled(false);
        return;
    }
    SetTarget(target);
    using C = AvatarGestures::IKChain;
    // A missing solver gives an empty origin. The component is still enabled in that case, but
    // Update returns early.
    auto chain = [](const Engine::Ref<Engine::IKChainSolver>& c) {
        return Engine::Ref<Engine::Transform>(c.get() ? c->transform() : nullptr);
    };
    switch (origin) {
        case C::Spine: m_origin = chain(ik->m_spine_chain); break;
        case C::Chest:
            m_origin = Engine::Ref<Engine::Transform>(ik->m_chest_hint.get() ? ik->m_chest_hint->transform() : nullptr);
            break;
        case C::Neck: m_origin = chain(ik->m_neck_chain); break;
        case C::RightArm:
        case C::RightArmAim: m_origin = chain(ik->m_r_arm_chain); break;
        case C::LeftArm:
        case C::LeftArmAim: m_origin = chain(ik->m_l_arm_chain); break;
        // A chain not listed here leaves m_origin as it was.
        default: break;
    }
    SetEnabled(true);
}

void DynamicGestureTarget::Awake() { SetEnabled(false); }

void DynamicGestureTarget::Update() {
    const Engine::Transform* origin = m_origin.get();
    const Engine::Transform* target = m_target.get();
    if (!origin || !target) return;
    const Engine::Vector3 o = origin->position();
    const Engine::Vector3 v = target->position() - o;
    const float len = v.magnitude();
    // The inner max keeps the bounds in order, since std::clamp is undefined when the low bound
    // exceeds the high one: a minimum of 2 with the default maximum of 1 holds the goal at 2. With
    // both at 1 and a target 4 away, v is scaled by 1/4. A length of 0 has no direction and would
    // divide by zero, so the goal then sits on the origin.
    transform()->SetPosition(len > 0 ? o + v * (std::clamp(len, m_min_distance, std::max(m_min_distance, m_max_distance)) / len) : o);
    if (m_sync_rotation) transform()->SetRotation(target->rotation());
}

}  // namespace Zorvik
